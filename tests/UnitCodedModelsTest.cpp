// The ID-880H, IC-80AD, ID-31, ID-51 family and ID-5100 on small images: the
// unit-coded channel record both families share, then each model's layout.

#include <cmath>
#include <cstdlib>

#include "radio/Codecs.h"
#include "tests/UnitCodedFixtures.h"
#include "text/CsvText.h"

namespace chanmill::test {

namespace {

// ---- The channel record, in its two forms.

struct RecordForm {
    const char* label;
    const char* code;
    std::size_t imageSize;
    // Records lie end to end from the start of the image, so channel 7 begins at 7 x 41 = 287 or 7
    // x 49 = 343.
    std::size_t recordSize;
    std::size_t nameWidth;
    std::size_t yourCall;  // RPT1 and RPT2 follow, seven bytes apart
};

// GoogleTest finds this by argument lookup and prints the label on a failure. Without it, the
// struct would be shown as raw bytes.
void PrintTo(const RecordForm& form, std::ostream* os) { *os << form.label; }

const RecordForm kRecordForms[] = {
    {"Id880Family", "31670001", 62976, 41, 8, 20},
    {"Id31Family", "34840001", 172928, 49, 16, 28},
};

class UnitCodedRecord : public testing::TestWithParam<RecordForm> {
  protected:
    // Zero bytes in the empty-channel bitmap mean used, so each test starts with every channel in
    // use. A fatal failure here keeps the test body from running on a null radio.
    void SetUp() override {
        radio =
            unitCodedImage(GetParam().code, std::vector<unsigned char>(GetParam().imageSize, 0x00));
        ASSERT_NE(radio, nullptr);
    }

    unsigned byteAt(std::size_t offset) const {
        return radio->image()[GetParam().recordSize * kCh + offset];
    }
    uint32_t frequencyCount() const { return (byteAt(0) & 3u) << 16 | byteAt(1) << 8 | byteAt(2); }
    std::vector<unsigned char> record() const {
        const auto start =
            radio->image().begin() + static_cast<std::ptrdiff_t>(GetParam().recordSize * kCh);
        return {start, start + static_cast<std::ptrdiff_t>(GetParam().recordSize)};
    }
    std::string formatted(Field field) { return test::formatted(*radio, field, kCh); }

