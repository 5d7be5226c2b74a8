#include "models/ListMaps.h"

namespace chanmill::lists {

namespace {

// The packed form of eight blanks.
constexpr unsigned char kPackedBlanks[kPackedCall] = {0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20};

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

}  // namespace chanmill::lists
