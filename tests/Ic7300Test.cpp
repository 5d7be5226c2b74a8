/*
 * Tests the IC-7300 image: its checksum, its 99 channel records, and the flag and scan tables kept
 * outside those records. The checksum tests alter bytes or run the program on files, while the
 * others import CSV text into a blank image and inspect the resulting bytes. A newly used channel
 * starts as a copy of a template record, so the blank image fills that template with recognizable
 * bytes that reveal which bits an import changed. CSV and record helpers count channels from 1,
 * whereas the Radio calls count from 0.
 */
#include <memory>

#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

constexpr std::size_t kLength = 8224;
// 99 records of 32 bytes end at 1042 + 3168 = 4210, where the template begins.
constexpr std::size_t kRecords = 1042;
constexpr std::size_t kTemplate = 4210;
// One bit per channel, set when it is empty; 99 channels need 13 bytes, so the scan codes follow
// at 4289.
constexpr std::size_t kEmptyFlags = 4276;
// Two bits per channel, four channels to a byte, lowest pair first.
constexpr std::size_t kScanCodes = 4289;
constexpr std::size_t kSum = 8220;

using Image = std::vector<unsigned char>;

// Stores the word that balances bytes 18 to 8219 to zero.
void balance(Image& image) {
    unsigned sum = 0;
    for (std::size_t i = 18; i < kSum; ++i) sum += image[i];
    // The last modulo turns 0x10000 into 0 when the sum is already a multiple of 0x10000. A sum of
    // 0x12345 leaves 0x2345 and gives 0xDCBB; the word is stored low byte first.
    const unsigned word = (0x10000 - sum % 0x10000) % 0x10000;
    image[kSum] = static_cast<unsigned char>(word);
    image[kSum + 1] = static_cast<unsigned char>(word >> 8);
}

// A consistent image with every channel unused and a template record whose
// bytes show where a field lies: split byte 0x85, receive settings
// 0x00 0xF3 (data bits 3), transmit frequency 7,000,000 Hz.
Image blankImage() {
    Image image(kLength, 0);
    // The image is not recognized when byte 16 is altered, and both bytes lie outside the sum that
    // starts at 18.
    image[16] = image[17] = 0x20;
    for (std::size_t i = 0; i < 13; ++i) image[kEmptyFlags + i] = 0xFF;
    const unsigned char templ[32] = {0x11, 0x22, 0x85, 0x33, 0x44, 0x55, 0,    0,    0,    0,  0x00,
                                     0xF3, 0,    0,    0xC0, 0xCF, 0x6A, 0x00, 0x00, 0xF3, 0,  0,
                                     'T',  'E',  'M',  'P',  'L',  'A',  'T',  'E',  '!',  '!'};
    std::copy(std::begin(templ), std::end(templ), image.begin() + kTemplate);
    // Has to come last, since the flags and the template lie within the summed bytes.
    balance(image);
    return image;
}

std::string asBytes(const Image& image) { return {image.begin(), image.end()}; }

// Gives null both when nothing is recognized and when the bytes load as some other model.
std::unique_ptr<Radio> load(const Image& image, std::string* err = nullptr) {
    auto radio = loadBytes(asBytes(image), ImageForm::binary, err);
    CommentBuffer comment{};
    if (radio == nullptr || std::string_view(radio->getModelName(comment)) != "Icom IC-7300")
        return nullptr;
    return radio;
}

// The image after importing `csv` (which must succeed).
std::unique_ptr<Radio> imported(const std::string& csv, std::string* err = nullptr) {
    auto radio = load(blankImage());
    // ASSERT macros return from a void function and cannot be used here, so callers check the
    // pointer themselves.
    EXPECT_TRUE(radio);
    if (radio) {
        EXPECT_TRUE(importInto(*radio, csv, err));
    }
    return radio;
}

// `number` is the CSV channel number and must be at least 1; 0 would wrap around in the unsigned
// subtraction.
uint8_t recordByte(const Radio& radio, uint32_t number, std::size_t offset) {
    return radio.image()[kRecords + 32 * (number - 1) + offset];
}

constexpr const char* kNoMatch = "*** File does not match any known radio ***\n";

}  // namespace

