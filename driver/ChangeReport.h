#pragma once
// What an import changes, channel by channel, for --dry-run: which channels
// changed comes from the import's report of the image's bytes (a change no
// column's text shows is listed too); the exports before and after it show
// the changed columns.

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
