/*
 * Checks how field values become text and how texts become field values. parse must store the
 * value a text stands for or leave the old one alone, and format must write the text of a stored
 * value and tell whether it knows that value. The TextForms tests share a fixture with one used
 * channel: they set or parse a value there and compare the stored number or the written text. The
 * two tests outside the fixture build their own radio and compare its output with what snprintf
 * writes.
 */
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/TestRadio.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

// GoogleTest builds a new object of this class for each test, so values one test leaves in the
// radio never reach the next.
class TextForms : public ::testing::Test {
  protected:
    void SetUp() override { radio.setChannelUsed(0, true); }

    // Returns the text even when `expected` is false, so a caller can also check what is written
    // for a value without a text of its own.
    std::string format(Field field, bool expected = true) {
        bool known = false;
        const std::string text = formatted(radio, field, 0, &known);
        EXPECT_EQ(known, expected);
        return text;
    }

    TestRadio radio;
};

TEST_F(TextForms, FrequencyTexts) {
    struct Case {
        const char* text;
        bool accepted;
        // For a refused text this is 7, the value planted before parsing, which shows that nothing
        // was stored.
        uint32_t hertz;
    };
    // Texts are in MHz and stored in whole hertz: 0.0000005 is half a hertz and rounds up to 1.
    // The last row is 2^32 + 146520000 Hz, so a store that wrapped would leave a believable 146.52
    // MHz.
    const Case cases[] = {
        {"146.52", true, 146520000},
        {"0.0000005", true, 1},
        {" 146.52", true, 146520000},
        // The unit as people write it after the number; anything else after it is refused.
        {"146.52MHz", true, 146520000},
        {"146.52 MHz", true, 146520000},
        {"146.52  mhz", true, 146520000},
        {"146.52 kHz", false, 7},
        {"146.52 MHz MHz", false, 7},
        {"MHz", false, 7},
        // Decimal only: no number, an exponent or a hexadecimal number stores nothing.
        {"", false, 7},
        {"1e3", false, 7},
        {"1e3MHz", false, 7},
        {"0x92", false, 7},
        {"0x1.25p7", false, 7},
        {"4294.967295", true, 4294967295u},
        // Beyond 32 bits of hertz, or below 0: refused, never wrapped.
        {"-5", false, 7},
        {"4294.967296", false, 7},
        {"4441.487296", false, 7},
    };
    for (const Case& c : cases) {
        radio.setValue(Field::frequency, 0, 7);
        EXPECT_EQ(radio.parse(Field::frequency, 0, c.text), c.accepted) << c.text;
        EXPECT_EQ(radio.value(Field::frequency, 0), c.hertz) << c.text;
    }
    radio.setValue(Field::frequency, 0, 146520000);
    EXPECT_EQ(format(Field::frequency), "146.520000");
}

// 9.3e12 MHz is 9.3e18 Hz, just above the largest signed 64-bit number (about 9.22e18). Converting
// such a double, an infinity or a NaN to an integer is undefined in C++, so these must be turned
// away before any conversion.
TEST_F(TextForms, FrequencyOutsideSixtyFourBitsIsRefusedWithoutStoring) {
    for (const char* text : {"nan", "inf", "-inf", "1e300", "-1e300", "9.3e12"}) {
        radio.setValue(Field::frequency, 0, 7);
        EXPECT_FALSE(radio.parse(Field::frequency, 0, text)) << text;
        EXPECT_EQ(radio.value(Field::frequency, 0), 7u) << text;
    }
}

