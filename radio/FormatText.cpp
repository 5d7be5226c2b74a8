#include "radio/FormatText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "radio/Assert.h"

namespace chanmill {

namespace {

// Room for any text these writers build before it is cut to fit `out`.
constexpr std::size_t kScratch = 64;

bool put(std::span<char> out, const char* text, std::size_t length) {
    CHANMILL_ASSERT(!out.empty());
    if (length > out.size() - 1) length = out.size() - 1;
    // Field texts are a few bytes: a loop costs less than a call.
    for (std::size_t i = 0; i < length; ++i) out[i] = text[i];
    out[length] = '\0';
    return true;
}

// "00" to "99": the writers put down two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// 10^0 to 10^19, every power of ten a 64-bit count holds.
constexpr std::array<uint64_t, 20> kPowersOfTen = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// How many decimal digits `value` has.
int decimalLength(uint64_t value) {
    int length = 1;
    while (length < 20 && value >= kPowersOfTen[static_cast<std::size_t>(length)]) ++length;
    return length;
}

// Writes the last two decimal digits of `value` at `at`.
void putPair(char* at, uint32_t value) { std::memcpy(at, &kDigitPairs[2 * (value % 100)], 2); }

// Writes the last `count` decimal digits of `value`, zeros in front where it
// has fewer, ending just before `end`; returns where they begin.
template <class Unsigned>
char* fixedDigitsBefore(char* end, Unsigned value, int count) {
    char* const begin = end - count;
    for (; count >= 2; count -= 2, value /= 100) {
        end -= 2;
        putPair(end, static_cast<uint32_t>(value % 100));
    }
    if (count == 1) *--end = static_cast<char>('0' + value % 10);
    return begin;
}

// Writes a text of `length` bytes that `build` puts down before the end it is
// given: straight into `out` when it fits, else in scratch space, then cut.
template <class Build>
bool writeBuilt(std::span<char> out, std::size_t length, Build build) {
    CHANMILL_ASSERT(!out.empty() && length <= kScratch);
    if (length < out.size()) {
        out[length] = '\0';
        build(out.data() + length);
        return true;
    }
    char text[kScratch];
    build(text + length);
    return put(out, text, length);
}

}  // namespace

// Names of a few letters: copied up to their end in one pass.
bool writeString(std::span<char> out, const char* text) {
    CHANMILL_ASSERT(!out.empty());
    const std::size_t limit = out.size() - 1;
    std::size_t length = 0;
    for (; length < limit && text[length] != '\0'; ++length) out[length] = text[length];
    out[length] = '\0';
    return true;
}

bool writeInteger(std::span<char> out, int64_t value, int width) {
    CHANMILL_ASSERT(width < 32);
    // Codes, channel numbers and their like: one to three digits.
    if (value >= 0 && value < 1000 && width <= 3) {
        const auto small = static_cast<uint32_t>(value);
        const int digits = small < 10 ? 1 : small < 100 ? 2 : 3;
        const int length = std::max(digits, width);
        return writeBuilt(out, static_cast<std::size_t>(length),
                          [&](char* end) { fixedDigitsBefore(end, small, length); });
    }
    const bool negative = value < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The width counts the sign.
    const int digits = std::max(decimalLength(magnitude), width - (negative ? 1 : 0));
    const auto length = static_cast<std::size_t>(digits + (negative ? 1 : 0));
    return writeBuilt(out, length, [&](char* end) {
        char* begin = fixedDigitsBefore(end, magnitude, digits);
        if (negative) begin[-1] = '-';
    });
}

namespace {

// "%u.%06u" of hertz as megahertz: every frequency and offset.
bool writeMillionths(std::span<char> out, uint32_t units) {
    const uint32_t whole = units / 1000000;
    const uint32_t fraction = units % 1000000;
    const int wholeDigits = whole < 10 ? 1 : whole < 100 ? 2 : whole < 1000 ? 3 : 4;
    return writeBuilt(out, static_cast<std::size_t>(wholeDigits + 7), [&](char* end) {
        putPair(end - 2, fraction);
        putPair(end - 4, fraction / 100);
        putPair(end - 6, fraction / 10000);
        end[-7] = '.';
        fixedDigitsBefore(end - 7, whole, wholeDigits);
    });
}

// Any other number of decimals.
bool writeFraction(std::span<char> out, uint32_t units, int decimals) {
    const auto divisor = static_cast<uint32_t>(kPowersOfTen[static_cast<std::size_t>(decimals)]);
    const uint32_t whole = units / divisor;
    const int wholeDigits = decimalLength(whole);
    const auto length = static_cast<std::size_t>(wholeDigits + 1 + decimals);
    return writeBuilt(out, length, [&](char* end) {
        char* point = fixedDigitsBefore(end, units % divisor, decimals) - 1;
        *point = '.';
        fixedDigitsBefore(point, whole, wholeDigits);
    });
}

}  // namespace

bool writeDecimalFraction(std::span<char> out, uint32_t units, int decimals) {
    CHANMILL_ASSERT(decimals >= 1 && decimals <= 9);
    return decimals == 6 ? writeMillionths(out, units) : writeFraction(out, units, decimals);
}

// Steps and tones are written once for each table entry (TextForms keeps
// the texts): snprintf itself.
bool writeGeneral(std::span<char> out, double value, const char* suffix) {
    CHANMILL_ASSERT(!out.empty());
    std::snprintf(out.data(), out.size(), "%g%s", value, suffix);
    return true;
}

bool writeOneDecimal(std::span<char> out, double value, const char* suffix) {
    CHANMILL_ASSERT(!out.empty());
    std::snprintf(out.data(), out.size(), "%.1f%s", value, suffix);
    return true;
}

std::string rangesText(std::span<const uint32_t> numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(numbers[i]);
        if (j > i) text.append(1, '-').append(std::to_string(numbers[j]));
        i = j + 1;
    }
    return text;
}

}  // namespace chanmill
