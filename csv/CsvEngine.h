#pragma once
// The channel CSV of a radio's own columns: out, and on its way in, the
// latter also in two steps, so that a caller may look at the header before it
// chooses what the table is (channels, or a list).

#include <cstdint>
#include <iosfwd>
#include <string>

namespace chanmill {

class CsvLines;
class Radio;
struct ImportOptions;
struct ImportReport;

// The header, then a row for each channel in use; a value that no name shows
// is said on `err` (each column's first, then counted).
void exportCsv(const Radio& radio, std::ostream& out, std::ostream& err);
// The export's line of the channel at index `ch`, without its line end;
// false (and `row` as it was) when the channel is not in use.
bool exportRow(const Radio& radio, uint32_t ch, std::string& row);

// Reads the header, then applies the lines after it (importChannelCsv).
bool importCsv(Radio& radio, std::istream& in, std::ostream& err);
bool importCsv(Radio& radio, std::istream& in, std::ostream& err, const ImportOptions& options,
               ImportReport& report);

// Reads the header line, or says why there is none (no input, a fault of the
// input, something that is plainly no CSV, a control character).
bool readCsvHeader(CsvLines& lines, std::string& line, std::ostream& err);

// Applies the lines after the header `line` to the channels: the model's
// table, or the generic layout. False when the header is unusable.
bool importChannelCsv(Radio& radio, std::string& line, CsvLines& lines, std::ostream& err,
                      const ImportOptions& options, ImportReport& report);

}  // namespace chanmill
