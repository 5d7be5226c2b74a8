/*
 * Tests the memory map shared by the IC-91A/D and the IC-92AD, whose channels fall into two
 * regions with different records. Channels 0-799 have 20-byte records without D-STAR fields, and
 * 800-1199 have 45-byte records that include them; each region has its own flag bitmaps and bank
 * table. A hand-built image of channels 799 and 800 and the matching CSV rows serve as a
 * reference: export must turn the one into the other, and import must do the reverse. Further
 * tests cover units, neighbouring bits, call-sign lists, marking and limits.
 */
#include <cstring>

#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kIc91Size = 44944;
const std::string kHeader = "28880000\n#Comment=\n#MapRev=1\n#EtcData=000000\n";
// Has to match the export character for character, since tests compare it with the whole output as
// well as using it for import.
const std::string kColumns =
    "CH No,Frequency,Dup,Offset,TS,Mode,Name,SKIP,TONE,Repeater Tone,TSQL Frequency,DTCS Code,"
    "DTCS Polarity,DV SQL,DV CSQL Code,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign,Bank Group,"
    "Bank Channel\n";

// Where the map keeps things.
constexpr std::size_t kLower799 = 20 * 799;  // 15980
// Lower records end at 20 * 800 = 16000, so the regions do not touch. 400 upper records of 45
// bytes reach 35000.
constexpr std::size_t kUpper800 = 17000;
// Lower bitmaps take 800 / 8 = 100 bytes each.
constexpr std::size_t kLowerEmpty = 37870, kLowerSkip = 37977;
// Upper bitmaps take 400 / 8 = 50 bytes each and count from channel 800, so channel 801 is bit 1.
constexpr std::size_t kUpperEmpty = 38191, kUpperSkip = 38248, kUpperPskip = 38305;
// Two bytes per channel, group then bank channel, with each table counted from the first channel
// of its region.
constexpr std::size_t kLowerBanks = 38380, kUpperBanks = 40080;
// Each list has 60 entries of 8 bytes: 42028 + 480 = 42508, and the second ends at 42988.
constexpr std::size_t kYourList = 42028, kRepeaterList = 42508;

// Valid only from channel 800 up; a lower number would wrap around in the unsigned subtraction.
std::size_t upper(uint32_t ch) { return kUpper800 + 45 * (ch - 800); }

// A cleared memory: every channel empty, both call-sign lists free.
Bytes blankImage(std::size_t size = kIc91Size) {
    // Records start as zeros here, so a test that must notice zeros being written has to fill its
    // record with something else first.
    Bytes image(size, 0x00);
    std::fill(image.begin() + kLowerEmpty, image.begin() + kLowerEmpty + 100, 0xFF);
    std::fill(image.begin() + kUpperEmpty, image.begin() + kUpperEmpty + 50, 0xFF);
    // One fill covers both lists because they are adjacent.
    std::fill(image.begin() + kYourList, image.begin() + kRepeaterList + 480, ' ');
    return image;
}

