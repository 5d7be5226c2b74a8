/*
 * Checks the map of a 5039-byte hex clone image, whose channels are fixed 48-byte records, in both
 * directions between bytes and CSV. The tests set bytes by hand or start from a uniform fill, get
 * a radio from makeModel or loadBytes, act on it through importInto, exportOf or the setters, and
 * compare raw bytes or CSV text. imageWithChannel3 and kChannel3 are the byte form and the text
 * form of one channel, so the export and import tests meet in the middle and the two must be
 * changed together. Each test builds its own radio, so their order does not matter.
 */
#include <cstring>

#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

// The 100 records fill offsets 0 to 4799. The last 239 bytes belong to no channel, and the erase
// test checks that they stay as they were.
constexpr std::size_t kImageSize = 5039;
constexpr std::size_t kRecordSize = 48;
const std::string kHeader = "25060000\n#Comment=\n#MapRev=1\n#EtcData=000000\n";

using Bytes = std::vector<unsigned char>;

// Copies the bytes out, so a record taken before a later change to the radio keeps its old
// content. Channel 3, for instance, is bytes 144 to 191.
Bytes recordOf(Radio& radio, uint32_t ch) {
    const auto image = radio.image();
    return Bytes(image.begin() + kRecordSize * ch, image.begin() + kRecordSize * (ch + 1));
}

// Overwrites in place and checks no bounds: offset plus the number of bytes must stay within the
// image, which does not grow.
void put(Bytes& image, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The terminating zero is not copied, so the byte after the text keeps its value. A text shorter
// than its field must bring its own trailing blanks.
void putText(Bytes& image, std::size_t offset, const char* text) {
    std::memcpy(image.data() + offset, text, std::strlen(text));
}

// Channel 3 as the radio would hold it, with every bit that no field uses set.
Bytes imageWithChannel3() {
    Bytes image(kImageSize, 0x00);
    const std::size_t r = 3 * kRecordSize;
    put(image, r, {0x60, 0x27, 0xAC, 0x08});      // 145.5 MHz, least significant byte first
    put(image, r + 4, {0xC0, 0x27, 0x09, 0x00});  // 600 kHz
    // Mode, tone mode and duplex share bits 7 to 2 of this byte and bits 1 and 0 belong to no
    // field, which gives 0xB7 here.
    image[r + 8] = 0x80 | 0x30 | 0x04 | 0x03;     // DV, TSQL, DUP-, unused bits
    image[r + 9] = 0x80 | 0x78 | 0x04 | 0x01;     // skip, CSQL, unused bits
    image[r + 10] = 0xC0 | 8;                     // 88.5 Hz
    image[r + 11] = 0x40 | 12;                    // 100.0 Hz
    // The record holds RPT2 before RPT1, while the CSV lists RPT1 first. The two signs end in
    // different letters so that a swap would show.
    putText(image, r + 12, "W1AW  B ");           // RPT2
    putText(image, r + 20, "W1AW  G ");           // RPT1
    putText(image, r + 28, "CQCQCQ  ");           // your call
    image[r + 36] = 0x80 | 42;
    image[r + 37] = 0x55;
    putText(image, r + 38, "REPEATER 1");
    return image;
}

const std::string kChannel3 =
    "3,145.500000,DUP-,0.600000,DV,\"REPEATER 1\",Skip,TSQL,88.5Hz,100.0Hz,CSQL,42,"
    "\"CQCQCQ  \",\"W1AW  G \",\"W1AW  B \"\n";
const std::string kColumns =
    "CH No,Frequency,Dup,Offset,Mode,Name,SKIP,TONE,Repeater Tone,TSQL Frequency,DV SQL,"
    "DV CSQL Code,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign\n";

}  // namespace

TEST(Id1, IsRecognisedWithoutComment) {
    std::string err;
    // Every frequency word is zero, so no channel counts as used and the export is the header line
    // alone.
    auto radio = loadBytes(hexClone(kHeader, Bytes(kImageSize, 0)), ImageForm::hexClone, &err);
    ASSERT_TRUE(radio);
    EXPECT_EQ(err, "=== Icom ID-1 found ===\n");
    EXPECT_EQ(exportOf(*radio), kColumns);
}

TEST(Id1, ExportsTheRecordFieldsAndIgnoresUnusedBits) {
    const auto radioModel = makeModel("Icom ID-1", kHeader, imageWithChannel3());
    Radio& radio = *radioModel;
    EXPECT_EQ(exportOf(radio), kColumns + kChannel3);
}

TEST(Id1, ImportWritesEachFieldWhereTheRadioKeepsIt) {
    const auto radioModel = makeModel("Icom ID-1", kHeader, Bytes(kImageSize, 0x00));
    Radio& radio = *radioModel;
    ASSERT_TRUE(importInto(radio, kColumns + kChannel3));
    Bytes expected = imageWithChannel3();
    // Marking the channel used zeroes the bits that no field uses.
    const std::size_t r = 3 * kRecordSize;
    expected[r + 8] &= 0xFC;
    // Only skip (bit 7) and the DV squelch (bits 2 and 1) survive the mask: 0xFD becomes 0x84,
    // which is skip set and squelch code 2.
    expected[r + 9] &= 0x86;
    expected[r + 10] &= 0x3F;
    expected[r + 11] &= 0x3F;
    expected[r + 36] &= 0x7F;
    expected[r + 37] = 0;
    EXPECT_EQ(Bytes(radio.image().begin(), radio.image().end()), expected);
}

