#include "models/UnitCodedRecord.h"

#include <algorithm>
#include <cstring>

namespace chanmill::unitrecord {

namespace {

const double kSteps[] = {5, 6.25, 8.33, 9, 10, 12.5, 15, 20, 25, 30, 50, 100, 125, 200};

const char* const kToneModes[] = {"OFF",
                                  "TONE",
                                  "TSQL(*)",
                                  "TSQL",
                                  "DTCS(*)",
                                  "DTCS",
                                  "TSQL-R",
                                  "DTCS-R",
                                  "DTCS(T)",
                                  "TONE(T)/DTCS(R)",
                                  "DTCS(T)/TSQL(R)",
                                  "TONE(T)/TSQL(R)"};

}  // namespace

// The unit index is 3 bits wide but only 0 to 4 name a unit; decodeUnits reads
// a value stored under 5, 6 or 7 as 0 Hz and never looks past its table.
uint32_t frequency(const Record& r) {
    return decodeUnits(r.get(kFrequencyUnit), r.get(kFrequencyCount));
}

bool setFrequency(Record r, uint32_t hertz) {
    const UnitCount coded = encodeUnits(hertz, UnitCoding::index, kFrequencyCountBits);
    r.set(kFrequencyUnit, coded.unit);
    r.set(kFrequencyCount, coded.count);
    return coded.exact;
}

// Same unit coding as the frequency (units 5 to 7 read as 0 Hz).
uint32_t offset(const Record& r) { return decodeUnits(r.get(kOffsetUnit), r.get(kOffsetCount)); }

bool setOffset(Record r, uint32_t hertz) {
    const UnitCount coded = encodeUnits(hertz, UnitCoding::index, kOffsetCountBits);
    r.set(kOffsetUnit, coded.unit);
    r.set(kOffsetCount, coded.count);
    return coded.exact;
}

CallSign callSign(const Record& r, std::size_t byte) {
    return unpackCallSign(r.bytes(byte, kPackedCallSize));
}

bool setCallSign(Record r, std::size_t byte, const char* text) {
    const PackedCallSign packed = packCallSign(CallSign(text));
    // A copy of a size known here is a few moves, not a call.
    std::memcpy(r.writable(byte, packed.size()).data(), packed.data(), packed.size());
    return true;
}

Values stepTable() { return kSteps; }

Names toneModes(bool longList) {
    return longList ? Names(kToneModes) : Names(kToneModes).first(kShortToneModes);
}

}  // namespace chanmill::unitrecord

namespace chanmill {

using namespace unitrecord;

uint32_t UnitCodedRadio::getFrequency(uint32_t ch) { return frequency(channel(ch)); }
const char* UnitCodedRadio::frequencyGrid() const { return "a multiple of 5, 6.25, 8.33 or 9 kHz"; }

bool UnitCodedRadio::setFrequency(uint32_t ch, uint32_t hertz) {
    return unitrecord::setFrequency(channel(ch), hertz);
}
uint32_t UnitCodedRadio::getDuplex(uint32_t ch) { return channel(ch).get(kDuplex); }
bool UnitCodedRadio::setDuplex(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDuplex, index);
}
uint32_t UnitCodedRadio::getOffset(uint32_t ch) { return offset(channel(ch)); }
bool UnitCodedRadio::setOffset(uint32_t ch, uint32_t hertz) {
    return unitrecord::setOffset(channel(ch), hertz);
}
uint32_t UnitCodedRadio::getStep(uint32_t ch) { return channel(ch).get(kStep); }
bool UnitCodedRadio::setStep(uint32_t ch, uint32_t index) { return channel(ch).set(kStep, index); }
Values UnitCodedRadio::stepTable() { return unitrecord::stepTable(); }
uint32_t UnitCodedRadio::getMode(uint32_t ch) { return channel(ch).get(kMode); }
bool UnitCodedRadio::setMode(uint32_t ch, uint32_t index) { return channel(ch).set(kMode, index); }
uint32_t UnitCodedRadio::getToneMode(uint32_t ch) { return channel(ch).get(kToneMode); }
bool UnitCodedRadio::setToneMode(uint32_t ch, uint32_t index) {
    return channel(ch).set(kToneMode, index);
}
uint32_t UnitCodedRadio::getRepeaterTone(uint32_t ch) { return channel(ch).get(kRepeaterTone); }
bool UnitCodedRadio::setRepeaterTone(uint32_t ch, uint32_t index) {
    return channel(ch).set(kRepeaterTone, index);
}
uint32_t UnitCodedRadio::getTsqlTone(uint32_t ch) { return channel(ch).get(kTsqlTone); }
bool UnitCodedRadio::setTsqlTone(uint32_t ch, uint32_t index) {
    return channel(ch).set(kTsqlTone, index);
}
uint32_t UnitCodedRadio::getDtcsCode(uint32_t ch) { return channel(ch).get(kDtcsCode); }
bool UnitCodedRadio::setDtcsCode(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDtcsCode, index);
}
uint32_t UnitCodedRadio::getDtcsPolarity(uint32_t ch) { return channel(ch).get(kDtcsPolarity); }
bool UnitCodedRadio::setDtcsPolarity(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDtcsPolarity, index);
}
uint32_t UnitCodedRadio::getDvSquelch(uint32_t ch) { return channel(ch).get(kDvSquelch); }
bool UnitCodedRadio::setDvSquelch(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDvSquelch, index);
}

}  // namespace chanmill