    static constexpr uint32_t kCh = 7;
    std::unique_ptr<Radio> radio;
};

// Test names may hold letters, digits and underscores, and must differ, which is why the labels
// leave out the hyphens of the model names.
INSTANTIATE_TEST_SUITE_P(Forms, UnitCodedRecord, testing::ValuesIn(kRecordForms),
                         [](const auto& info) { return std::string(info.param.label); });

// The unit and count are looked at only when `stored` is true; a refused text leaves them at zero.
struct UnitCase {
    const char* text;
    bool stored;
    unsigned unit = 0;
    uint32_t count = 0;
};

TEST_P(UnitCodedRecord, FrequencyTakesTheFirstUnitThatHoldsItInEighteenBits) {
    const UnitCase cases[] = {
        {"145.000", true, 0, 29000},                                  // 5 kHz
        {"146.52", true, 0, 29304},     {"433.125", true, 0, 86625},  // count bit 16 lies in byte 0
        {"1310.715", true, 0, 262143},                                // the largest 18-bit count
        {"145.00625", true, 1, 23201},                                // 6.25 kHz
        {"0.531", true, 4, 59},                                       // 9 kHz
        {"118.025", true, 0, 23605},     // on the 8.333 kHz grid, but a 25 kHz multiple
        {"118.008333", true, 2, 14161},  // 8.333 kHz grid, as the export writes it
        {"118.016666", true, 2, 14162}, {"136.991666", true, 2, 16439},
        {"118.0083", false, 0, 0},  // near misses of the grid
        {"118.008332", false, 0, 0},    {"118.008334", false, 0, 0},
        {"145.001", false, 0, 0},   // no unit at all
        {"1310.720", false, 0, 0},  // count 262144 needs 19 bits
        {"1431.900", false, 0, 0},  // its 9 kHz count fits, but 3 x value exceeds 32 bits
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.text);
        radio->setChannelUsed(kCh, true);
        EXPECT_EQ(radio->parse(Field::frequency, kCh, c.text), c.stored);
        if (!c.stored) continue;
        EXPECT_EQ(byteAt(0) >> 5, c.unit);
        EXPECT_EQ(frequencyCount(), c.count);
        EXPECT_EQ(byteAt(0) & 0x1Cu, 0u) << "offset unit touched";
        // What is exported reads back as the value imported.
        EXPECT_NEAR(std::atof(formatted(Field::frequency).c_str()), std::atof(c.text), 5e-7);
    }
}

TEST_P(UnitCodedRecord, OffsetTakesTheFirstUnitThatHoldsItInSixteenBits) {
    const UnitCase cases[] = {
        {"0.600", true, 0, 120},  {"5.000", true, 0, 1000}, {"0.00625", true, 1, 1},
        {"0.009", true, 4, 1},    {"0.008333", true, 2, 1}, {"327.675", true, 0, 65535},
        {"327.680", false, 0, 0}, {"0.0083", false, 0, 0},  {"0.001", false, 0, 0},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.text);
        radio->setChannelUsed(kCh, true);
        EXPECT_EQ(radio->parse(Field::offset, kCh, c.text), c.stored);
        if (!c.stored) continue;
        EXPECT_EQ(byteAt(0) >> 2 & 7u, c.unit);
        EXPECT_EQ(byteAt(3) << 8 | byteAt(4), c.count);
        EXPECT_EQ(byteAt(0) & 0xE3u, 0u) << "frequency unit or count touched";
        EXPECT_NEAR(std::atof(formatted(Field::offset).c_str()), std::atof(c.text), 5e-7);
    }
}

TEST_P(UnitCodedRecord, FrequencyAndOffsetShareByteZeroWithoutDisturbingEachOther) {
    ASSERT_TRUE(radio->parse(Field::offset, kCh, "0.009"));         // unit 4
    ASSERT_TRUE(radio->parse(Field::frequency, kCh, "145.00625"));  // unit 1, count 23201
    EXPECT_EQ(byteAt(0), 1u << 5 | 4u << 2);
    ASSERT_TRUE(radio->parse(Field::frequency, kCh, "433.125"));  // unit 0, count 0x15261
    EXPECT_EQ(byteAt(0), 4u << 2 | 1u);
    EXPECT_EQ(byteAt(1), 0x52u);
    EXPECT_EQ(byteAt(2), 0x61u);
    ASSERT_TRUE(radio->parse(Field::offset, kCh, "0.600"));
    EXPECT_EQ(byteAt(0), 1u);
    EXPECT_EQ(formatted(Field::frequency), "433.125000");
    EXPECT_EQ(formatted(Field::offset), "0.600000");
}

TEST_P(UnitCodedRecord, StoredUnitIndexesReadAsTheRadioMeantThem) {
    struct Stored {
        unsigned char byte0;  // both unit indexes
        const char* frequency;
        const char* offset;
    };
    const Stored cases[] = {
        {0x40 | 0x00, "118.008333", "0.600000"},  // 8.333 kHz, rounded down to whole hertz
        {0x60 | 0x08, "118.008333", "1.000000"},  // its twin index 3; offset 120 x 8.333 kHz
        {0xA0 | 0x14, "0.000000", "0.000000"},    // indexes 5 to 7 name no unit: 0 Hz
        {0xC0 | 0x18, "0.000000", "0.000000"},   {0xE0 | 0x1C, "0.000000", "0.000000"},
    };
    std::vector<unsigned char> image(GetParam().imageSize, 0x00);
    const std::size_t at = GetParam().recordSize * kCh;
    image[at + 1] = 0x37;  // frequency count 14161
    image[at + 2] = 0x51;
    image[at + 4] = 120;  // offset count
    for (const Stored& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte0));
        image[at] = c.byte0;
        radio = unitCodedImage(GetParam().code, image);
        EXPECT_EQ(formatted(Field::frequency), c.frequency);
        EXPECT_EQ(formatted(Field::offset), c.offset);
    }
}

