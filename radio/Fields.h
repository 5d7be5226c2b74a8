#pragma once
// Declarations of the fields of a memory map. A model lists its record layout
// as constants of these types; every read and write of a field goes through
// the Record accessor of Radio.h, so no model shifts or masks by hand.

#include <cstddef>
#include <cstdint>
#include <span>

#include "radio/Encodings.h"

namespace chanmill {

// `width` bits of byte `byte`, the highest of them being bit `highBit`
// (bit 7 is the most significant bit of a byte).
struct BitField {
    uint32_t byte;
    uint8_t highBit;
    uint8_t width;

    constexpr uint8_t shift() const { return static_cast<uint8_t>(highBit + 1 - width); }
    constexpr uint32_t mask() const { return (1u << width) - 1u; }
};

// A value whose upper bits lie in one bit field and its lower bits in another.
struct SplitField {
    BitField high;
    BitField low;
};

// An unsigned integer of `size` bytes (1 to 4), most significant byte first.
struct BigEndian {
    uint32_t byte;
    uint8_t size;
};

// An unsigned integer of `size` bytes (1 to 4), least significant byte first.
struct LittleEndian {
    uint32_t byte;
    uint8_t size;
};

// A fixed-width text field without terminator.
struct FixedText {
    uint32_t byte;
    uint32_t width;
};

// A frequency or offset stored as a count of frequency units, with a field
// that names the unit (a flag, or an index into frequencyUnits).
struct UnitCodedValue {
    BigEndian count;
    BitField unit;
    UnitCoding coding;
};

// The same fields read and written in a buffer of their own (a record made
// up before it goes into an image). Values are masked to the field.
inline uint32_t getField(std::span<const unsigned char> bytes, BitField f) {
    return (bytes[f.byte] >> f.shift()) & f.mask();
}
inline void setField(std::span<unsigned char> bytes, BitField f, uint32_t value) {
    const uint32_t mask = f.mask() << f.shift();
    bytes[f.byte] =
        static_cast<unsigned char>((bytes[f.byte] & ~mask) | ((value << f.shift()) & mask));
}
inline uint32_t getField(std::span<const unsigned char> bytes, BigEndian f) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < f.size; ++i) value = (value << 8) | bytes[f.byte + i];
    return value;
}
inline void setField(std::span<unsigned char> bytes, BigEndian f, uint32_t value) {
    for (std::size_t i = f.size; i-- > 0; value >>= 8)
        bytes[f.byte + i] = static_cast<unsigned char>(value);
}

}  // namespace chanmill
