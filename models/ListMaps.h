#pragma once
// Where a model keeps its lists beside its channels (the repeater list, its
// own call signs, the UR and repeater call-sign lists, the bank names), as
// data its descriptor points at; lists/ reads and writes them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "radio/Fields.h"

namespace chanmill::lists {

inline constexpr uint32_t kDefaultTone = 8;  // 88.5 Hz, in the common tone table

// How a repeater record counts frequency and offset.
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
// The packed form of "CALLSIGN": the call of an unused slot.
inline constexpr unsigned char kPackedCallsign[kPackedCall] = {0x87, 0x06, 0x64, 0xCA,
                                                               0x72, 0x63, 0xCE};

// A repeater record layout. A field of width (or size) 0 is one the layout lacks.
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

// Image offsets of a repeater list; 0 for a table the model does not have.
struct RepeaterListMap {
    const RepeaterRecordMap& record;
    uint32_t records;
    uint32_t capacity;
    // One packed call a slot: slot i holds a gateway call when record i is
    // the first of the list that carries it; the records point at it.
    uint32_t gatewayCalls;
    uint32_t groups;       // 0: the list has no groups
    uint32_t groupNames;   // 16 ASCII bytes a group, blank-padded
    uint32_t groupStarts;  // u16 a group: its first record, FFFF when it has none
    uint32_t indexTable;   // u16 a slot: 0 ... n-1 for the n used records, then FFFF
    uint32_t rpt1Use;      // a bit a record, least significant first
};

struct SlotText {
    uint32_t offset = 0;
    uint32_t stride = 0;
    uint32_t width = 0;
};

struct SlotListMap {
    uint32_t slots;
    SlotText call;
    SlotText note;
    SlotText name;
    // An unused slot holds the call sign "CALLSIGN" (the DR handhelds' UR
    // list); elsewhere it is blank.
    bool unusedIsCallsign = false;
    // The table of the used slots: their numbers from 0 in order, then
    // 0xFF (one byte an entry) or 0xFFFF (two); `orderSize` 0: none.
    uint32_t order = 0;
    uint32_t orderSize = 0;
};

// The radio's own call signs: six, each an 8-character call and a
// 4-character note, in 12 bytes.
constexpr SlotListMap myCallsAt(uint32_t at) {
    return {.slots = 6, .call = {at, 12, 8}, .note = {at + 8, 12, 4}, .name = {}};
}
// A list of 8-character call signs, unused slots blank.
constexpr SlotListMap callsAt(uint32_t at, uint32_t slots) {
    return {.slots = slots, .call = {at, 8, 8}, .note = {}, .name = {}};
}
// The DR radios' UR list: the calls, then a 16-character name for each; an
// unused slot holds "CALLSIGN"; the order table lists the used slots.
constexpr SlotListMap urCallsAt(uint32_t calls, uint32_t names, uint32_t slots, uint32_t order,
                                uint32_t orderSize) {
    return {.slots = slots,
            .call = {calls, 8, 8},
            .note = {},
            .name = {names, 16, 16},
            .unusedIsCallsign = true,
            .order = order,
            .orderSize = orderSize};
}
// The 26 bank names (banks A to Z).
constexpr SlotListMap bankNamesAt(uint32_t at, uint32_t width) {
    return {.slots = 26, .call = {}, .note = {}, .name = {at, width, width}};
}

// A list of slots of a model, or why a list the model is known to have
// cannot be written (`unknown`; it is not exported either when `map` is null).
struct Slots {
    const SlotListMap* map = nullptr;
    const char* unknown = nullptr;
};

struct ModelLists {
    const RepeaterListMap* repeaters = nullptr;
    // Why the list cannot be read or written, for a model known to have one.
    const char* repeatersUnknown = nullptr;
    Slots myCalls{}, urCalls{}, rptCalls{}, banks{};
};

}  // namespace chanmill::lists
