/*
 * Formats the messages of importing a CSV into an image and of exporting one. Per-line messages
 * name the line, channel or cell at fault, and follow-up lines indented by two spaces add detail
 * to a message that came before. Totals come from the caller, since nothing is counted or
 * remembered here. Several routine totals return early when quiet holds for the stream, while
 * refusals are printed without that test.
 */
#include "diagnostics/Import.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <span>
#include <string>

#include "diagnostics/Print.h"

namespace chanmill::diag {

void unknownFieldValue(std::ostream& err, int32_t channel, const char* column, const char* text) {
    print(err, "*** Channel %d, field '%s': Unknown field value '%s' ***\n", channel, column,
          shown(text).c_str());
}

// Prints a single summary of the columns and their counts, but only when the stream is not verbose
// and at least one count is above 1. Counts of 1 and 1 print nothing; counts of 1 and 3 print both
// columns, the single one included. An empty span prints nothing either.
void unnamedValues(std::ostream& err, std::span<const ColumnCount> columns) {
    const bool unsaid =
        !isVerbose(err) && std::any_of(columns.begin(), columns.end(),
                                       [](const ColumnCount& c) { return c.count > 1; });
    if (!unsaid) return;
    std::string list;
    for (const ColumnCount& column : columns) {
        if (!list.empty()) list += ", ";
        // The std::string around the name is what makes + join text; two character pointers could
        // not be added.
        list += std::string(column.column) + " " + std::to_string(column.count);
    }
    print(err, "--- Fields with a value that has no name: %s (exported as numbers) ---\n",
          list.c_str());
}

void channelsNotExported(std::ostream& err, int count) {
    print(err, "--- Channels not exported: %d ---\n", count);
}

void nothingChanged(std::ostream& err) {
    if (quiet(err)) return;
    print(err, "--- Nothing changed ---\n");
}

void notAnImage(std::ostream& err, std::string_view target, const char* kind,
                std::string_view source) {
    print(err,
          "*** '%s' is not a radio image: it looks like %s; nothing written ***\n"
          "  To export the channels into it: chanmill %s > %s\n"
          "  To replace it with the new image all the same: add --force\n",
          shownName(target).c_str(), kind, shownName(source).c_str(), shownName(target).c_str());
}

// kind is compared by its text, not its address, so an equal string from elsewhere also selects
// the import hint. It must be a valid terminated string. Any other kind is only named.
void imageLooksLike(std::ostream& err, std::string_view name, const char* kind) {
    if (std::strcmp(kind, kCsvTable) == 0) {
        print(err, "  This looks like a CSV table; to import it: chanmill OLD NEW < %s\n",
              shownName(name).c_str());
    } else {
        print(err, "  '%s' looks like %s, not a radio image\n", shownName(name).c_str(), kind);
    }
}

void missingCsv(std::ostream& err) { print(err, "*** Missing CSV data ***\n"); }

void unknownHeader(std::ostream& err, const char* field) {
    print(err, "*** Unknown CSV header field name '%s' ***\n", shown(field).c_str());
}

void headerNamedTwice(std::ostream& err, const char* field, const char* column) {
    print(err, "*** CSV header field name '%s' names the column %s a second time ***\n",
          shown(field).c_str(), column);
}

void firstHeaderNotChannel(std::ostream& err, const char* column) {
    print(err, "*** First CSV header field name '%s' is not the channel number ***\n", column);
}

void invalidChannel(std::ostream& err, int32_t channel) {
    print(err, "*** Channel %d: Invalid number; line skipped ***\n", channel);
}

void invalidField(std::ostream& err, int32_t channel, const char* column, const char* text) {
    print(err, "*** Channel %d, field '%s': Invalid field contents '%s'; line skipped ***\n",
          channel, column, shown(text).c_str());
}

// Takes the cell as text, for a channel that cannot be given as the int32_t invalidChannel prints.
void invalidChannelText(std::ostream& err, std::string_view cell) {
    print(err, "*** Channel %s: Invalid number; line skipped ***\n", shown(cell).c_str());
}

void noChannelNumber(std::ostream& err) {
    print(err, "*** The channel number is missing; line skipped ***\n");
}

// A string_view need not end in a NUL, so rule is printed with %.*s, which takes the length as an
// int before the pointer. Plain %s could read past its end. The same pairing recurs below.
void refusalDetail(std::ostream& err, uint32_t line, std::string_view cell, std::string_view rule) {
    print(err, "  Line %u, cell '%s': %.*s\n", line, shown(cell).c_str(),
          static_cast<int>(rule.size()), rule.data());
}

void controlCharacter(std::ostream& err, uint32_t line, std::string_view character) {
    print(err, "*** Line %u: control character %s in the line; line skipped ***\n", line,
          shown(character).c_str());
}

// kNoChannel marks a line whose channel is not known. The line number then stands in for it and
// column is not read, so it matters only with a real channel.
void textAfterQuote(std::ostream& err, uint32_t line, int32_t channel, const char* column) {
    if (channel == kNoChannel) {
        print(err, "*** Line %u: text after the closing quote of a cell; line skipped ***\n", line);
    } else {
        print(err, "*** Channel %d, field '%s': text after the closing quote; line skipped ***\n",
              channel, column);
    }
}

// given is the text from the CSV and stored what is left of it: 'REPEATER' with a width of 6 would
// be reported as cut to 'REPEAT'. The cutting is done by the caller; nothing here checks that
// stored fits width.
void textCut(std::ostream& err, uint32_t line, int32_t channel, std::string_view words,
             std::string_view given, std::string_view stored, uint32_t width) {
    print(err,
          "--- Line %u, channel %d: %.*s '%s' cut to '%s' (the radio holds %u characters) ---\n",
          line, channel, static_cast<int>(words.size()), words.data(), shown(given).c_str(),
          shown(stored).c_str(), width);
}

// The --strict counterpart of textCut: the whole line is skipped, so there is no stored text to
// show.
void textTooLong(std::ostream& err, uint32_t line, int32_t channel, std::string_view words,
                 std::string_view given, uint32_t width) {
    print(err,
          "*** Line %u, channel %d: %.*s '%s' is longer than the radio's %u characters; line "
          "skipped (--strict) ***\n",
          line, channel, static_cast<int>(words.size()), words.data(), shown(given).c_str(), width);
}

// Each counter gets its own line only when above zero: 3 names and 0 call signs print one line,
// and two zeros print nothing.
void textsCut(std::ostream& err, const ImportReport& report) {
    if (report.namesCut > 0)
        print(err, "--- Names cut to the radio's length: %d ---\n", report.namesCut);
    if (report.callSignsCut > 0)
        print(err, "--- Call signs cut to the radio's length: %d ---\n", report.callSignsCut);
}

// The column name is passed before the count because the sentence names it first; swapping them
// would mismatch %s and %d.
void blankRowsKept(std::ostream& err, int rows, const char* frequencyColumn) {
    print(err,
          "--- Rows of only a channel number, left as they were (such a row erases its "
          "channel under a header that names %s): %d ---\n",
          frequencyColumn, rows);
}

// The limit is spelled out in the text and not passed in, so a change to the limit the caller
// applies has to be made here too.
void csvLineTooLong(std::ostream& err, uint32_t line) {
    print(
        err,
        "*** Line %u is longer than 1 MiB (1048576 bytes): standard input is not a CSV table ***\n",
        line);
}

void csvBinaryData(std::ostream& err, uint32_t first, uint32_t last) {
    print(err,
          "*** Lines %u to %u hold binary data (NUL bytes, control codes): standard input is "
          "not a CSV table ***\n",
          first, last);
}

void notCsv(std::ostream& err, const char* kind) {
    print(err,
          "*** Standard input looks like %s, not a CSV table ***\n"
          "  Save it as CSV (\"Text CSV\", UTF-8) in the program that made it, and give that "
          "file\n",
          kind);
}

// A notice, not a refusal: the channel is stored all the same. The next function is its --strict
// form, where the line is skipped.
void outsideReceiveRanges(std::ostream& err, uint32_t line, int32_t channel,
                          std::string_view megahertz, std::string_view ranges) {
    print(err,
          "--- Line %u, channel %d: %.*s MHz is outside the radio's receive ranges (%.*s); "
          "stored ---\n",
          line, channel, static_cast<int>(megahertz.size()), megahertz.data(),
          static_cast<int>(ranges.size()), ranges.data());
}

void outsideReceiveRangesRefused(std::ostream& err, int32_t channel, std::string_view megahertz,
                                 std::string_view ranges) {
    print(err,
          "*** Channel %d: %.*s MHz is outside the radio's receive ranges (%.*s); line skipped "
          "(--strict) ***\n",
          channel, static_cast<int>(megahertz.size()), megahertz.data(),
          static_cast<int>(ranges.size()), ranges.data());
}

void channelsOutsideRanges(std::ostream& err, int count) {
    print(err, "--- Channels outside the radio's receive ranges: %d ---\n", count);
}

void linesLoaded(std::ostream& err, int count) {
    if (quiet(err)) return;
    print(err, "--- Lines loaded: %d ---\n", count);
}

// channel is the one being refused and holder the one that already has what; in the reverse order
// the message would blame the wrong channel.
void heldElsewhere(std::ostream& err, int32_t channel, std::string_view what, int32_t holder) {
    print(err, "*** Channel %d: %.*s is held by channel %d; line skipped ***\n", channel,
          static_cast<int>(what.size()), what.data(), holder);
}

void columnsOfModel(std::ostream& err, std::string_view columns) {
    print(err, "  This radio's columns: %.*s\n", static_cast<int>(columns.size()), columns.data());
}

// Reports one repeated channel and that the later line wins; channelsOnMoreLines gives the total.
void namedAgain(std::ostream& err, int32_t channel) {
    print(err, "--- Channel %d is on more than one line; the later line applies over it ---\n",
          channel);
}

void channelsOnMoreLines(std::ostream& err, int count) {
    print(err, "--- Channels on more than one line: %d ---\n", count);
}

// Used channels absent from the CSV are either kept or erased; this total and the next word the
// two outcomes, and both stay silent when quiet.
void channelsKept(std::ostream& err, int count) {
    if (quiet(err)) return;
    print(err, "--- Channels kept as they were (used, not in the CSV): %d ---\n", count);
}

void channelsErased(std::ostream& err, int count) {
    if (quiet(err)) return;
    print(err, "--- Channels erased (used, not in the CSV): %d ---\n", count);
}

}  // namespace chanmill::diag