TEST_F(TextForms, NearestValueTexts) {
    struct Case {
        Field field;
        const char* text;
        int index;  // -1: refused
    };
    // The index is the place in the field's table. A text may miss its entry slightly: 12.504
    // still finds 12.5 and 12.51 does not; 88.54 finds 88.5 and 88.56 does not. Codes compare as
    // numbers, so 23 equals 023, and names ignore case. A filter is stored as its own number,
    // which is why 3 gives 3 and 0 is refused.
    const Case cases[] = {
        {Field::step, "12.5kHz", 2},
        {Field::step, "12.5", 2},
        {Field::step, "12.504", 2},
        {Field::step, "12.51", -1},
        {Field::step, "6.25kHz", 1},
        {Field::repeaterTone, "88.5Hz", 8},
        {Field::repeaterTone, "88.54", 8},
        {Field::repeaterTone, "88.56", -1},
        {Field::tsqlTone, "254.1", 49},
        {Field::tsqlTone, "67", 0},
        {Field::tsqlTone, "88.50", 8},
        {Field::tsqlTone, "88.6", -1},  // whole tenths, no tone
        {Field::tsqlTone, "254.2", -1},
        {Field::tsqlTone, "3000.0", -1},
        {Field::tsqlTone, "0", -1},
        {Field::tsqlTone, "Hz", -1},
        {Field::dtcsCode, "023", 0},
        {Field::dtcsCode, "23", 0},
        {Field::dtcsCode, "754", 103},
        {Field::dtcsCode, "024", -1},
        {Field::dtcsCode, "23x", -1},
        {Field::dtcsCode, "", -1},
        {Field::duplex, "dup+", 2},
        {Field::duplex, "DUP", -1},
        {Field::dtcsPolarity, "both r", 3},
        {Field::mode, "dv", 2},
        {Field::filter, "3", 3},
        {Field::filter, "0", -1},
        {Field::filter, "4", -1},
        {Field::filter, "2a", -1},
    };
    for (const Case& c : cases) {
        radio.setChannelUsed(0, true);
        // Read after the channel is marked, so a refused text is measured against what the field
        // holds at that moment, whatever the marking or an earlier row left there.
        const uint32_t before = radio.value(c.field, 0);
        EXPECT_EQ(radio.parse(c.field, 0, c.text), c.index >= 0) << c.text;
        EXPECT_EQ(radio.value(c.field, 0), c.index >= 0 ? uint32_t(c.index) : before) << c.text;
    }
}

namespace {

// What the format operation writes into `size` bytes.
std::string formattedInto(std::size_t size, Radio& radio, Field field) {
    std::array<char, 64> text;
    // The filler shows a missing terminator: without one inside `size` bytes, the returned text
    // would run on into the '#' characters.
    text.fill('#');
    EXPECT_TRUE(radio.format(field, 0, TextOut(text.data(), size)));
    return text.data();
}

// The expected text, cut to leave one byte for the terminator: "12.5kHz" has 7 characters, so size
// 7 gives "12.5kH" and size 8 the whole. `size` must be at least 1.
template <class... Args>
std::string printedInto(std::size_t size, const char* format, Args... args) {
    // Large enough for the longest text here: 1e300 under "%.1fHz" takes 305 characters.
    std::array<char, 512> text{};
    std::snprintf(text.data(), text.size(), format, args...);
    return std::string(text.data()).substr(0, size - 1);
}

}  // namespace

// Step and tone texts are kept from one line to the next: whatever the tables
// hold, and however they change under the same indexes, each text is the
// writer's, cut as the writer cuts it.
TEST(TableTexts, AreTheWritersTextsWhateverTheTablesHold) {
    const std::vector<double> tables[] = {
        {5, 6.25, 8.33, 9, 10, 12.5, 15, 20, 25, 30, 50, 100, 125, 200},
        {5, 6.25, 12.5, 25},
        // Texts of 14 and 15 bytes, and far longer: the longest are not kept.
        {-15, 0.05, -0.0, 0.0, 1e300, 1234567890.5, 12345678901.5, 123456789012345.0},
    };
    TestRadio radio;
    radio.setChannelUsed(0, true);
    // The second round brings the first table back after the others, so a text kept for an index
    // must also give way then. Index 2, for example, goes from 8.33 to 12.5 to -0.0 and back to
    // 8.33.
    for (int round = 0; round < 2; ++round) {
        for (const auto& table : tables) {
            radio.useTables(table, table);
            for (uint32_t i = 0; i < table.size(); ++i) {
                radio.setValue(Field::step, 0, i);
                radio.setValue(Field::repeaterTone, 0, i);
                for (std::size_t size : {1, 2, 5, 7, 8, 9, 15, 16, 64}) {
                    EXPECT_EQ(formattedInto(size, radio, Field::step),
                              printedInto(size, "%gkHz", table[i]))
                        << table[i] << " size " << size;
                    EXPECT_EQ(formattedInto(size, radio, Field::repeaterTone),
                              printedInto(size, "%.1fHz", table[i]))
                        << table[i] << " size " << size;
                }
            }
        }
    }
}

