#pragma once
// What an import changes, channel by channel, for --dry-run: the exports
// before and after it, compared cell by cell.

#include <iosfwd>
#include <string>

#include "radio/Radio.h"

namespace chanmill {

// Writes to `out`, per channel, "added", "erased" or "changed" with each
// changed column (old text -> new text), then the counts and the used
// channels the CSV did not name.
void reportChanges(std::ostream& out, const std::string& before, const std::string& after,
                   const ImportReport& report, uint32_t firstChannelNumber);

}  // namespace chanmill
