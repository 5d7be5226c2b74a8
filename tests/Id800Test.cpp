/*
 * Checks a 16384-byte image whose channels are spread over several areas: 22-byte records, one
 * flag byte per channel, and two call-sign lists that the records point into by index. The tests
 * start from blankImage, set bytes or import short CSV tables, and then look at the raw bytes, at
 * single cells through rowOf and fieldOf, or at both. Many fields share a byte with a neighbour,
 * so a number of tests give the neighbour a value first and expect it to survive. A refused row
 * must leave its channel as it was, which is checked by reading the channel again after the
 * refusal.
 */
#include <cstring>

#include "radio/Codecs.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kImageSize = 16384;
const std::string kHeader = "27880200\n#Comment=\n#MapRev=1\n#EtcData=000000\n";
const std::string kColumns =
    "CH No,Frequency,Dup,Offset,TS,Power,Mode,Name,SKIP,TONE,Repeater Tone,TSQL Frequency,"
    "DTCS Code,DTCS Polarity,DV SQL,DV CSQL Code,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign,"
    "Bank Group\n";

// Where the map keeps things.
constexpr std::size_t kFlags = 11252;
// The 100 entries of 8 bytes end at 13672, exactly where the repeater list begins, so a write past
// entry 99 would land in the other list.
constexpr std::size_t kYourList = 12872;      // entry k at kYourList + 8 * k
constexpr std::size_t kRepeaterList = 13672;  // entry k at kRepeaterList + 8 * k
constexpr std::size_t kComment = 14504;

// Channel 0 starts at 32 and channel 499 at 11010. The records therefore end at 11032, before the
// flag bytes.
std::size_t rec(uint32_t ch) { return 32 + 22 * ch; }

// A cleared memory as the radio keeps it: every flag byte "empty, no bank,
// skipped", free call-sign lists, a blank comment.
Bytes blankImage() {
    Bytes image(kImageSize, 0x00);
    // The bits of 0x7A are 0x40 for a free channel, 0x30 for skip and 0x0A for no bank.
    std::fill_n(image.begin() + kFlags, 500, 0x7A);
    // Filling starts at entry 1 in both lists. Entry 0 keeps its zero bytes, because index 0
    // stands for CQCQCQ in a your call and for a blank sign in a repeater call, not for a listed
    // sign.
    std::fill_n(image.begin() + kYourList + 8, 8 * 99, ' ');
    std::fill_n(image.begin() + kRepeaterList + 8, 8 * 54, ' ');
    std::fill_n(image.begin() + kComment, 16, ' ');
    return image;
}

void put(Bytes& image, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

void putText(Bytes& image, std::size_t offset, const char* text) {
    std::memcpy(image.data() + offset, text, std::strlen(text));
}

// Returns a copy, so the result stays valid and unchanged when the radio is written to later. The
// range must lie within the image.
Bytes bytesAt(const Radio& radio, std::size_t offset, std::size_t length) {
    const auto start = radio.image().begin() + static_cast<std::ptrdiff_t>(offset);
    return Bytes(start, start + static_cast<std::ptrdiff_t>(length));
}

std::string textAt(const Radio& radio, std::size_t offset, std::size_t length) {
    const Bytes bytes = bytesAt(radio, offset, length);
    return std::string(bytes.begin(), bytes.end());
}

// The export row of `ch`, without its line end; empty when it is not exported.
std::string rowOf(Radio& radio, uint32_t ch) {
    // Searching for a line break before the number and a comma after it keeps channel 2 from
    // matching row 12 or 20. The header line supplies the break before the first row.
    const std::string csv = exportOf(radio);
    const std::string start = "\n" + std::to_string(ch) + ",";
    const auto at = csv.find(start);
    if (at == std::string::npos) return "";
    return csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
}

// The field of a row in column `index` (0 is the channel number).
std::string fieldOf(const std::string& row, int index) {
    // Splits at every comma, quoted or not, so no text up to the wanted column may contain one.
    // The index must exist in the row: past the last comma, npos + 1 wraps to 0 and the count
    // starts over. For the last column the length is far too large, and substr cuts it at the end
    // of the row.
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) start = row.find(',', start) + 1;
    return row.substr(start, row.find(',', start) - start);
}

