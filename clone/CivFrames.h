#pragma once
// CI-V, Icom's control bus: FE FE, the receiver's address, the sender's, a
// command (often with a sub command), its data, FD. The PC (the controller,
// E0) asks and the radio answers: with the data asked for, with OK (FB)
// where there is none, or with NG (FA) when it refuses. With "CI-V
// Transceive" on, the radio also tells address 00 of every change made at
// its knobs; on the single-wire jack, and over USB with "CI-V USB Echo
// Back" on, every frame the PC sends comes back to it first. No data byte is
// FD: numbers are BCD, texts printable ASCII, an empty channel FF.

#include <cstddef>
#include <span>
#include <vector>

#include "clone/FrameReader.h"

namespace chanmill::clone::civbus {

inline constexpr unsigned char kController = 0xE0;
inline constexpr unsigned char kBroadcast = 0x00;
inline constexpr unsigned char kOk = 0xFB;
inline constexpr unsigned char kNg = 0xFA;
inline constexpr unsigned char kEmpty = 0xFF;  // a channel's data when it is not in use

// The commands chanmill sends, with their sub command. Nothing else is ever
// sent: the commands that switch the VFO or memory mode, select or clear a
// memory change what the operator sees.
inline constexpr unsigned char kReadAddress[] = {0x19, 0x00};   // answered with the address
inline constexpr unsigned char kTransmitting[] = {0x1C, 0x00};  // answered 00 receive, 01 transmit
inline constexpr unsigned char kMemory[] = {0x1A, 0x00};        // a memory channel's contents
inline constexpr unsigned char kSatelliteMemory[] = {0x1A, 0x07};

// The frame that sends `body` (command, sub command, data) to `radio`.
std::vector<unsigned char> request(unsigned char radio, std::span<const unsigned char> body);

struct Frame {
    unsigned char to;
    unsigned char from;
    std::span<const unsigned char> body;  // command, sub command, data
};

// The frames of a byte stream (FrameReader.h); one without a command is skipped.
class FrameReader {
  public:
    template <class OnFrame>
    void feed(std::span<const unsigned char> bytes, OnFrame&& onFrame) {
        reader_.feed(bytes, [&](std::span<const unsigned char> f) {
            if (f.size() >= 3) onFrame(Frame{f[0], f[1], f.subspan(2)});
        });
    }
    std::size_t noise() const { return reader_.noise(); }

  private:
    clone::FrameReader reader_;
};

}  // namespace chanmill::clone::civbus
