/*
 * Translates between a Repeater and the bytes of its record, following a map that says which
 * fields the model has and where. A field of zero width or size is absent: decoding gives it a
 * default and encoding skips it. Frequencies are stored as counts of a step, which is either one
 * step shared by frequency and offset or a unit for each of them. encodeRepeater reports no
 * failure, so checkSteps has to accept the frequency and offset beforehand.
 */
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

// The DR radios: one step for frequency and offset.
constexpr BitField kSharedStep{0, 7, 2};
// The other two codes, 01 and 10, have no known step; decoding marks them as oddStep.
constexpr uint32_t kStep5k = 0b00;
constexpr uint32_t kStep6k25 = 0b11;

uint32_t frequencyCount(std::span<const unsigned char> r) { return getField(r, kFrequencyCount); }

void setFrequencyCount(std::span<unsigned char> r, uint32_t count) {
    setField(r, kFrequencyCount, count);
}

Coordinate coordinate(std::span<const unsigned char> r, const CoordinateField& f) {
    // The size of the degrees field alone decides whether the coordinate exists, so a map that
    // gives it must give the thousandths and the hemisphere byte too.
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
    // Blanks first, so that a field narrower than the array leaves padding behind it rather than
    // old bytes.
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

// 5 kHz wins when both steps fit. 438606250 Hz with an offset of 7600000 Hz fits 6.25 kHz only;
// with an offset of 5005000 Hz it fits neither, and the result is a code that is none of the two
// known ones.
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
    // An absent coordinate comes back with the default 'N', which is no hemisphere of a longitude.
    if (map.longitude.degrees.size == 0) entry.longitude.hemisphere = 'E';
    entry.utc = map.utc.size == 0 ? kUnknownUtc : getField(r, map.utc);
    readText(r, map.name, entry.name);
    // Blank also when the model has no sub name, since the array starts out as zero bytes.
    entry.subName.fill(' ');
    if (map.subName.width != 0) readText(r, map.subName, entry.subName);
    entry.call = unpackCallSign(r.subspan(map.call, kPackedCall));
    return entry;
}

EncodeProblem checkSteps(const RepeaterRecordMap& map, uint32_t frequency, uint32_t offset) {
    // Here frequency and offset have their own units, so each is judged alone.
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
    // The frequency fits a step by itself at this point, so a pair without a common step is blamed
    // on the offset.
    if (code != kStep5k && code != kStep6k25) return EncodeProblem::offset;
    const uint32_t step = code == kStep5k ? 5000 : 6250;
    // A step that divides the value is not enough: the count must also fit its bits, or storing it
    // would lose the high ones.
    if (frequency / step >= (1u << kFrequencyCountBits)) return EncodeProblem::frequency;
    if (offset / step >= (1u << kOffsetCountBits)) return EncodeProblem::offset;
    return EncodeProblem::none;
}

void encodeRepeater(const RepeaterRecordMap& map, const Repeater& entry,
                    std::span<unsigned char> r) {
    if (map.steps == Steps::shared) {
        const uint32_t code = sharedStepOf(entry.frequency, entry.offset);
        // A pair without a common step would be cut down to whole 5 kHz here without notice, which
        // is why checkSteps must come first.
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
    // Derived from the frequency on each write; decodeRepeater does not read it back.
    setIf(r, map.frequencyGiven, entry.frequency != 0 ? 1 : 0);
    setCoordinate(r, map.latitude, entry.latitude);
    setCoordinate(r, map.longitude, entry.longitude);
    if (map.utc.size != 0) setField(r, map.utc, entry.utc);
    writeText(r, map.name, entry.name);
    if (map.subName.width != 0) writeText(r, map.subName, entry.subName);
    const PackedCallSign packed = packCallSign(entry.call);
    std::copy(packed.begin(), packed.end(), r.begin() + map.call);
}

// Works on the stored bytes without decoding them. A count of zero is a frequency of zero whatever
// the step, so the step code does not matter, and the call sign is compared in its packed form.
bool isUsedRecord(const RepeaterRecordMap& map, std::span<const unsigned char> r) {
    return frequencyCount(r) != 0 ||
           std::memcmp(r.data() + map.call, kPackedCallsign, kPackedCall) != 0;
}

}  // namespace chanmill::lists
