/*
 * Checks how an Ic2820 radio object maps channel settings onto its raw memory image, by setting
 * values through the object and then reading either the image bytes or the getters and formatters.
 * Most tests use a fixture that starts from a blank image. One builds its own image so it can seed
 * chosen bytes, and the last puts a real image file through CSV export, import and export again.
 * Absolute offsets in the checks pin the layout, so moving a field in the model breaks them even
 * when setter and getter still agree.
 */
#include <array>

#include "models/Ic2820.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

// Starts as 0xFF except for 960 spaces, which are two adjacent call sign lists of 60 entries of 8
// bytes. An entry of spaces counts as a free slot, so the call sign tests depend on this fill.
std::vector<unsigned char> blankImage() {
    std::vector<unsigned char> image(44224, 0xFF);
    std::fill(image.begin() + 27064, image.begin() + 28024, ' ');
    return image;
}

// GoogleTest builds a new fixture for each test, so changes to the radio never carry over from one
// test to the next.
class Ic2820Map : public ::testing::Test {
  protected:
    // Returns a copy, so a result taken before a setter runs keeps the old bytes. The range must
    // lie inside the image, as nothing checks it here.
    std::vector<unsigned char> bytes(std::size_t offset, std::size_t length) const {
        return {radio.image().begin() + offset, radio.image().begin() + offset + length};
    }
    uint8_t at(std::size_t offset) const { return radio.image()[offset]; }
    // Takes a pointer to a formatter and the return value expected from it: false means the stored
    // code has no name, though text is still produced. The zeroed buffer keeps the result
    // terminated. The Radio overload exists because a member pointer's type names the class that
    // declares the member.
    std::string format(bool (Dstar::*op)(uint32_t, TextOut), uint32_t ch, bool known = true) {
        std::array<char, 1024> text{};
        EXPECT_EQ((radio.*op)(ch, text), known);
        return text.data();
    }
    std::string format(bool (Radio::*op)(uint32_t, TextOut), uint32_t ch, bool known = true) {
        std::array<char, 1024> text{};
        EXPECT_EQ((radio.*op)(ch, text), known);
        return text.data();
    }
    CallSign listEntry(std::size_t list, std::size_t k) const {
        return CallSign::fromBytes(radio.image().subspan(list + 8 * k, 8));
    }

    Ic2820 radio{"29700001\n", blankImage()};
    // The second list starts right after the first: 27064 + 60 * 8 = 27544.
    static constexpr std::size_t kYourList = 27064, kRepeaterList = 27544;
};

TEST_F(Ic2820Map, MarkingUsedAndUnusedWritesTheDefaults) {
    radio.setChannelUsed(3, true);
    auto record = bytes(48 * 3, 48);
    EXPECT_EQ(std::vector<unsigned char>(record.begin(), record.begin() + 8),
              (std::vector<unsigned char>{0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88}));
    EXPECT_EQ(record[32], 0xFF);
    EXPECT_EQ(record[33], 0x00);
    EXPECT_EQ(std::string(record.begin() + 40, record.end()), "        ");
    EXPECT_TRUE(radio.isChannelUsed(3));
    EXPECT_EQ(at(25056), 0xF7) << "only channel 3's empty bit clear";
    EXPECT_EQ(radio.getSkip(3), 0u);

    radio.setSkip(3, 2);
    radio.setChannelUsed(3, false);
    // Read again because the earlier copy does not follow changes to the image.
    record = bytes(48 * 3, 48);
    EXPECT_EQ(std::vector<unsigned char>(record.begin(), record.begin() + 8),
              (std::vector<unsigned char>{0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88}));
    // 0x9F is 1001 1111: the two duplex bits, 6 and 5, are zero and the remaining bits are set.
    EXPECT_EQ(record[33], 0x9F);
    EXPECT_EQ(record[31], 0xFF);
    EXPECT_EQ(std::string(record.begin() + 40, record.end()), "        ");
    EXPECT_FALSE(radio.isChannelUsed(3));
    EXPECT_EQ(radio.getSkip(3), 0u);
}

TEST_F(Ic2820Map, SplitFieldsAndPreservedBits) {
    radio.setChannelUsed(0, true);
    radio.setMode(0, 4);  // DV: bit 2 in byte 36 bit 0, bits 1-0 in byte 37 bits 7-6
    EXPECT_EQ(at(36), 0x01);
    EXPECT_EQ(at(37), 0x00);
    radio.setMode(0, 3);
    EXPECT_EQ(at(36), 0x00);
    EXPECT_EQ(at(37), 0xC0);
    // The upper two bits, 11, go to the low end of byte 34 and the lower four, 0001, to the high
    // half of byte 35.
    radio.setRepeaterTone(0, 49);  // 0b110001
    EXPECT_EQ(at(34) & 0x03, 0x03);
    EXPECT_EQ(at(35) >> 4, 0x1);
    // Code 2 is binary 10, so its high bit sets bit 0 of byte 38 and its low bit clears bit 7 of
    // byte 39.
    radio.setDvSquelch(0, 2);
    EXPECT_EQ(at(38) & 0x01, 0x01);
    EXPECT_EQ(at(39) & 0x80, 0x00);
    EXPECT_EQ(radio.getDvSquelch(0), 2u);
}

