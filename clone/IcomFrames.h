#pragma once
// Icom clone-mode frames: FE FE, two address bytes (EE EF from the PC, EF EE
// from the radio), a command, the payload, FD. A data frame's body is the
// address (2 or 4 bytes, big-endian), a length, the data and a checksum that
// makes the body's sum 0 modulo 256; on the wire it is hex text, or (raw
// models) the bytes themselves with FA-FF escaped and the data's high bit
// flipped.

#include <cstdint>
#include <span>
#include <vector>

#include "clone/CloneModels.h"
#include "clone/FrameReader.h"

namespace chanmill::clone::icom {

using clone::kFrameEnd;
using clone::kPreamble;

inline constexpr unsigned char kPc = 0xEE;
inline constexpr unsigned char kRadio = 0xEF;

enum Command : unsigned char {
    kRefused = 0xFA,  // NG
    kQuery = 0xE0,
    kCloneOut = 0xE2,  // radio to PC
    kCloneIn = 0xE3,   // PC to radio
    kData = 0xE4,
    kEnd = 0xE5,
    kResult = 0xE6,
    kHighSpeed = 0xE8,
};

// ---- What the PC sends.

std::vector<unsigned char> queryFrame();
// The request to continue at the transfer speed, after a run of FE.
std::vector<unsigned char> highSpeedFrame(const IcomModel& model);
// Clone out or clone in; after a high-speed request the code's last byte is 0.
std::vector<unsigned char> cloneFrame(Command command, const IcomModel& model);
// The data frame of image[address, address + length).
void appendDataFrame(std::vector<unsigned char>& out, const IcomModel& model,
                     std::span<const unsigned char> image, uint32_t address, uint32_t length);
std::vector<unsigned char> endFrame(const IcomModel& model);

// The frames of write ranges in the order they are sent.
class RangeFrames {
  public:
    explicit RangeFrames(std::span<const WriteRange> ranges) : ranges_(ranges) {}
    // The next frame's address and length; false after the last.
    bool next(uint32_t& address, uint32_t& length);
    std::size_t count() const;

  private:
    std::span<const WriteRange> ranges_;
    std::size_t range_ = 0;
    uint32_t offset_ = 0;
};

// ---- What the PC receives.

struct Frame {
    unsigned char source;
    unsigned char destination;
    unsigned char command;
    std::span<const unsigned char> payload;
    // The PC's own frame: the echo of a single-wire cable.
    bool isEcho() const { return source == kPc && destination == kRadio; }
};

// The frames of a byte stream (FrameReader.h) with their addresses and
// command; one too short to hold them is skipped.
class FrameReader {
  public:
    template <class OnFrame>
    void feed(std::span<const unsigned char> bytes, OnFrame&& onFrame) {
        reader_.feed(bytes, [&](std::span<const unsigned char> f) {
            if (f.size() >= 3) onFrame(Frame{f[0], f[1], f[2], f.subspan(3)});
        });
    }
    std::size_t noise() const { return reader_.noise(); }

  private:
    clone::FrameReader reader_;
};

struct DataBody {
    uint32_t address = 0;
    std::span<const unsigned char> data;  // as the image holds it (unflipped)
};

enum class BodyFault { none, badEncoding, badLength, badChecksum };

// Decodes a data frame's payload into `scratch`; `body` points into it.
BodyFault decodeData(const IcomModel& model, std::span<const unsigned char> payload,
                     std::vector<unsigned char>& scratch, DataBody& body);

}  // namespace chanmill::clone::icom
