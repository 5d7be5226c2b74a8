#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace chanmill {

// A D-STAR call sign: exactly eight characters, padded with blanks, no terminator.
class CallSign {
  public:
    CallSign() { chars_.fill(' '); }
    explicit CallSign(std::string_view text);
    // A setter's zero-terminated text: its first eight characters, read
    // without measuring the rest first.
    explicit CallSign(const char* text) {
        chars_.fill(' ');
        // Unrolled, a character costs a test and a move: the import makes
        // three call signs a line.
#pragma GCC unroll 8
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            if (text[i] == '\0') break;
            chars_[i] = text[i];
        }
    }
    static CallSign fromBytes(std::span<const unsigned char> eight) {
        CallSign call;
        std::memcpy(call.chars_.data(), eight.data(), eight.size() < 8 ? eight.size() : 8);
        return call;
    }

    bool operator==(const CallSign&) const = default;
    const std::array<char, 8>& chars() const { return chars_; }
    std::string_view view() const { return {chars_.data(), chars_.size()}; }

  private:
    std::array<char, 8> chars_{};
};

// Constant call signs, made when the converter starts.
extern const CallSign kCqCqCq;     // "CQCQCQ  "
extern const CallSign kDirect;     // "DIRECT  "
extern const CallSign kBlankCall;  // eight blanks

// Enters `call` into a list of eight-byte entries (a blank entry is free).
// Returns the 1-based position of the entry holding it, or 0 when the call
// equals `excluded` or the list is full. `list` must be writable.
std::size_t addToCallSignList(const CallSign& call, const CallSign& excluded,
                              std::span<unsigned char> list, std::size_t count);

}  // namespace chanmill
