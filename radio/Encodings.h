#pragma once
// Encodings that several Icom memory maps share: frequencies stored as a count
// of a frequency unit, and D-STAR call signs packed into seven bytes.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Turns a word loaded from memory into the number whose most significant
// byte is the first in memory, and back.
inline uint64_t bigEndian(uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
    return word;
}

using PackedCallSign = std::array<unsigned char, 7>;

// A byte of 1 in every byte of a word: times a byte value, that value in each.
inline constexpr uint64_t kEveryByte = 0x0101010101010101;

// The import packs three call signs a line, inline so that the seven bytes
// go straight to the record: the characters move as one 64-bit word, the
// first character in the top byte, in a fixed number of steps without a
// branch.
inline PackedCallSign packCallSign(const CallSign& call) {
    uint64_t word = 0;
    std::memcpy(&word, call.chars().data(), sizeof word);
    word = bigEndian(word) & 0x7F * kEveryByte;
    // Close the gap of each byte's top bit: in pairs, in fours, then all eight.
    word = (word & 0x7F007F007F007F00) >> 1 | (word & 0x007F007F007F007F);
    word = (word & 0x3FFF00003FFF0000) >> 2 | (word & 0x00003FFF00003FFF);
    word = (word & 0x0FFFFFFF00000000) >> 4 | (word & 0x000000000FFFFFFF);
    const uint64_t stored = bigEndian(word << 8);
    PackedCallSign packed;
    std::memcpy(packed.data(), &stored, packed.size());
    return packed;
}
inline PackedCallSign packCallSign(std::string_view text) { return packCallSign(CallSign(text)); }
CallSign unpackCallSign(std::span<const unsigned char> seven);

}  // namespace chanmill
