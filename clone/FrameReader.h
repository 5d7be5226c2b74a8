#pragma once
// Icom's frames on a serial line, in clone mode and on CI-V alike: FE FE,
// then every byte up to the first FD. The reader cuts them out of a byte
// stream that may arrive in any pieces: extra FE bytes before a frame, a lone
// FD and anything else between frames are skipped; an FE inside a frame
// starts a new one (the old was cut off), and a frame longer than any legal
// one is dropped.

#include <cstddef>
#include <span>
#include <vector>

namespace chanmill::clone {

inline constexpr unsigned char kPreamble = 0xFE;
inline constexpr unsigned char kFrameEnd = 0xFD;

class FrameReader {
  public:
    // Calls onFrame(bytes) with each frame's bytes between the preamble and FD.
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
                frame_.assign(1, b);
                state_ = State::body;
                break;
            case State::body:
                if (b == kFrameEnd) {
                    state_ = State::between;
                    onFrame(std::span<const unsigned char>(frame_));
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

}  // namespace chanmill::clone
