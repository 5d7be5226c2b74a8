/*
 * Checks how values are stored in an image: frequencies as a unit and a count, call signs packed
 * into seven bytes, and lists of call signs with eight bytes to a place. Encoded values are
 * decoded again in many cases, so both directions have to change together.
 */
#include "radio/Encodings.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

TEST(FrequencyUnits, ChooseTheFirstUnitThatDividesExactly) {
    struct Case {
        uint32_t hertz;
        UnitCoding coding;
        unsigned bits;
        uint32_t unit;
        uint32_t count;
        bool exact;
    };
    // 145006250 is no multiple of 5000, but 6250 fits 23201 times. Inexact values round down:
    // 145001000 / 5000 is 29000.2 and is stored as 29000. Unit 2 is a third of 25000, so 14161
    // reads back as 118008333. A count must also fit its bits: 327680000 / 5000 is 65536, one too
    // many for 16.
    const Case cases[] = {
        {145000000, UnitCoding::flag, 24, 0, 29000, true},
        {145006250, UnitCoding::flag, 24, 1, 23201, true},
        {146520000, UnitCoding::index, 18, 0, 29304, true},
        {531000, UnitCoding::index, 18, 4, 59, true},
        {531000, UnitCoding::flag, 24, 0, 106, false},
        {145001000, UnitCoding::flag, 24, 0, 29000, false},
        {145001000, UnitCoding::index, 18, 2, 17400, false},
        // 8.333 kHz airband channels read back exactly what the radio shows.
        {118008333, UnitCoding::index, 18, 2, 14161, true},
        {118016666, UnitCoding::index, 18, 2, 14162, true},
        {136991666, UnitCoding::index, 18, 2, 16439, true},
        {118008300, UnitCoding::index, 18, 2, 14160, false},
        {118008333, UnitCoding::flag, 24, 0, 23601, false},
        // Counts that do not fit the field, and values beyond 32 bits when tripled.
        {327680000, UnitCoding::flag, 16, 0, 0, false},
        {327675000, UnitCoding::flag, 16, 0, 65535, true},
        {1310720000, UnitCoding::index, 18, 0, 0, false},
        {1500000000, UnitCoding::flag, 24, 0, 0, false},
    };
    for (const Case& c : cases) {
        const UnitCount u = encodeUnits(c.hertz, c.coding, c.bits);
        EXPECT_EQ(u.exact, c.exact) << c.hertz;
        if (!c.exact && c.hertz >= 327680000) continue;  // the stored count is irrelevant
        EXPECT_EQ(u.unit, c.unit) << c.hertz;
        EXPECT_EQ(u.count, c.count) << c.hertz;
        // An inexact count decodes to another frequency, so the round trip is asked of exact ones
        // alone.
        if (c.exact) {
            EXPECT_EQ(decodeUnits(u.unit, u.count), c.hertz) << c.hertz;
        }
    }
}

TEST(FrequencyUnits, DecodeReadsUnknownUnitsAsZero) {
    EXPECT_EQ(decodeUnits(2, 14161), 118008333u);
    EXPECT_EQ(decodeUnits(3, 14161), 118008333u);
    // These unit numbers have no step, so the result is 0 whatever the count.
    for (uint32_t unit : {5u, 6u, 7u}) EXPECT_EQ(decodeUnits(unit, 1000), 0u);
}

// Bits are packed from the top: C is 1000011 and Q is 1010001, so the first byte is 10000111, or
// 0x87. Short calls are filled with blanks, longer ones are cut after eight characters, and the
// top bit of a character is lost, which turns 0xC1 into A.
TEST(PackedCallSign, PacksEightSevenBitCharacters) {
    EXPECT_EQ(packCallSign("CQCQCQ"), (PackedCallSign{0x87, 0x46, 0x1D, 0x18, 0x74, 0x50, 0x20}));
    EXPECT_EQ(packCallSign(""), (PackedCallSign{0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20}));
    EXPECT_EQ(unpackCallSign(packCallSign("CQCQCQ")), kCqCqCq);
    EXPECT_EQ(unpackCallSign(packCallSign("")), kBlankCall);
    EXPECT_EQ(unpackCallSign(packCallSign("W1AW   BEXTRA")), CallSign("W1AW   B"));
    EXPECT_EQ(packCallSign("\xC1"), packCallSign("A"));
    const PackedCallSign zeros{};
    EXPECT_EQ(unpackCallSign(zeros), kBlankCall);
    EXPECT_EQ(unpackCallSign(packCallSign(std::string("AB\0CD", 5))), CallSign("AB"));
}

TEST(CallSignList, EntersEachCallOnceIntoTheFirstFreePlace) {
    auto listOf = [](std::initializer_list<const char*> calls) {
        std::vector<unsigned char> list;
        for (const char* c : calls) {
            const CallSign call(c);
            list.insert(list.end(), call.chars().begin(), call.chars().end());
        }
        return list;
    };
    auto list = listOf({"A", "", "C", "D", ""});
    // Places count from 1. C is found in place 3 although place 2 is free, so the list is searched
    // for the call before anything is entered.
    EXPECT_EQ(addToCallSignList(CallSign("C"), kCqCqCq, list, 5), 3u);
    EXPECT_EQ(list, listOf({"A", "", "C", "D", ""}));
    EXPECT_EQ(addToCallSignList(CallSign("E"), kCqCqCq, list, 5), 2u);
    EXPECT_EQ(list, listOf({"A", "E", "C", "D", ""}));
    EXPECT_EQ(addToCallSignList(kCqCqCq, kCqCqCq, list, 5), 0u);
    // A blank call matches the free fifth place and changes nothing.
    EXPECT_EQ(addToCallSignList(kBlankCall, kCqCqCq, list, 5), 5u);
    EXPECT_EQ(list, listOf({"A", "E", "C", "D", ""}));
    auto full = listOf({"A", "B"});
    // With no free place left, the result is 0 and the list stays as it was.
    EXPECT_EQ(addToCallSignList(CallSign("Z"), kBlankCall, full, 2), 0u);
    EXPECT_EQ(full, listOf({"A", "B"}));
    EXPECT_EQ(CallSign("ABCDEFGHIJ"), CallSign("ABCDEFGH"));
}

}  // namespace chanmill::test