// Tells whether every row was taken, judged by the diagnostics and not by importInto's own result.
// err is replaced, not appended to.
bool imported(Radio& radio, const std::string& csv, std::string* err = nullptr) {
    std::string diagnostics;
    importInto(radio, csv, &diagnostics);
    if (err) *err = diagnostics;
    return diagnostics.find("line skipped") == std::string::npos;
}

}  // namespace

// The real radio's memory: an unchanged CSV changes no byte, not even the
// record flag, the gateway form of a your call or a free list entry.
TEST(Id800RealImage, ExportImportExportKeepsTheCsv) {
    REQUIRE_SHARED(real, "real");
    const RoundTrip trip = roundTrip(real / "ID-800H.ICF", ImageForm::hexClone);
    ASSERT_TRUE(trip.loaded);
    EXPECT_EQ(trip.first.substr(0, kColumns.size()), kColumns);
    EXPECT_EQ(trip.first, trip.second);
    EXPECT_EQ(trip.headerBefore, trip.headerAfter);
    EXPECT_EQ(trip.importErrors, "--- Lines loaded: 205 ---\n");
    // Equal CSV tables could hide changed bytes that no column shows, so the images are compared
    // as well.
    EXPECT_EQ(differingBytes(trip.before, trip.after), 0u);
}

TEST(Id800, IsRecognisedAndStoresItsComment) {
    std::string err;
    auto radio = loadBytes(hexClone(kHeader, blankImage()), ImageForm::hexClone, &err);
    ASSERT_TRUE(radio);
    EXPECT_EQ(err, "=== Icom ID-800H found ===\n");
    EXPECT_EQ(exportOf(*radio), kColumns);

    struct Case {
        const char* comment;
        const char* stored;
        const char* found;
    };
    for (const Case& c :
         {Case{"short", "short           ", "=== Icom ID-800H ('short') found ===\n"},
          Case{"a comment far too long", "a comment far to",
               "=== Icom ID-800H ('a comment far to') found ===\n"}}) {
        // The comment field holds 16 characters: a shorter comment is padded with blanks, which
        // the message drops again, and a longer one is cut. A blank comment, as in the load above,
        // gives a message without parentheses.
        auto again = loadBytes(writtenImage(*radio, ImageForm::hexClone, c.comment),
                               ImageForm::hexClone, &err);
        ASSERT_TRUE(again);
        EXPECT_EQ(textAt(*again, kComment, 16), c.stored);
        EXPECT_EQ(err, c.found);
    }
}

