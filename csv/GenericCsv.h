#pragma once
// The generic channel CSV: the model-independent layout (first column
// `Location`) that repeater directories and shared channel lists use, read
// into and written from any model through csv/GenericMap.h.

#include <iosfwd>
#include <string>

namespace chanmill {

class Radio;
struct ImportReport;

// True when the header line's first name is `Location`, in any letter case.
bool isGenericHeader(const std::string& line);

// Applies the rows that follow the header `line` (already read from `in`);
// false when the header is unusable.
bool importGenericCsv(Radio& radio, const std::string& line, std::istream& in, std::ostream& err,
                      ImportReport& report);

// Writes every used channel in the generic layout, CR LF line ends.
void exportGenericCsv(Radio& radio, std::ostream& out, std::ostream& err);

}  // namespace chanmill
