// The printf-free number writers and the strtod-free number reader must give
// exactly the C library's texts and values, over whole tables and ranges.

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "radio/FormatText.h"
#include "tests/TestSupport.h"
#include "text/CsvText.h"

namespace chanmill::test {

namespace {

// What snprintf writes into a buffer of `size` bytes: its text cut to size - 1.
template <class... Args>
std::string printed(std::size_t size, const char* format, Args... args) {
    // The text is first printed whole and cut afterwards, so the expected cut does not depend on
    // the buffer handling under test. The size must be at least 1: at 0 the subtraction would wrap
    // and nothing would be cut.
    std::array<char, 1024> text{};
    std::snprintf(text.data(), text.size(), format, args...);
    return std::string(text.data()).substr(0, size - 1);
}

// Runs a writer on the first `size` bytes of a larger buffer. The '#' filling contains no NUL, so
// the returned text ends where the writer put its terminator, and anything left unwritten before
// it shows up as '#'.
template <class Writer>
std::string written(std::size_t size, Writer write) {
    std::array<char, 1024> text;
    text.fill('#');
    write(std::span<char>(text.data(), size));
    return text.data();
}

}  // namespace

// The width indexes the format list, with 0 for plain "%d". As in printf the sign counts towards
// the width, so -5 at width 3 is "-05". Size 1 has room for the terminator alone and must give an
// empty text; size 3 cuts -2000 to "-2".
TEST(NumberText, IntegersMatchPrintfForEveryWidthAndCut) {
    const char* formats[] = {"%d", "%01d", "%02d", "%03d"};
    auto check = [&](long long value) {
        for (int width = 0; width <= 3; ++width) {
            for (std::size_t size :
                 {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}}) {
                const int v = static_cast<int>(value);
                ASSERT_EQ(written(size, [&](auto out) { writeInteger(out, v, width); }),
                          printed(size, formats[width], v))
                    << value << " width " << width << " size " << size;
            }
        }
    };
    for (long long v = -2000; v <= 2000; ++v) check(v);
    // INT_MIN is here because its magnitude does not fit in an int, so a writer that simply
    // negates its value would fail on it.
    for (long long v : {INT_MIN, INT_MIN + 1, INT_MAX, 99999, 100000, -99999, 1000000000}) check(v);
}

TEST(NumberText, FractionsOfUnitsMatchPrintf) {
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        // The first half steps by 43 from 0 to 4299957, which covers fractions with leading zeros:
        // 43 must read "0.000043". The second half draws from the full 32-bit range, with a fixed
        // seed so that runs repeat.
        const uint32_t hertz = i < 100000 ? static_cast<uint32_t>(i) * 43u : random();
        ASSERT_EQ(written(64, [&](auto out) { writeDecimalFraction(out, hertz, 6); }),
                  printed(64, "%u.%06u", hertz / 1000000, hertz % 1000000));
    }
    EXPECT_EQ(written(64, [](auto out) { writeDecimalFraction(out, UINT32_MAX, 6); }),
              "4294.967295");
    // Five bytes hold four characters and the terminator, so the cut falls right after the point.
    EXPECT_EQ(written(5, [](auto out) { writeDecimalFraction(out, 145000000, 6); }), "145.");
}

// Frequencies have a path of their own; every other count of decimals, and
// every cut, takes the general one.
TEST(NumberText, FractionsOfEveryWidthAndCutMatchPrintf) {
    std::mt19937 random(9);
    // Nine decimals are the most that work here, since 10^9 still fits in 32 bits and 10^10 does
    // not.
    for (int decimals = 1; decimals <= 9; ++decimals) {
        const auto divisor = static_cast<uint32_t>(std::pow(10, decimals));
        for (int i = 0; i < 3000; ++i) {
            // Units 0 to 999 mostly lie below the divisor and need zeros after the point: 7 with
            // three decimals is "0.007". The shift by 0 to 31 bits then spreads the random values
            // over all magnitudes, where unshifted ones would nearly all be large.
            const uint32_t units = i < 1000 ? static_cast<uint32_t>(i) : random() >> (i % 32);
            // The longest text is ten digits and a point, as in "4.294967295", so 12 bytes are an
            // exact fit with the terminator.
            for (std::size_t size : {std::size_t{1}, std::size_t{4}, std::size_t{9},
                                     std::size_t{12}, std::size_t{64}}) {
                ASSERT_EQ(
                    written(size, [&](auto out) { writeDecimalFraction(out, units, decimals); }),
                    printed(size, "%u.%0*u", units / divisor, decimals, units % divisor))
                    << units << " decimals " << decimals << " size " << size;
            }
        }
    }
}

