/*
 * Checks how a Kenwood TH-D74 memory image is recognised, read and changed. Many tests import a
 * short CSV into a blank image and look at the raw bytes; others plant bytes first, load the image
 * and check the text that comes out. A channel is spread over three places, a flags entry, a
 * record and a name, and the helpers at the top compute where they lie. Tests on real images use
 * the shared folder and are skipped without it, and the driver tests run the whole program on
 * files in a temporary directory.
 */
#include <memory>
#include <sstream>

#include "radio/Column.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

constexpr std::size_t kLength = 500736;
constexpr std::size_t kSdCardLength = 327936;
// Four bytes for each channel: the band (0xFF marks the channel unused), the lockout, the group,
// and a last byte that is 0xFF once the channel has been marked or erased.
constexpr std::size_t kFlags = 8448;
constexpr std::size_t kRecords = 16640;
// Sixteen bytes for each channel, without gaps, unlike the records.
constexpr std::size_t kNames = 65792;
// The comment is kept twice, 32 bytes each. This copy is the one read back when an image is
// loaded; the one at kFileComment lies near the front of the file.
constexpr std::size_t kComment = 321792;
constexpr std::size_t kFileComment = 64;

constexpr const char* kHeader =
    "Channel Number,Receive Frequency,Receive Step,Offset Frequency,T/CT/DCS,Tone,CTCSS,DCS,"
    "Shift/Split,Reverse,Lockout,Operating Mode,Transmit Frequency,Transmit Step,Name,"
    "Fine Step Enable,Fine Step,Group,Digital Squelch,Digital Code,Your Callsign,Rpt-1 Callsign,"
    "Rpt-2 Callsign\n";

// Six records of 40 bytes fill 240 bytes of a 256-byte block and the other 16 are skipped. Channel
// 7 is the second record of the second block: 16640 + 256 + 40 = 16936.
std::size_t recordOf(uint32_t ch) { return kRecords + 256 * (ch / 6) + 40 * (ch % 6); }

// Every channel unused, under the maker's program's leading text.
std::string blankImage() {
    // The fill alone empties the memory, since 0xFF in the first byte of a flags entry means
    // unused. The leading text is still needed, because an image of this length without it is not
    // recognised.
    std::string image(kLength, '\xFF');
    image.replace(0, 7, "MCP-D74");
    return image;
}

// Null also when the bytes are recognised as some other model, so a test cannot go on with the
// wrong radio.
std::unique_ptr<Radio> load(const std::string& bytes) {
    auto radio = loadBytes(bytes, ImageForm::binary);
    CommentBuffer comment{};
    if (radio == nullptr ||
        !std::string_view(radio->getModelName(comment)).starts_with("Kenwood TH-D74"))
        return nullptr;
    return radio;
}

// A blank image after importing `csv`.
std::unique_ptr<Radio> imported(const std::string& csv, std::string* err = nullptr) {
    // The checks here are EXPECT because GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value. The result may therefore be null, and callers test it where they need
    // to.
    auto radio = load(blankImage());
    EXPECT_TRUE(radio);
    if (radio) {
        // A refused row does not make the whole import fail: the test of accepted and refused
        // column texts sends such rows through here and then looks at whether the channel is used.
        EXPECT_TRUE(importInto(*radio, csv, err));
    }
    return radio;
}

// Offsets the tests use: 0 receive frequency, 4 offset frequency, 8 both steps, 9 mode and fine
// step, 10 tone flags and shift, 14 cross-tone kind, mode kind and squelch, 15 to 38 the three
// call signs of 8 bytes each.
uint8_t recordByte(const Radio& radio, uint32_t ch, std::size_t offset) {
    return radio.image()[recordOf(ch) + offset];
}