TEST_P(UnitCodedRecord, TsqlToneIsSplitAcrossBytesFiveAndSix) {
    ASSERT_TRUE(radio->parse(Field::repeaterTone, kCh, "254.1Hz"));  // index 49, byte 5 bits 7-2
    ASSERT_TRUE(radio->parse(Field::mode, kCh, "DV"));               // code 5, byte 6 bits 2-0
    ASSERT_TRUE(radio->parse(Field::tsqlTone, kCh, "192.8Hz"));      // index 37 = 0b10'0101
    EXPECT_EQ(byteAt(5), 49u << 2 | 2u);
    EXPECT_EQ(byteAt(6), 5u << 4 | 5u);
    EXPECT_EQ(formatted(Field::tsqlTone), "192.8Hz");
    EXPECT_EQ(formatted(Field::repeaterTone), "254.1Hz");
    EXPECT_EQ(formatted(Field::mode), "DV");
}

TEST_P(UnitCodedRecord, CallSignsArePackedIntoSevenBytes) {
    struct Packed {
        Field call;
        std::size_t field;  // 0 your call, 1 RPT1, 2 RPT2
        const char* text;
        std::array<unsigned char, 7> bytes;
        const char* reads;
    };
    const Packed cases[] = {
        {Field::yourCall, 0, "CQCQCQ", {0x87, 0x46, 0x1D, 0x18, 0x74, 0x50, 0x20}, "CQCQCQ  "},
        {Field::rpt1Call, 1, "VK2RBV B", {0xAD, 0x2D, 0x95, 0x28, 0x55, 0x90, 0x42}, "VK2RBV B"},
        {Field::rpt2Call, 2, "", {0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20}, "        "},
        {Field::rpt2Call,
         2,
         "VK2RBV GATEWAY",
         {0xAD, 0x2D, 0x95, 0x28, 0x55, 0x90, 0x47},
         "VK2RBV G"},
        {Field::yourCall,
         0,
         "\xC1\xC2",  // low 7 bits kept
         {0x83, 0x09, 0x02, 0x04, 0x08, 0x10, 0x20},
         "AB      "},
    };
    for (const Packed& c : cases) {
        SCOPED_TRACE(c.reads);
        ASSERT_TRUE(radio->setCallSign(c.call, kCh, c.text));
        const std::size_t at = GetParam().yourCall + 7 * c.field;
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(byteAt(at + i), c.bytes[i]) << "byte " << i;
        EXPECT_EQ(radio->callSign(c.call, kCh).view(), c.reads);
    }
}

// A call sign cell is checked whole, stored upper-case, and cut to eight.
TEST_P(UnitCodedRecord, CallSignCellsTakeRoutableCharactersOnly) {
    struct Cell {
        const char* text;
        const char* reads;  // nullptr: refused, the field unchanged
    };
    const Cell cells[] = {
        {"w1aw  b", "W1AW  B "}, {"AZ09 /az", "AZ09 /AZ"},
        {"", "        "},        {"VK2RBV GATEWAY", "VK2RBV G"},
        {"VK2RBV G-", nullptr},  // checked past the eight
        {"W1-AW", nullptr},      {"W1AW@", nullptr},
        {"\xC1", nullptr},       {"[`{", nullptr},
        {"\t", nullptr},
    };
    for (const Cell& c : cells) {
        ASSERT_TRUE(radio->setCallSign(Field::rpt1Call, kCh, "BEFORE"));
        EXPECT_EQ(radio->parse(Field::rpt1Call, kCh, c.text), c.reads != nullptr) << c.text;
        EXPECT_EQ(radio->callSign(Field::rpt1Call, kCh).view(), c.reads ? c.reads : "BEFORE  ")
            << c.text;
    }
}

