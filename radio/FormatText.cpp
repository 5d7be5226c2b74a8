#include "radio/FormatText.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// Appends `suffix` at `end` (within a kScratch buffer); returns the new end.
char* append(char* end, const char* suffix, const char* limit) {
    while (*suffix != '\0' && end < limit) *end++ = *suffix++;
    return end;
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

// Writes the decimal digits of `value`, at least `width` of them, ending just
// before `end`; returns where they begin.
char* digitsBefore(char* end, uint64_t value, int width) {
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
        --width;
    } while (value != 0);
    for (; width > 0; --width) *--end = '0';
    return end;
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

// Beyond the cases below the writers hand the value to snprintf itself.
bool fallback(std::span<char> out, const char* format, double value, const char* suffix) {
    CHANMILL_ASSERT(!out.empty());
    std::snprintf(out.data(), out.size(), format, value, suffix);
    return true;
}

// The doubles nearest 10^-4 to 10^5.
constexpr double kDecades[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};

// The value times 10^scale rounded to an integer the way printf rounds the
// exact binary value (to nearest, a tie to even). False when the product,
// rounded once in binary, lies too close to a tie to tell: the product is
// below 10^9, so its own error is below 10^-7.
bool scaledInteger(double value, int scale, uint64_t& rounded) {
    const double scaled =
        value * static_cast<double>(kPowersOfTen[static_cast<std::size_t>(scale)]);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-6) return false;
    rounded = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    return true;
}

// A value from 1 to 9999.99 within a hair of two decimals (a step, a
// tone): %g keeps its six significant digits, so it shows those decimals.
bool isHundredths(double magnitude, uint64_t& hundredths) {
    if (!(magnitude >= 1 && magnitude < 10000)) return false;
    const double scaled = magnitude * 100;
    const double nearest = std::floor(scaled + 0.5);
    if (std::fabs(scaled - nearest) > 1e-6) return false;
    hundredths = static_cast<uint64_t>(nearest);
    return true;
}

// Writes hundredths / 100 at `end` as %g does, without trailing zeros.
char* writeHundredths(char* end, uint64_t hundredths) {
    char digits[8];
    char* begin = digitsBefore(digits + sizeof digits, hundredths / 100, 1);
    while (begin < digits + sizeof digits) *end++ = *begin++;
    const auto tenths = static_cast<char>(hundredths / 10 % 10);
    const auto last = static_cast<char>(hundredths % 10);
    if (tenths == 0 && last == 0) return end;
    *end++ = '.';
    *end++ = static_cast<char>('0' + tenths);
    if (last != 0) *end++ = static_cast<char>('0' + last);
    return end;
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

// %g keeps six significant digits, drops trailing zeros and the point, and
// turns to exponent form below 10^-4 and from 10^6 on; those are left to
// snprintf, as is every value too close to a rounding tie.
bool writeGeneral(std::span<char> out, double value, const char* suffix) {
    char text[kScratch];
    char* end = text;
    const double magnitude = std::fabs(value);
    if (std::signbit(value)) *end++ = '-';
    uint64_t hundredths = 0;
    if (magnitude == 0) {
        *end++ = '0';
    } else if (isHundredths(magnitude, hundredths)) {
        end = writeHundredths(end, hundredths);
    } else {
        if (!(magnitude >= 1e-4 && magnitude < 1e6)) return fallback(out, "%g%s", value, suffix);
        int exponent = 5;  // of the leading digit
        while (magnitude < kDecades[exponent + 4]) --exponent;
        uint64_t digits = 0;
        if (!scaledInteger(magnitude, 5 - exponent, digits) || digits < 100000)
            return fallback(out, "%g%s", value, suffix);
        if (digits == 1000000) {  // rounded up to the next power of ten
            digits = 100000;
            if (++exponent == 6) return fallback(out, "%g%s", value, suffix);
        }
        char six[6];
        digitsBefore(six + 6, digits, 6);
        int last = 5;  // the last significant digit
        while (last > 0 && six[last] == '0') --last;
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) *end++ = six[i];
            if (last > exponent) *end++ = '.';
            for (int i = exponent + 1; i <= last; ++i) *end++ = six[i];
        } else {
            *end++ = '0';
            *end++ = '.';
            for (int i = exponent; i < -1; ++i) *end++ = '0';
            for (int i = 0; i <= last; ++i) *end++ = six[i];
        }
    }
    end = append(end, suffix, text + sizeof text);
    if (end == text + sizeof text) return fallback(out, "%g%s", value, suffix);
    return put(out, text, static_cast<std::size_t>(end - text));
}

bool writeOneDecimal(std::span<char> out, double value, const char* suffix) {
    const double magnitude = std::fabs(value);
    uint64_t tenths = 0;
    if (!(magnitude < 1e8) || !scaledInteger(magnitude, 1, tenths))
        return fallback(out, "%.1f%s", value, suffix);
    char text[kScratch];
    char* end = text + 16;
    char* begin = digitsBefore(end, tenths % 10, 1);
    *--begin = '.';
    begin = digitsBefore(begin, tenths / 10, 1);
    if (std::signbit(value)) *--begin = '-';
    end = append(end, suffix, text + sizeof text);
    if (end == text + sizeof text) return fallback(out, "%.1f%s", value, suffix);
    return put(out, begin, static_cast<std::size_t>(end - begin));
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
