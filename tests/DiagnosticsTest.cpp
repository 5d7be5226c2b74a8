// How diagnostics quote text from files and the command line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "diagnostics/Diagnostics.h"

namespace chanmill::test {

namespace {

// The UTF-8 form of a code point.
std::string utf8(uint32_t code) {
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

}  // namespace

// Every character that can change how a line reads is shown as an escape, at
// both ends of each range of them; its neighbours, and any other character
// (accents, CJK, emoji), pass as they are.
TEST(Shown, EscapesEveryCharacterThatChangesHowALineReads) {
    struct Range {
        uint32_t first, last;
    };
    const Range hidden[] = {
        {0x0080, 0x009F},   {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},
        {0x180E, 0x180E},   {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064},
        {0x2066, 0x206F},   {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE007F},
    };
    auto escape = [](uint32_t code) {
        char text[16];
        std::snprintf(text, sizeof text, "\\u{%X}", code);
        return std::string(text);
    };
    for (const Range& r : hidden) {
        for (const uint32_t code : {r.first, r.last}) {
            EXPECT_EQ(diag::shown("a" + utf8(code) + "b"), "a" + escape(code) + "b") << code;
        }
        for (const uint32_t code : {r.first - 1, r.last + 1}) {
            if (code < 0x80) continue;
            const bool alsoHidden =
                std::any_of(std::begin(hidden), std::end(hidden),
                            [code](Range o) { return o.first <= code && code <= o.last; });
            if (!alsoHidden) {
                EXPECT_EQ(diag::shown(utf8(code)), utf8(code)) << code;
            }
        }
    }
    for (const uint32_t code : {0xE9u, 0x3042u, 0x1F600u, 0x10FFFFu})
        EXPECT_EQ(diag::shown(utf8(code)), utf8(code)) << code;
    // Controls and bytes that are no UTF-8 as \xHH, as before; an escape is
    // one character of the limit.
    EXPECT_EQ(diag::shown("\x1B[2J\x7F\x9B\xC2"), "\\x1B[2J\\x7F\\x9B\\xC2");
    EXPECT_EQ(diag::shown(utf8(0x202E) + "abc", 2), "\\u{202E}a\xE2\x80\xA6");
}

}  // namespace chanmill::test