// Written as quoteCsv writes the same eight bytes, whatever they hold.
TEST(CallSignText, IsTheQuotedTextOfItsBytes) {
    // Quotes, zeros and backslashes stand at the ends and in the middle, because a packed or
    // word-wise routine can go wrong at the edges. The last row has bytes above 0x7F.
    const std::array<unsigned char, 8> calls[] = {
        {'W', '1', 'A', 'W', ' ', ' ', ' ', 'B'}, {'"', 'A', 'B', 'C', 'D', 'E', 'F', 'G'},
        {'A', 'B', 'C', 'D', 'E', 'F', 'G', '"'}, {'A', '\\', 'B', ' ', ' ', ' ', ' ', '\\'},
        {'A', 'B', 0, 'C', 'D', 'E', 'F', 'G'},   {0, 'A', 'B', 'C', 'D', 'E', 'F', 'G'},
        {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0},   {0xA2, 0xDC, 0x80, 0xFF, '!', '#', '[', ']'},
    };
    for (const auto& bytes : calls) {
        std::array<char, 40> expected{};
        quoteCsv(expected.data(), bytes.data(), bytes.size());
        std::array<char, 40> text{};
        // Filling with # makes the function write its own end of text; a zeroed buffer would hide
        // a missing terminator.
        text.fill('#');
        EXPECT_TRUE(formatCallSign(CallSign::fromBytes(bytes), text));
        EXPECT_STREQ(text.data(), expected.data());
    }
}

TEST_P(UnitCodedRecord, CallSignFieldsOfAllZerosOrAllOnesRead) {
    radio->setChannelUsed(kCh, true);  // zero-filled record
    EXPECT_EQ(radio->callSign(Field::yourCall, kCh), kBlankCall);
    EXPECT_EQ(radio->callSign(Field::rpt2Call, kCh), kBlankCall);

    radio->setChannelUsed(kCh, false);  // record of 0xFF
    const std::string sevenBits(8, '\x7F');
    EXPECT_EQ(radio->callSign(Field::rpt1Call, kCh).view(), sevenBits);
    // The text it exports as packs back to the same bytes.
    ASSERT_TRUE(radio->setCallSign(Field::rpt1Call, kCh, sevenBits.c_str()));
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(byteAt(GetParam().yourCall + 7 + i), 0xFFu);
}

TEST_P(UnitCodedRecord, ImportingMarksTheChannelUsedAndARowWithTheNumberAloneErasesIt) {
    const std::size_t nameAt = 11;
    // A newly marked record is all zeros apart from byte 9 and the blank name, and the import then
    // adds the frequency count 29000 = 0x7148 in bytes 1 and 2.
    std::vector<unsigned char> expected(GetParam().recordSize, 0x00);
    expected[1] = 0x71;  // 145 MHz: unit 0, count 29000
    expected[2] = 0x48;
    expected[9] = 0xE4;
    std::fill_n(expected.begin() + nameAt, GetParam().nameWidth, ' ');

    ASSERT_TRUE(importInto(*radio, "CH No\n7\n"));  // unused, so the import marks it anew
    std::string err;
    ASSERT_TRUE(importInto(*radio, "CH No,Frequency\n7,145.000000\n", &err));
    // Only the first 24 characters are compared, since a line about the channels that were kept
    // can follow.
    EXPECT_EQ(err.substr(0, 24), "--- Lines loaded: 1 ---\n");
    EXPECT_EQ(record(), expected);

    ASSERT_TRUE(importInto(*radio, "CH No\n7\n"));
    std::fill(expected.begin(), expected.end(), 0xFF);
    // Byte 9 and the name are the same in an erased record as in a new one; everything else is
    // 0xFF.
    expected[9] = 0xE4;
    std::fill_n(expected.begin() + nameAt, GetParam().nameWidth, ' ');
    EXPECT_EQ(record(), expected);
    // The record alone does not show that the channel is empty, so the export is asked as well.
    EXPECT_EQ(rowOf(exportOf(*radio), kCh), "");
}

