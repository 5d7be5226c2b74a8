#pragma once
// The columns of the maker's repeater-list CSV, each declared once: its
// header name, how its cell reads, and the codec that writes, reads and
// describes it for every model's list.

#include <cstddef>
#include <cstdint>
#include <span>

#include "lists/RepeaterList.h"
#include "radio/Radio.h"

namespace chanmill::lists {

enum class RepeaterField : uint8_t {
    groupNo,
    groupName,
    name,
    subName,
    call,
    gateway,
    frequency,
    duplex,
    offset,
    mode,
    toneMode,
    tone,
    rpt1Use,
    position,
    latitude,
    longitude,
    utc,
};
inline constexpr std::size_t kRepeaterFields = 17;

// What a row shows: the entry, its group and the group's name.
struct RepeaterRow {
    uint32_t group;  // 0-based
    const GroupName& groupName;
    const Repeater& entry;
};

// How a cell is read. A number or a name from a list ignores the blanks
// around it and takes a decimal comma under ";"; an empty one leaves the
// field as it is. A text keeps its blanks, and an empty one is an empty text.
enum class CellForm : uint8_t { number, text };

struct RepeaterColumn {
    const char* name;
    RepeaterField field;
    CellForm form;
    // The list of the map keeps (or checks) the column.
    bool (*kept)(const RepeaterListMap& map);
    // False, the stored number written, for a value without text.
    bool (*format)(const RepeaterRow& row, TextOut out);
    // False when the cell is no value of the column; the entry is then in
    // an unspecified state. Group No and Group Name belong to the list and
    // have none.
    bool (*parse)(const char* cell, const RepeaterListMap& map, Repeater& entry);
    ColumnRule (*describe)(const RepeaterListMap& map);
};

// The 17 columns in the maker's order.
std::span<const RepeaterColumn> repeaterColumns();

// "a group number from 1 to 25"
ColumnRule groupNumberRule(const RepeaterListMap& map);

// True when the line is the header of a repeater list: its first name is
// "Group No", or it names the column "Repeater Call Sign" (any letter case,
// blanks around ignored).
bool isRepeaterListHeader(std::string_view line);

}  // namespace chanmill::lists