TEST(Ic2820Bits, BitsTheRadioDoesNotUseKeepTheirValues) {
    auto image = blankImage();
    // The seeds have ones only outside the fields set below. Channel 0 is not marked used first,
    // because that would write 0x00 over byte 33.
    image[33] = 0x83;
    image[37] = 0x3F;
    image[39] = 0x4F;
    Ic2820 radio("29700001\n", image);
    radio.setDuplex(0, 2);
    radio.setToneMode(0, 6);
    radio.setDtcsPolarity(0, 3);
    radio.setMode(0, 1);
    radio.setDvSquelch(0, 0);
    // Duplex fills bits 6-5 and tone mode bits 4-2, giving 0x83 | 0x40 | 0x18 = 0xDB.
    EXPECT_EQ(radio.image()[33], 0x83 | (2 << 5) | (6 << 2));
    EXPECT_EQ(radio.image()[37], 0x3F | (1 << 6));
    EXPECT_EQ(radio.image()[39], 0x4F | (3 << 4));
    EXPECT_EQ(radio.getDuplex(0), 2u);
    EXPECT_EQ(radio.getToneMode(0), 6u);
    EXPECT_EQ(radio.getDtcsPolarity(0), 3u);
    EXPECT_EQ(radio.getMode(0), 1u);
}

TEST_F(Ic2820Map, BankGroupIsClampedAndNamesOnlyLetters) {
    radio.setChannelUsed(1, true);
    EXPECT_TRUE(radio.parseBankGroup(1, "b"));
    EXPECT_EQ(radio.getBankGroup(1), 1u);
    EXPECT_TRUE(radio.parseBankGroup(1, "B7"));
    EXPECT_EQ(radio.getBankGroup(1), 1u);
    EXPECT_FALSE(radio.parseBankGroup(1, "7"));
    // Group 26, one past Z at 25, means no bank. Larger values such as 31 are brought down to it.
    for (const char* none : {"", " "}) {
        EXPECT_TRUE(radio.parseBankGroup(1, none));
        EXPECT_EQ(radio.getBankGroup(1), 26u);
    }
    EXPECT_EQ(format(&Dstar::formatBankGroup, 1), " ");
    radio.setBankGroup(1, 31);
    EXPECT_EQ(radio.getBankGroup(1), 26u);
    radio.setBankChannel(1, 150);
    EXPECT_EQ(format(&Dstar::formatBankChannel, 1), "00");
    EXPECT_FALSE(radio.parseBankChannel(1, "100"));
    EXPECT_TRUE(radio.parseBankChannel(1, "07"));
    EXPECT_EQ(radio.getBankChannel(1), 7u);
    // Each channel has two bytes from 25252, group first and then bank channel, so channel 1's
    // bank channel is at 25255.
    EXPECT_EQ(at(25252 + 2 + 1), 7);
}

TEST_F(Ic2820Map, SkipSettingComposesTwoBitmaps) {
    radio.setChannelUsed(9, true);
    radio.setSkip(9, 2);
    EXPECT_TRUE(radio.getSkipFlag(9) && radio.getPskipFlag(9));
    EXPECT_EQ(format(&Dstar::formatSkip, 9), "PSkip");
    radio.setSkip(9, 1);
    EXPECT_FALSE(radio.getPskipFlag(9));
    radio.setSkipFlag(9, false);
    // With only the pskip bit set the setting still reads as 2, although setSkip(9, 2) sets both
    // bits.
    radio.setPskipFlag(9, true);
    EXPECT_EQ(radio.getSkip(9), 2u);
    // An out of range setting is refused but still clears both flags.
    EXPECT_FALSE(radio.setSkip(9, 3));
    EXPECT_FALSE(radio.getSkipFlag(9) || radio.getPskipFlag(9));
    // The order matters: "off" comes last, so the bit checked at the end is clear.
    for (const char* text : {"pskip", "SKIP", "off"}) EXPECT_TRUE(radio.parseSkip(9, text));
    EXPECT_FALSE(radio.parseSkip(9, ""));
    EXPECT_EQ(at(25122 + 1) & 0x02, 0) << "channel 9 is bit 1 of byte 1";
}