TEST_P(UnitCodedRecord, ARowThatCannotBeStoredLeavesTheChannelAsItWas) {
    ASSERT_TRUE(importInto(*radio, "CH No,Frequency,Name,Offset\n7,145.000000,Before,0.6\n"));
    // Taken after a good import, so the later comparison is with real contents and not with zeros.
    const std::vector<unsigned char> before = record();
    // The first row fails at its frequency. The second fails at the offset, the last column, when
    // frequency and name have already been read, so whatever they stored has to be put back.
    for (const char* row : {"7,145.001,After,0.6\n", "7,145.000000,After,327.68\n"}) {
        SCOPED_TRACE(row);
        std::string err;
        // The import still reports success when its one row is skipped; the refusal shows in the
        // messages and in the count of 0.
        ASSERT_TRUE(importInto(*radio, std::string("CH No,Frequency,Name,Offset\n") + row, &err));
        EXPECT_NE(err.find("*** Channel 7, field '"), std::string::npos) << err;
        EXPECT_NE(err.find("line skipped ***\n  Line 2, cell '"), std::string::npos) << err;
        EXPECT_NE(err.find("\n--- Lines loaded: 0 ---\n"), std::string::npos) << err;
        EXPECT_EQ(record(), before);
    }
}

TEST_P(UnitCodedRecord, NameIsCutToItsFieldAndPaddedWithBlanks) {
    ASSERT_TRUE(radio->parse(Field::name, kCh, "A name far longer than any field"));
    const std::string full = "A name far longer than any field";
    EXPECT_EQ(formatted(Field::name), "\"" + full.substr(0, GetParam().nameWidth) + "\"");
    ASSERT_TRUE(radio->parse(Field::name, kCh, "Rpt"));
    EXPECT_EQ(formatted(Field::name), "\"Rpt" + std::string(GetParam().nameWidth - 3, ' ') + "\"");
}

TEST_P(UnitCodedRecord, StoredCodesWithoutTextAreReportedOnExport) {
    radio->setValue(Field::step, kCh, 14);         // the step table has 14 entries
    radio->setValue(Field::dvSquelch, kCh, 3);     // OFF, DSQL, CSQL
    radio->setValue(Field::dvCsqlCode, kCh, 100);  // the text form stops at 99
    radio->setValue(Field::dtcsCode, kCh, 104);    // 104 codes
    std::string err;
    const std::string row = rowOf(exportOf(*radio, &err), kCh);
    for (const char* report :
         {"field 'TS': Unknown field value '14'", "field 'DV SQL': Unknown field value '3'",
          "field 'DV CSQL Code': Unknown field value '100'",
          "field 'DTCS Code': Unknown field value '104'"}) {
        EXPECT_NE(err.find(std::string("*** Channel 7, ") + report + " ***"), std::string::npos)
            << report;
    }
    const auto fields = fieldsOf(row);
    ASSERT_EQ(fields.size(), 20u);
    EXPECT_EQ(fields[4], "14");
}

// ---- Each model's layout outside the channel records.

