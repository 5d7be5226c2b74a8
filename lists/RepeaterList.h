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