TEST_F(Ic2820Map, CallSignsEnterTheirListsOnce) {
    radio.setChannelUsed(0, true);
    radio.setChannelUsed(1, true);
    // Upper case CQCQCQ is not listed, while the lower case form is, so the comparison is case
    // sensitive.
    radio.setYourCall(0, "CQCQCQ");
    EXPECT_EQ(listEntry(kYourList, 0), kBlankCall);
    radio.setYourCall(0, "cqcqcq");
    EXPECT_EQ(listEntry(kYourList, 0), CallSign("cqcqcq"));
    radio.setRpt1Call(0, "W1AW   B");
    // Both repeater fields share one list, so the same call from another channel adds no second
    // entry.
    radio.setRpt2Call(1, "W1AW   B");
    radio.setRpt2Call(1, "");
    EXPECT_EQ(listEntry(kRepeaterList, 0), CallSign("W1AW   B"));
    EXPECT_EQ(listEntry(kRepeaterList, 1), kBlankCall);
    EXPECT_EQ(format(&Dstar::formatRpt2Call, 1), "\"        \"");
    EXPECT_EQ(radio.getRpt1Call(0), CallSign("W1AW   B"));
    radio.setYourCall(0, "ABCDEFGHIJ");
    EXPECT_EQ(radio.getYourCall(0), CallSign("ABCDEFGH"));
}

TEST_F(Ic2820Map, AFullListLeavesTheListAndStillStoresTheCall) {
    radio.setChannelUsed(0, true);
    // Sixty different calls, R0 to R59, use up every slot of the repeater list.
    for (int i = 0; i < 60; ++i) radio.setRpt1Call(0, ("R" + std::to_string(i)).c_str());
    const auto list = bytes(kRepeaterList, 480);
    EXPECT_TRUE(radio.setRpt1Call(0, "NEW"));
    EXPECT_EQ(bytes(kRepeaterList, 480), list);
    EXPECT_EQ(radio.getRpt1Call(0), CallSign("NEW"));
}

TEST_F(Ic2820Map, StoredCodesWithoutNamesSurviveOrAreReported) {
    radio.setChannelUsed(2, true);
    radio.setMode(2, 5);
    EXPECT_EQ(format(&Radio::formatMode, 2), "?5?");
    radio.setStep(2, 15);
    EXPECT_EQ(format(&Radio::formatStep, 2), "-15kHz");
    // Clearing the step first proves that the parse writes 15, rather than finding it already
    // there.
    radio.setStep(2, 0);
    EXPECT_TRUE(radio.parseStep(2, "-15kHz"));
    EXPECT_EQ(radio.getStep(2), 15u);
    radio.setDtcsCode(2, 104);
    EXPECT_EQ(format(&Radio::formatDtcsCode, 2, false), "104");
    radio.setTsqlTone(2, 50);
    EXPECT_EQ(format(&Radio::formatTsqlTone, 2, false), "50");
    radio.setDvSquelch(2, 3);
    EXPECT_EQ(format(&Dstar::formatDvSquelch, 2, false), "3");
    radio.setDvCsqlCode(2, 127);
    EXPECT_EQ(format(&Dstar::formatDvCsqlCode, 2, false), "127");
    // Text is accepted only up to 99, though the setter can store 127.
    EXPECT_TRUE(radio.parseDvCsqlCode(2, "99"));
    EXPECT_FALSE(radio.parseDvCsqlCode(2, "100"));
    EXPECT_FALSE(radio.parseDvCsqlCode(2, "5x"));
}

TEST_F(Ic2820Map, ChannelRangeAndComment) {
    EXPECT_TRUE(radio.parseChannel(499, "x"));
    EXPECT_FALSE(radio.parseChannel(500, "x"));
    radio.setComment("A comment longer than sixteen");
    CommentBuffer comment{};
    EXPECT_STREQ(radio.getModelName(comment), "Icom IC-2820H");
    // The comment is cut to 16 characters, and passing no value later leaves the stored one alone.
    EXPECT_STREQ(comment.data(), "A comment longer");
    radio.setComment(std::nullopt);
    radio.getModelName(comment);
    EXPECT_STREQ(comment.data(), "A comment longer");
}

TEST(Ic2820RealImage, ExportImportExportKeepsTheCsv) {
    REQUIRE_SHARED(real, "real");
    const RoundTrip trip = roundTrip(real / "IC-2820H.ICF", ImageForm::hexClone);
    ASSERT_TRUE(trip.loaded);
    // 61 line ends are one header line plus the 60 channel lines that the import reports as
    // loaded.
    EXPECT_EQ(std::count(trip.first.begin(), trip.first.end(), '\n'), 61);
    EXPECT_EQ(trip.first, trip.second);
    EXPECT_EQ(trip.headerBefore, trip.headerAfter);
    // Stored values without text come back unchanged and are kept.
    EXPECT_NE(trip.importErrors.find("--- Lines loaded: 60 ---"), std::string::npos);
    EXPECT_EQ(differingBytes(trip.before, trip.after), 0u);
}

}  // namespace chanmill::test
