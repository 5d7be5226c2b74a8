/*
 * Checks the IC-2820H memory map from both sides: values written through the Radio interface are
 * looked up as raw image bytes, and raw bytes are read back as values or text. Most tests share a
 * fixture that owns a radio over a blank image, so each starts with unused channels and free
 * call-sign lists. One test seeds its own image to watch single bits, and one sends an image file
 * through export, import and export again. A wrong offset, shift or mask in the map shows up as a
 * mismatched byte.
 */
#include <array>

#include "tests/TestSupport.h"

namespace chanmill::test {

// The 0xFF fill sets every empty flag, so no channel is in use. The 960 spaces cover two call-sign
// lists of 60 entries of 8 bytes, at 27064 and 27544; a blank entry counts as free.
std::vector<unsigned char> blankImage() {
    std::vector<unsigned char> image(44224, 0xFF);
    std::fill(image.begin() + 27064, image.begin() + 28024, ' ');
    return image;
}

std::unique_ptr<Radio> ic2820(const std::vector<unsigned char>& image) {
    return makeModel("Icom IC-2820H", "29700001\n", image);
}

class Ic2820Map : public ::testing::Test {
  protected:
    // Returns a copy, so bytes taken before a change can still be compared after it.
    std::vector<unsigned char> bytes(std::size_t offset, std::size_t length) const {
        return {radio.image().begin() + offset, radio.image().begin() + offset + length};
    }
    uint8_t at(std::size_t offset) const { return radio.image()[offset]; }
    // A value without a name still yields text, but the flag comes back false; `known` says which
    // outcome the caller expects.
    std::string format(Field field, uint32_t ch, bool known = true) {
        bool wrote = false;
        const std::string text = formatted(radio, field, ch, &wrote);
        EXPECT_EQ(wrote, known);
        return text;
    }
    CallSign listEntry(std::size_t list, std::size_t k) const {
        return CallSign::fromBytes(radio.image().subspan(list + 8 * k, 8));
    }
    // Flags are packed lowest bit first: channel 9 is in byte 9 / 8 = 1, at bit 9 % 8 = 1.
    bool bit(std::size_t bitmap, uint32_t ch) const {
        return (at(bitmap + ch / 8) >> (ch % 8) & 1) != 0;
    }
    // A byte as another program may have left it.
    void changeByte(std::size_t offset, uint8_t value) { Record(radio, offset).setByte(0, value); }

