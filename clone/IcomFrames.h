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

namespace chanmill::clone::icom {

inline constexpr unsigned char kPreamble = 0xFE;
inline constexpr unsigned char kFrameEnd = 0xFD;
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

// Cuts frames out of a byte stream that may arrive in any pieces. Extra FE
// bytes before a frame, a lone FD and anything else between frames are
// skipped; an FE inside a frame starts a new one (the old was cut off), and a
// frame longer than any legal one is dropped.
class FrameReader {
  public:
    template <class OnFrame>
    void feed(std::span<const unsigned char> bytes, OnFrame&& onFrame);
    // Bytes skipped so far that belonged to no whole frame: noise, frames
    // cut off or too long (extra FE and a lone FD are not counted).
    std::size_t noise() const { return noise_; }

  private:
    enum class State { between, onePreamble, preamble, body };
    static constexpr std::size_t kLongest = 1100;

    State state_ = State::between;
    std::vector<unsigned char> frame_;
    std::size_t noise_ = 0;
};

struct DataBody {
    uint32_t address = 0;
    std::span<const unsigned char> data;  // as the image holds it (unflipped)
};

enum class BodyFault { none, badEncoding, badLength, badChecksum };

// Decodes a data frame's payload into `scratch`; `body` points into it.
BodyFault decodeData(const IcomModel& model, std::span<const unsigned char> payload,
                     std::vector<unsigned char>& scratch, DataBody& body);

template <class OnFrame>
void FrameReader::feed(std::span<const unsigned char> bytes, OnFrame&& onFrame) {
    for (const unsigned char b : bytes) {
        switch (state_) {
            case State::between:
                if (b == kPreamble) {
                    state_ = State::onePreamble;
                } else if (b != kFrameEnd) {
                    ++noise_;
                }
                break;
            case State::onePreamble:
                if (b == kPreamble) {
                    state_ = State::preamble;
                } else {
                    noise_ += 2;
                    state_ = State::between;
                }
                break;
            case State::preamble:
                if (b == kPreamble) break;
                if (b == kFrameEnd) {
                    state_ = State::between;
                    break;
                }
                frame_.clear();
                frame_.push_back(b);
                state_ = State::body;
                break;
            case State::body:
                if (b == kFrameEnd) {
                    state_ = State::between;
                    if (frame_.size() >= 3)
                        onFrame(Frame{frame_[0], frame_[1], frame_[2],
                                      std::span<const unsigned char>(frame_).subspan(3)});
                } else if (b == kPreamble) {
                    noise_ += frame_.size();
                    state_ = State::onePreamble;
                } else if (frame_.size() == kLongest) {
                    noise_ += frame_.size() + 1;
                    state_ = State::between;
                } else {
                    frame_.push_back(b);
                }
                break;
        }
    }
}

}  // namespace chanmill::clone::icom
