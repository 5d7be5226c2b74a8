#include "radio/Encodings.h"

#include <algorithm>
#include <array>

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

PackedCallSign packCallSign(const CallSign& call) {
    uint64_t bits = 0;
    for (const char c : call.chars()) bits = bits << 7 | (static_cast<unsigned char>(c) & 0x7Fu);
    PackedCallSign packed;
    for (std::size_t i = 0; i < packed.size(); ++i)
        packed[i] = static_cast<unsigned char>(bits >> (8 * (packed.size() - 1 - i)));
    return packed;
}

CallSign unpackCallSign(std::span<const unsigned char> seven) {
    uint64_t bits = 0;
    for (std::size_t i = 0; i < kPackedSize; ++i) bits = bits << 8 | seven[i];
    std::array<unsigned char, 8> text;
    text.fill(' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(bits >> (7 * (text.size() - 1 - i)) & 0x7Fu);
        if (c == 0) break;
        text[i] = c;
    }
    return CallSign::fromBytes(text);
}

}  // namespace chanmill