    // Must be declared before `radio`: members are initialized in declaration order, and the
    // reference binds to the object owned here.
    std::unique_ptr<Radio> owned = ic2820(blankImage());
    Radio& radio = *owned;
    static constexpr std::size_t kYourList = 27064, kRepeaterList = 27544;
    static constexpr std::size_t kSkipFlags = 25122, kPskipFlags = 25187;
};

TEST_F(Ic2820Map, MarkingUsedAndUnusedWritesTheDefaults) {
    radio.setChannelUsed(3, true);
    auto record = bytes(48 * 3, 48);
    // Both four-byte groups hold 0x00001388, which is 5000 with the highest byte first.
    EXPECT_EQ(std::vector<unsigned char>(record.begin(), record.begin() + 8),
              (std::vector<unsigned char>{0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88}));
    EXPECT_EQ(record[32], 0xFF);
    EXPECT_EQ(record[33], 0x00);
    EXPECT_EQ(std::string(record.begin() + 40, record.end()), "        ");
    EXPECT_TRUE(radio.isChannelUsed(3));
    EXPECT_EQ(at(25056), 0xF7) << "only channel 3's empty bit clear";
    EXPECT_EQ(radio.value(Field::skip, 3), 0u);

    // Sets a skip first, so that the final check for 0 proves that unmarking clears it.
    radio.setValue(Field::skip, 3, 2);
    radio.setChannelUsed(3, false);
    record = bytes(48 * 3, 48);
    EXPECT_EQ(std::vector<unsigned char>(record.begin(), record.begin() + 8),
              (std::vector<unsigned char>{0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88}));
    // An unused record is filled with 0xFF, but bits 6-5 of this byte, the duplex field, are zero:
    // 0b10011111.
    EXPECT_EQ(record[33], 0x9F);
    EXPECT_EQ(record[31], 0xFF);
    EXPECT_EQ(std::string(record.begin() + 40, record.end()), "        ");
    EXPECT_FALSE(radio.isChannelUsed(3));
    EXPECT_EQ(radio.value(Field::skip, 3), 0u);
}

TEST_F(Ic2820Map, SplitFieldsAndPreservedBits) {
    radio.setChannelUsed(0, true);
    radio.setValue(Field::mode, 0, 4);  // DV: bit 2 in byte 36 bit 0, bits 1-0 in byte 37 bits 7-6
    EXPECT_EQ(at(36), 0x01);
    EXPECT_EQ(at(37), 0x00);
    // 3 is 0b011: the bit in byte 36 must be cleared again, and 3 << 6 gives 0xC0 in byte 37.
    radio.setValue(Field::mode, 0, 3);
    EXPECT_EQ(at(36), 0x00);
    EXPECT_EQ(at(37), 0xC0);
    // The upper two bits, 0b11, go to byte 34 bits 1-0 and the lower four, 0b0001, to the high
    // nibble of byte 35.
    radio.setValue(Field::repeaterTone, 0, 49);  // 0b110001
    EXPECT_EQ(at(34) & 0x03, 0x03);
    EXPECT_EQ(at(35) >> 4, 0x1);
    // 2 is 0b10: its high bit lies in byte 38 bit 0, its low bit in byte 39 bit 7.
    radio.setValue(Field::dvSquelch, 0, 2);
    EXPECT_EQ(at(38) & 0x01, 0x01);
    EXPECT_EQ(at(39) & 0x80, 0x00);
    EXPECT_EQ(radio.value(Field::dvSquelch, 0), 2u);
}

TEST(Ic2820Bits, BitsTheRadioDoesNotUseKeepTheirValues) {
    auto image = blankImage();
    // The three seeds set just the bits outside the fields written below and leave the field bits
    // zero, so each result must be the seed combined with the shifted values.
    image[33] = 0x83;
    image[37] = 0x3F;
    image[39] = 0x4F;
    const auto owned = ic2820(image);
    Radio& radio = *owned;
    radio.setValue(Field::duplex, 0, 2);
    radio.setValue(Field::toneMode, 0, 6);
    radio.setValue(Field::dtcsPolarity, 0, 3);
    radio.setValue(Field::mode, 0, 1);
    radio.setValue(Field::dvSquelch, 0, 0);
    // 0x83 | 0x40 | 0x18 = 0xDB: duplex in bits 6-5, tone mode in bits 4-2.
    EXPECT_EQ(radio.image()[33], 0x83 | (2 << 5) | (6 << 2));
    EXPECT_EQ(radio.image()[37], 0x3F | (1 << 6));
    EXPECT_EQ(radio.image()[39], 0x4F | (3 << 4));
    EXPECT_EQ(radio.value(Field::duplex, 0), 2u);
    EXPECT_EQ(radio.value(Field::toneMode, 0), 6u);
    EXPECT_EQ(radio.value(Field::dtcsPolarity, 0), 3u);
    // Byte 36 starts as 0xFF, so reading 1 and not 5 shows that the mode's bit 2 was cleared
    // there.
    EXPECT_EQ(radio.value(Field::mode, 0), 1u);
}

TEST_F(Ic2820Map, BankGroupIsClampedAndNamesOnlyLetters) {
    radio.setChannelUsed(1, true);
    EXPECT_TRUE(radio.parse(Field::bankGroup, 1, "b"));
    EXPECT_EQ(radio.value(Field::bankGroup, 1), 1u);
    // Text after the letter is ignored, but a leading digit is refused.
    EXPECT_TRUE(radio.parse(Field::bankGroup, 1, "B7"));
    EXPECT_EQ(radio.value(Field::bankGroup, 1), 1u);
    EXPECT_FALSE(radio.parse(Field::bankGroup, 1, "7"));
    for (const char* none : {"", " "}) {
        EXPECT_TRUE(radio.parse(Field::bankGroup, 1, none));
        EXPECT_EQ(radio.value(Field::bankGroup, 1), 26u);
    }
    EXPECT_EQ(format(Field::bankGroup, 1), " ");
    // Values above 26 read as 26, the value that stands for no bank.
    radio.setValue(Field::bankGroup, 1, 31);
    EXPECT_EQ(radio.value(Field::bankGroup, 1), 26u);
    radio.setValue(Field::bankChannel, 1, 150);
    EXPECT_EQ(format(Field::bankChannel, 1), "00");
    EXPECT_FALSE(radio.parse(Field::bankChannel, 1, "100"));
    EXPECT_TRUE(radio.parse(Field::bankChannel, 1, "07"));
    EXPECT_EQ(radio.value(Field::bankChannel, 1), 7u);
    // Each channel has two bytes from 25252, group first and bank channel second.
    EXPECT_EQ(at(25252 + 2 + 1), 7);
}

TEST_F(Ic2820Map, SkipSettingComposesTwoBitmaps) {
    radio.setChannelUsed(9, true);
    radio.setValue(Field::skip, 9, 2);
    EXPECT_TRUE(bit(kSkipFlags, 9) && bit(kPskipFlags, 9));
    EXPECT_EQ(format(Field::skip, 9), "PSkip");
    // Value 1 keeps the skip flag and must clear the second one left by value 2.
    radio.setValue(Field::skip, 9, 1);
    EXPECT_FALSE(bit(kPskipFlags, 9));
    // Builds a state the setter does not produce, the second flag without the first; it still
    // reads as 2.
    changeByte(kSkipFlags + 1, at(kSkipFlags + 1) & ~0x02);
    changeByte(kPskipFlags + 1, at(kPskipFlags + 1) | 0x02);
    EXPECT_EQ(radio.value(Field::skip, 9), 2u);
    // A value out of range returns false and also clears both flags.
    EXPECT_FALSE(radio.setValue(Field::skip, 9, 3));
    EXPECT_FALSE(bit(kSkipFlags, 9) || bit(kPskipFlags, 9));
    // "off" has to come last, because the final check expects the skip bit to be clear.
    for (const char* text : {"pskip", "SKIP", "off"})
        EXPECT_TRUE(radio.parse(Field::skip, 9, text));
    EXPECT_FALSE(radio.parse(Field::skip, 9, ""));
    EXPECT_EQ(at(25122 + 1) & 0x02, 0) << "channel 9 is bit 1 of byte 1";
}

TEST_F(Ic2820Map, CallSignsEnterTheirListsOnce) {
    radio.setChannelUsed(0, true);
    radio.setChannelUsed(1, true);
    // CQCQCQ is not entered in the list, but the lower-case spelling is and takes entry 0.
    radio.setCallSign(Field::yourCall, 0, "CQCQCQ");
    EXPECT_EQ(listEntry(kYourList, 0), kBlankCall);
    radio.setCallSign(Field::yourCall, 0, "cqcqcq");
    EXPECT_EQ(listEntry(kYourList, 0), CallSign("cqcqcq"));
    // Both repeater fields share one list, so the second use adds no entry; neither does the empty
    // call.
    radio.setCallSign(Field::rpt1Call, 0, "W1AW   B");
    radio.setCallSign(Field::rpt2Call, 1, "W1AW   B");
    radio.setCallSign(Field::rpt2Call, 1, "");
    EXPECT_EQ(listEntry(kRepeaterList, 0), CallSign("W1AW   B"));
    EXPECT_EQ(listEntry(kRepeaterList, 1), kBlankCall);
    EXPECT_EQ(format(Field::rpt2Call, 1), "\"        \"");
    EXPECT_EQ(radio.callSign(Field::rpt1Call, 0), CallSign("W1AW   B"));
    radio.setCallSign(Field::yourCall, 0, "ABCDEFGHIJ");
    EXPECT_EQ(radio.callSign(Field::yourCall, 0), CallSign("ABCDEFGH"));
}

TEST_F(Ic2820Map, AFullListLeavesTheListAndStillStoresTheCall) {
    radio.setChannelUsed(0, true);
    // Sixty different calls fill the 60 entries, though channel 0 itself keeps just the last one.
    for (int i = 0; i < 60; ++i)
        radio.setCallSign(Field::rpt1Call, 0, ("R" + std::to_string(i)).c_str());
    const auto list = bytes(kRepeaterList, 480);
    EXPECT_TRUE(radio.setCallSign(Field::rpt1Call, 0, "NEW"));
    EXPECT_EQ(bytes(kRepeaterList, 480), list);
    EXPECT_EQ(radio.callSign(Field::rpt1Call, 0), CallSign("NEW"));
}

TEST_F(Ic2820Map, StoredCodesWithoutNamesSurviveOrAreReported) {
    radio.setChannelUsed(2, true);
    radio.setValue(Field::mode, 2, 5);
    EXPECT_EQ(format(Field::mode, 2), "?5?");
    radio.setValue(Field::step, 2, 15);
    EXPECT_EQ(format(Field::step, 2), "-15kHz");
    radio.setValue(Field::step, 2, 0);
    EXPECT_TRUE(radio.parse(Field::step, 2, "-15kHz"));
    EXPECT_EQ(radio.value(Field::step, 2), 15u);
    radio.setValue(Field::dtcsCode, 2, 104);
    EXPECT_EQ(format(Field::dtcsCode, 2, false), "104");
    radio.setValue(Field::tsqlTone, 2, 50);
    EXPECT_EQ(format(Field::tsqlTone, 2, false), "50");
    radio.setValue(Field::dvSquelch, 2, 3);
    EXPECT_EQ(format(Field::dvSquelch, 2, false), "3");
    // A stored 127 is shown as a number, while parsing takes no more than 99 and no trailing text.
    radio.setValue(Field::dvCsqlCode, 2, 127);
    EXPECT_EQ(format(Field::dvCsqlCode, 2, false), "127");
    EXPECT_TRUE(radio.parse(Field::dvCsqlCode, 2, "99"));
    EXPECT_FALSE(radio.parse(Field::dvCsqlCode, 2, "100"));
    EXPECT_FALSE(radio.parse(Field::dvCsqlCode, 2, "5x"));
}

TEST_F(Ic2820Map, ChannelRangeAndComment) {
    EXPECT_TRUE(radio.parseChannel(499, "x"));
    EXPECT_FALSE(radio.parseChannel(500, "x"));
    radio.setComment("A comment longer than sixteen");
    CommentBuffer comment{};
    EXPECT_STREQ(radio.getModelName(comment), "Icom IC-2820H");
    EXPECT_STREQ(comment.data(), "A comment longer");
    // Passing no comment leaves the stored 16 characters as they are.
    radio.setComment(std::nullopt);
    radio.getModelName(comment);
    EXPECT_STREQ(comment.data(), "A comment longer");
}

TEST(Ic2820RealImage, ExportImportExportKeepsTheCsv) {
    REQUIRE_SHARED(real, "real");
    const RoundTrip trip = roundTrip(real / "IC-2820H.ICF", ImageForm::hexClone);
    ASSERT_TRUE(trip.loaded);
    // The header line and 60 channels, matching the 60 lines loaded below.
    EXPECT_EQ(std::count(trip.first.begin(), trip.first.end(), '\n'), 61);
    EXPECT_EQ(trip.first, trip.second);
    EXPECT_EQ(trip.headerBefore, trip.headerAfter);
    // Stored values without text come back unchanged and are kept.
    EXPECT_NE(trip.importErrors.find("--- Lines loaded: 60 ---"), std::string::npos);
    EXPECT_EQ(differingBytes(trip.before, trip.after), 0u);
}

}  // namespace chanmill::test
