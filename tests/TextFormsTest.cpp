#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/TestRadio.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

class TextForms : public ::testing::Test {
  protected:
    void SetUp() override { radio.setChannelUsed(0, true); }

    std::string format(bool (Radio::*op)(uint32_t, TextOut), bool expected = true) {
        std::array<char, 1024> text{};
        EXPECT_EQ((radio.*op)(0, text), expected);
        return text.data();
    }

    TestRadio radio;
};

TEST_F(TextForms, FrequencyTexts) {
    struct Case {
        const char* text;
        bool accepted;
        uint32_t hertz;
    };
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
    EXPECT_EQ(format(&Radio::formatFrequency), "146.520000");
}

TEST_F(TextForms, FrequencyOutsideSixtyFourBitsIsRefusedWithoutStoring) {
    for (const char* text : {"nan", "inf", "-inf", "1e300", "-1e300", "9.3e12"}) {
        radio.setValue(Field::frequency, 0, 7);
        EXPECT_FALSE(radio.parse(Field::frequency, 0, text)) << text;
        EXPECT_EQ(radio.value(Field::frequency, 0), 7u) << text;
    }
}

TEST_F(TextForms, NearestValueTexts) {
    struct Case {
        bool (Radio::*parse)(uint32_t, const char*);
        uint32_t (Radio::*get)(uint32_t);
        const char* text;
        int index;  // -1: refused
    };
    const Case cases[] = {
        {&Radio::parseStep, &Radio::getStep, "12.5kHz", 2},
        {&Radio::parseStep, &Radio::getStep, "12.5", 2},
        {&Radio::parseStep, &Radio::getStep, "12.504", 2},
        {&Radio::parseStep, &Radio::getStep, "12.51", -1},
        {&Radio::parseStep, &Radio::getStep, "6.25kHz", 1},
        {&Radio::parseRepeaterTone, &Radio::getRepeaterTone, "88.5Hz", 8},
        {&Radio::parseRepeaterTone, &Radio::getRepeaterTone, "88.54", 8},
        {&Radio::parseRepeaterTone, &Radio::getRepeaterTone, "88.56", -1},
        {&Radio::parseTsqlTone, &Radio::getTsqlTone, "254.1", 49},
        {&Radio::parseTsqlTone, &Radio::getTsqlTone, "67", 0},
        {&Radio::parseTsqlTone, &Radio::getTsqlTone, "88.50", 8},
        {&Radio::parseTsqlTone, &Radio::getTsqlTone, "88.6", -1},  // whole tenths, no tone
        {&Radio::parseTsqlTone, &Radio::getTsqlTone, "254.2", -1},
        {&Radio::parseTsqlTone, &Radio::getTsqlTone, "3000.0", -1},
        {&Radio::parseTsqlTone, &Radio::getTsqlTone, "0", -1},
        {&Radio::parseTsqlTone, &Radio::getTsqlTone, "Hz", -1},
        {&Radio::parseDtcsCode, &Radio::getDtcsCode, "023", 0},
        {&Radio::parseDtcsCode, &Radio::getDtcsCode, "23", 0},
        {&Radio::parseDtcsCode, &Radio::getDtcsCode, "754", 103},
        {&Radio::parseDtcsCode, &Radio::getDtcsCode, "024", -1},
        {&Radio::parseDtcsCode, &Radio::getDtcsCode, "23x", -1},
        {&Radio::parseDtcsCode, &Radio::getDtcsCode, "", -1},
        {&Radio::parseDuplex, &Radio::getDuplex, "dup+", 2},
        {&Radio::parseDuplex, &Radio::getDuplex, "DUP", -1},
        {&Radio::parseDtcsPolarity, &Radio::getDtcsPolarity, "both r", 3},
        {&Radio::parseMode, &Radio::getMode, "dv", 2},
        {&Radio::parseFilter, &Radio::getFilter, "3", 3},
        {&Radio::parseFilter, &Radio::getFilter, "0", -1},
        {&Radio::parseFilter, &Radio::getFilter, "4", -1},
        {&Radio::parseFilter, &Radio::getFilter, "2a", -1},
    };
    for (const Case& c : cases) {
        radio.setChannelUsed(0, true);
        const uint32_t before = (radio.*c.get)(0);
        EXPECT_EQ((radio.*c.parse)(0, c.text), c.index >= 0) << c.text;
        EXPECT_EQ((radio.*c.get)(0), c.index >= 0 ? uint32_t(c.index) : before) << c.text;
    }
}

