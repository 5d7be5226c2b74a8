/*
 * Formats the messages about a generic channel CSV, each function filling one fixed text and
 * handing it to print on the stream it is given. Cell text passes through shown first, and the
 * string that returns lives until print is done. No function decides whether a row is refused or
 * counts anything: callers pass the verdict and the totals.
 */
#include "diagnostics/Generic.h"

#include <cstddef>
#include <ostream>
#include <string>

#include "diagnostics/Print.h"

namespace chanmill::diag {

// ---- The generic channel CSV (first header name `Location`) and --format.

void genericModelUnknown(std::ostream& err) {
    print(err, "*** This radio has no generic CSV mapping ***\n");
}

void genericMissingColumn(std::ostream& err, const char* column) {
    print(err, "*** Generic CSV header lacks the column '%s'; file refused ***\n", column);
}

void genericUnknownColumn(std::ostream& err, std::string_view column) {
    print(err, "--- Generic CSV column '%s' is not read; ignored ---\n", shown(column).c_str());
}

void genericRowRefused(std::ostream& err, uint32_t line, std::string_view location,
                       std::string_view column, std::string_view value, std::string_view reason) {
    print(err, "*** Line %u, channel %s: %s '%s': %s; row skipped ***\n", line,
          shown(location).c_str(), shown(column).c_str(), shown(value).c_str(),
          shown(reason, kNameLimit).c_str());
}

// The counts are narrowed because %u reads an unsigned int, while size_t is wider on 64-bit
// platforms.
void genericRaggedRow(std::ostream& err, uint32_t line, std::size_t cells, std::size_t header) {
    print(err,
          "  Line %u has %u cells under a header of %u: a cell missing or left over puts "
          "the cells after it under the wrong columns\n",
          line, static_cast<unsigned>(cells), static_cast<unsigned>(header));
}

void genericChannelsStored(std::ostream& err, int channels, int refused) {
    if (quiet(err)) return;
    print(err, "--- Generic channels stored: %d, rows refused: %d ---\n", channels, refused);
}

// listsFirst must not be below first: the subtraction is unsigned and would wrap to a huge number.
// With first 0 and listsFirst 1 the text ends "lands one channel higher"; with listsFirst 5 it
// ends "lands 5 channels higher".
void genericNumbering(std::ostream& err, uint32_t first, uint32_t last, uint32_t listsFirst) {
    const uint32_t higher = listsFirst - first;
    print(err,
          "--- Locations are this radio's channel numbers %u-%u; a list numbered from %u "
          "lands %s channel%s higher ---\n",
          first, last, listsFirst, higher == 1 ? "one" : std::to_string(higher).c_str(),
          higher == 1 ? "" : "s");
}

void genericNotExported(std::ostream& err, uint32_t channel, std::string_view column,
                        std::string_view value, std::string_view reason) {
    print(err, "*** Channel %u: %s '%s': %s; channel not exported ***\n", channel,
          shown(column).c_str(), shown(value).c_str(), shown(reason, kNameLimit).c_str());
}

// Unlike the stored total, this has no quiet test here, so the call itself does not drop a count
// of losses.
void genericSummary(std::ostream& err, const char* kind, int count) {
    print(err, "--- %s: %d ---\n", kind, count);
}

}  // namespace chanmill::diag
