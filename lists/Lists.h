#pragma once
// The radio's lists beside its channels, as CSV tables of their own: the
// repeater list that DR mode picks from, the MY and UR call signs, the older
// radios' repeater call signs and the bank names. `--list=` names one; the
// channels are the list the program works on when none is named.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/Radio.h"

namespace chanmill {

class CsvLines;

enum class ListKind : uint8_t { channels, repeaters, myCalls, urCalls, rptCalls, banks };

// "repeaters" -> ListKind::repeaters; nothing for a name of no list.
std::optional<ListKind> listKindNamed(std::string_view name);
const char* listKindName(ListKind kind);
// What --list takes, in words.
inline constexpr const char* kListNames =
    "channels, repeaters, mycalls, urcalls, rptcalls or banks";

// The list a CSV header line is the header of by itself, without --list:
// the repeater list's ("Group No" first, or a "Repeater Call Sign" column),
// the UR list's (`No,Name,Call Sign`, as the maker's UR-list CSV); otherwise
// the channels.
ListKind listOfHeader(std::string_view header);

// What a list import did: the lines stored and refused, each line's outcome
// as the channel import reports it (`lines.outcomes`: changed, unchanged or
// refused with its column, cell and rule; no channel), and for --dry-run
// what it changes, in words, a line each.
struct ListOutcome {
    int loaded = 0;
    int refused = 0;
    ImportReport lines;
    std::string changes;
};

// A line's outcome into a report, counted: refused (with the column, the
// cell as the file holds it and what the column takes), or stored.
inline void refuseLine(ImportReport& report, uint32_t line, std::string column,
                       std::string_view cell, std::string rule, int32_t channel = kNoChannel) {
    ++report.refused;
    report.add({line, channel, LineResult::refused, kNoDetail},
               {std::move(column), std::string(cell), std::move(rule)});
}
// Returns where its outcome is in `report.outcomes` (npos: past the cap).
inline std::size_t storeLine(ImportReport& report, uint32_t line, bool changed,
                             int32_t channel = kNoChannel) {
    ++report.loaded;
    if (!changed) ++report.unchanged;
    const std::size_t at = report.outcomes.size() < ImportReport::kMaxOutcomes
                               ? report.outcomes.size()
                               : std::string::npos;
    report.add({line, channel, changed ? LineResult::changed : LineResult::unchanged, kNoDetail});
    return at;
}
// A line stored, then not applied after all (the lines it goes with are
// kept as they were): its outcome, at `at`, becomes a refusal saying why.
inline void unstoreLine(ImportReport& report, std::size_t at, bool changed, std::string rule) {
    --report.loaded;
    if (!changed) --report.unchanged;
    ++report.refused;
    if (at >= report.outcomes.size()) return;
    report.outcomes[at].result = LineResult::refused;
    report.outcomes[at].detail = static_cast<uint32_t>(report.details.size());
    report.details.push_back({"", "", std::move(rule)});
}

// A column of a list: its name and what it takes (for the page's cells).
struct ListColumn {
    std::string name;
    ColumnRule rule;
};
// The columns of the model's list in the order its export writes them;
// none when the model keeps no such list.
std::vector<ListColumn> listColumns(const Radio& radio, ListKind kind);

// Writes the list as CSV (CR LF line ends, as the maker's program writes
// it); false, with the reason, when the model keeps no such list.
bool exportList(const Radio& radio, ListKind kind, std::ostream& out, std::ostream& err);

// Applies the lines that follow the header `line` to the list. False when
// nothing can be applied: the model keeps no such list, the header is
// unusable, the input fails, or the list would not fit the model's memory.
bool importList(Radio& radio, ListKind kind, std::string& line, CsvLines& lines, std::ostream& err,
                const ImportOptions& options, ListOutcome& outcome);

}  // namespace chanmill
