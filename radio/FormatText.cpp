#include "radio/FormatText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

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

// Beyond the cases below the writers hand the value to snprintf itself.
bool fallback(std::span<char> out, const char* format, double value, const char* suffix) {
    CHANMILL_ASSERT(!out.empty());
    std::snprintf(out.data(), out.size(), format, value, suffix);
    return true;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// The doubles nearest 10^-4 to 10^5.
constexpr double kDecades[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};

// The value times 10^scale rounded to an integer the way printf rounds the
// exact binary value (to nearest, a tie to even). False when the product,
// rounded once in binary, lies too close to a tie to tell: the product is
// below 10^9, so its own error is below 10^-7.
bool scaledInteger(double value, int scale, uint64_t& rounded) {
    const double scaled = value * kPowersOfTen[scale];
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

bool writeString(std::span<char> out, const char* text) {
    return put(out, text, std::strlen(text));
}

bool writeInteger(std::span<char> out, int64_t value, int width) {
    // Codes, channel numbers and their like: one to three digits.
    if (value >= 0 && value < 1000 && width <= 3 && out.size() > 3) {
        const int digits = value < 10 ? 1 : value < 100 ? 2 : 3;
        const int length = std::max(digits, width);
        auto rest = static_cast<unsigned>(value);
        out[static_cast<std::size_t>(length)] = '\0';
        for (int i = length - 1; i >= 0; --i, rest /= 10)
            out[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
        return true;
    }
    char text[kScratch];
    char* end = text + sizeof text;
    const bool negative = value < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    CHANMILL_ASSERT(width < 32);
    // The width counts the sign.
    char* begin = digitsBefore(end, magnitude, width - (negative ? 1 : 0));
    if (negative) *--begin = '-';
    return put(out, begin, static_cast<std::size_t>(end - begin));
}

bool writeDecimalFraction(std::span<char> out, uint32_t units, int decimals) {
    CHANMILL_ASSERT(decimals >= 1 && decimals <= 9);
    const auto divisor = static_cast<uint32_t>(kPowersOfTen[decimals]);
    char text[kScratch];
    char* end = text + sizeof text;
    char* begin = digitsBefore(end, units % divisor, decimals);
    *--begin = '.';
    begin = digitsBefore(begin, units / divisor, 1);
    return put(out, begin, static_cast<std::size_t>(end - begin));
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

}  // namespace chanmill
