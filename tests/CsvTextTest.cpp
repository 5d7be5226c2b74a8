/*
 * Checks the CSV text layer: splitting a line through a moving cursor, comparing cells with
 * written text, quoting, look-ups in tables, fixed-width copies and bounded number reading. Most
 * tests walk a table of cases and print the failing input. The splitter takes a writable buffer,
 * so literals are first copied into a std::string. Where a function has a plainer counterpart, the
 * plainer one supplies the expected result: readsBackAs is held against nextCsvField, the
 * comparing splitCsvField against the plain one, and the ascending look-ups against the linear
 * ones.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/TestRadio.h"
#include "tests/TestSupport.h"
#include "text/CsvText.h"

namespace chanmill::test {

// All fields of a line, plus two further calls to show they stay empty.
std::vector<std::string> splitLine(std::string line, std::size_t fields) {
    std::vector<std::string> result;
    // The line came in by value, so the splitter works on a private buffer that ends in a zero,
    // and the caller's case stays intact for the failure message.
    char* cursor = line.data();
    // Each call moves the cursor past the field it returns, and emplace_back copies the text
    // before the next call. Calls beyond the end of the line are allowed and must yield an empty
    // string.
    for (std::size_t i = 0; i < fields; ++i) result.emplace_back(nextCsvField(cursor));
    return result;
}

// The length of the expected list decides how many calls are made, so a trailing "" checks a call
// after the last field.
TEST(NextCsvField, SplitsLinesAsTheDialectSays) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // Inside quotes a backslash escapes a quote or another backslash but stays as it is before
    // other characters: "A\B" keeps its backslash. A doubled quote gives one quote. Blanks and
    // tabs around a quoted field are dropped, while an unquoted one keeps its blanks. A carriage
    // return ends the text even inside quotes, yet the rest up to the separator is skipped, so
    // "a\rb",c gives a and then c.
    const Case cases[] = {
        {"", {"", ""}},
        {"\n", {"", ""}},
        {"a,\"b,c\",d\n", {"a", "b,c", "d", "", ""}},
        {"a,", {"a", "", ""}},
        {"d\r\n", {"d", "", ""}},
        {"\"x\\\"y\\\\z\"", {"x\"y\\z", ""}},
        {"\"open\n", {"open", ""}},
        {"\"ab\"cd,e", {"ab", "e", ""}},
        {" a , b", {" a ", " b", ""}},
        {"\"ends\\", {"ends", ""}},
        {"\"ends\\\n", {"ends", ""}},
        {"\"\\,\",x", {"\\,", "x"}},
        {"\"A\\B\",A\\B", {"A\\B", "A\\B"}},
        {"\"6\"\" DISH\",\"6\\\" DISH\"", {"6\" DISH", "6\" DISH"}},
        {" \"CQ  \" , \"x\",  \"y\"\t", {"CQ  ", "x", "y", ""}},
        {"\"a\rb\",c", {"a", "c", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitLine(c.line, c.fields.size()), c.fields) << "line: " << c.line;
    }
}

// Text after a closing quote is no part of the field: the field says so,
// and the next field starts after the separator all the same.
TEST(SplitCsvField, MarksAQuotedFieldWithTextAfterItsClosingQuote) {
    // Blanks and tabs after the closing quote are not stray, and a quote in the middle of an
    // unquoted field closes nothing. In the last case \" is an escaped quote, the next quote
    // closes the field after 6", and DISH is therefore stray.
    const struct {
        const char* line;
        bool stray;
    } cases[] = {
        {"\"AB\"CD,x", true},  {"\"AB\"  ,x", false}, {"\"AB\"\t,x", false},
        {" \"AB\" x,x", true}, {"AB\"CD\",x", false}, {"\"6\\\"\" DISH \",x", true},
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        char* cursor = line.data();
        // Starting from unknown means that stray can only have come from the call.
        FieldMatch match = FieldMatch::unknown;
        splitCsvField(cursor, ',', &match);
        EXPECT_EQ(match == FieldMatch::stray, c.stray) << c.line;
        EXPECT_STREQ(nextCsvField(cursor), "x") << c.line;
    }
}

// One line is split with four separators. Those not chosen are plain text: with ';' the line gives
// a and then b,c\td,e|f, and the line end belongs to no field.
TEST(NextCsvField, EndsFieldsAtTheSeparatorGivenAndKnowsTheirLength) {
    struct Case {
        char separator;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {',', {"a;b", "c\td", "e|f"}},
        {';', {"a", "b,c\td,e|f"}},
        {'\t', {"a;b,c", "d,e|f"}},
        {'|', {"a;b,c\td,e", "f"}},
    };
    for (const Case& c : cases) {
        std::string line = "a;b,c\td,e|f\r\n";
        char* cursor = line.data();
        for (const std::string& expected : c.fields) {
            const CsvField field = splitCsvField(cursor, c.separator);
            EXPECT_EQ(field.text, expected) << "separator " << c.separator;
            EXPECT_EQ(field.length, expected.size());
        }
        // A split at the end of the line gives length 0.
        EXPECT_EQ(splitCsvField(cursor, c.separator).length, 0u);
    }
}

// Whether a written text reads back as a cell must agree with splitting it
// (and trimming it) and comparing.
TEST(ReadsBackAs, AgreesWithSplittingTheWrittenText) {
    // Fifteen written texts, with and without trimming, meet fifteen cells, which makes 450
    // comparisons. Near misses such as F, FM and FMx catch a comparison that stops too early or
    // too late.
    const std::string written[] = {"",        "FM",         " FM ",          "FM,x",   "FM\r",
                                   "\"AB\"",  "\"A\\\"B\"", "\"A\"\"B\"x,y", "\"open", "\"end\\",
                                   "\"a,b\"", "\"\"",       "\"A \"",        "A\tB",   "1.5 ,"};
    const std::string cells[] = {"",    "FM",  " FM ", "F", "FMx",  "AB",  "A\"B", "open",
                                 "end", "a,b", "A ",   "A", "A\tB", "1.5", "x"};
    for (const std::string& w : written) {
        for (const bool trim : {false, true}) {
            std::string copy = w;
            char* cursor = copy.data();
            std::string expected = nextCsvField(cursor);
            // Trimming applies to unquoted text alone: "A " in quotes keeps its blank. For an
            // empty w, w[0] is the terminating zero, which std::string allows.
            if (trim && w[0] != '"') {
                // " FM " first becomes "FM " and then "FM". If nothing but blanks were left, npos
                // would clear the string here, and npos + 1 wraps to 0 in the next line, which is
                // harmless on an empty string.
                expected.erase(0, expected.find_first_not_of(" \t"));
                expected.erase(expected.find_last_not_of(" \t") + 1);
            }
            for (std::string cell : cells) {
                const bool same = readsBackAs(w.c_str(), {cell.data(), cell.size()}, trim);
                EXPECT_EQ(same, cell == expected) << "written [" << w << "] cell [" << cell << "]";
            }
        }
    }
}

// Splitting while comparing splits exactly as splitCsvField does, and calls
// a field the same only where it reads as the written text under every
// column's rules.
TEST(SplitCsvField, ComparesUnquotedFieldsWithTheWrittenText) {
    // A false in the last column does not mean that the texts differ. It also covers fields that
    // this call leaves to a later comparison, such as quoted ones.
    const struct {
        const char* line;
        char separator;
        const char* written;
        bool same;
    } cases[] = {
        {"FM,x", ',', "FM", true},
        {"FM", ',', "FM", true},
        {"FM\r\n", ',', "FM", true},
        {",x", ',', "", true},
        {"FM,x", ',', "F", false},
        {"F,x", ',', "FM", false},
        {"FM ,x", ',', "FM", false},  // left to the trimming comparison
        {" FM,x", ',', "FM", false},
        {"\"FM\",x", ',', "\"FM\"", false},  // quoted: read first, then compared
        {"1,5;x", ';', "1,5", false},        // a written comma ends the written text
        {"1.5;x", ';', "1.5", true},
        {"a;b", ';', "a;b", false},
        {"a\tb", '\t', "a", true},
        {"a|b", '|', "a", false},  // no table for this separator: plain splitting
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        std::string copy = c.line;
        char* cursor = line.data();
        char* plainCursor = copy.data();
        // The result starts as the opposite of what is expected, so a call that leaves it
        // untouched fails the test.
        FieldMatch match = c.same ? FieldMatch::differs : FieldMatch::same;
        const CsvField field = splitCsvField(cursor, c.separator, c.written, match);
        const CsvField plain = splitCsvField(plainCursor, c.separator);
        EXPECT_EQ(match == FieldMatch::same, c.same) << c.line << " / " << c.written;
        EXPECT_EQ(std::string(field.text, field.length), std::string(plain.text, plain.length))
            << c.line;
        // The cursors point into different buffers, so their offsets are compared. The next check
        // also requires both buffers to hold the same bytes after the split.
        EXPECT_EQ(cursor - line.data(), plainCursor - copy.data()) << c.line;
        EXPECT_EQ(line, copy) << c.line;
    }
}

TEST(NextCsvField, QuotedFieldReadsBackWhatQuoteCsvWrote) {
    const unsigned char bytes[] = "a\"b\\c,d  ";
    char quoted[64];
    // The nine bytes leave out the literal's own terminator. One quote and one backslash are
    // doubled, and the two blanks at the end must survive the round trip.
    quoteCsv(quoted, bytes, 9);
    EXPECT_STREQ(quoted, "\"a\"\"b\\\\c,d  \"");
    char* cursor = quoted;
    EXPECT_STREQ(nextCsvField(cursor), "a\"b\\c,d  ");
}

TEST(CompareIgnoringCase, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(compareIgnoringCase("dup+", "DUP+"), 0);
    EXPECT_NE(compareIgnoringCase("DUP", "DUP+"), 0);
    EXPECT_NE(compareIgnoringCase("DUP+", "DUP"), 0);
    EXPECT_EQ(compareIgnoringCase("", ""), 0);
    // These two bytes differ by 0x20, just as an ASCII letter differs from its other case, but
    // they lie outside ASCII and must stay different.
    EXPECT_NE(compareIgnoringCase("\xe9", "\xc9"), 0);
}

TEST(Lookups, FindTheFirstMatchOrMinusOne) {
    const char* const names[] = {"OFF", "DUP-", "DUP+"};
    EXPECT_EQ(lookupName("dup+", names), 2);
    EXPECT_EQ(lookupName("DUP", names), -1);
    EXPECT_EQ(lookupName("Dup-", names), 1);
    // Bytes that differ only in the bit that separates the cases of letters.
    EXPECT_EQ(lookupName("DUP\x0b", names), -1);
    const uint16_t codes[] = {23, 25, 754};
    EXPECT_EQ(lookupCode(754, codes), 2);
    EXPECT_EQ(lookupCode(65536 + 25, codes), -1);  // no code is its low 16 bits
    EXPECT_EQ(lookupCode(24, codes), -1);
    const double tones[] = {85.4, 88.5};
    // 88.549 is about 0.049 away from 88.5 and matches. NAN compares false with everything and
    // must come out as -1, not as some index.
    EXPECT_EQ(lookupNearest(88.549, tones, 0.05), 1);
    EXPECT_EQ(lookupNearest(88.55, tones, 0.05), -1);
    EXPECT_EQ(lookupNearest(NAN, tones, 0.05), -1);
    const uint32_t units[] = {15000, 18750};
    // 435000000 is a multiple of both units, so the first one wins. 435018750 / 15000 is 29001.25,
    // but 435018750 / 18750 is exactly 23201, which gives index 1.
    EXPECT_EQ(lookupDivisor(435000000, units), 0);
    EXPECT_EQ(lookupDivisor(435018750, units), 1);
    EXPECT_EQ(lookupDivisor(7, units), -1);
}

// The halving look-ups of the tone and DTCS tables find what the plain ones
// find, at every hundredth of a hertz, at each table value and a hair either
// side of its tolerance, and at every 16-bit code.
TEST(Lookups, AscendingTablesAgreeWithTheLinearSearch) {
    test::TestRadio radio;
    const auto tones = radio.values(Field::tsqlTone);
    const auto codes = radio.codes(Field::dtcsCode);
    // Searching by halves relies on ascending order, so an unsorted table stops the test here
    // before it causes confusing mismatches below.
    ASSERT_TRUE(std::is_sorted(tones.begin(), tones.end()));
    ASSERT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    std::vector<double> values = {NAN, INFINITY, -INFINITY, 0.0, -67.0};
    for (int hundredths = 6000; hundredths <= 26000; ++hundredths)
        values.push_back(hundredths / 100.0);
    for (double tone : tones) {
        // The offsets lie on the tolerance and just inside it, on both sides, where rounding could
        // make the two searches disagree.
        for (double near : {-0.05, -0.0499999, 0.0, 0.0499999, 0.05}) values.push_back(tone + near);
    }
    for (double value : values) {
        EXPECT_EQ(lookupAscendingNearest(value, tones, 0.05), lookupNearest(value, tones, 0.05))
            << value;
    }
    // The range runs past 0xFFFF, so numbers whose low 16 bits equal a code are tried too. ASSERT
    // stops at the first mismatch, which avoids a flood of messages.
    for (uint32_t number = 0; number <= 0x1FFFF; ++number)
        ASSERT_EQ(lookupAscendingCode(number, codes), lookupCode(number, codes)) << number;
    // C++ has no arrays of length zero, so an empty span is cut from an array of one. The 0 in it
    // must not be found.
    const uint16_t empty[] = {0};
    EXPECT_EQ(lookupAscendingCode(0, std::span(empty).first(0)), -1);
}

// Quoting ends at a zero byte or at maxLength, whichever comes first. Strings with a zero inside
// are built with an explicit length, because the plain constructor would stop at that zero.
TEST(QuoteCsv, KeepsBlanksAndStopsAtZeroOrMaximum) {
    const struct {
        std::string bytes;
        std::size_t maxLength;
        const char* quoted;
    } cases[] = {
        {"CQCQCQ  ", 8, "\"CQCQCQ  \""},
        {std::string("AB\0CD", 5), 5, "\"AB\""},
        {"ABCDEF", 3, "\"ABC\""},
        // Sixteen-byte names: what needs a second look in either half.
        {"NAME 00001      ", 16, "\"NAME 00001      \""},
        {"NAME\"0001      ", 16, "\"NAME\"\"0001      \""},
        {"NAME 0000      \\", 16, "\"NAME 0000      \\\\\""},
        {std::string("NAME 000\0ABCDEFG", 16), 16, "\"NAME 000\""},
        {std::string("NAME\0ABCDEFGHIJK", 16), 16, "\"NAME\""},
        {"ABCDEFGHIJ", 10, "\"ABCDEFGHIJ\""},
    };
    for (const auto& c : cases) {
        // Sixteen bytes that all need doubling would take 32, plus two quotes and the terminator:
        // 35 of the 40.
        char out[40];
        quoteCsv(out, reinterpret_cast<const unsigned char*>(c.bytes.data()), c.maxLength);
        EXPECT_STREQ(out, c.quoted) << c.bytes;
    }
}

TEST(CopyFixed, FillsCutsAndWritesNoTerminator) {
    // The sixth byte lies behind the five-byte field and must keep its 0x55 whatever is copied.
    unsigned char field[6] = {1, 1, 1, 1, 1, 0x55};
    copyFixed(field, 5, "", 0xFF);
    EXPECT_EQ(std::vector<unsigned char>(field, field + 6),
              (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x55}));
    copyFixed(field, 5, "ABCDEFG", ' ');
    EXPECT_EQ(std::string(field, field + 6), "ABCDE\x55");
    // The field still holds ABCDE from the copy before, so this also shows that padding overwrites
    // old text.
    copyFixed(field, 5, "AB", ' ');
    EXPECT_EQ(std::string(field, field + 5), "AB   ");
}

// A number cell is its digits or nothing: whatever would wrap or be cut into
// range is refused.
TEST(ReadNumberUpTo, TakesWholeNumbersInRangeAndRefusesTheRest) {
    // The value matters in rows that are read. In refused rows it is a filler and is not compared.
    struct Case {
        const char* text;
        uint32_t max;
        bool read;
        uint32_t value;
    };
    // Leading blanks, a plus sign and any number of leading zeros are accepted, so the long row
    // still reads as 42. A minus sign is refused even before 0, and so is a number with text after
    // it.
    const Case cases[] = {
        {"42", 99, true, 42},
        {"  +7", 99, true, 7},
        {"099", 99, true, 99},
        {"100", 99, false, 0},
        {"7x", 99, false, 0},
        {"", 99, false, 0},
        {"+", 99, false, 0},
        {"-0", 99, false, 0},
        {"-4294967295", 99, false, 0},  // 1 once wrapped
        {"-4294967197", 99, false, 0},  // 99 once wrapped
        {"4294967296", 4294967295u, false, 0},
        {"4294967295", 4294967295u, true, 4294967295u},
        {"0000000000000000000000042", 99, true, 42},
        {"184467440737095516170", 4294967295u, false, 0},  // 2^64 * 10 + 1 would wrap 64 bits
        {"65559", 65535, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(readNumberUpTo(c.text, c.max, value), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace chanmill::test
