#pragma once
// The channel CSV: what an export could not name, and an import's
// refusals, notes and counts.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>

#include "diagnostics/ImportReport.h"
#include "diagnostics/Output.h"

namespace chanmill::diag {

void unknownFieldValue(std::ostream& err, int32_t channel, const char* column, const char* text);
// After an export: the columns that held values without a name, and how many.
// (said when some were not: each column's first is said, then counted).
struct ColumnCount {
    const char* column;
    int count;
};
void unnamedValues(std::ostream& err, std::span<const ColumnCount> columns);
void channelsNotExported(std::ostream& err, int count);
// After "updated": the import left every byte of the image as it was.
void nothingChanged(std::ostream& err);
// The new image would replace a file that is no image (`kind` says what it
// looks like); `source` is the old image, for the export it may have meant.
void notAnImage(std::ostream& err, std::string_view target, const char* kind,
                std::string_view source);
// After a refusal of the image: what the file looks like instead.
void imageLooksLike(std::ostream& err, std::string_view name, const char* kind);
// The kind of a file of comma-, semicolon- or tab-separated lines.
inline constexpr const char* kCsvTable = "a CSV table";
void missingCsv(std::ostream& err);
void unknownHeader(std::ostream& err, const char* field);
void headerNamedTwice(std::ostream& err, const char* field, const char* column);
void firstHeaderNotChannel(std::ostream& err, const char* column);
void invalidChannel(std::ostream& err, int32_t channel);
// A channel cell that no number shows truly (it wraps, or is no number): as written.
void invalidChannelText(std::ostream& err, std::string_view cell);
void noChannelNumber(std::ostream& err);
// The second line of every refusal: where, the cell as the file holds it,
// and what the column accepts.
void refusalDetail(std::ostream& err, uint32_t line, std::string_view cell, std::string_view rule);
void controlCharacter(std::ostream& err, uint32_t line, std::string_view character);
// A quoted cell with more than blanks between its closing quote and the
// separator; `channel` kNoChannel where the line names none (yet).
void textAfterQuote(std::ostream& err, uint32_t line, int32_t channel, const char* column);
// What such a cell should be instead.
inline constexpr const char* kQuoteRule = "a quote inside a text is written \"\" or \\\"";
// A text longer than its field: `words` names the column ("name").
void textCut(std::ostream& err, uint32_t line, int32_t channel, std::string_view words,
             std::string_view given, std::string_view stored, uint32_t width);
void textTooLong(std::ostream& err, uint32_t line, int32_t channel, std::string_view words,
                 std::string_view given, uint32_t width);
// The counts of the texts an import stored cut, if any.
void textsCut(std::ostream& err, const ImportReport& report);
void blankRowsKept(std::ostream& err, int rows, const char* frequencyColumn);
void csvLineTooLong(std::ostream& err, uint32_t line);
void csvBinaryData(std::ostream& err, uint32_t first, uint32_t last);
// Standard input is plainly no CSV: `kind` says what it looks like.
void notCsv(std::ostream& err, const char* kind);
void outsideReceiveRanges(std::ostream& err, uint32_t line, int32_t channel,
                          std::string_view megahertz, std::string_view ranges);
void outsideReceiveRangesRefused(std::ostream& err, int32_t channel, std::string_view megahertz,
                                 std::string_view ranges);
void channelsOutsideRanges(std::ostream& err, int count);
void invalidField(std::ostream& err, int32_t channel, const char* column, const char* text);
void heldElsewhere(std::ostream& err, int32_t channel, std::string_view what, int32_t holder);
void linesLoaded(std::ostream& err, int count);
void columnsOfModel(std::ostream& err, std::string_view columns);
void namedAgain(std::ostream& err, int32_t channel);
void channelsOnMoreLines(std::ostream& err, int count);
void channelsKept(std::ostream& err, int count);
void channelsErased(std::ostream& err, int count);

}  // namespace chanmill::diag