// Zero bytes are kept in the result, so expected values that contain them must be built with an
// explicit length. The range must lie inside the image.
std::string bytesAt(const Radio& radio, std::size_t offset, std::size_t length) {
    const auto image = radio.image();
    return {image.begin() + static_cast<std::ptrdiff_t>(offset),
            image.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

// The text of one field of channel `ch` through its column's format operation.
std::string field(Radio& radio, Field format, uint32_t ch) { return formatted(radio, format, ch); }

// The CSV row of one channel, without its line end.
std::string rowOf(Radio& radio, uint32_t ch) {
    std::istringstream csv(exportOf(radio));
    std::string line;
    // The comma keeps channel 1 from matching the row of channel 10.
    const std::string prefix = std::to_string(ch) + ",";
    while (std::getline(csv, line)) {
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
}

}  // namespace

TEST(ThD74RealImage, LoadsAndExportsItsChannels) {
    REQUIRE_SHARED(real, "real");
    const RunResult run = runProgram({(real / "TH-D74.d74").string()});
    EXPECT_EQ(run.code, 0);
    // The comment is the text that the memory's copy holds before its 0xFF fill.
    const std::string file = readFile(real / "TH-D74.d74");
    const std::string comment = file.substr(kComment, file.find('\xFF', kComment) - kComment);
    // A fixed length guards the line above: without a 0xFF after the comment, the cut would take
    // the rest of the file.
    EXPECT_EQ(comment.size(), 23u);
    EXPECT_EQ(withoutBanner(run.err), "=== Kenwood TH-D74 ('" + comment + "') found ===\n");
    EXPECT_EQ(run.out.rfind(kHeader, 0), 0u);
    // The header and 26 channels.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 27);
    // Zero-padded names and call signs read padded with blanks; DIRECT reads as blank.
    EXPECT_NE(run.out.find("12,146.000000,20kHz,0.600000,T_D,88.5Hz,88.5Hz,023,+,----,On,FM,"
                           "146.000000,5kHz,\"lockout         \",Off,100,00,OFF,00,\"CQCQCQ  \","
                           "\"        \",\"        \"\n"),
              std::string::npos);
    // Step code 2 is the airband 8.33 kHz step.
    EXPECT_NE(run.out.find("22,118.000000,8.33kHz,0.000000,Off,88.5Hz,88.5Hz,023, ,----,Off,AM,"
                           "118.000000,12.5kHz,\"airband         \","),
              std::string::npos);
}

// Zero padding, all-zero repeater call signs and the mode kind the radio left
// at 0 are all kept: an unchanged row changes no byte.
TEST(ThD74RealImage, RoundTripChangesNoByte) {
    REQUIRE_SHARED(real, "real");
    const RoundTrip trip = roundTrip(real / "TH-D74.d74", ImageForm::binary);
    ASSERT_TRUE(trip.loaded);
    EXPECT_EQ(trip.first, trip.second);
    // Comparing the whole text also shows that no row brought a diagnostic.
    EXPECT_EQ(trip.importErrors, "--- Lines loaded: 26 ---\n");
    EXPECT_EQ(differingBytes(trip.before, trip.after), 0u);
}

TEST(ThD74Layout, RecordsLieInBlocksOfSix) {
    auto radio = load(blankImage());
    ASSERT_TRUE(radio);
    // Channel 5 ends the first block at 16640 + 5 * 40 = 16840. Channel 6 starts the next at
    // 16896, not at 16880 where a gapless table would put it. Channel 999 is record 3 of block
    // 166: 16640 + 42496 + 120 = 59256.
    const std::pair<uint32_t, std::size_t> cases[] = {
        {0, 16640}, {5, 16840}, {6, 16896}, {999, 59256}};
    for (const auto& [ch, offset] : cases) {  // the offset field lies 4 bytes into the record
        // Four different bytes, so that a wrong byte order shows as well as a wrong place.
        radio->setValue(Field::offset, ch, 0x01020304);
        EXPECT_EQ(bytesAt(*radio, offset + 4, 4), "\x04\x03\x02\x01") << ch;
    }

    ASSERT_TRUE(importInto(*radio, "Channel Number,Receive Frequency,Name\n6,146.52,six\n"));
    EXPECT_EQ(bytesAt(*radio, 16896, 4), "\xC0\xB7\xBB\x08");  // 146520000 little-endian
    EXPECT_EQ(bytesAt(*radio, kNames + 16 * 6, 16), "six             ");
    // Built with its length because the literal starts with a zero byte and would otherwise read
    // as empty. The leading 0 is the band of 146.52 MHz.
    EXPECT_EQ(bytesAt(*radio, kFlags + 4 * 6, 4), std::string("\x00\x00\x00\xFF", 4));
}

TEST(ThD74Layout, MarkingWritesTheDefaultsAndErasingClearsAllThreePlaces) {
    std::string image = blankImage();  // channel 7 unused, over old lockout and group
    image.replace(kFlags + 4 * 7, 4, std::string("\xFF\x01\x03\x00", 4));
    image.replace(recordOf(7), 40, std::string(40, '\x55'));
    image.replace(kNames + 16 * 7, 16, "old name        ");
    auto radio = load(image);
    ASSERT_TRUE(radio);
    ASSERT_TRUE(importInto(*radio, "Channel Number,Offset Frequency\n7,0\n"));
    EXPECT_EQ(bytesAt(*radio, recordOf(7), 40), std::string(40, '\0'));
    EXPECT_EQ(bytesAt(*radio, kNames + 16 * 7, 16), std::string(16, ' '));
    // Band 13 is what a fresh channel gets, and a frequency of 0 matches no band that could
    // replace it. The old lockout 1 and group 3 are gone, so a channel taken into use inherits
    // nothing from its former life.
    EXPECT_EQ(bytesAt(*radio, kFlags + 4 * 7, 4), std::string("\x0D\x00\x00\xFF", 4));
    // An all-zero record still has a text in every column: code 0 is the 5 kHz step, 67.0 Hz, DCS
    // 023 and FM, and zeroed call signs read as blanks.
    EXPECT_EQ(rowOf(*radio, 7),
              "7,0.000000,5kHz,0.000000,Off,67.0Hz,67.0Hz,023, ,----,Off,FM,0.000000,5kHz,"
              "\"                \",Off,20,00,OFF,00,\"        \",\"        \",\"        \"");

    // A row with nothing but the channel number erases the channel. The record then goes to 0xFF
    // but the name to zeros, and the flags keep 0xFF only at both ends.
    ASSERT_TRUE(importInto(*radio, "Channel Number\n7\n"));
    EXPECT_EQ(bytesAt(*radio, recordOf(7), 40), std::string(40, '\xFF'));
    EXPECT_EQ(bytesAt(*radio, kNames + 16 * 7, 16), std::string(16, '\0'));
    EXPECT_EQ(bytesAt(*radio, kFlags + 4 * 7, 4), std::string("\xFF\x00\x00\xFF", 4));
    EXPECT_EQ(rowOf(*radio, 7), "");
}

TEST(ThD74Fields, ReceiveFrequencySetsTheBandByte) {
    // The upper end of a band is exclusive: 173.999999 is still band 0 while 174 is already band
    // 9.
    const std::pair<const char*, uint8_t> cases[] = {
        {"146.52", 0}, {"173.999999", 0},  {"174", 9},  {"440", 2}, {"0.1", 3},
        {"118", 7},    {"523.999999", 12}, {"600", 13},  // no band: a fresh channel keeps 13
        {"0", 13}};                                      // the empty rows 8 and 11 never match
    for (const auto& [text, band] : cases) {
        // A new image for each text, so that 13 can only come from marking the channel and not
        // from an earlier case.
        auto radio = imported(std::string("Channel Number,Receive Frequency\n3,") + text + "\n");
        ASSERT_TRUE(radio);
        EXPECT_EQ(radio->image()[kFlags + 4 * 3], band) << text;
    }
}

TEST(ThD74Fields, ToneModeIsOneHotWithCrossToneKinds) {
    struct Case {
        const char* text;
        // Upper four bits of byte 10: one bit each for tone, CTCSS, DCS and cross tone. `kind`
        // goes into the upper four bits of byte 14 and tells the cross modes apart.
        uint8_t flags;
        uint8_t kind;
    };
    const Case cases[] = {{"Off", 0, 0}, {"T", 8, 0},   {"CT", 4, 0},  {"dcs", 2, 0},
                          {"D_O", 1, 0}, {"T_D", 1, 1}, {"D_C", 1, 2}, {"T_C", 1, 3}};
    // Shift - and CSQL are both stored as 2, in the low bits of the two bytes the tone mode
    // shares. Being nonzero, they would show a write that overwrites its neighbours.
    auto radio = imported("Channel Number,Shift/Split,Digital Squelch\n0,-,CSQL\n");
    ASSERT_TRUE(radio);
    for (const Case& c : cases) {
        ASSERT_TRUE(radio->parse(Field::toneMode, 0, "T_C"));  // a cross kind that must be cleared
        ASSERT_TRUE(radio->parse(Field::toneMode, 0, c.text));
        // D_C gives 1 << 4 | 2 = 0x12 here and 2 << 4 | 2 = 0x22 in byte 14.
        EXPECT_EQ(recordByte(*radio, 0, 10), c.flags << 4 | 2) << c.text;  // shift kept
        EXPECT_EQ(recordByte(*radio, 0, 14), c.kind << 4 | 2) << c.text;   // squelch kept
    }
    // A stored flag value that is not one-hot reads as a cross mode.
    std::string image = blankImage();
    image[kFlags + 4 * 2] = 0;
    // Flag value 3 has two bits set, so it is none of the plain modes; the kind in byte 14, here
    // 2, then decides the text.
    image[recordOf(2) + 10] = 0x30;
    image[recordOf(2) + 14] = 0x20;
    auto stored = load(image);
    ASSERT_TRUE(stored);
    EXPECT_EQ(field(*stored, Field::toneMode, 2), "D_C");
}

TEST(ThD74Fields, ModeWritesTheNarrowBitAndTheModeKind) {
    struct Case {
        const char* text;
        // The mode code is in the upper four bits and the narrow bit is 0x08. NFM is code 6 with
        // the narrow bit over the kept 0x07: 0x60 + 0x08 + 0x07 = 0x6F.
        uint8_t byte9;  // fine step enable and fine step 1000 (0x07) kept
        uint8_t kind;
    };
    const Case cases[] = {{"FM", 0x07, 3},  {"DV", 0x17, 0}, {"AM", 0x27, 3},
                          {"NFM", 0x6F, 3}, {"DR", 0x77, 1}, {"wfm", 0x87, 3}};
    for (const Case& c : cases) {
        // The first row stores CW and the second replaces it, so each case also shows that the
        // bits of an earlier mode are cleared.
        auto radio = imported(
            std::string("Channel Number,Fine Step Enable,Fine Step,Operating Mode\n0,On,1000,CW\n"
                        "0,On,1000,") +
            c.text + "\n");
        ASSERT_TRUE(radio);
        EXPECT_EQ(recordByte(*radio, 0, 9), c.byte9) << c.text;
        // The mode kind is bits 2 and 3 of byte 14, between the squelch and the cross-tone kind: 0
        // for DV, 1 for DR, and 3 for the other modes listed.
        EXPECT_EQ(recordByte(*radio, 0, 14) >> 2 & 3, c.kind) << c.text;
    }
    auto radio = imported("Channel Number,Operating Mode\n0,NFM\n");
    // Going from NFM back to FM must clear the narrow bit too; if it stayed, the byte would read
    // 0x08.
    ASSERT_TRUE(radio->parse(Field::mode, 0, "FM"));
    EXPECT_EQ(recordByte(*radio, 0, 9), 0x00);
}

TEST(ThD74Fields, ColumnTextsAcceptedAndRefused) {
    struct Case {
        const char* column;
        const char* text;
        const char* exported;  // null: the row is refused
    };
    // In the old form with a minus sign the number is the step code: -2kHz is code 2, 8.33 kHz,
    // and -3kHz is code 3, 9 kHz. A transmit frequency only has to be a valid number; what is
    // exported is the receive frequency, 146.52 in these rows.
    const Case cases[] = {
        {"Shift/Split", "", " "},
        {"Shift/Split", "s", "S"},
        {"Shift/Split", "+", "+"},
        {"Shift/Split", "DUP+", nullptr},
        {"Reverse", "----", "----"},
        {"Reverse", "", "----"},  // not given: the new channel's default
        {"Reverse", "BOTH N", nullptr},
        {"Lockout", "on", "On"},
        {"Lockout", "Skip", nullptr},
        {"Receive Step", "8.33kHz", "8.33kHz"},
        {"Receive Step", "9", "9kHz"},
        {"Receive Step", "-2kHz", "8.33kHz"},  // as files written before the steps had names
        {"Transmit Step", "-3kHz", "9kHz"},
        {"Receive Step", "12.5", "12.5kHz"},
        {"Receive Step", "7", nullptr},
        {"Transmit Step", "7kHz", nullptr},
        {"Fine Step Enable", "ON", "On"},
        {"Fine Step Enable", "1", nullptr},
        {"Fine Step", "500", "500"},
        {"Fine Step", "50", nullptr},
        {"Fine Step", "100x", nullptr},
        {"Group", "7", "07"},
        {"Group", "29", "29"},
        {"Group", "30", nullptr},
        {"Digital Code", "99", "99"},
        {"Digital Code", "100", nullptr},
        {"Transmit Frequency", "1.5", "146.520000"},  // checked, not stored
        {"Transmit Frequency", "1.5x", nullptr},
    };
    for (const Case& c : cases) {
        std::string err;
        auto radio = imported(std::string("Channel Number,Receive Frequency,") + c.column +
                                  "\n0,146.52," + c.text + "\n",
                              &err);
        ASSERT_TRUE(radio);
        // A refused row leaves the blank image's channel unused, which is how the refusal is seen.
        EXPECT_EQ(radio->isChannelUsed(0), c.exported != nullptr) << c.column << " " << c.text;
        if (c.exported == nullptr) continue;
        // The search below has no end test, so a column name in the cases must match one of the
        // radio's names exactly.
        const CsvColumn* column = radio->columnTable().data();
        while (std::string(column->name) != c.column) ++column;
        char text[1024] = {};
        column->format(*radio, 0, TextOut(text));
        EXPECT_STREQ(text, c.exported) << c.column << " " << c.text;
    }
}

TEST(ThD74Fields, ReceiveStepSetsBothStepsAndTransmitStepKeepsItsOwn) {
    auto bothFromReceive = imported("Channel Number,Receive Step\n0,-2kHz\n");
    // The receive step is in the upper four bits and the transmit step in the lower. Code 2 given
    // for receive alone lands in both.
    EXPECT_EQ(recordByte(*bothFromReceive, 0, 8), 0x22);
    auto separate = imported("Channel Number,Receive Step,Transmit Step\n0,30kHz,5kHz\n");
    // 30 kHz is code 9 and 5 kHz code 0. If the receive step still ruled the transmit half, the
    // byte would be 0x99.
    EXPECT_EQ(recordByte(*separate, 0, 8), 0x90);
}

TEST(ThD74Fields, StoredValuesWithoutTextAreReported) {
    std::string image = blankImage();
    image[kFlags + 4 * 1] = 0;
    image[kFlags + 4 * 1 + 1] = 2;   // lockout
    image[kFlags + 4 * 1 + 2] = 30;  // group
    // Zeros have a text in the other fields of the record, so that only the three planted values
    // are reported.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(recordOf(1)), 40, '\0');
    // Only the upper half, the receive step, is out of range; the transmit step stays at code 0
    // and brings no report.
    image[recordOf(1) + 8] = static_cast<char>(0xC0);  // step code 12
    auto radio = load(image);
    ASSERT_TRUE(radio);
    std::string err;
    exportOf(*radio, &err);
    // The export goes on after an unknown value: all three are reported in one run, in the order
    // of the columns.
    EXPECT_EQ(err,
              "*** Channel 1, field 'Receive Step': Unknown field value '12' ***\n"
              "*** Channel 1, field 'Lockout': Unknown field value '2' ***\n"
              "*** Channel 1, field 'Group': Unknown field value '30' ***\n");
}

TEST(ThD74CallSigns, BlankRepeaterCallSignIsStoredAsDirect) {
    auto radio = imported(
        "Channel Number,Your Callsign,Rpt-1 Callsign,Rpt-2 Callsign\n"
        "0,,W1AW   B,W1AW   G\n"
        "0,,\"        \",DIRECT\n"
        "1,CQCQCQ,W1AW   B,\"W1AW   G\"\n");
    ASSERT_TRUE(radio);
    // Channel 0 is imported twice. The second row replaces real repeater call signs, once with
    // blanks and once with the word itself, and both end as DIRECT. An empty own call sign is
    // stored as plain blanks.
    EXPECT_EQ(bytesAt(*radio, recordOf(0) + 15, 24), "        DIRECT  DIRECT  ");
    EXPECT_EQ(bytesAt(*radio, recordOf(1) + 15, 24), "CQCQCQ  W1AW   BW1AW   G");
    EXPECT_EQ(field(*radio, Field::rpt1Call, 0), "\"        \"");
    EXPECT_EQ(field(*radio, Field::rpt2Call, 0), "\"        \"");
    EXPECT_EQ(field(*radio, Field::rpt1Call, 1), "\"W1AW   B\"");
}

TEST(ThD74CallSigns, ZeroPaddedCallSignsReadPaddedWithBlanks) {
    std::string image = blankImage();
    image[kFlags] = 0;
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(recordOf(0)), 40, '\0');
    // The explicit length keeps the zeros inside the literal. In the last call sign the first zero
    // ends the text, so the CD behind it is not read and the field is filled with blanks.
    image.replace(recordOf(0) + 15, 24, std::string("CQCQCQ\0\0DIRECT\0\0AB\0CD\0\0\0", 24));
    auto radio = load(image);
    ASSERT_TRUE(radio);
    EXPECT_EQ(field(*radio, Field::yourCall, 0), "\"CQCQCQ  \"");
    EXPECT_EQ(field(*radio, Field::rpt1Call, 0), "\"        \"");
    EXPECT_EQ(field(*radio, Field::rpt2Call, 0), "\"AB      \"");
}

TEST(ThD74Comment, BothCopiesAreWrittenCutTo32) {
    auto radio = load(blankImage());
    ASSERT_TRUE(radio);
    const std::string forty = "0123456789012345678901234567890123456789";
    const std::string written = writtenImage(*radio, ImageForm::binary, forty);
    EXPECT_EQ(written.size(), kLength);
    // The 33rd byte must still be 0xFF: the cut comment fills its 32 bytes and nothing is written
    // after them.
    EXPECT_EQ(written.substr(kComment, 33), forty.substr(0, 32) + "\xFF");
    EXPECT_EQ(written.substr(kFileComment, 33), forty.substr(0, 32) + "\xFF");
    CommentBuffer comment{};
    // The comment given for writing also goes into the radio's own image, so it can be read back
    // without loading the file again.
    radio->getModelName(comment);
    EXPECT_STREQ(comment.data(), forty.substr(0, 32).c_str());

    // A short comment after a long one: the rest of the place is filled with 0xFF again, or digits
    // of the old comment would follow the new text.
    writtenImage(*radio, ImageForm::binary, "abc");
    EXPECT_EQ(bytesAt(*radio, kComment, 32), "abc" + std::string(29, '\xFF'));
    EXPECT_EQ(bytesAt(*radio, kFileComment, 32), "abc" + std::string(29, '\xFF'));

    std::string image = blankImage();
    // A zero byte ends the comment as well as the 0xFF fill does.
    image.replace(kComment, 5, std::string("ab\0cd", 5));
    auto stored = load(image);
    ASSERT_TRUE(stored);
    stored->getModelName(comment);
    EXPECT_STREQ(comment.data(), "ab");
}

TEST(ThD74Driver, ImportSavesTheImageWithItsComment) {
    TempDir dir;
    writeFile(dir / "old.d74", blankImage());
    const RunResult run =
        runProgram({(dir / "old.d74").string(), (dir / "new.d74").string(), "Field day"},
                   "Channel Number,Receive Frequency,Name\n3,145.5,simplex\n");
    EXPECT_EQ(run.code, 0);
    // The blank image has no comment, so the first line names the model alone. The last line shows
    // the comment given as the third argument.
    EXPECT_EQ(withoutBanner(run.err),
              "=== Kenwood TH-D74 found ===\n--- Lines loaded: 1 ---\n"
              "--- Kenwood TH-D74 ('Field day') updated ---\n");
    const RunResult again = runProgram({(dir / "new.d74").string()});
    EXPECT_EQ(withoutBanner(again.err), "=== Kenwood TH-D74 ('Field day') found ===\n");
    // The 19 characters right after the header are the start of the first row: the imported
    // frequency, then the default step and the first digit of the default offset.
    EXPECT_EQ(again.out.substr(std::string(kHeader).size(), 19), "3,145.500000,5kHz,0");
}

// ---- Recognition and the radio's own SD-card settings file

// A binary image of a TH-D74 length is one only when it begins as the
// maker's program ("MCP-D74") or the radio ("TH-D74") writes it. The TH-D75's
// files have the TH-D74's length: the texts its sources give tell them apart
// (the maker's program's header has not been seen; the radio's own SD-card
// file, "Data For TH-D75", is described by one source).
TEST(ThD74Recognition, TheLengthAndTheLeadingTextDecide) {
    // The cases must use this pointer itself for a file without a match, since the last check
    // below compares addresses and not texts.
    const char* const kNoMatch = "*** File does not match any known radio ***\n";
    const char* const kThD75 = "=== Kenwood TH-D75 found ===\n";
    const char* const kThD75SdCard = "=== Kenwood TH-D75 (SD card settings file) found ===\n";
    const struct {
        std::size_t length;
        std::string start;
        const char* found;
    } cases[] = {
        {kLength, "MCP-D75", kThD75},
        {kLength, "TH-D75", kThD75},
        {kLength, "Data For TH-D75A", kThD75SdCard},
        {kLength, "Data For TH-D75E", kThD75SdCard},
        {kLength, std::string("Data For TH-D75\0", 16), kThD75SdCard},
        {kLength, "Data For TH-D74", kNoMatch},
        {kLength, "Data for TH-D75A", kNoMatch},
        {kLength - 1, "MCP-D75", kNoMatch},
        {kSdCardLength, "TH-D75", kNoMatch},
        {kSdCardLength, "Data For TH-D75A", kNoMatch},
        {kLength, "MCP-D74", "=== Kenwood TH-D74 found ===\n"},
        {kLength, "TH-D74", "=== Kenwood TH-D74 found ===\n"},
        {kLength, "", kNoMatch},
        {kLength, "MCP-D7", kNoMatch},
        {kLength, "mcp-d74", kNoMatch},
        {kSdCardLength, "TH-D74", "=== Kenwood TH-D74 (SD card settings file) found ===\n"},
        {kSdCardLength, "MCP-D74", "=== Kenwood TH-D74 (SD card settings file) found ===\n"},
        {kSdCardLength, "TH-D7", kNoMatch},
        {kSdCardLength - 1, "TH-D74", kNoMatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes from '" + c.start + "'");
        std::string image(c.length, '\xFF');
        // Replaces as many bytes as it inserts, so the image keeps the length under test.
        image.replace(0, c.start.size(), c.start);
        std::string err;
        const auto radio = loadBytes(image, ImageForm::binary, &err);
        EXPECT_EQ(err, c.found);
        EXPECT_EQ(radio != nullptr, c.found != kNoMatch);
    }
}

// The settings file is written back at its own length, changing only the
// places of the channels its CSV changes: the flags entry, the record and
// the name of each.
TEST(ThD74SdCard, AnImportChangesOnlyItsChannelsAtTheFilesLength) {
    REQUIRE_SHARED(sdcard, "sdcard");
    const std::string file = readFile(sdcard / "kitchen_09292018_213745.d74");
    // Stops the test here, because the channel offsets and the comparison below hold only for a
    // file of this length.
    ASSERT_EQ(file.size(), kSdCardLength);
    auto radio = loadBytes(file, ImageForm::binary);
    ASSERT_TRUE(radio);
    ASSERT_TRUE(importInto(*radio,
                           "Channel Number,Receive Frequency,Name\n"
                           "1,446.0,\"UHF calling\"\n"
                           "10,145.5,\"new\"\n"));
    const std::string written = writtenImage(*radio, ImageForm::binary);
    ASSERT_EQ(written.size(), kSdCardLength);
    // True when byte `at` belongs to channel `ch`: its 4 flag bytes, the 40 bytes of its record or
    // the 16 of its name. The gap at the end of a record block belongs to no channel.
    const auto inChannel = [](std::size_t at, uint32_t ch) {
        return (at >= kFlags + 4 * ch && at < kFlags + 4 * ch + 4) ||
               (at >= recordOf(ch) && at < recordOf(ch) + 40) ||
               (at >= kNames + 16 * ch && at < kNames + 16 * ch + 16);
    };
    std::size_t changed = 0;
    for (std::size_t at = 0; at < written.size(); ++at) {
        if (written[at] == file[at]) continue;
        ++changed;
        EXPECT_TRUE(inChannel(at, 1) || inChannel(at, 10)) << "byte " << at;
    }
    // Without this, an import that wrote nothing would pass the loop above.
    EXPECT_GT(changed, 0u);
    auto again = loadBytes(written, ImageForm::binary);
    ASSERT_TRUE(again);
    const std::string csv = exportOf(*again);
    // The CSV gave no step or offset, yet channel 1 shows 25kHz and 5 MHz: columns left out keep
    // what the file held. Channel 10 below shows the defaults of a newly marked channel.
    EXPECT_NE(csv.find("\n1,446.000000,25kHz,5.000000,"), std::string::npos);
    EXPECT_NE(csv.find("\"UHF calling     \""), std::string::npos);
    EXPECT_NE(csv.find("\n10,145.500000,5kHz,0.000000,Off,"), std::string::npos);
}

// The radio keeps no comment in the file: a comment argument is refused, and
// nothing is written, rather than the comment being dropped without a word.
// The TH-D75's settings file holds the whole memory, so it has its length.
TEST(ThD74SdCard, ACommentIsRefused) {
    const struct {
        std::string model;
        std::size_t length;
        std::string start;
    } cases[] = {
        {"Kenwood TH-D74", kSdCardLength, "TH-D74"},
        {"Kenwood TH-D75", kLength, "Data For TH-D75A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // A new directory for each model, so that a file written for the first cannot be taken for
        // output of the second.
        TempDir dir;
        std::string image(c.length, '\xFF');
        image.replace(0, c.start.size(), c.start);
        writeFile(dir / "settings.d74", image);
        const std::string csv = "Channel Number,Receive Frequency\n3,145.5\n";
        const std::string file = c.model + " (SD card settings file)";
        const RunResult run = runProgram(
            {(dir / "settings.d74").string(), (dir / "new.d74").string(), "Field day"}, csv);
        EXPECT_EQ(run.code, 2);
        // The file is recognised before the comment is refused, so the found line comes first and
        // the refusal can name the model.
        EXPECT_EQ(withoutBanner(run.err), "=== " + file +
                                              " found ===\n*** Comment 'Field day': the " + file +
                                              " keeps no comment; leave the comment out ***\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "new.d74"));
        // The same run without the comment succeeds, which shows that the comment alone was the
        // reason for the refusal.
        const RunResult without =
            runProgram({(dir / "settings.d74").string(), (dir / "new.d74").string()}, csv);
        EXPECT_EQ(without.code, 0) << without.err;
        const std::string written = readFile(dir / "new.d74");
        EXPECT_EQ(written.size(), c.length);
        EXPECT_EQ(written.substr(0, c.start.size()), c.start);
    }
}

}  // namespace chanmill::test