TEST_F(TextForms, FormatsOfKnownAndUnknownValues) {
    radio.setValue(Field::step, 0, 1);
    EXPECT_EQ(format(Field::step), "6.25kHz");
    radio.setValue(Field::step, 0, 3);
    EXPECT_EQ(format(Field::step), "25kHz");
    // Past the end of its table a value is written as its plain number and reported as unknown.
    // The DTCS check below sits right at that edge: 103 is the last code, 104 the first without
    // one.
    radio.setValue(Field::step, 0, 9);
    EXPECT_EQ(format(Field::step, false), "9");
    radio.setValue(Field::repeaterTone, 0, 8);
    EXPECT_EQ(format(Field::repeaterTone), "88.5Hz");
    radio.setValue(Field::repeaterTone, 0, 63);
    EXPECT_EQ(format(Field::repeaterTone, false), "63");
    radio.setValue(Field::dtcsCode, 0, 0);
    EXPECT_EQ(format(Field::dtcsCode), "023");
    radio.setValue(Field::dtcsCode, 0, 104);
    EXPECT_EQ(format(Field::dtcsCode, false), "104");
    radio.setValue(Field::mode, 0, 3);
    EXPECT_EQ(format(Field::mode, false), "3");
    radio.setValue(Field::filter, 0, 2);
    EXPECT_EQ(format(Field::filter), "2");
}

// A name holds six characters. The seven of 6" DISH are cut to 6" DIS and the import still
// succeeds; shorter names are filled with blanks. On export the name is put in quotes, with quotes
// and backslashes inside it doubled.
TEST_F(TextForms, NamesAreQuotedOnExportAndKeepTheirQuotesOnImport) {
    EXPECT_TRUE(radio.parse(Field::name, 0, "6\" DISH"));
    EXPECT_EQ(format(Field::name), "\"6\"\" DIS\"");
    radio.parse(Field::name, 0, "a\\b\"c");
    EXPECT_EQ(format(Field::name), "\"a\\\\b\"\"c \"");
    // Printable ASCII from the blank to the tilde, nothing around it.
    EXPECT_TRUE(radio.parse(Field::name, 0, " ~"));
    // The first two hold the bytes just outside the allowed range, 0x1F and 0x7F, the third a
    // two-byte UTF-8 letter. The name stored before must survive each refusal.
    for (const char* refused : {"A\x1F", "A\x7F", "\xC3\x9C"}) {
        EXPECT_FALSE(radio.parse(Field::name, 0, refused)) << refused;
        EXPECT_EQ(format(Field::name), "\" ~    \"");
    }
}

}  // namespace chanmill::test

namespace chanmill::test {

TEST(FrequencyText, IsExactlyWhatPrintfWrites) {
    std::array<char, 32> ours{};
    char theirs[32];
    TestRadio radio;
    radio.setChannelUsed(0, true);
    // The counter has 64 bits because a 32-bit one could never exceed the limit and the loop would
    // not end. The step is 17 short of a million, so the six decimals differ from one round to the
    // next.
    for (uint64_t hertz = 0; hertz <= 0xFFFFFFFFull; hertz += 999983) {
        // The third value walks down from the top, so the first round already covers the largest
        // frequency, 4294.967295.
        for (uint32_t h : {uint32_t(hertz), uint32_t(hertz) | 0x7, uint32_t(0xFFFFFFFF - hertz)}) {
            radio.setValue(Field::frequency, 0, h);
            radio.format(Field::frequency, 0, ours);
            std::snprintf(theirs, sizeof theirs, "%.6f", h / 1000000.0);
            ASSERT_STREQ(ours.data(), theirs) << h;
        }
    }
}

}  // namespace chanmill::test