// "ABCDEF" packs as 08 62 8E 49 66: six 6-bit codes from byte 11 bit 3 on.
TEST(Id800, NamesArePackedIntoThirtySixBits) {
    // A character's code is its ASCII value less 0x20, so a blank is 0 and '_' is 63, the highest.
    // 'A' is 100001 in binary: its first four bits are the low half of byte 11 (0x08), and its
    // last two begin byte 12, where 'B' (100010) completes 0x62. Short names end in zero bits, and
    // only the first six characters are kept.
    struct Case {
        const char* name;
        Bytes packed;  // record bytes 11-15
        const char* exported;
    };
    const Case cases[] = {
        {"ABCDEF", {0x08, 0x62, 0x8E, 0x49, 0x66}, "\"ABCDEF\""},
        {"CQ", {0x08, 0xF1, 0x00, 0x00, 0x00}, "\"CQ    \""},
        {"", {0x00, 0x00, 0x00, 0x00, 0x00}, "\"      \""},
        {"ABCDEFGH", {0x08, 0x62, 0x8E, 0x49, 0x66}, "\"ABCDEF\""},
        {"A-B_9?", {0x08, 0x4D, 0x8B, 0xF6, 0x5F}, "\"A-B_9?\""},
    };
    for (const Case& c : cases) {
        Bytes image = blankImage();
        const auto radioModel = makeModel("Icom ID-800H", kHeader, image);
        Radio& radio = *radioModel;
        ASSERT_TRUE(imported(radio, "CH No,Frequency,Name\n7,145," + std::string(c.name) + "\n"))
            << c.name;
        EXPECT_EQ(bytesAt(radio, rec(7) + 11, 5), c.packed) << c.name;
        EXPECT_EQ(fieldOf(rowOf(radio, 7), 7), c.exported) << c.name;
    }
    // Six-bit codes hold no lower case and nothing beyond '_': refused, not mangled.
    for (const char* name : {"a", "A{", "\xC3\x9C"}) {
        // 'a' would need code 65, which does not fit in six bits. The whole row is refused, so the
        // channel stays free although its frequency was valid.
        const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
        Radio& radio = *radioModel;
        EXPECT_FALSE(imported(radio, "CH No,Frequency,Name\n7,145," + std::string(name) + "\n"));
        EXPECT_EQ(rowOf(radio, 7), "");
    }
    // The name leaves the top bits of byte 11 alone.
    Bytes image = blankImage();
    // All ones make the upper half of byte 11 visible: it must stay 0xF0 while the first four bits
    // of 'C' (1000) fill the lower half, giving 0xF8.
    image[rec(3) + 11] = 0xFF;
    const auto radioModel = makeModel("Icom ID-800H", kHeader, image);
    Radio& radio = *radioModel;
    radio.parse(Field::name, 3, "CQ");
    EXPECT_EQ(radio.image()[rec(3) + 11], 0xF8);
}

TEST(Id800, PowerColumn) {
    struct Case {
        const char* power;
        int code;  // byte 5 bits 7-6; -1 when the row is refused
        const char* exported;
    };
    for (const Case& c : {Case{"High", 0, "High"}, Case{"low", 1, "Low"}, Case{"MID", 2, "Mid"},
                          Case{"Medium", -1, ""}, Case{"", 0, "High"}}) {
        const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
        Radio& radio = *radioModel;
        const bool ok =
            imported(radio, "CH No,Repeater Tone,Power\n9,254.1Hz," + std::string(c.power) + "\n");
        EXPECT_EQ(ok, c.code >= 0) << c.power;
        if (c.code < 0) {
            EXPECT_EQ(rowOf(radio, 9), "");
            continue;
        }
        EXPECT_EQ(radio.image()[rec(9) + 5], (c.code << 6) | 49) << c.power;
        EXPECT_EQ(fieldOf(rowOf(radio, 9), 5), c.exported);
    }
    // Code 3 has no name: exported as its number and reported.
    const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
    Radio& radio = *radioModel;
    ASSERT_TRUE(imported(radio, "CH No\n9,145\n"));
    radio.setValue(Field::power, 9, 3);
    std::string err;
    exportOf(radio, &err);
    EXPECT_NE(err.find("field 'Power': Unknown field value '3'"), std::string::npos) << err;
}

TEST(Id800, DuplexCodes) {
    struct Case {
        const char* imported;
        uint8_t code;  // byte 6 bits 7-6
        const char* exported;
    };
    for (const Case& c : {Case{"OFF", 0, "OFF"}, Case{"dup-", 2, "DUP-"}, Case{"DUP+", 3, "DUP+"},
                          Case{"RPS", 0, "OFF"}}) {
        const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
        Radio& radio = *radioModel;
        ASSERT_TRUE(
            imported(radio, "CH No,TSQL Frequency,Dup\n4,254.1," + std::string(c.imported) + "\n"));
        EXPECT_EQ(radio.image()[rec(4) + 6], (c.code << 6) | 49) << c.imported;
        EXPECT_EQ(fieldOf(rowOf(radio, 4), 2), c.exported);
    }
    Bytes image = blankImage();
    // A zero flag byte marks the channel used, in bank A and not skipped. Without it the row would
    // not be exported and there would be no cell to compare.
    image[kFlags + 4] = 0x00;
    image[rec(4) + 6] = 0x40;  // code 1
    const auto radioModel = makeModel("Icom ID-800H", kHeader, image);
    Radio& radio = *radioModel;
    EXPECT_EQ(fieldOf(rowOf(radio, 4), 2), "OFF");
}

