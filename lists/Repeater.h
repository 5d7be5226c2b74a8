#pragma once
// One entry of a radio's repeater list (the list DR mode picks from), as the
// maker's repeater-list CSV means it, and the record layouts that keep it:
// each field declared once, read and written through one decode and one
// encode.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "radio/CallSign.h"
#include "radio/Fields.h"

namespace chanmill::lists {

// Degrees, thousandths of a minute and the hemisphere byte as stored
// ('N' or 'S', 'E' or 'W'): the radio keeps a position to 1/60000 degree.
struct Coordinate {
    uint32_t degrees = 0;
    uint32_t thousandths = 0;  // 0 to 59999
    uint8_t hemisphere = 'N';
    bool operator==(const Coordinate&) const = default;
};

inline constexpr uint32_t kUnknownUtc = 0x7FFF;  // "--:--"
inline constexpr uint32_t kDefaultTone = 8;      // 88.5 Hz, in the common tone table
inline constexpr uint32_t kNoGateway = 0xFFFF;

struct Repeater {
    uint32_t frequency = 0;  // hertz
    uint32_t offset = 0;     // hertz
    uint32_t duplex = 0;     // 0 OFF, 1 DUP-, 2 DUP+
    uint32_t mode = 0;       // 0 DV, 1 FM
    uint32_t toneMode = 0;   // 0 OFF, 1 TONE, 2 TSQL
    uint32_t tone = kDefaultTone;
    uint32_t position = 0;  // 0 None, 1 Approximate, 2 Exact
    bool rpt1Use = false;
    Coordinate latitude{0, 0, 'N'};
    Coordinate longitude{0, 0, 'E'};
    uint32_t utc = kUnknownUtc;  // minutes, 16-bit two's complement
    std::array<unsigned char, 16> name{};
    std::array<unsigned char, 8> subName{};
    CallSign call;
    bool hasGateway = false;
    CallSign gateway;
    // The stored step code names no step seen in any record (01 or 10):
    // frequency and offset are read in 5 kHz, and said to be unknown.
    bool oddStep = false;

    bool operator==(const Repeater&) const = default;
};

// How a record counts frequency and offset.
enum class Steps : uint8_t {
    // One step for both, byte 0 bits 7-6: 00 5 kHz, 11 6.25 kHz; an 18-bit
    // frequency count in byte 0 bits 1-0 and bytes 1-2, a 16-bit offset
    // count in bytes 3-4 (the DR radios).
    shared,
    // As the radio's channel records: a unit index for each (bits 7-5 and
    // 4-2 of byte 0), the same counts (the ID-880H and IC-80AD).
    channelRecord,
};

// Where a coordinate lies in the record; `degrees.size` 0: none.
struct CoordinateField {
    BigEndian degrees;
    BigEndian thousandths;
    uint32_t hemisphere;  // one ASCII byte
};

inline constexpr std::size_t kMaxRecord = 50;
inline constexpr std::size_t kPackedCall = 7;
using RecordBytes = std::array<unsigned char, kMaxRecord>;

// A record layout. A field of width (or size) 0 is one the layout lacks.
struct RepeaterRecordMap {
    uint32_t size;
    Steps steps;
    BigEndian gatewayIndex;  // the record whose gateway slot holds this record's gateway call
    BitField duplex;
    BitField mode;
    BitField toneMode;
    BitField position;
    BitField tone;
    // Bit 4 of the ID-880H flag byte: set in the two records seen that have a
    // frequency, clear in the one without (meaning not known).
    BitField frequencyGiven;
    uint32_t call;  // packed, seven bytes
    FixedText name;
    FixedText subName;
    CoordinateField latitude;
    CoordinateField longitude;
    BigEndian utc;
    // An unused slot, as the maker's program leaves it.
    std::array<unsigned char, kMaxRecord> empty;
    // What a new entry starts from before its cells: an unused slot with a
    // blank call sign (and, on the ID-880H, the flag byte of a used one).
    std::array<unsigned char, kMaxRecord> fresh;
};

// The ID-31 and ID-51: 49 bytes, DV repeaters only (no mode or tone fields).
extern const RepeaterRecordMap kDrRecord49;
// The ID-51+, ID-51++, ID-5100 and ID-4100: 50 bytes, byte 8 holding the tone.
extern const RepeaterRecordMap kDrRecord50;
// The ID-880H and IC-80AD: 21 bytes, no groups, positions or gateways.
extern const RepeaterRecordMap kRecord21;

// The record's fields (all but the gateway call, which the list keeps, and
// RPT1USE, a bitmap of the list).
Repeater decodeRepeater(const RepeaterRecordMap& map, std::span<const unsigned char> record);

// Why an entry cannot be stored.
enum class EncodeProblem { none, frequency, offset };

// The step that both frequency and offset are whole multiples of, and their
// counts fitting the fields; `problem` says which value has none.
EncodeProblem checkSteps(const RepeaterRecordMap& map, uint32_t frequency, uint32_t offset);

// Writes the entry's fields over `record` (bits the layout does not name are
// kept); the gateway index is the list's to write.
void encodeRepeater(const RepeaterRecordMap& map, const Repeater& entry,
                    std::span<unsigned char> record);

// The slot holds an entry: its call sign is not "CALLSIGN", or it has a frequency.
bool isUsedRecord(const RepeaterRecordMap& map, std::span<const unsigned char> record);

}  // namespace chanmill::lists
