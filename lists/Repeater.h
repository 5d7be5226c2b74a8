#pragma once
// One entry of a radio's repeater list (the list DR mode picks from), as the
// maker's repeater-list CSV means it, read and written through one decode
// and one encode of the record layouts (models/ListMaps.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "models/ListMaps.h"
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

using RecordBytes = std::array<unsigned char, kMaxRecord>;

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