TEST(Id800, FrequencyUnitsSitBesideTheToneMode) {
    const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
    Radio& radio = *radioModel;
    ASSERT_TRUE(imported(radio, "CH No,Frequency,Offset,TONE\n2,145.00625,0.00625,DTCS\n"));
    // Frequency and offset are counts stored with the most significant byte first. 145.00625 MHz
    // is 23201 steps of 6.25 kHz, or 0x5AA1, and the offset is one such step.
    EXPECT_EQ(bytesAt(radio, rec(2), 5), (Bytes{0x00, 0x5A, 0xA1, 0x00, 0x01}));
    // The two top bits select 6.25 kHz steps for frequency and offset; with them clear the step is
    // 5 kHz. 0x30 is what marking a channel used puts here, and 0x03 is DTCS.
    EXPECT_EQ(radio.image()[rec(2) + 10], 0x80 | 0x40 | 0x30 | 0x03);
    EXPECT_EQ(rowOf(radio, 2).substr(0, 28), "2,145.006250,OFF,0.006250,5k");

    std::string err;
    // 145.001 MHz is a multiple of neither 5 kHz nor 6.25 kHz. In the second row the frequency is
    // valid but the offset is refused; 145 MHz would be stored as different bytes, so the
    // unchanged record shows that no part of a refused row remains.
    EXPECT_FALSE(imported(radio, "CH No,Frequency\n2,145.001\n", &err));
    EXPECT_FALSE(imported(radio, "CH No,Frequency,Offset\n2,145,400\n", &err));
    EXPECT_EQ(bytesAt(radio, rec(2), 5), (Bytes{0x00, 0x5A, 0xA1, 0x00, 0x01}));
}

TEST(Id800, YourCallIsAListIndex) {
    Bytes image = blankImage();
    putText(image, kYourList + 8, "W1AW    K1ABC   ");
    const auto radioModel = makeModel("Icom ID-800H", kHeader, image);
    Radio& radio = *radioModel;
    // CQCQCQ takes index 0 and no list entry. N0CALL is new and goes into the first free entry, 3,
    // which channel 3 then shares. K1ABC is already listed and is found at 2.
    ASSERT_TRUE(imported(radio,
                         "CH No,Your Call Sign\n"
                         "1,CQCQCQ\n"
                         "2,N0CALL\n"
                         "3,N0CALL\n"
                         "4,K1ABC\n"));
    EXPECT_EQ(radio.image()[rec(1) + 18], 0);
    EXPECT_EQ(radio.image()[rec(2) + 18], 3);
    EXPECT_EQ(radio.image()[rec(3) + 18], 3);
    EXPECT_EQ(radio.image()[rec(4) + 18], 2);
    EXPECT_EQ(textAt(radio, kYourList + 8, 32), "W1AW    K1ABC   N0CALL          ");
    EXPECT_EQ(fieldOf(rowOf(radio, 1), 16), "\"CQCQCQ  \"");
    EXPECT_EQ(fieldOf(rowOf(radio, 3), 16), "\"N0CALL  \"");
}