TEST(Ic7300CheckSum, OnlyTheCoveredBytesMustBalance) {
    ASSERT_TRUE(load(blankImage()));
    struct Case {
        std::size_t offset;
        bool loads;
    };
    // Bytes 0-15 and 8222-8223 are not covered. Flipping the lowest bit shifts the sum or the
    // stored word by one, so each covered offset breaks the balance.
    const Case cases[] = {{0, true},   {15, true},    {8222, true},  {8223, true},  {16, false},
                          {18, false}, {4000, false}, {8219, false}, {8220, false}, {8221, false}};
    for (const Case& c : cases) {
        Image image = blankImage();
        image[c.offset] ^= 0x01;
        std::string err;
        EXPECT_EQ(static_cast<bool>(load(image, &err)), c.loads) << "offset " << c.offset;
        if (!c.loads) {
            EXPECT_EQ(err, kNoMatch) << "offset " << c.offset;
        }
    }
}

TEST(Ic7300CheckSum, AnInconsistentImageIsNeitherConvertedNorWritten) {
    TempDir dir;
    Image image = blankImage();
    // Changes a record byte without balancing again, so the image no longer matches its word.
    image[kRecords] ^= 0x40;
    writeFile(dir / "bad.img", asBytes(image));

    const RunResult exported = runProgram({(dir / "bad.img").string()});
    EXPECT_EQ(exported.code, 2);
    EXPECT_EQ(exported.out, "");
    EXPECT_EQ(withoutBanner(exported.err), kNoMatch);

    // With a second path the program imports the CSV given as its input; the refusal must come
    // before that target file is created.
    const RunResult imported =
        runProgram({(dir / "bad.img").string(), (dir / "new.img").string()}, "CH No,Name\n1,x\n");
    EXPECT_EQ(imported.code, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.img"));
}

TEST(Ic7300CheckSum, WritingStoresTheBalancingWordInBinaryWhateverTheForm) {
    // All zeros sum to 0, so the stored word 0 already balances and the image loads without
    // balance().
    Image zeros(kLength, 0);
    zeros[16] = zeros[17] = 0x20;
    auto radio = load(zeros);
    ASSERT_TRUE(radio);
    std::string written = writtenImage(*radio, ImageForm::binary);
    // Checked with ASSERT because substr throws when its start lies beyond the end.
    ASSERT_EQ(written.size(), kLength);
    // The explicit length is needed, as a string built from the literal alone would stop at its
    // first zero byte.
    EXPECT_EQ(written.substr(kSum, 2), std::string("\x00\x00", 2));

    radio->setValue(Field::scan, 0, 1);  // the covered bytes now sum to 1
    written = writtenImage(*radio, ImageForm::hexClone);
    ASSERT_EQ(written.size(), kLength);
    // 0x10000 - 1 = 0xFFFF. The length of 8224 shows that raw bytes were written although the hex
    // form was requested.
    EXPECT_EQ(written.substr(kSum, 2), "\xFF\xFF");
    EXPECT_TRUE(load(Image(written.begin(), written.end())));
}

TEST(Ic7300CheckSum, AnImportedImageIsSavedAndLoadsAgain) {
    TempDir dir;
    writeFile(dir / "old.img", asBytes(blankImage()));
    const std::string csv =
        "CH No,Name,Scan,Rx Freq,Modulation,Filter,CTCSS Mode,Tone Encode,TSQL Decode,Tx Freq\n"
        "1,\"40m FT8\",0,7.074000,USB-D,1,OFF,67.0Hz,67.0Hz,0.000000\n"
        "99,\"Split\",3,14.195000,USB,3,TSQL,88.5Hz,100.0Hz,14.295000\n";
    const RunResult run =
        runProgram({(dir / "old.img").string(), (dir / "new.img").string(), "a comment"}, csv);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(withoutBanner(run.err),
              "=== Icom IC-7300 found ===\n--- Lines loaded: 2 ---\n--- Icom IC-7300 updated ---\n"
              "--- Note: this image has no place for a comment; the comment is not stored ---\n");

    const RunResult again = runProgram({(dir / "new.img").string()});
    EXPECT_EQ(again.code, 0);
    // Names come back padded to 10 characters. Channel 1 was given no split, so its transmit
    // frequency is exported as zero.
    EXPECT_EQ(
        again.out,
        "CH No,Name,Scan,Rx Freq,Modulation,Filter,CTCSS Mode,Tone Encode,TSQL Decode,Tx Freq\n"
        "1,\"40m FT8   \",0,7.074000,USB-D,1,OFF,67.0Hz,67.0Hz,0.000000\n"
        "99,\"Split     \",3,14.195000,USB,3,TSQL,88.5Hz,100.0Hz,14.295000\n");
    // Saved through a temporary file renamed over the target: nothing else is left.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 2u);
}

TEST(Ic7300Channels, NumbersRunFromOneTo99) {
    std::string err;
    // Covers both ends of the range and the numbers just outside. The accepted rows give no
    // frequency, so they take the template's 0 Hz, which brings the range notes.
    auto radio = imported("CH No,Name\n0,zero\n1,first\n99,last\n100,beyond\n", &err);
    ASSERT_TRUE(radio);
    EXPECT_EQ(err,
              "*** Channel 0: Invalid number; line skipped ***\n"
              "  Line 2, cell '0': a channel number from 1 to 99\n"
              "--- Line 3, channel 1: 0.000000 MHz is outside the radio's receive ranges "
              "(0.03-74.8 MHz); stored ---\n"
              "--- Line 4, channel 99: 0.000000 MHz is outside the radio's receive ranges "
              "(0.03-74.8 MHz); stored ---\n"
              "*** Channel 100: Invalid number; line skipped ***\n"
              "  Line 5, cell '100': a channel number from 1 to 99\n"
              "--- Lines loaded: 2 ---\n"
              "--- Channels outside the radio's receive ranges: 2 ---\n");
    EXPECT_EQ(
        exportOf(*radio),
        "CH No,Name,Scan,Rx Freq,Modulation,Filter,CTCSS Mode,Tone Encode,TSQL Decode,Tx Freq\n"
        "1,\"first     \",0,0.000000,USB-D,1,OFF,67.0Hz,67.0Hz,0.000000\n"
        "99,\"last      \",0,0.000000,USB-D,1,OFF,67.0Hz,67.0Hz,0.000000\n");
}

TEST(Ic7300Channels, MarkingCopiesTheTemplateAndKeepsTheScanCode) {
    const Image blank = blankImage();
    Image expected(blank.begin() + kTemplate, blank.begin() + kTemplate + 32);
    // A new channel takes the template's settings but not its name: the ten name bytes become
    // spaces.
    std::fill(expected.begin() + 22, expected.end(), ' ');

    auto radio = imported("CH No,Scan\n6,2\n");
    ASSERT_TRUE(radio);
    // Reads the image anew at each call, so the same lambda serves before and after the second
    // import.
    const auto record = [&] {
        const auto image = radio->image();
        return Image(image.begin() + kRecords + 32 * 5, image.begin() + kRecords + 32 * 6);
    };
    EXPECT_EQ(record(), expected);
    // 0xDF is 0b11011111: only bit 5 is clear.
    EXPECT_EQ(radio->image()[kEmptyFlags], 0xDF);     // channel index 5 used
    // 5 / 4 = 1 selects the byte and 5 % 4 = 1 the pair in bits 3-2, so code 2 is stored as 2 << 2
    // = 8.
    EXPECT_EQ(radio->image()[kScanCodes + 1], 0x08);  // index 5: byte 1, second pair

    // A row with nothing but its number marks the channel unused. Only the empty flag changes
    // back; the record and the scan code stay.
    ASSERT_TRUE(importInto(*radio, "CH No\n6\n"));
    EXPECT_EQ(record(), expected);
    EXPECT_EQ(radio->image()[kEmptyFlags], 0xFF);
    EXPECT_EQ(radio->value(Field::scan, 5), 2u);
}

TEST(Ic7300Fields, ModeIndexIsSplitOverBytes10And11InBothHalves) {
    struct Case {
        const char* text;
        uint8_t byte10;
        uint8_t byte11;
    };
    // Byte 11 of the template holds 0xF3: bits 7-4 are kept, the data bits rewritten.
    const Case cases[] = {{"LSB", 0x00, 0xF0},
                          {"usb-d", 0x10, 0xF1},
                          {"?3", 0x30, 0xF1},
                          {"RTTY-R", 0x50, 0xF0},
                          {"FM-D", 0x70, 0xF1}};
    for (const Case& c : cases) {
        // A new image for each case, so no bits of an earlier mode can carry over.
        auto radio = imported(std::string("CH No,Modulation\n1,") + c.text + "\n");
        ASSERT_TRUE(radio);
        // The mode uses the high nibble of byte 10; the low nibble is the filter, still 0 from the
        // template.
        EXPECT_EQ(recordByte(*radio, 1, 10), c.byte10) << c.text;
        EXPECT_EQ(recordByte(*radio, 1, 11), c.byte11) << c.text;
        EXPECT_EQ(recordByte(*radio, 1, 18), c.byte10) << c.text;
        EXPECT_EQ(recordByte(*radio, 1, 19), c.byte11) << c.text;
    }
    // An index without a name is written as a question mark and number, which must survive import
    // and export.
    auto radio = imported("CH No,Modulation\n1,?3\n");
    EXPECT_NE(exportOf(*radio).find(",?3,"), std::string::npos);
}

TEST(Ic7300Fields, SettingsBytesAreWrittenInBothHalvesAndFrequenciesSeparately) {
    auto radio = imported(
        "CH No,Filter,CTCSS Mode,Tone Encode,TSQL Decode,Rx Freq\n1,3,TSQL,88.5Hz,100.0Hz,7.1\n");
    ASSERT_TRUE(radio);
    // Bytes 10 to 13: filter nibble 2; tone mode 2 in bits 3-2 beside the template's
    // other bits of 0xF3; tone indexes 8 and 12.
    const uint8_t expected[] = {0x02, 0xFB, 8, 12};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recordByte(*radio, 1, 10 + i), expected[i]) << "byte " << 10 + i;
        EXPECT_EQ(recordByte(*radio, 1, 18 + i), expected[i]) << "byte " << 18 + i;
    }
    EXPECT_EQ(radio->value(Field::frequency, 0), 7100000u);
    // The transmit frequency of the template is untouched.
    EXPECT_EQ(recordByte(*radio, 1, 14), 0xC0);
    EXPECT_EQ(recordByte(*radio, 1, 15), 0xCF);
    EXPECT_EQ(recordByte(*radio, 1, 16), 0x6A);
}