struct ModelLayout {
    const char* label;
    const char* name;
    const char* code;
    std::size_t imageSize;
    uint32_t channels;
    std::size_t recordSize;
    // Offsets into the image. The three bitmaps hold one bit per channel, lowest bit first:
    // channel n is bit n % 8 of byte n / 8. The bank table holds two bytes per channel, group and
    // then bank channel.
    std::size_t emptyFlags, skipFlags, pskipFlags, banks, comment;
    bool markingFillsBank;  // marking a channel rewrites its bank entry
    // Either 26, the first value after Z, or 31, which is all five bits of the group set.
    unsigned noBankStored;  // what an empty Bank Group stores
    bool splitToneModes;    // tone modes 8 to 11
    // The text for mode code 4; models without a name for it show the number between question
    // marks.
    const char* modeFour;
};

void PrintTo(const ModelLayout& model, std::ostream* os) { *os << model.label; }

const ModelLayout kModels[] = {
    {"Id880", "Icom ID-880H", "31670001", 62976, 1000, 41, 43648, 43780, 43912, 44288, 46400, true,
     26, true, "AM-N"},
    {"Ic80d", "Icom IC-80AD", "31550001", 62976, 1000, 41, 43648, 43780, 43912, 44288, 46400, true,
     26, true, "AM-N"},
    {"Id31", "Icom ID-31", "33220001", 87296, 500, 49, 27072, 27142, 27211, 27328, 28480, false, 31,
     false, "?4?"},
    {"Id51", "Icom ID-51", "33900001", 129856, 500, 49, 27200, 27270, 27339, 27456, 28608, false,
     31, false, "?4?"},
    {"Id51Plus", "Icom ID-51+", "33900002", 129856, 500, 49, 27200, 27270, 27339, 27456, 28608,
     false, 31, false, "?4?"},
    {"Id51PlusPlus", "Icom ID-51++", "33900003", 129856, 500, 49, 27200, 27270, 27339, 27456, 28608,
     false, 31, true, "?4?"},
    {"Id5100", "Icom ID-5100", "34840001", 172928, 1000, 49, 49216, 49342, 49467, 49600, 51648,
     false, 31, true, "?4?"},
};

class UnitCodedModel : public testing::TestWithParam<ModelLayout> {
  protected:
    // Loading is left to each test, because some must plant bytes in the image first.
    std::vector<unsigned char> zeroImage() const {
        return std::vector<unsigned char>(GetParam().imageSize, 0x00);
    }
    // This offset counts from the start of the image, unlike the one in the record fixture above.
    unsigned byteAt(std::size_t offset) const { return radio->image()[offset]; }
    // Reads the stored bytes directly, so the padding is seen too.
    std::string commentBytes() const {
        const auto at = radio->image().begin() + static_cast<std::ptrdiff_t>(GetParam().comment);
        return {at, at + 16};
    }

    std::unique_ptr<Radio> radio;
};