TEST(Id800, GatewayFormReadsTheRepeaterList) {
    Bytes image = blankImage();
    putText(image, kRepeaterList + 8 * 3, "GB7DX  B");
    putText(image, kYourList + 8 * 3, "K1ABC   ");
    image[kFlags + 6] = 0x00;
    // The flag in bit 0 of byte 17 makes index 3 point into the repeater list instead of the
    // your-call list. The sign is shown as a slash, its first six characters and its last one, so
    // "GB7DX  B" becomes "/GB7DX B".
    image[rec(6) + 17] = 0x01;  // gateway flag
    image[rec(6) + 18] = 3;
    image[kFlags + 8] = 0x00;
    image[rec(8) + 18] = 3;  // the same index without the flag
    const auto radioModel = makeModel("Icom ID-800H", kHeader, image);
    Radio& radio = *radioModel;
    EXPECT_EQ(fieldOf(rowOf(radio, 6), 16), "\"/GB7DX B\"");
    EXPECT_EQ(fieldOf(rowOf(radio, 8), 16), "\"K1ABC   \"");
}

TEST(Id800, RepeaterCallsAreListIndexes) {
    Bytes image = blankImage();
    const auto radioModel = makeModel("Icom ID-800H", kHeader, image);
    Radio& radio = *radioModel;
    ASSERT_TRUE(imported(radio,
                         "CH No,Frequency,RPT1 Call Sign,RPT2 Call Sign\n"
                         "1,145,,\n"
                         "2,145,W5ABC  B,W5ABC  G\n"
                         "3,145,W5ABC  G,\n"));
    // RPT1 is byte 19 and RPT2 byte 20, and both point into the same list. Channel 3 therefore
    // reuses index 2, which channel 2 created as its RPT2, and an empty cell gives index 0.
    EXPECT_EQ(bytesAt(radio, rec(1) + 19, 2), (Bytes{0, 0}));
    EXPECT_EQ(bytesAt(radio, rec(2) + 19, 2), (Bytes{1, 2}));
    EXPECT_EQ(bytesAt(radio, rec(3) + 19, 2), (Bytes{2, 0}));
    EXPECT_EQ(fieldOf(rowOf(radio, 1), 17), "\"        \"");
    EXPECT_EQ(fieldOf(rowOf(radio, 3), 17), "\"W5ABC  G\"");

    // A full list refuses a new sign (the row is skipped and undone); a sign
    // already listed keeps its place.
    Bytes full = blankImage();
    // Entries 1 to 54 are all taken, as RPT101 to RPT154. Each text is exactly 8 characters, so no
    // entry runs into the next.
    for (std::size_t k = 1; k <= 54; ++k) {
        putText(full, kRepeaterList + 8 * k, ("RPT" + std::to_string(100 + k) + "  ").c_str());
    }
    const auto crowdedModel = makeModel("Icom ID-800H", kHeader, full);
    Radio& crowded = *crowdedModel;
    EXPECT_FALSE(imported(crowded, "CH No,RPT1 Call Sign,RPT2 Call Sign\n5,NEW    B,RPT154\n"));
    EXPECT_EQ(rowOf(crowded, 5), "");
    ASSERT_TRUE(imported(crowded, "CH No,RPT1 Call Sign,RPT2 Call Sign\n5,RPT101,RPT154\n"));
    EXPECT_EQ(bytesAt(crowded, rec(5) + 19, 2), (Bytes{1, 54}));
}