namespace {

// A radio whose step and tone tables the test sets.
class TablesRadio : public TestRadio {
  public:
    Values stepTable() override { return steps; }
    Values toneTable() override { return tones; }
    std::vector<double> steps;
    std::vector<double> tones;
};

// What the format operation writes into `size` bytes.
std::string formattedInto(std::size_t size, Radio& radio, bool (Radio::*op)(uint32_t, TextOut)) {
    std::array<char, 64> text;
    text.fill('#');
    EXPECT_TRUE((radio.*op)(0, TextOut(text.data(), size)));
    return text.data();
}

template <class... Args>
std::string printedInto(std::size_t size, const char* format, Args... args) {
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
    TablesRadio radio;
    radio.setChannelUsed(0, true);
    for (int round = 0; round < 2; ++round) {
        for (const auto& table : tables) {
            radio.steps = table;
            radio.tones = table;
            for (uint32_t i = 0; i < table.size(); ++i) {
                radio.setValue(Field::step, 0, i);
                radio.setValue(Field::repeaterTone, 0, i);
                for (std::size_t size : {1, 2, 5, 7, 8, 9, 15, 16, 64}) {
                    EXPECT_EQ(formattedInto(size, radio, &Radio::formatStep),
                              printedInto(size, "%gkHz", table[i]))
                        << table[i] << " size " << size;
                    EXPECT_EQ(formattedInto(size, radio, &Radio::formatRepeaterTone),
                              printedInto(size, "%.1fHz", table[i]))
                        << table[i] << " size " << size;
                }
            }
        }
    }
}

TEST_F(TextForms, FormatsOfKnownAndUnknownValues) {
    radio.setValue(Field::step, 0, 1);
    EXPECT_EQ(format(&Radio::formatStep), "6.25kHz");
    radio.setValue(Field::step, 0, 3);
    EXPECT_EQ(format(&Radio::formatStep), "25kHz");
    radio.setValue(Field::step, 0, 9);
    EXPECT_EQ(format(&Radio::formatStep, false), "9");
    radio.setValue(Field::repeaterTone, 0, 8);
    EXPECT_EQ(format(&Radio::formatRepeaterTone), "88.5Hz");
    radio.setValue(Field::repeaterTone, 0, 63);
    EXPECT_EQ(format(&Radio::formatRepeaterTone, false), "63");
    radio.setValue(Field::dtcsCode, 0, 0);
    EXPECT_EQ(format(&Radio::formatDtcsCode), "023");
    radio.setValue(Field::dtcsCode, 0, 104);
    EXPECT_EQ(format(&Radio::formatDtcsCode, false), "104");
    radio.setValue(Field::mode, 0, 3);
    EXPECT_EQ(format(&Radio::formatMode, false), "3");
    radio.setValue(Field::filter, 0, 2);
    EXPECT_EQ(format(&Radio::formatFilter), "2");
}

TEST_F(TextForms, NamesAreQuotedOnExportAndKeepTheirQuotesOnImport) {
    EXPECT_TRUE(radio.parse(Field::name, 0, "6\" DISH"));
    EXPECT_EQ(format(&Radio::formatName), "\"6\"\" DIS\"");
    radio.setName(0, "a\\b\"c");
    EXPECT_EQ(format(&Radio::formatName), "\"a\\\\b\"\"c \"");
    // Printable ASCII from the blank to the tilde, nothing around it.
    EXPECT_TRUE(radio.parse(Field::name, 0, " ~"));
    for (const char* refused : {"A\x1F", "A\x7F", "\xC3\x9C"}) {
        EXPECT_FALSE(radio.parse(Field::name, 0, refused)) << refused;
        EXPECT_EQ(format(&Radio::formatName), "\" ~    \"");
    }
}

}  // namespace chanmill::test

namespace chanmill::test {

TEST(FrequencyText, IsExactlyWhatPrintfWrites) {
    std::array<char, 32> ours{};
    char theirs[32];
    TestRadio radio;
    radio.setChannelUsed(0, true);
    for (uint64_t hertz = 0; hertz <= 0xFFFFFFFFull; hertz += 999983) {
        for (uint32_t h : {uint32_t(hertz), uint32_t(hertz) | 0x7, uint32_t(0xFFFFFFFF - hertz)}) {
            radio.setValue(Field::frequency, 0, h);
            radio.format(Field::frequency, 0, ours);
            std::snprintf(theirs, sizeof theirs, "%.6f", h / 1000000.0);
            ASSERT_STREQ(ours.data(), theirs) << h;
        }
    }
}

}  // namespace chanmill::test
