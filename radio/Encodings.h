#pragma once
// Encodings that several Icom memory maps share: frequencies stored as a count
// of a frequency unit, and D-STAR call signs packed into seven bytes.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "radio/CallSign.h"

namespace chanmill {

// Frequency units in thirds of a hertz, so that 25/3 kHz is a whole number:
// 5 kHz, 6.25 kHz, 8.333 kHz (twice), 9 kHz.
inline constexpr std::array<uint32_t, 5> frequencyUnits{15000, 18750, 25000, 25000, 27000};

// How a record names the unit of a value.
enum class UnitCoding {
    flag,   // one bit: 5 kHz or 6.25 kHz
    index,  // three bits: any of frequencyUnits
};

struct UnitCount {
    uint32_t unit;   // flag value or index into frequencyUnits
    uint32_t count;  // number of units, already cut to the count field
    bool exact;      // false: the value cannot be stored; the set must fail
};

// Chooses the unit and count of `hertz` for a count field of `countBits` bits.
// A value no unit divides, whose count does not fit the field, or whose
// three-fold value exceeds 32 bits is not exact.
UnitCount encodeUnits(uint32_t hertz, UnitCoding coding, unsigned countBits);

// The value in hertz of `count` units; units outside frequencyUnits read as 0 Hz.
uint32_t decodeUnits(uint32_t unit, uint32_t count);

using PackedCallSign = std::array<unsigned char, 7>;

// A call sign packed as the radios keep it: the low seven bits of each
// character, the first highest; on reading, a zero character ends the call
// sign (it and all after it read as blanks).
PackedCallSign packCallSign(const CallSign& call);
inline PackedCallSign packCallSign(std::string_view text) { return packCallSign(CallSign(text)); }
CallSign unpackCallSign(std::span<const unsigned char> seven);

}  // namespace chanmill