// Bank group, used state and skip flags share the flag byte and do not disturb
// each other.
TEST(Id800, FlagByteFieldsAreIndependent) {
    const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
    Radio& radio = *radioModel;
    // Marking the channel used also resets its skip bits, so 0x7A becomes 0x0A and not 0x3A.
    radio.setChannelUsed(12, true);
    EXPECT_EQ(radio.image()[kFlags + 12], 0x0A);  // a new channel is in no bank
    radio.setValue(Field::skip, 12, 2);
    radio.setValue(Field::bankGroup, 12, 7);
    EXPECT_TRUE(radio.isChannelUsed(12));
    EXPECT_EQ(radio.value(Field::skip, 12), 2u);
    EXPECT_EQ(radio.value(Field::bankGroup, 12), 7u);
    radio.setValue(Field::bankGroup, 12, kNoBank);
    // Field::channel is the free bit itself: 1 marks the channel free and 0 marks it used. Unlike
    // setChannelUsed, setting it leaves bank and skip as they are.
    radio.setValue(Field::channel, 12, 1);
    EXPECT_EQ(radio.value(Field::skip, 12), 2u);
    EXPECT_EQ(radio.value(Field::bankGroup, 12), 10u);
    EXPECT_EQ(radio.image()[kFlags + 12], 0x7A);  // as the radio marks a free channel
    radio.setValue(Field::skip, 12, 1);
    radio.setValue(Field::channel, 12, 0);
    EXPECT_EQ(radio.value(Field::skip, 12), 1u);
    EXPECT_EQ(radio.image()[kFlags + 12], 0x1A);

    // An empty bank cell means no bank, code 10, which the export writes as K. A lower-case letter
    // is accepted and comes back in upper case.
    ASSERT_TRUE(imported(radio, "CH No,Frequency,Bank Group\n20,145,\n21,145,c\n"));
    EXPECT_EQ(fieldOf(rowOf(radio, 20), 19), "K");
    EXPECT_EQ(fieldOf(rowOf(radio, 21), 19), "C");
    EXPECT_EQ(radio.image()[kFlags + 21], 0x02);
}

TEST(Id800, MarkingWritesTheRadiosDefaults) {
    for (bool used : {true, false}) {
        Bytes image = blankImage();
        // The record starts as 0x5A and the flag byte as 0xFF, so anything that marking fails to
        // set would show up. Channel 499 is the last one, where an error in the record size or
        // count would also be noticed.
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(rec(499)), 22, 0x5A);
        image[kFlags + 499] = 0xFF;
        const auto radioModel = makeModel("Icom ID-800H", kHeader, image);
        Radio& radio = *radioModel;
        radio.setChannelUsed(499, used);
        Bytes expected(22, used ? 0x00 : 0xFF);
        // Byte 9 and the blank name are the same in both states. In a freed record the bits around
        // the name and the tone mode are ones instead of zeros.
        expected[9] = 0xE4;
        expected[10] = used ? 0x30 : 0xF3;
        expected[11] = used ? 0x00 : 0xF0;
        std::fill_n(expected.begin() + 12, 4, 0x00);  // blank name
        EXPECT_EQ(bytesAt(radio, rec(499), 22), expected) << used;
        // Marking a channel free writes 0x40, which differs from the 0x7A found in a cleared
        // memory. Both have the free bit set, and that bit decides.
        EXPECT_EQ(radio.image()[kFlags + 499], used ? 0x0A : 0x40);
        EXPECT_EQ(radio.isChannelUsed(499), used);
    }
    const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
    Radio& radio = *radioModel;
    std::string err;
    importInto(radio, "CH No,Frequency\n499,145\n500,145\n", &err);
    EXPECT_EQ(err,
              "*** Channel 500: Invalid number; line skipped ***\n"
              "  Line 3, cell '500': a channel number from 0 to 499\n"
              "--- Lines loaded: 1 ---\n");
}

