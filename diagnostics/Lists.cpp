/*
 * Words the messages about importing and exporting a radio's lists, one function for each message.
 * They all end in print(), which writes the finished text to the given stream and flushes it. Text
 * that may come straight from a CSV cell goes through shown() first, while row names, slots and
 * channel lists are written as the caller composed them. No state is kept here: progress lines ask
 * the stream itself whether it is quiet, and refusals and warnings are written regardless.
 */
#include "diagnostics/Lists.h"

#include <cstddef>
#include <ostream>
#include <string>

#include "diagnostics/Print.h"

namespace chanmill::diag {

// ---- The radio's lists beside its channels (--list=).

void listInvalidNumber(std::ostream& err, std::string_view what, std::string_view cell) {
    // A string_view need not end in a NUL, so "%.*s" gets its length as well; that argument has to
    // be an int, hence the cast of size().
    print(err, "*** %.*s %s: Invalid number; line skipped ***\n", static_cast<int>(what.size()),
          what.data(), shown(cell).c_str());
}

void listInvalidField(std::ostream& err, std::string_view where, const char* column,
                      std::string_view text) {
    // The temporary string from shown() lives until the whole call ends, so its c_str() stays
    // valid while print() formats it.
    print(err, "*** %.*s, field '%s': Invalid field contents '%s'; line skipped ***\n",
          static_cast<int>(where.size()), where.data(), column, shown(text).c_str());
}

void listUnknownValue(std::ostream& err, std::string_view where, const char* column,
                      std::string_view text) {
    // Unlike listInvalidField(), this text does not say that the line is skipped, so it suits a
    // value that is reported while its line goes on.
    print(err, "*** %.*s, field '%s': Unknown field value '%s' ***\n",
          static_cast<int>(where.size()), where.data(), column, shown(text).c_str());
}

void listColumns(std::ostream& err, std::string_view columns) {
    print(err, "  This list's columns: %.*s\n", static_cast<int>(columns.size()), columns.data());
}

void listLacksColumn(std::ostream& err, const char* column) {
    print(err, "*** The CSV header lacks the column '%s'; file refused ***\n", column);
}

void listColumnNotKept(std::ostream& err, const char* column, const char* model) {
    print(err, "--- Column '%s': the %s's list does not keep it; its cells are not read ---\n",
          column, model);
}

// `entries` is the size the list would reach, not the number of CSV rows. It is cast because %u
// takes an unsigned int, and size_t can be wider.
void listTooLong(std::ostream& err, std::size_t entries, const char* model, uint32_t capacity) {
    print(err,
          "*** The repeater list would hold %u entries; the %s holds at most %u: nothing "
          "imported ***\n",
          static_cast<unsigned>(entries), model, capacity);
}

void listNotKept(std::ostream& err, const char* model, const char* list) {
    print(err, "*** The %s keeps no %s ***\n", model, list);
}

// `how` completes "cannot be", so it must be a participle such as "written"; `reason` follows the
// colon.
void listUnknown(std::ostream& err, const char* model, const char* list, const char* how,
                 const char* reason) {
    print(err, "*** The %s's %s cannot be %s: %s ***\n", model, list, how, reason);
}

void listCount(std::ostream& err, const char* what, int count) {
    if (quiet(err)) return;
    print(err, "--- %s: %d ---\n", what, count);
}

// There is no quiet() test here, unlike in listCount(): the count tells of data stored otherwise
// than given, which --quiet must not hide.
void listConverted(std::ostream& err, const char* what, int count) {
    print(err, "--- %s: %d ---\n", what, count);
}

void listGroupKept(std::ostream& err, std::string_view group, uint32_t first, int refused,
                   int notApplied) {
    const std::string lines = refused == 1 ? "its line " + std::to_string(first) + " is refused"
                                           : std::to_string(refused) +
                                                 " of its lines are refused, the first line " +
                                                 std::to_string(first);
    // With `notApplied` 0 this part is empty and the message ends after the refusals; 1 gives ";
    // its 1 other line is not applied", and 4 gives "; its 4 other lines are not applied".
    const std::string others = notApplied == 0
                                   ? std::string()
                                   : "; its " + std::to_string(notApplied) + " other line" +
                                         (notApplied == 1 ? " is" : "s are") + " not applied";
    print(err, "--- %.*s kept as it was: %s%s ---\n", static_cast<int>(group.size()), group.data(),
          lines.c_str(), others.c_str());
}

void listReordered(std::ostream& err, bool grouped, int groups) {
    if (quiet(err)) return;
    // `groups` is read only for a grouped list; otherwise its value does not matter.
    if (grouped) {
        print(err, "--- Groups whose rows are in a new order: %d ---\n", groups);
    } else {
        print(err, "--- The list's rows are in a new order ---\n");
    }
}

void listHeaderIsOtherList(std::ostream& err, const char* list, const char* option) {
    print(err, "  The header is that of a %s; import it with %s\n", list, option);
}

void listSlotInUse(std::ostream& err, std::string_view slot, std::string_view channels) {
    print(err, "*** %.*s: channels %.*s take their call sign from it; line skipped ***\n",
          static_cast<int>(slot.size()), slot.data(), static_cast<int>(channels.size()),
          channels.data());
}

// The milder counterpart of listSlotInUse(): the slot keeps its contents as there, but no line is
// reported as skipped.
void listSlotKept(std::ostream& err, std::string_view slot, std::string_view channels) {
    print(err, "--- %.*s kept: channels %.*s take their call sign from it ---\n",
          static_cast<int>(slot.size()), slot.data(), static_cast<int>(channels.size()),
          channels.data());
}

void listSlotChannels(std::ostream& err, std::string_view slot, std::string_view channels,
                      std::string_view call) {
    // Only the new call sign is escaped. `slot` and `channels` go out byte for byte, so they must
    // be text the program made itself.
    print(err,
          "--- %.*s changed: channels %.*s take their call sign from it; they now call '%s' ---\n",
          static_cast<int>(slot.size()), slot.data(), static_cast<int>(channels.size()),
          channels.data(), shown(call).c_str());
}

void listNamedAgain(std::ostream& err, std::string_view slot) {
    print(err, "--- %.*s is on more than one line; the later line applies over it ---\n",
          static_cast<int>(slot.size()), slot.data());
}

void repeatersDoNotFit(std::ostream& err, std::size_t rows, const char* model,
                       std::string_view where, std::size_t room) {
    // `where` follows the number of channels: 40 rows with room for 12 read "The CSV's 40
    // repeaters need as many channels; the ... has 12 in its free channels".
    print(err,
          "*** The CSV's %u repeaters need as many channels; the %s has %u %.*s: nothing "
          "imported ***\n",
          static_cast<unsigned>(rows), model, static_cast<unsigned>(room),
          static_cast<int>(where.size()), where.data());
}

void repeatersInChannels(std::ostream& err, int stored, int rows, std::string_view channels) {
    if (quiet(err)) return;
    print(err, "--- Repeaters stored in channels: %d of %d rows, in %.*s ---\n", stored, rows,
          static_cast<int>(channels.size()), channels.data());
}

// Said also with -q: channels that held something else were overwritten.
void channelsReplaced(std::ostream& err, int count, std::string_view channels) {
    print(err, "--- Used channels replaced by repeaters (--at): %d, in %.*s ---\n", count,
          static_cast<int>(channels.size()), channels.data());
}

}  // namespace chanmill::diag