void put(Bytes& image, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Copies the characters alone, with no terminator or padding, so texts for fixed-width fields
// carry their own trailing spaces.
void putText(Bytes& image, std::size_t offset, const char* text) {
    std::memcpy(image.data() + offset, text, std::strlen(text));
}

// The length is explicit, so zero bytes stay in the result and can be compared.
std::string textAt(const Radio& radio, std::size_t offset, std::size_t length) {
    return std::string(radio.image().begin() + static_cast<std::ptrdiff_t>(offset),
                       radio.image().begin() + static_cast<std::ptrdiff_t>(offset + length));
}

Bytes bytesAt(const Radio& radio, std::size_t offset, std::size_t length) {
    const std::string text = textAt(radio, offset, length);
    return Bytes(text.begin(), text.end());
}

// `n` counts within the bitmap's region, not over all channels: channel 1199 is bit 399 of an
// upper bitmap.
bool bit(const Radio& radio, std::size_t bitmap, uint32_t n) {
    return (radio.image()[bitmap + n / 8] >> (n % 8)) & 1;
}

// The last lower-region channel and the first upper-region one, byte by byte.
Bytes imageAtTheBoundary() {
    Bytes image = blankImage();
    const std::size_t lo = kLower799;
    // Bytes 0-2 hold the frequency count and bytes 3-4 the offset count, highest byte first:
    // 0x005AA1 = 23201.
    put(image, lo, {0x00, 0x5A, 0xA1, 0x00, 0x00});  // 145.00625 MHz as 23201 units of 6.25 kHz
    image[lo + 5] = (8 << 2) | 0x3;                  // repeater tone 88.5, TSQL tone 49 (bits 5-4)
    image[lo + 6] = (0x1 << 4) | 1;                  // TSQL tone bits 3-0, FM-N
    image[lo + 8] = (5 << 4) | (2 << 2);             // 12.5 kHz; DV squelch bits not read here
    // The same value that marking a channel writes to byte 9.
    image[lo + 9] = 0xE4;
    image[lo + 10] = 0x10;                     // frequency in 6.25 kHz units
    image[lo + 11] = (3 << 4) | (2 << 2) | 1;  // TSQL, DUP+, TN-RR
    putText(image, lo + 12, "LOW 799 ");
    putText(image, lo + 20, "W1AW    ");  // beyond the 20-byte record: not channel data
    // 799 / 8 = 99 and 799 % 8 = 7: clearing the top bit of the last byte puts the channel in use.
    image[kLowerEmpty + 99] &= 0x7F;
    image[kLowerSkip + 99] |= 0x80;
    // Group 2 is bank C, exported with bank channel 12.
    put(image, kLowerBanks + 2 * 799, {2, 12});

    const std::size_t up = kUpper800;
    // 0x7148 = 29000 and 0x78 = 120; times 5 kHz they give 145 MHz and 600 kHz.
    put(image, up, {0x00, 0x71, 0x48, 0x00, 0x78});  // 145 MHz and 600 kHz in 5 kHz units
    image[up + 6] = 4;                               // DV
    image[up + 7] = 103;                             // DTCS 754
    image[up + 8] = 1 << 2;                          // DSQL
    image[up + 9] = 0xE4;
    image[up + 11] = 1 << 2;  // DUP-
    putText(image, up + 12, "UPPER800");
    image[up + 20] = 7;
    // Three fields of 8 characters, in the order your call, RPT1, RPT2.
    putText(image, up + 21, "CQCQCQ  W1AW  B W1AW  G ");
    image[kUpperEmpty] &= 0xFE;
    image[kUpperSkip] |= 0x01;  // programmed skip: both flags
    image[kUpperPskip] |= 0x01;
    // Group 26 stands for no bank and is exported as a single space.
    put(image, kUpperBanks, {26, 0});
    return image;
}

// The D-STAR cells of channel 799 are fixed defaults, not data: its record holds squelch bits and
// is followed by a call sign, and neither may show up here.
const std::string kBoundaryRows =
    "799,145.006250,DUP+,0.000000,12.5kHz,FM-N,\"LOW 799 \",Skip,TSQL,88.5Hz,254.1Hz,023,TN-RR,"
    "OFF,00,\"CQCQCQ  \",\"        \",\"        \",C,12\n"
    "800,145.000000,DUP-,0.600000,5kHz,DV,\"UPPER800\",PSkip,OFF,67.0Hz,67.0Hz,754,BOTH N,DSQL,"
    "07,\"CQCQCQ  \",\"W1AW  B \",\"W1AW  G \", ,00\n";

}  // namespace

TEST(Ic9xFamily, BothModelsAreRecognisedWithoutComment) {
    struct Case {
        const char* code;
        std::size_t size;
        const char* found;
    };
    for (const Case& c : {Case{"28880000", 44944, "=== Icom IC-91A/D found ===\n"},
                          Case{"30660000", 47600, "=== Icom IC-92AD found ===\n"}}) {
        const std::string header = std::string(c.code) + "\n#Comment=\n";
        const Bytes image = blankImage(c.size);
        std::string err;
        auto radio = loadBytes(hexClone(header, image), ImageForm::hexClone, &err);
        ASSERT_TRUE(radio) << c.code;
        EXPECT_EQ(err, c.found);
        // With every channel empty, the export is the heading line alone.
        EXPECT_EQ(exportOf(*radio), kColumns);
        // Neither radio has a comment area: a comment changes no byte.
        auto again =
            loadBytes(writtenImage(*radio, ImageForm::hexClone, "note"), ImageForm::hexClone);
        ASSERT_TRUE(again);
        EXPECT_TRUE(
            std::equal(image.begin(), image.end(), again->image().begin(), again->image().end()));
    }
}