TEST(Id800, ImageSurvivesExportImportExport) {
    Bytes image = blankImage();
    putText(image, kRepeaterList + 8, "GB7DX  BGB7DX  G");
    putText(image, kYourList + 8, "K1ABC   ");
    for (uint32_t ch : {0u, 250u, 499u}) {
        // 0x13 is a used channel with Skip and bank D (code 3); the other two are in bank A and
        // not skipped.
        image[kFlags + ch] = static_cast<unsigned char>(ch == 250 ? 0x13 : 0x00);
        put(image, rec(ch), {0x00, 0x71, 0x48, 0x00, 0x78, 0x88, 0xC8, 0x05, 0x20, 0xE4, 0x30,
                             0x28, 0x62, 0x8E, 0x49, 0x66, 0x07, 0x20, 0x01, 0x01, 0x02, 0x40});
    }
    // Index 1 now reads the repeater list for channel 250 only, while channels 0 and 499 read
    // entry 1 of the your-call list. The round trip has to keep the two forms apart.
    image[rec(250) + 17] = 0x21;  // your call in gateway form
    TempDir dir;
    writeFile(dir / "id800.icf", hexClone(kHeader, image));
    const RoundTrip trip = roundTrip(dir / "id800.icf", ImageForm::hexClone);
    ASSERT_TRUE(trip.loaded);
    EXPECT_EQ(trip.first, trip.second);
    EXPECT_EQ(trip.importErrors, "--- Lines loaded: 3 ---\n");
    EXPECT_NE(trip.first.find(
                  "250,145.000000,DUP+,0.600000,12.5kHz,Mid,DV,\"ABCDEF\",Skip,OFF,"
                  "88.5Hz,88.5Hz,036,BOTH N,DSQL,07,\"/GB7DX B\",\"GB7DX  B\",\"GB7DX  G\",D\n"),
              std::string::npos)
        << trip.first;
}

}  // namespace chanmill::test

namespace chanmill::test {

TEST(Id800, ABlankYourCallNeverFollowsALaterCallSign) {
    const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
    Radio& radio = *radioModel;
    radio.setChannelUsed(20, true);
    radio.setChannelUsed(21, true);
    // If an empty sign were matched to the first blank list entry, channel 20 would point at entry
    // 1. Storing W1AW there for channel 21 would then change the call of channel 20 too. Index 0
    // avoids this, which is why the empty text reads back as CQCQCQ.
    EXPECT_TRUE(radio.setCallSign(Field::yourCall, 20, ""));
    EXPECT_TRUE(radio.setCallSign(Field::yourCall, 21, "W1AW"));
    EXPECT_EQ(radio.callSign(Field::yourCall, 20), kCqCqCq);
    EXPECT_EQ(radio.callSign(Field::yourCall, 21), CallSign("W1AW"));
}

TEST(Id800, ACallSignThatFindsNoFreeEntryIsRefused) {
    const auto radioModel = makeModel("Icom ID-800H", kHeader, blankImage());
    Radio& radio = *radioModel;
    radio.setChannelUsed(0, true);
    // Each call replaces the sign of the same channel, yet the earlier signs stay listed. After 54
    // of them the list is full although a single one is in use, so NEW is refused. R7 is still
    // found, and a blank sign needs no entry.
    for (int i = 1; i <= 54; ++i) {
        ASSERT_TRUE(radio.setCallSign(Field::rpt1Call, 0, ("R" + std::to_string(i)).c_str())) << i;
    }
    EXPECT_FALSE(radio.setCallSign(Field::rpt2Call, 0, "NEW"));
    EXPECT_TRUE(radio.setCallSign(Field::rpt2Call, 0, "R7"));
    EXPECT_TRUE(radio.setCallSign(Field::rpt2Call, 0, ""));
    EXPECT_EQ(radio.callSign(Field::rpt2Call, 0), kBlankCall);
}

TEST(Id800, BankCodesBeyondKAreExportedAsValuesWithoutText) {
    Bytes image = blankImage();
    // Four bits can hold 0 to 15, but the letters A to K cover only 0 to 10. Channel 0 is the only
    // used channel and the bank is the last column, so the bare number ends the whole export.
    image[kFlags] = 0x0C;  // used, bank code 12
    const auto radioModel = makeModel("Icom ID-800H", kHeader, image);
    Radio& radio = *radioModel;
    std::string err;
    const std::string csv = exportOf(radio, &err);
    EXPECT_EQ(csv.substr(csv.size() - 4), ",12\n");
    EXPECT_NE(err.find("field 'Bank Group': Unknown field value '12'"), std::string::npos);
}

}  // namespace chanmill::test
