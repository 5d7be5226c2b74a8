#include "radio/Encodings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "text/CsvText.h"

namespace chanmill {

namespace {

constexpr uint32_t kEighthKhzUnit = 2;  // 8.333 kHz
constexpr std::size_t kPackedSize = std::tuple_size_v<PackedCallSign>;

// A value on the 8.333 kHz grid reads back as count c only rounded down to
// whole hertz; find the count whose reading is exactly `thirds` / 3 hertz.
bool eighthKhzCount(uint64_t thirds, uint32_t& count) {
    const uint64_t unit = frequencyUnits[kEighthKhzUnit];
    const uint64_t c = (thirds + unit - 1) / unit;
    if (c * unit - thirds >= 3) return false;
    count = static_cast<uint32_t>(c);
    return true;
}

}  // namespace

UnitCount encodeUnits(uint32_t hertz, UnitCoding coding, unsigned countBits) {
    const uint64_t thirds = 3ull * hertz;
    const std::size_t candidates = coding == UnitCoding::flag ? 2 : frequencyUnits.size();
    const uint32_t fallback = coding == UnitCoding::flag ? 0 : kEighthKhzUnit;
    const uint64_t countLimit = 1ull << countBits;
    const bool fitsThirds = thirds <= 0xFFFFFFFFull;

    const int unit =
        lookupDivisor(static_cast<uint32_t>(thirds), std::span(frequencyUnits).first(candidates));
    UnitCount result{fallback, 0, false};
    uint64_t count = 0;
    if (unit >= 0 && fitsThirds) {
        result.unit = static_cast<uint32_t>(unit);
        count = thirds / frequencyUnits[result.unit];
        result.exact = true;
    } else if (coding == UnitCoding::index && fitsThirds) {
        uint32_t c = 0;
        result.exact = eighthKhzCount(thirds, c);
        count = result.exact ? c : thirds / frequencyUnits[fallback];
    } else {
        count = (thirds & 0xFFFFFFFFull) / frequencyUnits[fallback];
    }
    if (count >= countLimit) result.exact = false;
    result.count = static_cast<uint32_t>(count & (countLimit - 1));
    return result;
}

uint32_t decodeUnits(uint32_t unit, uint32_t count) {
    // Unit indexes 5 to 7 fit the radios' 3-bit field but name no unit.
    if (unit >= frequencyUnits.size()) return 0;
    // 32-bit arithmetic: every count that encodeUnits writes stays exact;
    // larger stored counts wrap.
    return static_cast<uint32_t>(count * frequencyUnits[unit]) / 3;
}

// The import unpacks three call signs a line: the characters move as one
// 64-bit word, the first character in the top byte, in a fixed number of
// steps without a branch.
CallSign unpackCallSign(std::span<const unsigned char> seven) {
    uint64_t word = 0;
    std::memcpy(&word, seven.data(), kPackedSize);
    word = bigEndian(word) >> 8;
    // Give each 7-bit character a byte: halves, fours, then pairs.
    word = (word & 0x00FFFFFFF0000000) << 4 | (word & 0x000000000FFFFFFF);
    word = (word & 0x0FFFC0000FFFC000) << 2 | (word & 0x00003FFF00003FFF);
    word = (word & 0x3F803F803F803F80) << 1 | (word & 0x007F007F007F007F);
    // A zero character ends the call sign: it and all after it read as
    // blanks. Bytes below 0x80 carry no bit into the next when 0x7F is added.
    uint64_t ended = ~(word + 0x7F * kEveryByte) & 0x80 * kEveryByte;
    ended |= ended >> 8;
    ended |= ended >> 16;
    ended |= ended >> 32;
    const uint64_t blanks = (ended >> 7) * 0xFF;
    const uint64_t text = bigEndian((word & ~blanks) | (' ' * kEveryByte & blanks));
    std::array<unsigned char, sizeof text> bytes;
    std::memcpy(bytes.data(), &text, sizeof text);
    return CallSign::fromBytes(bytes);
}

}  // namespace chanmill
