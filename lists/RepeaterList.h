#pragma once
// A model's repeater list as a whole: where its records and the tables that
// go with them lie, read out of an image into groups of entries, and written
// back with every table consistent.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "lists/Repeater.h"

namespace chanmill {
class Radio;
}

namespace chanmill::lists {

inline constexpr uint32_t kGroupNameWidth = 16;
using GroupName = std::array<unsigned char, kGroupNameWidth>;

// Image offsets of a list; 0 for a table the model does not have.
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

// An entry with the group it is in (0-based; 0 in a list without groups)
// and its record as stored or encoded.
struct ListedRepeater {
    uint32_t group = 0;
    Repeater entry;
    RecordBytes record{};
};

struct RepeaterList {
    std::vector<ListedRepeater> entries;  // in the order of the records, group by group
    std::vector<GroupName> groupNames;    // one a group
};

// The used records (they lie packed from the first slot on; the first unused
// one ends the list), each in the group its position falls in.
RepeaterList readRepeaterList(std::span<const unsigned char> image, const RepeaterListMap& map);

// Writes the records packed from the first slot, the unused slots as the
// maker's program leaves them, and the gateway calls and their indexes, the
// group start table, the group names, the index table and the RPT1USE
// bitmap. The entries must be in ascending group order and fit the capacity.
void writeRepeaterList(Radio& radio, const RepeaterListMap& map, const RepeaterList& list);

}  // namespace chanmill::lists
