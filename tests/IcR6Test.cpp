#include <algorithm>
#include <cstring>

#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kImageSize = 28256;
constexpr std::size_t kFlags = 0x5F80;
constexpr std::size_t kComment = 0x6D00;
const std::string kHeader = "32500001\r\n#Comment=\r\n#MapRev=1\r\n#EtcData=001A\r\n";
const std::string kColumns =
    "CH No,Frequency,Dup,Offset,TS,Mode,Name,SKIP,TONE,TSQL Frequency,DTCS Code,DTCS Polarity,"
    "ATT,AF Filter,VSC,Canceller,Canceller Freq,Bank Group,Bank Channel";

// The factory's fill of an unused channel: a record that decodes to nonsense
// (847.24 MHz, duplex 3, tone mode 7) behind the hidden flag.
const Bytes kUnusedRecord = {0xE8, 0x95, 0x02, 0xCF, 0x3F, 0xFF, 0x7C, 0xFF,
                             0xFF, 0x72, 0x00, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF};
const Bytes kFreshRecord = {0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0x72, 0, 0, 0, 0, 0, 0};

std::size_t rec(uint32_t ch) { return 16 * ch; }
std::size_t flag(uint32_t ch) { return kFlags + 2 * ch; }

// A factory memory without its two channels: every channel unused, a blank
// comment, the footer.
Bytes blankImage() {
    Bytes image(kImageSize, 0xFF);
    for (uint32_t ch = 0; ch < 1300; ++ch) {
        std::copy(kUnusedRecord.begin(), kUnusedRecord.end(), image.begin() + rec(ch));
        image[flag(ch) + 1] = 0;
    }
    std::fill_n(image.begin() + kComment, 16, ' ');
    std::memcpy(image.data() + 0x6E50, "IcomCloneFormat3", 16);
    return image;
}

void put(Bytes& image, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::unique_ptr<Radio> load(const Bytes& image) {
    return loadBytes(hexClone(kHeader, image), ImageForm::hexClone);
}

Bytes bytesAt(const Radio& radio, std::size_t offset, std::size_t length) {
    const auto start = radio.image().begin() + static_cast<std::ptrdiff_t>(offset);
    return Bytes(start, start + static_cast<std::ptrdiff_t>(length));
}

// The export row of `ch` after its number; empty when it is not exported.
std::string rowOf(Radio& radio, uint32_t ch, std::string* err = nullptr) {
    const std::string csv = exportOf(radio, err);
    const std::string start = "\n" + std::to_string(ch) + ",";
    const auto at = csv.find(start);
    if (at == std::string::npos) return "";
    const auto from = at + start.size();
    return csv.substr(from, csv.find('\n', from) - from);
}

// A blank image after importing `csv` (header line and rows).
std::unique_ptr<Radio> imported(const std::string& csv, std::string* err = nullptr) {
    auto radio = load(blankImage());
    EXPECT_TRUE(radio);
    if (radio) {
        EXPECT_TRUE(importInto(*radio, csv, err));
    }
    return radio;
}

}  // namespace

TEST(IcR6Recognition, LoadsAsTheIcR6WithItsComment) {
    Bytes image = blankImage();
    std::memcpy(image.data() + kComment, "SCANNER         ", 16);
    std::string err;
    auto radio = loadBytes(hexClone(kHeader, image), ImageForm::hexClone, &err);
    ASSERT_TRUE(radio);
    EXPECT_EQ(err, "=== Icom IC-R6 ('SCANNER') found ===\n");
    EXPECT_EQ(exportOf(*radio), kColumns + "\n");  // hidden records are never channels
}

