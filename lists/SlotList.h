#pragma once
// The radio's lists of numbered slots: its own call signs (MY, with a note
// on most radios), the UR call signs (with names on the DR handhelds and the
// ID-5100), the older radios' repeater call signs, and the bank names. Each
// slot is one row of its CSV, named by its number (a bank by its letter).

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "lists/Lists.h"
#include "models/ListMaps.h"

namespace chanmill {
class Radio;
struct ImportOptions;
}  // namespace chanmill

namespace chanmill::lists {

// A text of every slot: slot i's at `offset` + i * `stride`; `width` 0: none.
bool isUrListHeader(std::string_view line);

// The list's columns in the order its export writes them.
std::vector<ListColumn> slotColumns(ListKind kind, const SlotListMap& map);

void exportSlots(const Radio& radio, ListKind kind, const SlotListMap& map, std::ostream& out,
                 std::ostream& err);
// A merge by number: a row names its slot and sets the cells it gives; a
// row of the number alone clears the slot; slots the CSV does not name are
// kept (cleared with `eraseMissing`). A slot channels read a call sign from
// is not cleared, and a change of it names those channels.
bool importSlots(Radio& radio, ListKind kind, const SlotListMap& map, std::string& line,
                 CsvLines& lines, std::ostream& err, const ImportOptions& options,
                 ListOutcome& outcome);

}  // namespace chanmill::lists