// The reader's value and end equal strtod's, bit for bit, for every text
// that strtod reads as a decimal number; every other form it reads (an
// exponent, hexadecimal, inf, nan), and a text without a number, is NaN with
// nothing read.
TEST(NumberText, ReadDoubleMatchesStrtodOnDecimalsOnly) {
    auto check = [](const std::string& text) {
        char* strtodEnd = nullptr;
        const double expected = std::strtod(text.c_str(), &strtodEnd);
        const char* end = nullptr;
        const double value = readDouble(text.c_str(), &end);
        // What strtod consumed, from the start of the text and with any leading blanks. It is
        // empty when no number was found, as strtod then sets its end to the start.
        const std::string_view read(text.c_str(),
                                    static_cast<std::size_t>(strtodEnd - text.c_str()));
        // Setting bit 0x20 turns 'E' and 'X' into lower case. The next character matters because
        // strtod reads "1e" or "1.5east" as a plain number and stops at the 'e', while the reader
        // must refuse such a text altogether. "12.5kHz" stops at 'k' and stays a decimal.
        const char next = static_cast<char>(*strtodEnd | 0x20);
        const bool decimal =
            !read.empty() && next != 'e' && next != 'x' &&
            read.find_first_not_of(" \t\n\v\f\r+-.0123456789") == std::string_view::npos;
        if (!decimal) {
            ASSERT_TRUE(std::isnan(value)) << "'" << text << "' " << value;
            // Even leading blanks count as unread when there is no number.
            ASSERT_EQ(end, text.c_str()) << "'" << text << "'";
            return;
        }
        ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0 /* bits, so -0 counts */)
            << "'" << text << "' " << value << " vs " << expected;
        ASSERT_EQ(end, strtodEnd) << "'" << text << "'";
    };
    // Besides the odd forms, these sit at limits of exact arithmetic. 9007199254740993 is 2^53 +
    // 1, which a double cannot hold and which rounds to the even neighbour below, while the same
    // number with ".5" rounds up. 18446744073709551616 is 2^64, one more than 64 unsigned bits
    // hold. The pair with 22 and 23 decimals straddles 10^22, the largest power of ten that a
    // double holds exactly.
    for (const char* text : {"",
                             " ",
                             ".",
                             "-",
                             "+",
                             "-.",
                             "0",
                             "-0",
                             "+0",
                             "-0.0",
                             "0.",
                             ".5",
                             "-.5",
                             "5.",
                             "145.5",
                             " \t\n\v\f\r12.5",
                             "12.5kHz",
                             "1e3",
                             "1.5e-3",
                             "1e",
                             "1.5east",
                             "0x10",
                             "0X1p4",
                             "-0x1",
                             "inf",
                             "-Infinity",
                             "nan",
                             "1.2.3",
                             "1,5",
                             "00000000000000000000001.5",
                             "9007199254740992",
                             "9007199254740993",
                             "9007199254740993.5",
                             "18446744073709551616",
                             "0.1234567890123456789012",
                             "0.12345678901234567890123",
                             "1.7976931348623157e308",
                             "4503599627370495.5",
                             "123456789012345678",
                             "1234567890123456789",
                             "12345678901234567890",
                             "0.000000000000000000001",
                             "0.0000000000000000000001",
                             "145.000000\n",
                             "146.52 "}) {
        check(text);
    }
    char text[64];
    std::mt19937 random(3);
    for (uint32_t i = 0; i < 300000; ++i) {
        const uint32_t hertz = random();
        std::snprintf(text, sizeof text, "%u.%06u", hertz / 1000000, hertz % 1000000);
        check(text);
        std::snprintf(text, sizeof text, "%u.%03u", hertz / 1000000, hertz % 1000);
        check(text);
        // Zero to eleven decimals of values up to 429496.7295; with zero decimals the text has no
        // point at all.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 12), hertz / 1e4);
        check(text);
    }
    // Random texts over the characters that matter.
    const char alphabet[] = "0123456789.-+ exXpinfa";
    // The letters can form exponents, hexadecimal, "inf" and "nan", whole or broken off, and
    // strtod itself decides in check which outcome is due. Lengths run from 0 to 23, so the empty
    // text occurs too.
    for (int i = 0; i < 200000; ++i) {
        std::string s;
        for (int n = static_cast<int>(random() % 24); n > 0; --n)
            s += alphabet[random() % (sizeof alphabet - 1)];
        // The modulus above leaves out the array's closing NUL, which would otherwise end a text
        // early inside the string.
        check(s);
    }
}

}  // namespace chanmill::test