TEST(Ic7300Fields, TxFreqZeroClearsTheSplitBitAndEmptyKeepsTheChannelsTxFreq) {
    struct Case {
        const char* text;
        uint8_t byte2;
        uint32_t stored;
        const char* exported;
    };
    // The template's byte 2 is 0x85: only bit 1 changes.
    // "0" is what the export shows for no split: the same value, so the
    // template's bytes stay as they are.
    const Case cases[] = {{"14.295", 0x87, 14295000, "14.295000"},
                          {"0", 0x85, 7000000, "0.000000"},
                          {"", 0x85, 7000000, "0.000000"}};  // not given: the template's
    for (const Case& c : cases) {
        // The name gives the row some content even when the transmit cell is empty; a row with
        // only a number would mark the channel unused.
        auto radio = imported(std::string("CH No,Name,Tx Freq\n1,x,") + c.text + "\n");
        ASSERT_TRUE(radio);
        EXPECT_EQ(recordByte(*radio, 1, 2), c.byte2) << c.text;
        uint32_t stored = 0;
        // Rebuilds the frequency from bytes 14-17, lowest byte first: 0xC0, 0xCF, 0x6A, 0x00 make
        // 7,000,000.
        for (std::size_t i = 0; i < 4; ++i)
            stored |= uint32_t{recordByte(*radio, 1, 14 + i)} << 8 * i;
        EXPECT_EQ(stored, c.stored) << c.text;
        char text[64] = {};
        // The text depends on the split bit: with it clear, the export is zero although 7,000,000
        // Hz stays stored.
        EXPECT_TRUE(radio->format(Field::txFrequency, 0, text));
        EXPECT_STREQ(text, c.exported);
    }
}

