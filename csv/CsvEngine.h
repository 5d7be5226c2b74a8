#pragma once
// The channel CSV on its way in, in two steps, so that a caller may look at
// the header before it chooses what the table is (channels, or a list).

#include <iosfwd>
#include <string>

namespace chanmill {

class CsvLines;
class Radio;
struct ImportOptions;
struct ImportReport;

// Reads the header line, or says why there is none (no input, a fault of the
// input, something that is plainly no CSV, a control character).
bool readCsvHeader(CsvLines& lines, std::string& line, std::ostream& err);

// Applies the lines after the header `line` to the channels: the model's
// table, or the generic layout. False when the header is unusable.
bool importChannelCsv(Radio& radio, std::string& line, CsvLines& lines, std::ostream& err,
                      const ImportOptions& options, ImportReport& report);

}  // namespace chanmill