TEST(Ic9xFamily, ExportReadsEachRegionWithItsOwnLayout) {
    // Holds the model for the whole test; the reference below points into it.
    const auto radioModel = makeModel("Icom IC-91A/D", kHeader, imageAtTheBoundary());
    Radio& radio = *radioModel;
    EXPECT_EQ(exportOf(radio), kColumns + kBoundaryRows);
}

TEST(Ic9xFamily, ImportWritesTheRegionsOwnRecordFlagsAndBank) {
    const auto radioModel = makeModel("Icom IC-91A/D", kHeader, blankImage());
    Radio& radio = *radioModel;
    ASSERT_TRUE(importInto(radio, kColumns + kBoundaryRows));
    const auto referenceModel = makeModel("Icom IC-91A/D", kHeader, imageAtTheBoundary());
    const Radio& reference = *referenceModel;
    // Channel 799 keeps no DV squelch, and its import writes nothing past its 20 bytes.
    EXPECT_EQ(bytesAt(radio, kLower799, 20), [&] {
        Bytes r = bytesAt(reference, kLower799, 20);
        r[8] &= 0xF0;  // the lower region drops the DV squelch
        return r;
    }());
    EXPECT_EQ(bytesAt(radio, kUpper800, 45), bytesAt(reference, kUpper800, 45));
    for (std::size_t bitmap : {kLowerEmpty, kLowerSkip, kUpperEmpty, kUpperSkip, kUpperPskip}) {
        // The lower bitmaps come first in the image, so comparing offsets tells the two lengths
        // apart.
        const std::size_t length = bitmap < kUpperEmpty ? 100 : 50;
        EXPECT_EQ(bytesAt(radio, bitmap, length), bytesAt(reference, bitmap, length)) << bitmap;
    }
    EXPECT_EQ(bytesAt(radio, kLowerBanks + 2 * 799, 2), (Bytes{2, 12}));
    EXPECT_EQ(bytesAt(radio, kUpperBanks, 2), (Bytes{26, 0}));
    // Byte 16000 directly follows channel 799. Call signs written as in the upper layout would
    // land just beyond it, at byte 21 of the record.
    EXPECT_EQ(textAt(radio, 16000, 8), std::string(8, '\0'));
}

