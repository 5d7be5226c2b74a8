#pragma once
// A repeater-list CSV loaded into channels, for any model: each row becomes
// a channel as the radio fills it in DR mode (RPT1 the repeater's call sign,
// RPT2 its gateway, UR CQCQCQ; DV or FM, duplex, offset and tone), stored
// through the generic layout's mapping onto the model, in the free channels
// or in those from --at on.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "radio/Radio.h"

namespace chanmill {
class CsvLines;
}

namespace chanmill::lists {

// The rows that follow the header `line`. False, said, when the header is
// unusable, the model has no generic mapping, or the rows do not all find a
// channel (then none is stored).
bool importRepeatersIntoChannels(Radio& radio, std::string& line, CsvLines& lines,
                                 std::ostream& err, const ImportOptions& options,
                                 std::optional<uint32_t> at, ImportReport& report);

}  // namespace chanmill::lists