TEST(Ic7300Fields, FilterAndScanAcceptOnlyTheirRanges) {
    struct Case {
        const char* header;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"Filter", "1", true},  {"Filter", "3", true},   {"Filter", "0", false},
        {"Filter", "4", false}, {"Filter", "2a", false}, {"Scan", "0", true},
        {"Scan", "3", true},    {"Scan", "", true},      {"Scan", "4", false},
        {"Scan", "1x", false},
    };
    for (const Case& c : cases) {
        std::string err;
        auto radio =
            imported(std::string("CH No,Name,") + c.header + "\n1,x," + c.text + "\n", &err);
        ASSERT_TRUE(radio);
        // The import reports success even when it refuses a line, so acceptance is judged by
        // whether the channel, unused before, is now in use.
        EXPECT_EQ(radio->isChannelUsed(0), c.accepted) << c.header << " " << c.text;
    }
    auto radio = imported("CH No,Scan\n4,3\n");
    EXPECT_EQ(radio->image()[kScanCodes], 0xC0);  // index 3: the highest pair of byte 0
}

TEST(Ic7300Fields, StoredValuesWithoutTextAreReported) {
    auto radio = imported("CH No,Name\n1,x\n");
    ASSERT_TRUE(radio);
    // 16 is the largest value the nibble can hold, stored as 15. It is exported as a number
    // without a report, while tone mode 3 is also exported but reported.
    radio->setValue(Field::filter, 0, 16);
    radio->setValue(Field::toneMode, 0, 3);
    std::string err;
    const std::string csv = exportOf(*radio, &err);
    EXPECT_NE(csv.find(",16,3,"), std::string::npos) << csv;
    EXPECT_EQ(err, "*** Channel 1, field 'CTCSS Mode': Unknown field value '3' ***\n");
}

}  // namespace chanmill::test