TEST(Id1, SettersKeepTheBitsAroundTheirFields) {
    // Starting from all ones, a bit that reads 0 afterwards must belong to a field that was set.
    // Byte 9 ends as 0x79 because skip clears 0x80 and the DV squelch clears 0x06. Byte 37 belongs
    // to none of these fields and stays 0xFF.
    Bytes image(kImageSize, 0xFF);
    const auto radioModel = makeModel("Icom ID-1", kHeader, image);
    Radio& radio = *radioModel;
    radio.setValue(Field::mode, 0, 0);
    radio.setValue(Field::toneMode, 0, 0);
    radio.setValue(Field::duplex, 0, 0);
    radio.setValue(Field::skip, 0, 0);
    radio.setValue(Field::dvSquelch, 0, 0);
    radio.setValue(Field::repeaterTone, 0, 0);
    radio.setValue(Field::tsqlTone, 0, 0);
    radio.setValue(Field::dvCsqlCode, 0, 0);
    const Bytes record = recordOf(radio, 0);
    EXPECT_EQ(record[8], 0x03);
    EXPECT_EQ(record[9], 0x79);
    EXPECT_EQ(record[10], 0xC0);
    EXPECT_EQ(record[11], 0xC0);
    EXPECT_EQ(record[36], 0x80);
    EXPECT_EQ(record[37], 0xFF);
}

// A channel is in use exactly when its frequency word is not zero.
TEST(Id1, UsedStateFollowsTheFrequency) {
    Bytes image(kImageSize, 0xFF);
    // Only the frequency words are cleared and the rest of each record stays 0xFF, so a check that
    // looked at other bytes would report these channels as used.
    for (std::size_t ch = 0; ch < 100; ++ch) put(image, kRecordSize * ch, {0, 0, 0, 0});
    put(image, 5 * kRecordSize, {0, 0, 0, 0x01});  // only the top byte set
    const auto radioModel = makeModel("Icom ID-1", kHeader, image);
    Radio& radio = *radioModel;
    for (uint32_t ch = 0; ch < 100; ++ch) EXPECT_EQ(radio.isChannelUsed(ch), ch == 5) << ch;

    // The import accepts a frequency of 0, but that is the very value that marks a free channel,
    // so the row leaves nothing to export.
    ASSERT_TRUE(importInto(radio, "CH No,Frequency\n7,0\n"));
    EXPECT_FALSE(radio.isChannelUsed(7));
    EXPECT_EQ(exportOf(radio).find("\n7,"), std::string::npos);
}

TEST(Id1, ErasingLeavesZeroFrequencyBlankNameAndFillsTheRest) {
    Bytes image = imageWithChannel3();
    std::fill(image.begin() + 4800, image.end(), 0xA5);  // area after the records
    const auto radioModel = makeModel("Icom ID-1", kHeader, image);
    Radio& radio = *radioModel;
    std::string err;
    // A row that gives nothing but the channel number erases that channel.
    ASSERT_TRUE(importInto(radio, "CH No\n3\n", &err));
    Bytes expected(kRecordSize, 0xFF);
    put(expected, 0, {0, 0, 0, 0});
    putText(expected, 38, "          ");
    EXPECT_EQ(recordOf(radio, 3), expected);
    EXPECT_FALSE(radio.isChannelUsed(3));
    for (std::size_t i = 4800; i < kImageSize; ++i) ASSERT_EQ(radio.image()[i], 0xA5) << i;
}

TEST(Id1, TextFieldsAreCutAndPadded) {
    const auto radioModel = makeModel("Icom ID-1", kHeader, Bytes(kImageSize, 0));
    Radio& radio = *radioModel;
    // Names are cut to 10 characters and call signs to 8, and shorter texts are padded with
    // blanks. RPT2 has no column here, so its bytes stay zero and export as an empty text rather
    // than as eight blanks.
    ASSERT_TRUE(importInto(radio,
                           "CH No,Frequency,Name,Your Call Sign,RPT1 Call Sign\n"
                           "0,146.52,ABCDEFGHIJKL,W1AW/MOBILE,AB\n"
                           "1,146.52,AB,,\n"));
    const std::string csv = exportOf(radio);
    EXPECT_NE(csv.find("0,146.520000,OFF,0.000000,?0?,\"ABCDEFGHIJ\",OFF,OFF,67.0Hz,67.0Hz,OFF,"
                       "00,\"W1AW/MOB\",\"AB      \",\"\"\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("1,146.520000,OFF,0.000000,?0?,\"AB        \","), std::string::npos) << csv;
}

