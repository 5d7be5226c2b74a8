// Stored bytes that the CSV text cannot carry as they are: a field whose text
// comes back unchanged keeps them, and bytes no text can show travel as
// escapes.

#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

std::unique_ptr<Radio> ic2820WithName(const std::string& name) {
    std::vector<unsigned char> image(44224, 0xFF);
    std::fill(image.begin() + 27064, image.begin() + 28024, ' ');
    auto radio = makeModel("Icom IC-2820H", "29700001\n", image);
    radio->setChannelUsed(0, true);
    auto bytes = image;  // the name goes in as raw bytes, as a radio may store it
    std::copy(radio->image().begin(), radio->image().end(), bytes.begin());
    std::copy(name.begin(), name.end(), bytes.begin() + 40);
    return makeModel("Icom IC-2820H", "29700001\n", bytes);
}

std::string rowOf(const std::string& csv) { return csv.substr(csv.find('\n') + 1); }

}  // namespace

TEST(RoundTripLimits, TextsTheCsvCannotCarryStayAsStoredWhenTheirFieldComesBack) {
    struct Case {
        std::string stored;
        std::string exported;
    };
    const Case cases[] = {
        {std::string("AB\0\0\0\0\0\0", 8), "\"AB\""},  // a zero byte ends the text
        {"A\"B     ", "\"A\"\"B     \""},
    };
    for (const Case& c : cases) {
        auto radio = ic2820WithName(c.stored);
        const std::vector<unsigned char> before(radio->image().begin(), radio->image().end());
        const std::string first = exportOf(*radio);
        EXPECT_NE(rowOf(first).find("," + c.exported + ","), std::string::npos) << first;
        ASSERT_TRUE(importInto(*radio, first));
        EXPECT_EQ(differingBytes(before, {radio->image().begin(), radio->image().end()}), 0u);
    }
}

// Bytes a text cannot show leave as escapes: the row stays one line of UTF-8,
// and reads back as the same bytes.
TEST(RoundTripLimits, BytesATextCannotShowLeaveAsEscapesAndComeBack) {
    auto radio = ic2820WithName("AB\nCD\xFF\x01\\");
    const std::vector<unsigned char> before(radio->image().begin(), radio->image().end());
    const std::string first = exportOf(*radio);
    EXPECT_NE(first.find(",\"AB\\x0ACD\\xFF\\x01\\\\\","), std::string::npos) << first;
    std::string err;
    ASSERT_TRUE(importInto(*radio, first, &err));
    EXPECT_EQ(differingBytes(before, {radio->image().begin(), radio->image().end()}), 0u) << err;
}

TEST(RoundTripLimits, TheRawNumberOfAStoredValueWithoutTextIsKeptWhenItComesBack) {
    std::vector<unsigned char> image(8224, 0xFF);
    const auto radioModel = makeModel("Icom IC-7300", "", image);
    Radio& radio = *radioModel;
    radio.setChannelUsed(0, true);
    radio.setValue(Field::mode, 0, 0);
    radio.setValue(Field::filter, 0, 1);
    radio.setValue(Field::toneMode, 0, 0);
    radio.setValue(Field::tsqlTone, 0, 0);
    radio.setValue(Field::repeaterTone, 0, 100);  // the tone table has 50 entries
    std::string err;
    const std::string first = exportOf(radio, &err);
    EXPECT_NE(err.find("field 'Tone Encode': Unknown field value '100'"), std::string::npos);
    ASSERT_TRUE(importInto(radio, first));
    EXPECT_EQ(radio.value(Field::repeaterTone, 0), 100u);
    // Typed in over another tone, the same text is 100.0 Hz.
    ASSERT_TRUE(importInto(radio, "CH No,Tone Encode\n1,88.5Hz\n1,100\n"));
    EXPECT_EQ(radio.value(Field::repeaterTone, 0), 12u);
}

TEST(RoundTripLimits, Id800RefusesBanksItDoesNotHave) {
    std::vector<unsigned char> image(16384, 0xFF);
    const auto radioModel = makeModel("Icom ID-800H", "27880200\n", image);
    Radio& radio = *radioModel;
    radio.setChannelUsed(0, true);
    EXPECT_TRUE(radio.parse(Field::bankGroup, 0, "J"));
    EXPECT_FALSE(radio.parse(Field::bankGroup, 0, "L"));
    EXPECT_EQ(radio.value(Field::bankGroup, 0), 9u);
    EXPECT_TRUE(radio.parse(Field::bankGroup, 0, ""));
    EXPECT_EQ(radio.value(Field::bankGroup, 0), 10u);
}

}  // namespace chanmill::test