// The records of the fact sheet, each with its flags, and the row they export.
TEST(IcR6Decoding, RecordsExportFieldForField) {
    const struct {
        const char* what;
        Bytes record;
        Bytes flags;
        const char* row;
    } cases[] = {
        {"global factory channel 0",
         {0x48, 0x71, 0x00, 0x08, 0x00, 0x78, 0x00, 0x08, 0x00, 0x72, 0, 0, 0, 0, 0, 0},
         {0x1F, 0x00},
         "145.000000,OFF,0.600000,25kHz,FM,\"      \",OFF,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,OFF,"
         "2280, ,"},
        {"global factory channel 1",
         {0xF0, 0x4F, 0x01, 0x08, 0x00, 0xF0, 0x05, 0x08, 0x00, 0x72, 0, 0, 0, 0, 0, 0},
         {0x1F, 0x00},
         "430.000000,OFF,7.600000,25kHz,FM,\"      \",OFF,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,OFF,"
         "2280, ,"},
        {"USA factory channel 0",
         {0x12, 0x72, 0x00, 0x05, 0x00, 0x78, 0x00, 0x08, 0x00, 0x72, 0, 0, 0, 0, 0, 0},
         {0x1F, 0x00},
         "146.010000,OFF,0.600000,12.5kHz,FM,\"      \",OFF,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,"
         "OFF,2280, ,"},
        {"USA factory channel 1",
         {0xC0, 0x57, 0x01, 0x05, 0x00, 0xE8, 0x03, 0x08, 0x00, 0x72, 0, 0, 0, 0, 0, 0},
         {0x1F, 0x00},
         "440.000000,OFF,5.000000,12.5kHz,FM,\"      \",OFF,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,"
         "OFF,2280, ,"},
        {"Japan factory channel 0: mode and step Auto",
         {0x48, 0x71, 0x00, 0x3E, 0x00, 0x00, 0x00, 0x08, 0x00, 0x72, 0, 0, 0, 0, 0, 0},
         {0x1F, 0x00},
         "145.000000,OFF,0.000000,Auto,Auto,\"      \",OFF,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,OFF,"
         "2280, ,"},
        {"NEPAL: AM, bank B",
         {0xE9, 0x03, 0x00, 0x20, 0x00, 0x00, 0x00, 0x08, 0x00, 0x72, 0x00, 0x0B, 0xA5, 0xC2, 0x1B,
          0x00},
         {0x01, 0x00},
         "5.005000,OFF,0.000000,5kHz,AM,\"NEPAL \",OFF,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,OFF,"
         "2280,B,00"},
        {"ISRAEL: 9 kHz units",
         {0xC7, 0x06, 0xF0, 0x20, 0x00, 0x00, 0x00, 0x08, 0x00, 0x72, 0x00, 0x0A, 0x73, 0xCA, 0x19,
          0x6C},
         {0x01, 0x00},
         "15.615000,OFF,0.000000,5kHz,AM,\"ISRAEL\",OFF,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,OFF,"
         "2280,B,00"},
        {"DUP-: count bits 17-16, DTCS-R, reverse polarity",
         {0x0A, 0x8B, 0x02, 0x05, 0x14, 0x60, 0x09, 0x02, 0x84, 0x72, 0x00, 0x09, 0x35, 0xC0, 0xD0,
          0x00},
         {0x01, 0x00},
         "833.330000,DUP-,12.000000,12.5kHz,FM,\"DUP-  \",OFF,DTCS-R,71.9Hz,032,Reverse,OFF,OFF,"
         "OFF,OFF,2280,B,00"},
        {"TEST12: switches on, programmed skip, bank U 43",
         {0x28, 0x23, 0x00, 0xC8, 0x24, 0x20, 0x03, 0x2C, 0xBA, 0x72, 0x04, 0x0D, 0x25, 0xCF, 0x44,
          0x52},
         {0x73, 0x2B},
         "45.000000,DUP+,4.000000,25kHz,FM,\"TEST12\",PSkip,DTCS-R,225.7Hz,346,Reverse,ON,ON,ON,"
         "OFF,2280,U,43"},
        {"CHIRP image channel 38: WFM, 50 kHz step",
         {0xF8, 0x2A, 0xF0, 0x1A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x72, 0, 0, 0, 0, 0, 0},
         {0x1F, 0x00},
         "99.000000,OFF,0.000000,50kHz,WFM,\"      \",OFF,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,OFF,"
         "2280, ,"},
        {"8.333 kHz count 14161, canceller TRAIN1 at 300 Hz, skip",
         {0x51, 0x37, 0xA0, 0x20, 0x00, 0x00, 0x00, 0x08, 0x00, 0x0F, 0x01, 0, 0, 0, 0, 0},
         {0x3F, 0x00},
         "118.008333,OFF,0.000000,5kHz,AM,\"      \",Skip,OFF,88.5Hz,023,Normal,OFF,OFF,OFF,"
         "TRAIN1,300, ,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = blankImage();
        put(image, rec(7), c.record);
        put(image, flag(7), c.flags);
        auto radio = load(image);
        ASSERT_TRUE(radio);
        std::string err;
        EXPECT_EQ(rowOf(*radio, 7, &err), c.row);
        EXPECT_EQ(err, "");
    }
}

// Where the fact sheet gives the stored bytes of a frequency and offset, the
// import stores exactly those: the radio's unit choice (9 kHz first outside
// the air band, a unit both values share, 8.333 kHz in the air band).
TEST(IcR6Encoding, FrequencyAndOffsetTakeTheRadiosUnits) {
    const struct {
        const char* frequency;
        const char* offset;
        Bytes countAndUnits;  // record bytes 0-2
        Bytes offsetCount;    // record bytes 5-6
    } cases[] = {
        {"45", "0", {0x88, 0x13, 0xF0}, {0x00, 0x00}},
        {"45", "4", {0x28, 0x23, 0x00}, {0x20, 0x03}},
        {"145.95625", "0.6", {0x39, 0x5B, 0x50}, {0x60, 0x00}},
        {"118.008333", "0", {0x51, 0x37, 0xA0}, {0x00, 0x00}},
        {"118.008333", "0.6", {0x51, 0x37, 0xA0}, {0x48, 0x00}},  // 72 x 8.333 kHz
        {"118.008333", "0.005", {0x51, 0x37, 0x20}, {0x01, 0x00}},
        {"99.99", "0", {0x66, 0x2B, 0xF0}, {0x00, 0x00}},
        {"99.95", "0", {0x16, 0x4E, 0x00}, {0x00, 0x00}},
        {"99.000000", "0", {0xF8, 0x2A, 0xF0}, {0x00, 0x00}},
        {"15.615", "0", {0xC7, 0x06, 0xF0}, {0x00, 0x00}},
        {"5.005", "0", {0xE9, 0x03, 0x00}, {0x00, 0x00}},
        {"833.33", "12", {0x0A, 0x8B, 0x02}, {0x60, 0x09}},
        {"145", "0.6", {0x48, 0x71, 0x00}, {0x78, 0x00}},
        {"430", "7.6", {0xF0, 0x4F, 0x01}, {0xF0, 0x05}},
        {"1309.995", "159.995", {0x6F, 0xFF, 0x03}, {0xFF, 0x7C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frequency) + " MHz, offset " + c.offset);
        // Either column first: the units depend on both values.
        for (const char* header : {"CH No,Frequency,Offset\n", "CH No,Offset,Frequency\n"}) {
            const bool frequencyFirst = header[6] == 'F';
            const std::string row = std::string("3,") + (frequencyFirst ? c.frequency : c.offset) +
                                    "," + (frequencyFirst ? c.offset : c.frequency) + "\n";
            std::string err;
            auto radio = imported(header + row, &err);
            EXPECT_EQ(err, "--- Lines loaded: 1 ---\n");
            EXPECT_EQ(bytesAt(*radio, rec(3), 3), c.countAndUnits);
            EXPECT_EQ(bytesAt(*radio, rec(3) + 5, 2), c.offsetCount);
        }
    }
}

TEST(IcR6Encoding, ValuesNoUnitHoldsAreRefused) {
    const struct {
        const char* column;
        const char* value;
    } cases[] = {
        {"Frequency", "145.001"},     // on no grid
        {"Frequency", "150.008333"},  // 8.333 kHz only in the air band
        {"Frequency", "118.016667"},  // the 8.333 kHz count reads 118.016666
        {"Frequency", "2400"},        // beyond the 18-bit count of every unit
        {"Offset", "160"},            // above the largest offset
        {"Offset", "0.0061"},         // on no grid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        Bytes image = blankImage();
        put(image, rec(3), kFreshRecord);
        put(image, flag(3), {0x1F, 0x00});
        auto radio = load(image);
        ASSERT_TRUE(radio);
        std::string err;
        ASSERT_TRUE(
            importInto(*radio, std::string("CH No,") + c.column + "\n3," + c.value + "\n", &err));
        EXPECT_NE(err.find(std::string("field '") + c.column + "': Invalid field contents"),
                  std::string::npos)
            << err;
        EXPECT_EQ(Bytes(radio->image().begin(), radio->image().end()), image);
    }
}

// Outside the receiver's range a storable frequency is stored and reported.
TEST(IcR6Encoding, FrequenciesOutsideTheReceiveRangeAreStoredAndReported) {
    for (const char* frequency : {"0.095", "1310"}) {
        std::string err;
        auto radio = imported(std::string("CH No,Frequency\n3,") + frequency + "\n", &err);
        EXPECT_NE(err.find("is outside the radio's receive ranges (0.1-1309.995 MHz); stored"),
                  std::string::npos)
            << err;
        EXPECT_TRUE(radio->isChannelUsed(3)) << frequency;
    }
}

// The rule reproduces every stored record of the real files: setting each
// used channel's own frequency and offset again changes no byte.
TEST(IcR6Encoding, RealRecordsKeepTheirUnitsWhenStoredAgain) {
    REQUIRE_SHARED(icr6, "icr6");
    std::size_t records = 0;
    for (const auto& entry : std::filesystem::directory_iterator(icr6)) {
        if (entry.path().extension() != ".icf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        auto radio = loadBytes(readFile(entry.path()), ImageForm::hexClone);
        ASSERT_TRUE(radio);
        const Bytes before(radio->image().begin(), radio->image().end());
        for (uint32_t ch = 0; ch < radio->channelCount(); ++ch) {
            if (!radio->isChannelUsed(ch)) continue;
            EXPECT_TRUE(radio->setValue(Field::frequency, ch, radio->value(Field::frequency, ch)));
            EXPECT_TRUE(radio->setValue(Field::offset, ch, radio->value(Field::offset, ch)));
            EXPECT_EQ(bytesAt(*radio, rec(ch), 16),
                      Bytes(before.begin() + rec(ch), before.begin() + rec(ch) + 16))
                << "channel " << ch;
            ++records;
        }
    }
    EXPECT_EQ(records, 55u);
}

// Marking a channel used gives it the factory's used record and flags;
// erasing it sets the factory's unused flags and leaves the record, which
// the radio does not read while the channel is hidden.
TEST(IcR6Channels, MarkingAndErasingFollowTheFactoryPatterns) {
    auto radio = imported("CH No,Name\n9,\"AIR\"\n");
    Bytes expected = kFreshRecord;
    expected[11] = 0x08;  // "AIR   ": codes 33 41 50 0 0 0
    expected[12] = 0x69;
    expected[13] = 0xC8;
    EXPECT_EQ(bytesAt(*radio, rec(9), 16), expected);
    EXPECT_EQ(bytesAt(*radio, flag(9), 2), (Bytes{0x1F, 0x00}));

    ASSERT_TRUE(importInto(*radio, "CH No\n9\n"));
    EXPECT_EQ(bytesAt(*radio, flag(9), 2), (Bytes{0xFF, 0x00}));
    EXPECT_EQ(bytesAt(*radio, rec(9), 16), expected);
    EXPECT_EQ(rowOf(*radio, 9), "");
}

TEST(IcR6Fields, ColumnTextsAcceptedAndRefused) {
    const struct {
        const char* column;
        const char* value;
        bool accepted;
        std::size_t offset;  // a byte that shows the stored value...
        uint8_t byte;        // ...and its value
    } cases[] = {
        {"Name", "HAM(1)", true, rec(5) + 11, 0x0A},
        {"Name", "A:=+-.", true, rec(5) + 15, 0x4E},
        {"Name", "home", false, 0, 0},                     // no lower case
        {"Name", "A!B", false, 0, 0},                      // '!' has no code
        {"Name", "TOOLONGNAME", true, rec(5) + 15, 0xEE},  // cut to TOOLON
        {"Dup", "DUP+", true, rec(5) + 4, 0x20},
        {"Dup", "RPS", false, 0, 0},
        {"TS", "8.33kHz", true, rec(5) + 3, 0x02},
        {"TS", "auto", true, rec(5) + 3, 0x0E},
        {"TS", "7kHz", false, 0, 0},
        {"Mode", "Auto", true, rec(5) + 3, 0x30},
        {"SKIP", "Skip", true, flag(5), 0x3F},
        {"SKIP", "PSkip", true, flag(5), 0x7F},
        {"TONE", "TSQL-R", true, rec(5) + 4, 0x02},
        {"TONE", "TONE", false, 0, 0},  // a receiver has no encoder
        {"DTCS Polarity", "Reverse", true, rec(5) + 8, 0x80},
        {"DTCS Polarity", "BOTH N", false, 0, 0},
        {"ATT", "ON", true, rec(5) + 3, 0x40},
        {"AF Filter", "on", true, rec(5) + 3, 0x80},
        {"VSC", "ON", true, rec(5) + 10, 0x04},
        {"Canceller", "MSK", true, rec(5) + 10, 0x03},
        {"Canceller Freq", "3000", true, rec(5) + 9, 0x96},
        {"Canceller Freq", "290", false, 0, 0},
        {"Canceller Freq", "2285", false, 0, 0},
        {"Bank Group", "T", true, flag(5), 0x12},
        {"Bank Group", "Y", true, flag(5), 0x15},
        {"Bank Group", "S", false, 0, 0},  // no bank S, V, X, Z
        {"Bank Group", "Z", false, 0, 0},
        {"Bank Channel", "99", true, flag(5) + 1, 99},
        {"Bank Channel", "100", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.value + "'");
        std::string err;
        auto radio = imported(
            std::string("CH No,Frequency,") + c.column + "\n5,145.0,\"" + c.value + "\"\n", &err);
        EXPECT_EQ(err.find("Invalid field contents") == std::string::npos, c.accepted) << err;
        if (c.accepted) {
            EXPECT_EQ(radio->image()[c.offset], c.byte);
        } else {
            EXPECT_FALSE(radio->isChannelUsed(5));
        }
    }
}

// Stored values that have no text are exported as their number and reported;
// their cells import back without changing a byte.
TEST(IcR6Fields, StoredValuesWithoutTextAreReported) {
    Bytes image = blankImage();
    // duplex 3, tone mode 5, step 15, canceller frequency 0, a name code
    // without character, bank code 25 at position 120
    put(image, rec(2), {0x48, 0x71, 0x00, 0x0F, 0x35, 0, 0, 0x08, 0, 0, 0, 0x00, 0x40, 0, 0, 0});
    put(image, flag(2), {0x19, 120});
    auto radio = load(image);
    ASSERT_TRUE(radio);
    std::string err;
    const std::string csv = exportOf(*radio, &err);
    EXPECT_EQ(rowOf(*radio, 2),
              "145.000000,3,0.000000,15,FM,\"!     \",OFF,5,88.5Hz,023,Normal,"
              "OFF,OFF,OFF,OFF,0,25,120");
    for (const char* column :
         {"Dup", "TS", "Name", "TONE", "Canceller Freq", "Bank Group", "Bank Channel"}) {
        EXPECT_NE(err.find(std::string("Channel 2, field '") + column + "': Unknown field value"),
                  std::string::npos)
            << column;
    }
    ASSERT_TRUE(importInto(*radio, csv));
    EXPECT_EQ(Bytes(radio->image().begin(), radio->image().end()), image);
}

// A bank position belongs to one channel: a line that gives a channel a
// position another used channel holds is undone, whichever column moves it.
TEST(IcR6Banks, APositionHeldByAnotherChannelIsRefused) {
    Bytes image = blankImage();
    for (uint32_t ch : {1u, 2u, 3u, 4u}) put(image, rec(ch), kFreshRecord);
    put(image, flag(1), {0x00, 3});  // A03
    put(image, flag(2), {0x01, 3});  // B03
    put(image, flag(3), {0x02, 7});  // C07, and channel 4 too: an image
    put(image, flag(4), {0x02, 7});  // that arrives so still imports
    const struct {
        const char* csv;
        const char* diagnostic;  // empty: the line applies
    } cases[] = {
        {"CH No,Bank Group\n2,A\n",
         "*** Channel 2: bank position A03 is held by channel 1; "
         "line skipped ***"},
        {"CH No,Bank Channel\n2,3\n", ""},
        {"CH No,Bank Group,Bank Channel\n2,A,04\n", ""},
        {"CH No,Bank Channel,Bank Group\n2,04,A\n", ""},
        {"CH No,Frequency,Bank Group,Bank Channel\n9,145.0,B,03\n",
         "*** Channel 9: bank position B03 is held by channel 2; line skipped ***"},
        {"CH No,Name,SKIP\n4,\"DUP\",Skip\n", ""},
        {"CH No,Bank Channel\n1,07\n", ""},  // A07: not in bank C
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        auto radio = load(image);
        ASSERT_TRUE(radio);
        std::string err;
        ASSERT_TRUE(importInto(*radio, c.csv, &err));
        if (*c.diagnostic == '\0') {
            EXPECT_NE(err.find("--- Lines loaded: 1 ---"), std::string::npos) << err;
            EXPECT_EQ(err.find("***"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find(c.diagnostic), std::string::npos) << err;
            EXPECT_EQ(Bytes(radio->image().begin(), radio->image().end()), image);
        }
    }
}

TEST(IcR6Comment, StoredInSixteenBytesAndInTheHeaderLine) {
    auto radio = load(blankImage());
    ASSERT_TRUE(radio);
    const std::string written =
        writtenImage(*radio, ImageForm::hexClone, std::string_view("Airshow 2024 scanner"));
    EXPECT_TRUE(written.starts_with("32500001\r\n#Comment=Airshow 2024 sca\r\n#MapRev=1\r\n"))
        << written.substr(0, 60);
    EXPECT_EQ(bytesAt(*radio, kComment, 16), Bytes(std::string_view("Airshow 2024 sca").begin(),
                                                   std::string_view("Airshow 2024 sca").end()));
    // Written in the short form with the header's line ends, 1766 data lines.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4 + 1766);
    EXPECT_TRUE(
        written.ends_with("6E5010" + std::string("49636F6D436C6F6E65466F726D617433") + "\r\n"));
}

}  // namespace chanmill::test