// Texts that the shared columns accept or refuse, seen through the ID-1 map.
TEST(Id1, ColumnValues) {
    struct Case {
        const char* row;
        const char* exported;  // the row's export, or null when the row is refused
    };
    // The record has a single skip bit, so PSkip is accepted but comes back as OFF. A DV CSQL code
    // of 99 is the highest taken, 100 is refused, and channel 100 is one past the last.
    const Case cases[] = {
        {"2,1.0,OFF,0,?0?,,PSkip,?2?,67.0,67.0,OFF,99",
         "2,1.000000,OFF,0.000000,?0?,\"          \",OFF,?2?,67.0Hz,67.0Hz,OFF,99"},
        {"2,1.0,RPS,0,DD,,Skip,TONE,254.1,250.3,DSQL,0",
         "2,1.000000,RPS,0.000000,DD,\"          \",Skip,TONE,254.1Hz,250.3Hz,DSQL,00"},
        {"2,1.0,OFF,0,FM,,OFF,OFF,67.0,67.0,OFF,100", nullptr},
        {"2,1.0,OFF,0,AM,,OFF,OFF,67.0,67.0,OFF,0", nullptr},
        {"100,1.0", nullptr},
    };
    for (const Case& c : cases) {
        const auto radioModel = makeModel("Icom ID-1", kHeader, Bytes(kImageSize, 0));
        Radio& radio = *radioModel;
        std::string err;
        // The import as a whole succeeds even when it refuses the row, so the outcome is read from
        // the export and the diagnostics instead.
        ASSERT_TRUE(importInto(radio,
                               "CH No,Frequency,Dup,Offset,Mode,Name,SKIP,TONE,Repeater Tone,"
                               "TSQL Frequency,DV SQL,DV CSQL Code\n" +
                                   std::string(c.row) + "\n",
                               &err));
        const std::string csv = exportOf(radio);
        if (c.exported) {
            // The added comma closes the last compared cell, so a longer number that merely starts
            // with the expected digits does not match.
            EXPECT_NE(csv.find(std::string(c.exported) + ","), std::string::npos) << c.row << "\n"
                                                                                  << csv;
        } else {
            EXPECT_EQ(csv, kColumns) << c.row;
            EXPECT_NE(err.find("skipped"), std::string::npos) << c.row;
        }
    }
}

TEST(Id1, StoredValuesWithoutTextAreReported) {
    Bytes image = imageWithChannel3();
    // Both numbers fit their fields, six bits for the tone index and seven for the code, so they
    // can be stored although no text exists for them. The export writes the bare number and
    // reports it.
    image[3 * kRecordSize + 10] = 55;   // repeater tone index beyond the table
    image[3 * kRecordSize + 36] = 127;  // DV CSQL code beyond 99
    const auto radioModel = makeModel("Icom ID-1", kHeader, image);
    Radio& radio = *radioModel;
    std::string err;
    const std::string csv = exportOf(radio, &err);
    EXPECT_NE(csv.find(",55,100.0Hz,CSQL,127,"), std::string::npos) << csv;
    EXPECT_NE(err.find("field 'Repeater Tone': Unknown field value '55'"), std::string::npos)
        << err;
    EXPECT_NE(err.find("field 'DV CSQL Code': Unknown field value '127'"), std::string::npos)
        << err;
}

TEST(Id1, ImageSurvivesExportImportExport) {
    Bytes image = imageWithChannel3();
    // With channel 3 this makes three used channels, among them the first and the last record,
    // hence the three loaded lines expected below.
    put(image, 0, {0x80, 0xF0, 0xFA, 0x02});                 // 50.0 MHz, other fields zero
    put(image, 99 * kRecordSize, {0x20, 0x91, 0xBB, 0x1A});  // 448.5 MHz
    // The radio pads names with blanks; call signs of zero bytes are kept.
    putText(image, 38, "          ");
    putText(image, 99 * kRecordSize + 38, "LAST      ");
    TempDir dir;
    writeFile(dir / "id1.icf", hexClone(kHeader, image));
    const RoundTrip trip = roundTrip(dir / "id1.icf", ImageForm::hexClone);
    ASSERT_TRUE(trip.loaded);
    EXPECT_EQ(trip.first, trip.second);
    EXPECT_EQ(trip.importErrors, "--- Lines loaded: 3 ---\n");
}

TEST(Id1, CommentIsNotStored) {
    const auto radioModel = makeModel("Icom ID-1", kHeader, imageWithChannel3());
    Radio& radio = *radioModel;
    // The bytes are copied before writing, so the comparison would also show a comment that had
    // been put into the loaded image.
    const std::string before(radio.image().begin(), radio.image().end());
    const std::string written = writtenImage(radio, ImageForm::hexClone, "a comment");
    auto again = loadBytes(written, ImageForm::hexClone);
    ASSERT_TRUE(again);
    EXPECT_EQ(std::string(again->image().begin(), again->image().end()), before);
}

}  // namespace chanmill::test
