#pragma once
// Declarations of a memory map: where records lie and the fields of a
// record. A model lists its map as constants of these types, offsets in
// hexadecimal as the radio addresses its memory; every read and write of a
// field goes through the Record accessor of Radio.h, so no model shifts or
// masks by hand. A record's fields, unused bits included, are listed once
// more in a `static_assert(tiles(...))`, which checks that they cover the
// record exactly once.

#include <cstddef>
#include <cstdint>
#include <span>

#include "radio/Encodings.h"

namespace chanmill {

// A run of bits of a record: `count` bits from bit `first` on, bits counted
// from the most significant bit of the record's first byte.
struct BitSpan {
    uint32_t first;
    uint32_t count;
};

// `width` bits (1 to 64) from bit `highBit` of byte `byte` on, most
// significant first (bit 7 is the most significant bit of a byte). A field
// wider than what its byte has left goes on at bit 7 of the next byte:
// BitField{0x22, 1, 6} is bits 1-0 of byte 0x22 and bits 7-4 of byte 0x23.
struct BitField {
    uint32_t byte;
    uint8_t highBit;
    uint8_t width;

    // The bytes the field touches.
    constexpr uint32_t bytes() const { return (7u - highBit + width + 7u) / 8u; }
    // The field's value in those bytes read as one big-endian number is
    // that number shifted right by shift() and masked with mask().
    constexpr uint32_t shift() const { return 8u * bytes() - (7u - highBit) - width; }
    constexpr uint64_t mask() const {
        return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
    }
    constexpr BitSpan span() const { return {8u * byte + 7u - highBit, width}; }
};

// An unsigned integer of `size` bytes (1 to 4), most significant byte first.
struct BigEndian {
    uint32_t byte;
    uint8_t size;

    constexpr BitField bits() const { return {byte, 7, static_cast<uint8_t>(8u * size)}; }
    constexpr BitSpan span() const { return bits().span(); }
};

// An unsigned integer of `size` bytes (1 to 4), least significant byte first.
struct LittleEndian {
    uint32_t byte;
    uint8_t size;

    constexpr BitSpan span() const { return {8u * byte, 8u * size}; }
};

// A number of `size` bytes (1 to 5) of two decimal digits each, the high
// digit in the high nibble (BCD), the most significant byte first, or (CI-V
// frequencies and offsets) the least significant first; its value counts
// `unit`s (an offset in 100 Hz is unit 100).
struct Bcd {
    uint32_t byte;
    uint8_t size;
    bool leastFirst = false;
    uint32_t unit = 1;

    constexpr BitSpan span() const { return {8u * byte, 8u * size}; }
};

// A fixed-width text field without terminator.
struct FixedText {
    uint32_t byte;
    uint32_t width;

    constexpr BitSpan span() const { return {8u * byte, 8u * width}; }
};

// A frequency or offset stored as a count of frequency units, with a field
// that names the unit (a flag, or an index into frequencyUnits). Count bits
// beyond the count field are dropped.
struct UnitCodedValue {
    BitField count;
    BitField unit;
    UnitCoding coding;
};

// Records of `size` bytes one after the other from image offset `base`:
// record n lies at base + size * n. Where the radio groups them into blocks
// of `blockSize` bytes, `perBlock` to a block, record n lies in block
// n / perBlock. A run may hold the records from index `first` only, and may
// hand the records from `then->first` on to another run (a second region of
// the memory, with records of another size).
struct Records {
    uint32_t base;
    uint32_t size;
    uint32_t perBlock = 0;
    uint32_t blockSize = 0;
    uint32_t first = 0;
    const Records* then = nullptr;

    // The run that holds record `index`, or null when none does.
    constexpr const Records* holding(uint32_t index) const {
        if (then != nullptr && index >= then->first) return then->holding(index);
        return index >= first ? this : nullptr;
    }
    // Image offset of record `index` of this run (index >= first).
    constexpr std::size_t at(uint32_t index) const {
        const std::size_t n = index - first;
        if (perBlock == 0) return base + std::size_t{size} * n;
        return base + std::size_t{blockSize} * (n / perBlock) + std::size_t{size} * (n % perBlock);
    }
};

// A flag bitmap at image offset `base`: the flag of channel n is bit n mod 8,
// least significant first, of byte n / 8. Like Records, a bitmap may hold
// the channels from `first` on and hand those from `then->first` on to
// another.
struct Bitmap {
    uint32_t base;
    uint32_t first = 0;
    const Bitmap* then = nullptr;

    constexpr const Bitmap* holding(uint32_t index) const {
        if (then != nullptr && index >= then->first) return then->holding(index);
        return index >= first ? this : nullptr;
    }
};

// True when the fields cover the `size` bytes of a record exactly once: no
// gap, no overlap, nothing beyond the end. The fields in any order.
template <class... Field>
constexpr bool tiles(uint32_t size, const Field&... fields) {
    const BitSpan spans[] = {fields.span()...};
    const uint32_t bits = 8u * size;
    uint32_t covered = 0;
    for (const BitSpan& s : spans) {
        if (s.count == 0 || s.first + s.count > bits) return false;
        covered += s.count;
        for (const BitSpan& t : spans) {
            if (&s != &t && s.first < t.first + t.count && t.first < s.first + s.count)
                return false;
        }
    }
    return covered == bits;
}

// The same fields read and written in a buffer of their own (a record made
// up before it goes into an image). Values are masked to the field.
inline uint64_t getWideField(std::span<const unsigned char> bytes, BitField f) {
    uint64_t word = 0;
    for (uint32_t i = 0; i < f.bytes(); ++i) word = word << 8 | bytes[f.byte + i];
    return word >> f.shift() & f.mask();
}
inline uint32_t getField(std::span<const unsigned char> bytes, BitField f) {
    return static_cast<uint32_t>(getWideField(bytes, f));
}
inline void setField(std::span<unsigned char> bytes, BitField f, uint64_t value) {
    uint64_t word = 0;
    for (uint32_t i = 0; i < f.bytes(); ++i) word = word << 8 | bytes[f.byte + i];
    const uint64_t mask = f.mask() << f.shift();
    word = (word & ~mask) | (value << f.shift() & mask);
    for (uint32_t i = f.bytes(); i-- > 0; word >>= 8)
        bytes[f.byte + i] = static_cast<unsigned char>(word);
}
inline uint32_t getField(std::span<const unsigned char> bytes, BigEndian f) {
    return getField(bytes, f.bits());
}
inline void setField(std::span<unsigned char> bytes, BigEndian f, uint32_t value) {
    setField(bytes, f.bits(), value);
}

}  // namespace chanmill