// A lower-region channel keeps no D-STAR fields: a cell that reads as what
// the export writes for it, or an empty call sign, is accepted (an export
// imports back unchanged); any other value refuses its line with the
// channels that keep them, in the radio's own CSV and in the generic layout.
TEST(Ic9xFamily, LowerRegionTakesOnlyTheDstarValuesItExports) {
    const std::string columns =
        "CH No,Frequency,DV SQL,DV CSQL Code,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign\n";
    const std::string generic = "Location,Name,Frequency,Mode,URCALL,RPT1CALL,RPT2CALL,DVCODE\n";
    const auto blank = makeModel("Icom IC-91A/D", kHeader, blankImage());
    // The expected state: a channel imported with a frequency and nothing else.
    ASSERT_TRUE(importInto(*blank, columns + "799,145\n"));
    struct Case {
        std::string csv;
        const char* refusal;  // null: accepted, and the image is as `blank`'s
    };
    const Case cases[] = {
        {columns + "799,145,OFF,00,\"CQCQCQ  \",\"        \",\"        \"\n", nullptr},
        {columns + "799,145,off,0,cqcqcq,,\n", nullptr},
        {columns + "799,145,,,,,\n", nullptr},  // an empty call sign holds none to lose
        {columns + "799,145,CSQL,,,,\n", "cell 'CSQL'"},
        {columns + "799,145,,42,,,\n", "cell '42'"},
        {columns + "799,145,,,K1ABC,,\n", "cell 'K1ABC'"},
        {columns + "799,145,,,,W1AW  B,\n", "cell 'W1AW  B'"},
        {columns + "799,145,,,,,W1AW  G\n", "cell 'W1AW  G'"},
        {generic + "799,,145,DV,CQCQCQ,,,0\n", nullptr},
        {generic + "799,,145,DV,K1ABC,,,\n", "URCALL 'K1ABC': this channel keeps no D-STAR fields"},
        {generic + "799,,145,DV,,,,42\n", "DVCODE '42': this channel keeps no D-STAR fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        const auto model = makeModel("Icom IC-91A/D", kHeader, blankImage());
        // The channel exists before the tested row arrives, so a refused row must leave an already
        // used channel as it was.
        ASSERT_TRUE(importInto(*model, columns + "799,145\n"));
        std::string err;
        importInto(*model, c.csv, &err);
        if (c.refusal == nullptr) {
            // Refusals are marked with asterisks and notes with dashes, so the absence of
            // asterisks means that the row was accepted.
            EXPECT_EQ(err.find("***"), std::string::npos) << err;
            // The generic rows also set the mode to DV, which changes the record, so only rows in
            // the radio's own layout can be compared with `blank`.
            if (c.csv.starts_with("CH No")) {
                EXPECT_TRUE(std::equal(model->image().begin(), model->image().end(),
                                       blank->image().begin(), blank->image().end()));
            }
            continue;
        }
        EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
        EXPECT_NE(err.find("only channels 800-1199 keep the D-STAR fields; channel 799 takes "
                           "only '"),
                  std::string::npos)
            << err;
        EXPECT_TRUE(std::equal(model->image().begin(), model->image().end(), blank->image().begin(),
                               blank->image().end()));
    }
    // Ties the accepted values to the export: these are the cells it writes for a lower channel.
    EXPECT_NE(exportOf(*blank).find(",OFF,00,\"CQCQCQ  \",\"        \",\"        \","),
              std::string::npos);
}

TEST(Ic9xFamily, FrequenciesAndOffsetsChooseTheirUnit) {
    struct Case {
        const char* frequency;
        const char* offset;
        Bytes counts;          // record bytes 0-4, or empty when the row is refused
        uint8_t unitFlags;     // record byte 10
        const char* exported;  // frequency, duplex and offset as exported
    };
    // Frequency and offset choose their units separately: bit 4 of byte 10 marks 6.25 kHz for the
    // frequency and bit 0 for the offset. 145.0125 MHz is 23202 units of 6.25 kHz, while 327.675
    // MHz is 65535 units of 5 kHz, so the flags are 0x10.
    const Case cases[] = {
        // A multiple of both units takes 5 kHz.
        {"145.0", "0.6", {0x00, 0x71, 0x48, 0x00, 0x78}, 0x00, "145.000000,OFF,0.600000"},
        {"145.00625", "0.00625", {0x00, 0x5A, 0xA1, 0x00, 0x01}, 0x11, "145.006250,OFF,0.006250"},
        {"145.0125", "327.675", {0x00, 0x5A, 0xA2, 0xFF, 0xFF}, 0x10, "145.012500,OFF,327.675000"},
        {"145.001", "0", {}, 0, nullptr},   // a multiple of neither unit
        {"1500", "0", {}, 0, nullptr},      // three times the value exceeds 32 bits
        {"145", "327.68", {}, 0, nullptr},  // 65536 units do not fit the offset field
        {"145", "409.6", {}, 0, nullptr},   // nor 65536 units of 6.25 kHz
    };
    for (const Case& c : cases) {
        Bytes image = blankImage();
        // A recognizable pattern in place of zeros shows that a refused row wrote neither count.
        put(image, upper(801), {0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
        const auto radioModel = makeModel("Icom IC-91A/D", kHeader, image);
        Radio& radio = *radioModel;
        std::string err;
        importInto(
            radio,
            "CH No,Frequency,Offset\n801," + std::string(c.frequency) + "," + c.offset + "\n",
            &err);
        if (!c.exported) {
            EXPECT_NE(err.find("line skipped"), std::string::npos)
                << c.frequency << " " << c.offset;
            EXPECT_EQ(bytesAt(radio, upper(801), 5), (Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
            // Bit 1 is channel 801: the refused row must not put it in use.
            EXPECT_TRUE(bit(radio, kUpperEmpty, 1));
            continue;
        }
        EXPECT_EQ(bytesAt(radio, upper(801), 5), c.counts) << c.frequency;
        EXPECT_EQ(radio.image()[upper(801) + 10], c.unitFlags) << c.frequency;
        // The leading line break ties the match to the start of a row.
        EXPECT_NE(exportOf(radio).find("\n801," + std::string(c.exported) + ","), std::string::npos)
            << c.exported;
    }
}

TEST(Ic9xFamily, SettersKeepTheBitsAroundTheirFields) {
    Bytes image = blankImage();
    // All bits start set, so after every field is written as zero, the ones that remain are the
    // bits no setter owns.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(kLower799), 20, 0xFF);
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(kUpper800), 45, 0xFF);
    put(image, kUpperBanks, {0xFF, 0xFF});
    const auto radioModel = makeModel("Icom IC-91A/D", kHeader, image);
    Radio& radio = *radioModel;
    // The channels on either side of the boundary, so both record layouts go through the same
    // setters.
    for (uint32_t ch : {799u, 800u}) {
        // 145 MHz and the 600 kHz offset are multiples of 5 kHz, so both unit flags are cleared:
        // 0xFF becomes 0xEE.
        radio.setValue(Field::frequency, ch, 145000000);
        radio.setValue(Field::offset, ch, 600000);
        radio.setValue(Field::repeaterTone, ch, 0);
        radio.setValue(Field::tsqlTone, ch, 0);
        radio.setValue(Field::mode, ch, 0);
        radio.setValue(Field::dtcsCode, ch, 0);
        radio.setValue(Field::step, ch, 0);
        radio.setValue(Field::dvSquelch, ch, 0);
        radio.setValue(Field::toneMode, ch, 0);
        radio.setValue(Field::duplex, ch, 0);
        radio.setValue(Field::dtcsPolarity, ch, 0);
    }
    radio.setValue(Field::bankGroup, 800, 3);
    // Bytes 5-11: tones and mode leave byte 6 bit 3, DTCS leaves bit 7, step
    // and squelch leave bits 1-0 (and the lower region its squelch bits),
    // the unit flags leave the other bits of byte 10.
    EXPECT_EQ(bytesAt(radio, kLower799 + 5, 7), (Bytes{0x00, 0x08, 0x80, 0x0F, 0xFF, 0xEE, 0x00}));
    EXPECT_EQ(bytesAt(radio, kUpper800 + 5, 7), (Bytes{0x00, 0x08, 0x80, 0x03, 0xFF, 0xEE, 0x00}));
    // 0xE3 is group 3 in bits 4-0 with bits 7-5 kept.
    EXPECT_EQ(radio.image()[kUpperBanks], 0xE3);
}

TEST(Ic9xFamily, CallSignsEnterTheRadiosLists) {
    Bytes image = blankImage();
    // Entries 0 and 2 are taken and entry 1 is left free between them.
    putText(image, kRepeaterList, "N0CALL B");
    putText(image, kRepeaterList + 16, "N0CALL C");
    const auto radioModel = makeModel("Icom IC-91A/D", kHeader, image);
    Radio& radio = *radioModel;
    ASSERT_TRUE(importInto(radio,
                           "CH No,Frequency,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign\n"
                           "800,145,K1ABC,W1AW  B,CQCQCQ\n"
                           "801,145,CQCQCQ,W1AW  B,N0CALL C\n"
                           "900,145,,,\n"));
    EXPECT_EQ(textAt(radio, kYourList, 16), "K1ABC           ");
    // The new repeater call takes the free entry 1 and is not added again by the next row. The
    // call already in entry 2 is found there, so entry 3 stays blank.
    EXPECT_EQ(textAt(radio, kRepeaterList, 32), "N0CALL BW1AW  B N0CALL C        ");
    // CQCQCQ is stored in the record but listed nowhere.
    EXPECT_EQ(textAt(radio, upper(800) + 37, 8), "CQCQCQ  ");
    EXPECT_EQ(textAt(radio, kYourList, 480).find("CQCQCQ"), std::string::npos);
    EXPECT_EQ(textAt(radio, kRepeaterList, 480).find("CQCQCQ"), std::string::npos);
}

TEST(Ic9xFamily, AFullListKeepsItsEntries) {
    Bytes image = blankImage();
    // 480 characters occupy all 60 entries, none equal to the call being imported.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(kYourList), 480, 'X');
    const auto radioModel = makeModel("Icom IC-91A/D", kHeader, image);
    Radio& radio = *radioModel;
    std::string err;
    ASSERT_TRUE(importInto(radio, "CH No,Frequency,Your Call Sign\n800,145,K1ABC\n", &err));
    // A full list is no error: the line loads without a message and the record still gets the
    // call.
    EXPECT_EQ(err, "--- Lines loaded: 1 ---\n");
    EXPECT_EQ(textAt(radio, kYourList, 480), std::string(480, 'X'));
    EXPECT_EQ(textAt(radio, upper(800) + 21, 8), "K1ABC   ");
}

TEST(Ic9xFamily, MarkingFillsRecordAndBankAndSetsFlags) {
    struct Case {
        uint32_t ch;
        std::size_t record, size, bank, empty, skip, bitIndex;
    };
    // The last channel of each region, where a wrong record size or table base would miss its
    // target. Bank and bit index count from the region's start, so 1199 uses 399.
    const Case cases[] = {
        {799, kLower799, 20, kLowerBanks + 2 * 799, kLowerEmpty, kLowerSkip, 799},
        {1199, upper(1199), 45, kUpperBanks + 2 * 399, kUpperEmpty, kUpperSkip, 399},
    };
    for (const Case& c : cases) {
        for (bool used : {false, true}) {
            Bytes image = blankImage();
            // The pattern differs from both fills expected below, so any byte that marking fails
            // to write stands out.
            std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(c.record), c.size, 0x5A);
            const auto radioModel = makeModel("Icom IC-91A/D", kHeader, image);
            Radio& radio = *radioModel;
            // A skip set beforehand proves that marking clears it, whether the channel becomes
            // used or unused.
            radio.setValue(Field::skip, c.ch, 2);
            radio.setValue(Field::channel, c.ch, used ? 1 : 0);
            radio.setChannelUsed(c.ch, used);
            // Used records are cleared to 0x00 and unused ones filled with 0xFF. In both, bytes
            // 12-19 become spaces, which for the lower region is the end of the 20-byte record.
            Bytes expected(c.size, used ? 0x00 : 0xFF);
            std::fill_n(expected.begin() + 12, 8, ' ');
            // Byte 9 gets this value whether the channel is used or not.
            expected[9] = 0xE4;
            EXPECT_EQ(bytesAt(radio, c.record, c.size), expected) << c.ch << used;
            // A new channel is in no bank (26), at bank channel 0.
            EXPECT_EQ(bytesAt(radio, c.bank, 2), (used ? Bytes{0x1A, 0x00} : Bytes(2, 0xFF)));
            EXPECT_EQ(bit(radio, c.empty, static_cast<uint32_t>(c.bitIndex)), !used);
            EXPECT_EQ(radio.value(Field::skip, c.ch), 0u);
            EXPECT_EQ(radio.isChannelUsed(c.ch), used);
        }
    }
}

TEST(Ic9xFamily, ChannelRangeEndsAt1199) {
    const auto radioModel = makeModel("Icom IC-91A/D", kHeader, blankImage());
    Radio& radio = *radioModel;
    std::string err;
    ASSERT_TRUE(importInto(radio, "CH No,Frequency\n1199,145\n1200,145\n", &err));
    EXPECT_EQ(err,
              "*** Channel 1200: Invalid number; line skipped ***\n"
              "  Line 3, cell '1200': a channel number from 0 to 1199\n"
              "--- Lines loaded: 1 ---\n");
    EXPECT_EQ(bytesAt(radio, upper(1199), 3), (Bytes{0x00, 0x71, 0x48}));
    // Channel 1199 is bit 399: byte 49, bit 7. The accepted row clears it and leaves the other
    // seven channels of that byte empty.
    EXPECT_EQ(radio.image()[kUpperEmpty + 49], 0x7F);
}

TEST(Ic9xFamily, BankGroupsAndValuesWithoutNames) {
    Bytes image = imageAtTheBoundary();
    // Keeps the TSQL tone's low bits at 1 in the high nibble and changes only the mode.
    image[kLower799 + 6] = 0x15;          // mode 5 has no name
    // Duplex and polarity become 0 as well, so the row below shows OFF after the frequency. Unlike
    // mode 5 and step 14, tone mode 11 has a name.
    image[kLower799 + 11] = (11 << 4);    // tone mode 11
    image[kLower799 + 8] = (14 << 4);     // step 14 has no value
    // 0xFD & 0x1F = 29, above the letters A to Z, so it is exported as a space, like 26.
    image[kLowerBanks + 2 * 799] = 0xFD;  // bank group 29 in bits 4-0
    const auto radioModel = makeModel("Icom IC-91A/D", kHeader, image);
    Radio& radio = *radioModel;
    std::string err;
    const std::string csv = exportOf(radio, &err);
    EXPECT_NE(csv.find("\n799,145.006250,OFF,0.000000,14,5,\"LOW 799 \",Skip,TONE(T)/TSQL(R),"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",\"        \", ,12\n"), std::string::npos) << csv;
    EXPECT_NE(err.find("field 'Mode': Unknown field value '5'"), std::string::npos) << err;
    EXPECT_NE(err.find("field 'TS': Unknown field value '14'"), std::string::npos) << err;

    // An empty group cell stores 26 for no bank, and a lower-case z is taken as Z, 25.
    ASSERT_TRUE(
        importInto(radio, "CH No,Frequency,Bank Group,Bank Channel\n10,145,,99\n11,145,z,0\n"));
    // Channels 10 and 11 lie side by side, at 2 * 10 = 20 bytes into the table.
    EXPECT_EQ(bytesAt(radio, kLowerBanks + 20, 4), (Bytes{26, 99, 25, 0}));
}

TEST(Ic9xFamily, ImageSurvivesExportImportExport) {
    // The same offsets are used for both sizes, since the two models share the map and differ here
    // only in length and header.
    for (std::size_t size : {std::size_t{44944}, std::size_t{47600}}) {
        Bytes image = imageAtTheBoundary();
        image.resize(size, 0x00);
        // The bytes from the end of the repeater list onwards belong to no field tested here; the
        // fill lets the last check show that they pass through unchanged.
        std::fill(image.begin() + 42988, image.end(), 0x3C);  // beyond the shared map
        // An upper channel whose call signs are zero bytes, as a marked channel has them.
        put(image, upper(1199), {0x00, 0x71, 0x48});
        putText(image, upper(1199) + 12, "ZEROCALL");
        // Put in use by hand, so the record keeps its zero bytes instead of getting the values
        // that marking writes.
        image[kUpperEmpty + 49] &= 0x7F;
        TempDir dir;
        const std::string header = size == 44944 ? kHeader : "30660000\n";
        writeFile(dir / "ic9x.icf", hexClone(header, image));
        const RoundTrip trip = roundTrip(dir / "ic9x.icf", ImageForm::hexClone);
        ASSERT_TRUE(trip.loaded);
        EXPECT_EQ(trip.first, trip.second);
        // Channels 799, 800 and 1199 load without any note or refusal.
        EXPECT_EQ(trip.importErrors, "--- Lines loaded: 3 ---\n");
        // Call signs of zero bytes are exported as empty text, not as eight spaces, so the two
        // stored forms stay distinct in the CSV.
        EXPECT_NE(
            trip.first.find("\"ZEROCALL\",OFF,OFF,67.0Hz,67.0Hz,023,BOTH N,OFF,00,\"\",\"\",\"\""),
            std::string::npos);
        EXPECT_TRUE(std::all_of(trip.after.begin() + 42988, trip.after.end(),
                                [](unsigned char b) { return b == 0x3C; }));
    }
}

}  // namespace chanmill::test