INSTANTIATE_TEST_SUITE_P(Models, UnitCodedModel, testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_P(UnitCodedModel, ReportsItsNameAndKeepsASixteenCharacterComment) {
    auto image = zeroImage();
    const std::string stored = "Shack memories  ";
    std::copy(stored.begin(), stored.end(),
              image.begin() + static_cast<std::ptrdiff_t>(GetParam().comment));
    std::string err;
    radio = unitCodedImage(GetParam().code, image, &err);
    ASSERT_NE(radio, nullptr);
    // The message drops the two trailing blanks, although the stored comment has them.
    EXPECT_EQ(err, std::string("=== ") + GetParam().name + " ('Shack memories') found ===\n");

    // No comment given is not the same as an empty one: the stored bytes must stay as they are.
    EXPECT_STREQ(radio->setComment(std::nullopt), GetParam().name);
    EXPECT_EQ(commentBytes(), stored);
    EXPECT_STREQ(radio->setComment("A comment longer than sixteen"), GetParam().name);
    EXPECT_EQ(commentBytes(), "A comment longer");
    radio->setComment("Hi");
    CommentBuffer comment{};
    EXPECT_STREQ(radio->getModelName(comment), GetParam().name);
    // The model returns the comment with its padding of 14 blanks.
    EXPECT_STREQ(comment.data(), "Hi              ");
}

TEST_P(UnitCodedModel, LastChannelReachesTheEndOfEveryBitmapAndTable) {
    const uint32_t last = GetParam().channels - 1;
    // The last channel is 999 or 499, which puts its flag at bit 7 of byte 124 or at bit 3 of byte
    // 62.
    const unsigned bit = 1u << (last % 8);
    radio = unitCodedImage(GetParam().code, zeroImage());
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->channelCount(), GetParam().channels);

    const std::string header = "CH No,Frequency,SKIP,Bank Group,Bank Channel\n";
    std::string err;
    importInto(*radio,
               header + std::to_string(last) + ",433.125,PSkip,Z,99\n" + std::to_string(last + 1) +
                   ",145.000,OFF,A,00\n",
               &err);
    // The count of kept channels equals `last` because the zeroed bitmap marks all channels as
    // used and the CSV names one of them.
    EXPECT_EQ(err, "*** Channel " + std::to_string(last + 1) +
                       ": Invalid number; line skipped ***\n  Line 3, cell '" +
                       std::to_string(last + 1) + "': a channel number from 0 to " +
                       std::to_string(last) +
                       "\n--- Lines loaded: 1 ---\n"
                       "--- Channels kept as they were (used, not in the CSV): " +
                       std::to_string(last) + " ---\n");
    const std::size_t record = GetParam().recordSize * last;
    EXPECT_EQ(byteAt(record + 1), 0x52u);
    EXPECT_EQ(byteAt(GetParam().emptyFlags + last / 8), 0u);
    // PSkip sets the bit in both bitmaps, so code that changes one of them has to keep the other
    // in step.
    EXPECT_EQ(byteAt(GetParam().skipFlags + last / 8), bit);
    EXPECT_EQ(byteAt(GetParam().pskipFlags + last / 8), bit);
    EXPECT_EQ(byteAt(GetParam().banks + 2 * last), 25u);
    EXPECT_EQ(byteAt(GetParam().banks + 2 * last + 1), 99u);
    const auto fields = fieldsOf(rowOf(exportOf(*radio), last));
    ASSERT_EQ(fields.size(), 20u);
    EXPECT_EQ(fields[1], "433.125000");
    EXPECT_EQ(fields[7], "PSkip");
    EXPECT_EQ(fields[18], "Z");
    EXPECT_EQ(fields[19], "99");

    // Erasing sets the empty bit and takes back both skip bits, or the next user of the channel
    // would inherit them.
    importInto(*radio, "CH No\n" + std::to_string(last) + "\n");
    EXPECT_EQ(byteAt(GetParam().emptyFlags + last / 8), bit);
    EXPECT_EQ(byteAt(GetParam().skipFlags + last / 8), 0u);
    EXPECT_EQ(byteAt(GetParam().pskipFlags + last / 8), 0u);
}

