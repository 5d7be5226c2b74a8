#include "lists/Repeater.h"

#include <algorithm>
#include <cstring>

#include "models/UnitCodedRecord.h"
#include "radio/Encodings.h"

namespace chanmill::lists {

namespace {

using unitrecord::kFrequencyCount;
using unitrecord::kFrequencyCountBits;
using unitrecord::kOffsetCount;
using unitrecord::kOffsetCountBits;

// The packed forms of "CALLSIGN" (an unused slot) and of eight blanks.
constexpr unsigned char kPackedCallsign[kPackedCall] = {0x87, 0x06, 0x64, 0xCA, 0x72, 0x63, 0xCE};
constexpr unsigned char kPackedBlanks[kPackedCall] = {0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20};

// The DR radios: one step for frequency and offset.
constexpr BitField kSharedStep{0, 7, 2};
constexpr uint32_t kStep5k = 0b00;
constexpr uint32_t kStep6k25 = 0b11;

// Makes a record pattern from its pieces: bytes in order, each piece a run.
struct Piece {
    std::size_t length;
    const unsigned char* bytes;  // null: `fill` repeated
    unsigned char fill = 0;
};
template <std::size_t N>
constexpr std::array<unsigned char, kMaxRecord> pattern(const Piece (&pieces)[N]) {
    std::array<unsigned char, kMaxRecord> record{};
    std::size_t at = 0;
    for (const Piece& piece : pieces) {
        for (std::size_t i = 0; i < piece.length; ++i)
            record[at++] = piece.bytes != nullptr ? piece.bytes[i] : piece.fill;
    }
    return record;
}

constexpr unsigned char kNoGatewayBytes[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00};
constexpr unsigned char kNorthEast[] = {0x00, 0x00, 0x00, 'N', 0x00, 0x00, 0x00, 'E'};
constexpr unsigned char kNorthWest[] = {0x00, 0x00, 0x00, 'N', 0x00, 0x00, 0x00, 'W'};
constexpr unsigned char kUtcUnknown[] = {0x7F, 0xFF};
constexpr unsigned char kTone885[] = {kDefaultTone};
constexpr unsigned char kId880Empty[] = {0x90, 0x00, 0x00, 0x00, 0x00, 0x09};

constexpr Piece blanks(std::size_t length) { return {length, nullptr, ' '}; }
constexpr Piece zeros(std::size_t length) { return {length, nullptr, 0}; }
template <std::size_t N>
constexpr Piece bytes(const unsigned char (&run)[N]) {
    return {N, run};
}

}  // namespace

// ID-31, ID-51 (49 bytes):
//   0 bits 7-6 step, 1-0 + 1-2 frequency count | 3-4 offset count |
//   5-6 gateway index | 7 bits 7-6 Dup, 3-2 Position | 8-14 call (packed) |
//   15-30 Name | 31-38 Sub Name | 39 latitude degrees, 40-41 thousandths of
//   a minute, 42 'N'/'S' | 43-46 longitude likewise, 'E'/'W' | 47-48 UTC
//   offset in minutes (7FFF unknown)
const RepeaterRecordMap kDrRecord49{
    .size = 49,
    .steps = Steps::shared,
    .gatewayIndex = {5, 2},
    .duplex = {7, 7, 2},
    .mode = {},
    .toneMode = {},
    .position = {7, 3, 2},
    .tone = {},
    .frequencyGiven = {},
    .call = 8,
    .name = {15, 16},
    .subName = {31, 8},
    .latitude = {{39, 1}, {40, 2}, 42},
    .longitude = {{43, 1}, {44, 2}, 46},
    .utc = {47, 2},
    .empty = pattern({bytes(kNoGatewayBytes), bytes(kPackedCallsign), blanks(24), bytes(kNorthEast),
                      bytes(kUtcUnknown)}),
    .fresh = pattern({bytes(kNoGatewayBytes), bytes(kPackedBlanks), blanks(24), bytes(kNorthEast),
                      bytes(kUtcUnknown)}),
};

// ID-51+, ID-51++, ID-5100, ID-4100 (50 bytes): as above from byte 9 on,
// one more flag byte: 7 bits 7-6 Mode, 5-4 Dup, 3-2 TONE, 1-0 Position |
// 8 bits 5-0 Repeater Tone.
const RepeaterRecordMap kDrRecord50{
    .size = 50,
    .steps = Steps::shared,
    .gatewayIndex = {5, 2},
    .duplex = {7, 5, 2},
    .mode = {7, 7, 2},
    .toneMode = {7, 3, 2},
    .position = {7, 1, 2},
    .tone = {8, 5, 6},
    .frequencyGiven = {},
    .call = 9,
    .name = {16, 16},
    .subName = {32, 8},
    .latitude = {{40, 1}, {41, 2}, 43},
    .longitude = {{44, 1}, {45, 2}, 47},
    .utc = {48, 2},
    .empty = pattern({bytes(kNoGatewayBytes), bytes(kTone885), bytes(kPackedCallsign), blanks(24),
                      bytes(kNorthWest), bytes(kUtcUnknown)}),
    .fresh = pattern({bytes(kNoGatewayBytes), bytes(kTone885), bytes(kPackedBlanks), blanks(24),
                      bytes(kNorthWest), bytes(kUtcUnknown)}),
};

// ID-880H, IC-80AD (21 bytes): 0-4 as a channel record's frequency and
// offset | 5 bits 7-6 Dup, 4 frequency given (see the map) | 6-12 call
// (packed) | 13-20 Name.
const RepeaterRecordMap kRecord21{
    .size = 21,
    .steps = Steps::channelRecord,
    .gatewayIndex = {},
    .duplex = {5, 7, 2},
    .mode = {},
    .toneMode = {},
    .position = {},
    .tone = {},
    .frequencyGiven = {5, 4, 1},
    .call = 6,
    .name = {13, 8},
    .subName = {},
    .latitude = {},
    .longitude = {},
    .utc = {},
    .empty = pattern({bytes(kId880Empty), bytes(kPackedCallsign), blanks(8)}),
    .fresh = pattern({zeros(6), bytes(kPackedBlanks), blanks(8)}),
};

namespace {

uint32_t frequencyCount(std::span<const unsigned char> r) { return getField(r, kFrequencyCount); }

void setFrequencyCount(std::span<unsigned char> r, uint32_t count) {
    setField(r, kFrequencyCount, count);
}

Coordinate coordinate(std::span<const unsigned char> r, const CoordinateField& f) {
    if (f.degrees.size == 0) return {};
    return {getField(r, f.degrees), getField(r, f.thousandths), r[f.hemisphere]};
}

void setCoordinate(std::span<unsigned char> r, const CoordinateField& f, const Coordinate& c) {
    if (f.degrees.size == 0) return;
    setField(r, f.degrees, c.degrees);
    setField(r, f.thousandths, c.thousandths);
    r[f.hemisphere] = c.hemisphere;
}

template <std::size_t N>
void readText(std::span<const unsigned char> r, FixedText f, std::array<unsigned char, N>& text) {
    text.fill(' ');
    std::copy_n(r.begin() + f.byte, std::min<std::size_t>(f.width, N), text.begin());
}

template <std::size_t N>
void writeText(std::span<unsigned char> r, FixedText f, const std::array<unsigned char, N>& text) {
    std::copy_n(text.begin(), std::min<std::size_t>(f.width, N), r.begin() + f.byte);
}

uint32_t getIf(std::span<const unsigned char> r, BitField f, uint32_t absent) {
    return f.width == 0 ? absent : getField(r, f);
}

void setIf(std::span<unsigned char> r, BitField f, uint32_t value) {
    if (f.width != 0) setField(r, f, value);
}

uint32_t sharedStepOf(uint32_t frequency, uint32_t offset) {
    if (frequency % 5000 == 0 && offset % 5000 == 0) return kStep5k;
    if (frequency % 6250 == 0 && offset % 6250 == 0) return kStep6k25;
    return 1;  // none
}

}  // namespace

Repeater decodeRepeater(const RepeaterRecordMap& map, std::span<const unsigned char> r) {
    Repeater entry;
    if (map.steps == Steps::shared) {
        const uint32_t code = getField(r, kSharedStep);
        const uint32_t step = code == kStep6k25 ? 6250 : 5000;
        entry.oddStep = code != kStep5k && code != kStep6k25;
        entry.frequency = frequencyCount(r) * step;
        entry.offset = getField(r, kOffsetCount) * step;
    } else {
        entry.frequency = decodeUnits(getField(r, unitrecord::kFrequencyUnit), frequencyCount(r));
        entry.offset = decodeUnits(getField(r, unitrecord::kOffsetUnit), getField(r, kOffsetCount));
    }
    entry.duplex = getField(r, map.duplex);
    entry.mode = getIf(r, map.mode, 0);
    entry.toneMode = getIf(r, map.toneMode, 0);
    entry.tone = getIf(r, map.tone, kDefaultTone);
    entry.position = getIf(r, map.position, 0);
    entry.latitude = coordinate(r, map.latitude);
    entry.longitude = coordinate(r, map.longitude);
    if (map.longitude.degrees.size == 0) entry.longitude.hemisphere = 'E';
    entry.utc = map.utc.size == 0 ? kUnknownUtc : getField(r, map.utc);
    readText(r, map.name, entry.name);
    entry.subName.fill(' ');
    if (map.subName.width != 0) readText(r, map.subName, entry.subName);
    entry.call = unpackCallSign(r.subspan(map.call, kPackedCall));
    return entry;
}

EncodeProblem checkSteps(const RepeaterRecordMap& map, uint32_t frequency, uint32_t offset) {
    if (map.steps == Steps::channelRecord) {
        if (!encodeUnits(frequency, UnitCoding::index, kFrequencyCountBits).exact)
            return EncodeProblem::frequency;
        if (!encodeUnits(offset, UnitCoding::index, kOffsetCountBits).exact)
            return EncodeProblem::offset;
        return EncodeProblem::none;
    }
    const bool on5k = frequency % 5000 == 0, on6k25 = frequency % 6250 == 0;
    if (!on5k && !on6k25) return EncodeProblem::frequency;
    const uint32_t code = sharedStepOf(frequency, offset);
    if (code != kStep5k && code != kStep6k25) return EncodeProblem::offset;
    const uint32_t step = code == kStep5k ? 5000 : 6250;
    if (frequency / step >= (1u << kFrequencyCountBits)) return EncodeProblem::frequency;
    if (offset / step >= (1u << kOffsetCountBits)) return EncodeProblem::offset;
    return EncodeProblem::none;
}

void encodeRepeater(const RepeaterRecordMap& map, const Repeater& entry,
                    std::span<unsigned char> r) {
    if (map.steps == Steps::shared) {
        const uint32_t code = sharedStepOf(entry.frequency, entry.offset);
        const uint32_t step = code == kStep6k25 ? 6250 : 5000;
        setField(r, kSharedStep, code == kStep6k25 ? kStep6k25 : kStep5k);
        setFrequencyCount(r, entry.frequency / step);
        setField(r, kOffsetCount, entry.offset / step);
    } else {
        const UnitCount frequency =
            encodeUnits(entry.frequency, UnitCoding::index, kFrequencyCountBits);
        const UnitCount offset = encodeUnits(entry.offset, UnitCoding::index, kOffsetCountBits);
        setField(r, unitrecord::kFrequencyUnit, frequency.unit);
        setField(r, unitrecord::kOffsetUnit, offset.unit);
        setFrequencyCount(r, frequency.count);
        setField(r, kOffsetCount, offset.count);
    }
    setField(r, map.duplex, entry.duplex);
    setIf(r, map.mode, entry.mode);
    setIf(r, map.toneMode, entry.toneMode);
    setIf(r, map.tone, entry.tone);
    setIf(r, map.position, entry.position);
    setIf(r, map.frequencyGiven, entry.frequency != 0 ? 1 : 0);
    setCoordinate(r, map.latitude, entry.latitude);
    setCoordinate(r, map.longitude, entry.longitude);
    if (map.utc.size != 0) setField(r, map.utc, entry.utc);
    writeText(r, map.name, entry.name);
    if (map.subName.width != 0) writeText(r, map.subName, entry.subName);
    const PackedCallSign packed = packCallSign(entry.call);
    std::copy(packed.begin(), packed.end(), r.begin() + map.call);
}

bool isUsedRecord(const RepeaterRecordMap& map, std::span<const unsigned char> r) {
    return frequencyCount(r) != 0 ||
           std::memcmp(r.data() + map.call, kPackedCallsign, kPackedCall) != 0;
}

}  // namespace chanmill::lists
