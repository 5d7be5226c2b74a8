#pragma once
// The generic channel CSV: the model-independent layout (first column
// `Location`) that repeater directories and shared channel lists use, read
// into and written from any model through csv/GenericMap.h.

#include <iosfwd>
#include <string>

namespace chanmill {

class CsvLines;
class Radio;
struct ImportOptions;
struct ImportReport;

// True when the header line's first name is `Location`, in any letter case.
bool isGenericHeader(const std::string& line);

// Applies the rows that follow the header `line` (already read from
// `lines`); false when the header is unusable or the input is no CSV.
bool importGenericCsv(Radio& radio, const std::string& line, CsvLines& lines, std::ostream& err,
                      const ImportOptions& options, ImportReport& report);

// Writes every used channel in the generic layout, CR LF line ends; returns
// the number of used channels it could not write (each reported).
int exportGenericCsv(const Radio& radio, std::ostream& out, std::ostream& err);

}  // namespace chanmill