TEST_P(UnitCodedModel, BankGroupKeepsItsFiveBitsAndNoBankIsStoredAsTheModelsValue) {
    auto image = zeroImage();
    const std::size_t bank = GetParam().banks + 2 * 3;  // channel 3
    // The high three bits are set so that a write of the whole byte would be noticed. Group 7
    // still reads as H.
    image[bank] = 0xE0 | 7;                             // bits 7-5 are not the group's
    image[bank + 1] = 63;
    image[GetParam().banks + 2 * 4] = 27;  // channel 4: above Z
    radio = unitCodedImage(GetParam().code, image);
    ASSERT_NE(radio, nullptr);
    const std::string before = exportOf(*radio);
    EXPECT_EQ(fieldsOf(rowOf(before, 3))[18], "H");
    EXPECT_EQ(fieldsOf(rowOf(before, 4))[18], " ");

    ASSERT_TRUE(importInto(*radio, "CH No,Frequency,Bank Group,Bank Channel\n3,145,c,42\n"));
    // C is group 2, and only the low five bits change: 0xE0 + 2 = 0xE2.
    EXPECT_EQ(byteAt(bank), 0xE0u | 2);
    EXPECT_EQ(byteAt(bank + 1), 42u);
    ASSERT_TRUE(importInto(*radio, "CH No,Frequency,Bank Group\n3,145,\n"));
    EXPECT_EQ(byteAt(bank), 0xE0u | GetParam().noBankStored);
    // The CSV had no Bank Channel column, so 42 stays even though the channel is now in no bank.
    EXPECT_EQ(byteAt(bank + 1), 42u);

    // A channel the import adds starts in no bank, at bank channel 0.
    ASSERT_TRUE(importInto(*radio, "CH No,Frequency,Bank Group,Bank Channel\n3,145,c,42\n3\n"));
    ASSERT_TRUE(importInto(*radio, "CH No,Frequency\n3,145\n"));
    // Models that rewrite the bank entry on marking lose the three high bits; the others keep them
    // and change just the group.
    const unsigned keptBits = GetParam().markingFillsBank ? 0x00 : 0xE0;
    EXPECT_EQ(byteAt(bank), keptBits | GetParam().noBankStored);
    EXPECT_EQ(byteAt(bank + 1), 0u);
    EXPECT_EQ(fieldsOf(rowOf(exportOf(*radio), 3))[18], " ");
}

TEST_P(UnitCodedModel, SplitToneModesBelongToTheModelsWithTheLongList) {
    radio = unitCodedImage(GetParam().code, zeroImage());
    ASSERT_NE(radio, nullptr);
    const std::size_t byte10 = GetParam().recordSize * 2 + 10;
    ASSERT_TRUE(radio->parse(Field::toneMode, 2, "dtcs-r"));
    EXPECT_EQ(byteAt(byte10) >> 4, 7u);
    EXPECT_EQ(radio->parse(Field::toneMode, 2, "DTCS(T)"), GetParam().splitToneModes);
    EXPECT_EQ(radio->parse(Field::toneMode, 2, "TONE(T)/TSQL(R)"), GetParam().splitToneModes);
    EXPECT_EQ(byteAt(byte10) >> 4, GetParam().splitToneModes ? 11u : 7u);

    radio->setValue(Field::toneMode, 2,
                    GetParam().splitToneModes ? 12 : 8);  // first code past the list
    std::array<char, 64> text{};
    EXPECT_FALSE(radio->format(Field::toneMode, 2, text));
    EXPECT_STREQ(text.data(), GetParam().splitToneModes ? "12" : "8");
}

TEST_P(UnitCodedModel, ModeCodesWithoutARadioNameSurvive) {
    radio = unitCodedImage(GetParam().code, zeroImage());
    ASSERT_NE(radio, nullptr);
    const std::size_t byte6 = GetParam().recordSize * 2 + 6;
    std::array<char, 64> text{};
    // The ID-880H and IC-80AD name code 2 wide FM, and still read the "?2?"
    // of older exports.
    const bool wideFm = GetParam().recordSize == 41;
    for (const char* name : {wideFm ? "WFM" : "?2?", "?6?", "?7?", "DV", GetParam().modeFour}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(radio->parse(Field::mode, 2, name));
        EXPECT_TRUE(radio->format(Field::mode, 2, text));
        EXPECT_STREQ(text.data(), name);
    }
    EXPECT_EQ(byteAt(byte6) & 7u, 4u);
    const bool amNarrow = std::string(GetParam().modeFour) == "AM-N";
    EXPECT_EQ(radio->parse(Field::mode, 2, amNarrow ? "?4?" : "AM-N"), false);
    ASSERT_TRUE(radio->parse(Field::mode, 2, "?2?"));
    EXPECT_TRUE(radio->format(Field::mode, 2, text));
    EXPECT_STREQ(text.data(), wideFm ? "WFM" : "?2?");
}

}  // namespace

}  // namespace chanmill::test
