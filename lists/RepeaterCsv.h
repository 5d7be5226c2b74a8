#pragma once
// The repeater list as the maker's 17-column CSV: export, and an import that
// replaces the groups the CSV names by its rows.

#include <iosfwd>
#include <string>

#include "lists/Lists.h"
#include "lists/RepeaterList.h"

namespace chanmill {
struct ImportOptions;
}

namespace chanmill::lists {

void exportRepeaters(const Radio& radio, const RepeaterListMap& map, std::ostream& out,
                     std::ostream& err);

// The groups the CSV names get its rows in its order (an entry a row names,
// by its call sign or, without one, its name, starts from what it was, so
// that a cell left empty keeps its value); other groups are kept, or emptied
// with `eraseMissing`. A row that cannot be stored is reported and skipped,
// and its group kept as it was, whole (its other rows not applied).
bool importRepeaters(Radio& radio, const RepeaterListMap& map, std::string& line, CsvLines& lines,
                     std::ostream& err, const ImportOptions& options, ListOutcome& outcome);

}  // namespace chanmill::lists
