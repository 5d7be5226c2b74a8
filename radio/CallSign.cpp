/*
 * Builds blank-padded call signs and finds or claims a place for one in a list of eight-byte
 * entries.
 */
#include "radio/CallSign.h"

#include <cstring>

namespace chanmill {

CallSign::CallSign(std::string_view text) {
    chars_.fill(' ');
    std::memcpy(chars_.data(), text.data(), text.size() < 8 ? text.size() : 8);
}

const CallSign kCqCqCq{"CQCQCQ"};
const CallSign kDirect{"DIRECT"};
const CallSign kBlankCall{};

std::size_t addToCallSignList(const CallSign& call, const CallSign& excluded,
                              std::span<unsigned char> list, std::size_t count) {
    if (call == excluded) return 0;
    // Zero means no blank seen yet, which is free for this because positions count from 1.
    std::size_t firstBlank = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CallSign entry = CallSign::fromBytes(list.subspan(8 * i, 8));
        if (entry == call) return i + 1;
        // The blank is only remembered: the call may stand further on, and filling the blank at
        // once would enter it twice.
        if (firstBlank == 0 && entry == kBlankCall) firstBlank = i + 1;
    }
    if (firstBlank != 0) {
        std::memcpy(list.data() + 8 * (firstBlank - 1), call.chars().data(), 8);
    }
    return firstBlank;
}

}  // namespace chanmill
