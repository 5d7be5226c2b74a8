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

namespace chanmill {

class CsvLines;
class Radio;
struct ImportOptions;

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

// What a list import did: the lines stored and refused, and for --dry-run
// what it changes, in words, a line each.
struct ListOutcome {
    int loaded = 0;
    int refused = 0;
    std::string changes;
};

// Writes the list as CSV (CR LF line ends, as the maker's program writes
// it); false, with the reason, when the model keeps no such list.
bool exportList(Radio& radio, ListKind kind, std::ostream& out, std::ostream& err);

// Applies the lines that follow the header `line` to the list. False when
// nothing can be applied: the model keeps no such list, the header is
// unusable, the input fails, or the list would not fit the model's memory.
bool importList(Radio& radio, ListKind kind, std::string& line, CsvLines& lines, std::ostream& err,
                const ImportOptions& options, ListOutcome& outcome);

}  // namespace chanmill
