#pragma once
// Every line the converter writes to standard error, in one place.
// Errors read "*** ... ***", progress "--- ... ---", the recognised model "=== ... ===".

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/ImportReport.h"

namespace chanmill::diag {

// Text from the input as a diagnostic quotes it, so that no file can drive
// the terminal or change how the line reads: a byte that is no printable
// character (a C0 control code, DEL, or no part of a UTF-8 character) as
// \xHH; a UTF-8 character that is a C1 control, a bidi control or an
// invisible one (zero width, separators, tags) as \u{XXXX}; and at most
// `limit` characters, then an ellipsis.
std::string shown(std::string_view text, std::size_t limit = 80);

// --quiet: the banner and the progress lines (what was found, loaded,
// written) are left out of `err`; errors, warnings and refusals are not. It
// goes with the error stream, as --verbose does.
void setQuiet(std::ostream& err, bool quiet);
bool quiet(std::ostream& err);

// ---- Diagnostics of one kind said many times over (refused lines, notes).
// The first kRepeatsShown of a kind are written, the rest only counted, so
// that a file of a million bad lines gives a screenful, not megabytes; with
// --verbose all are written. The setting goes with the error stream, so that
// every layer that writes to it sees it.

inline constexpr int kRepeatsShown = 100;
void setVerbose(std::ostream& err, bool verbose);
bool isVerbose(std::ostream& err);

// Counts one kind of diagnostic: show() before each says whether to write it
// (it counts it either way); end() then says how many were not written.
class Repeats {
  public:
    explicit Repeats(std::ostream& err, int shown = kRepeatsShown)
        : err_(err), shown_(isVerbose(err) ? INT32_MAX : shown) {}
    bool show() { return ++count_ <= shown_; }
    int count() const { return count_; }
    // "--- 900 more refused lines not shown; --verbose shows them all ---"
    // (`what` in the plural), when any were held back.
    void end(const char* what) const;

  private:
    std::ostream& err_;
    int shown_;
    int count_ = 0;
};

void banner(std::ostream& err);
// --version: "chanmill <major.minor.patch>", the form tools read, then the banner.
void version(std::ostream& out);
void usage(std::ostream& err);
// --help: the usage text, the command forms, the options, the exit codes.
void help(std::ostream& out);
void badOption(std::ostream& err, std::string_view option, std::string_view value, bool missing,
               const char* values);
void unknownOption(std::ostream& err, std::string_view option);
// An option given where it has no meaning, or with one it contradicts.
void optionsConflict(std::ostream& err, std::string_view option, std::string_view why);
void tooManyParameters(std::ostream& err);
void fileNotFound(std::ostream& err, std::string_view name);
// An input that exists but cannot be read (a folder, no permission): the
// system's reason follows on a line of its own (systemReason).
void unableToRead(std::ostream& err, std::string_view name);
void inputIsFolder(std::ostream& err, std::string_view name);
// The second line after unableToRead of a FIFO, a device or a socket.
void inputNotAFile(std::ostream& err, std::string_view kind);
void standardInputIsFolder(std::ostream& err);
void unableToLoadStdin(std::ostream& err);
void nothingWritten(std::ostream& err);
void commentNotStorable(std::ostream& err, std::string_view comment);
// The comment argument is longer than the image's comment area.
void commentCut(std::ostream& err, std::size_t stored, std::size_t given);
void commentNotStored(std::ostream& err);
void commentNotKept(std::ostream& err, std::string_view comment, const char* model);
void refusedStrictly(std::ostream& err, int lines);
// The end of an import that wrote the image without some of its lines.
void linesRefused(std::ostream& err, int lines);
void unableToWrite(std::ostream& err, std::string_view name);
void systemReason(std::ostream& err, std::string_view reason);
// The reason a new file could not be made beside the target.
void folderReason(std::ostream& err, std::string_view folder, std::string_view reason);
// The second line after unableToWrite: why the save was refused.
void foreignLink(std::ostream& err, std::string_view link, std::string_view folder, unsigned owner);
void targetNotAFile(std::ostream& err, std::string_view kind);
void nameTooLong(std::ostream& err, std::size_t length, std::string_view folder, std::size_t most);
// A save replaced a file that had other names (hard links): they keep the old image.
void otherNamesKeepOldImage(std::ostream& err, std::string_view name, unsigned others);
void folderNotSynced(std::ostream& err, std::string_view reason);
void nameDoesNotMatchForm(std::ostream& err, std::string_view name, bool hexClone);
void readingCsvFromTerminal(std::ostream& err);

void headerSize(std::ostream& err);
void inputTooLarge(std::ostream& err, std::string_view line);
void dataLineFormat(std::ostream& err, std::string_view line, std::size_t length,
                    std::size_t prefixWidth, uint32_t count);
void noMatch(std::ostream& err);
void notHexDigit(std::ostream& err, uint32_t line, std::string_view character,
                 std::string_view readAs);
void checkLineMismatch(std::ostream& err);
// A long-form file without the "#CD=" check line its makers' software writes.
void noCheckLine(std::ostream& err);
void damagedRefused(std::ostream& err);
// After an import of a file whose check line did not match its data.
void checkLineRenewed(std::ostream& err);
void checkLineAdded(std::ostream& err);
void found(std::ostream& err, const char* model, std::string_view comment);

// `comment`: the comment as the image now holds it, or null when none was given.
void updated(std::ostream& err, const char* model, const std::string_view* comment);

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

// ---- The radio's lists beside its channels (--list=).

// `where` names the row: "Group 3", "UR call 12", "Bank C".
void listInvalidNumber(std::ostream& err, std::string_view what, std::string_view cell);
void listInvalidField(std::ostream& err, std::string_view where, const char* column,
                      std::string_view text);
void listUnknownValue(std::ostream& err, std::string_view where, const char* column,
                      std::string_view text);
void listColumns(std::ostream& err, std::string_view columns);
void listLacksColumn(std::ostream& err, const char* column);
void listColumnNotKept(std::ostream& err, const char* column, const char* model);
void listTooLong(std::ostream& err, std::size_t entries, const char* model, uint32_t capacity);
void listNotKept(std::ostream& err, const char* model, const char* list);
// `how`: "read or written", or "written".
void listUnknown(std::ostream& err, const char* model, const char* list, const char* how,
                 const char* reason);
// A progress count ("--- Groups kept ...: 3 ---"), left out with --quiet.
void listCount(std::ostream& err, const char* what, int count);
// What an import stored otherwise than the CSV has it, counted; always said.
void listConverted(std::ostream& err, const char* what, int count);
void listHeaderIsOtherList(std::ostream& err, const char* list, const char* option);
// A slot of a call-sign list that channels take their call signs from.
void listSlotInUse(std::ostream& err, std::string_view slot, std::string_view channels);
void listSlotKept(std::ostream& err, std::string_view slot, std::string_view channels);
void listSlotChannels(std::ostream& err, std::string_view slot, std::string_view channels,
                      std::string_view call);
void listNamedAgain(std::ostream& err, std::string_view slot);
// A repeater list loaded into channels: `where` says which channels it may
// take ("from channel 400", "in its free channels").
void repeatersDoNotFit(std::ostream& err, std::size_t rows, const char* model,
                       std::string_view where, std::size_t room);
void repeatersInChannels(std::ostream& err, int stored, int rows, std::string_view channels);

// ---- The generic channel CSV (first header name `Location`) and --format.

void genericModelUnknown(std::ostream& err);
void genericMissingColumn(std::ostream& err, const char* column);
void genericUnknownColumn(std::ostream& err, std::string_view column);
void genericRowRefused(std::ostream& err, uint32_t line, std::string_view location,
                       std::string_view column, std::string_view value, std::string_view reason);
// After the refusal of a row of more or fewer cells than the header names.
void genericRaggedRow(std::ostream& err, uint32_t line, std::size_t cells, std::size_t header);
void genericChannelsStored(std::ostream& err, int channels, int refused);
// Lists written by other programs may number this radio's channels from
// `listsFirst`: said when the file's Locations start there.
void genericNumbering(std::ostream& err, uint32_t first, uint32_t last, uint32_t listsFirst);
void genericNotExported(std::ostream& err, uint32_t channel, std::string_view column,
                        std::string_view value, std::string_view reason);
// One line per kind of change or loss with its count.
void genericSummary(std::ostream& err, const char* kind, int count);

// ---- Reading and writing a radio over its programming cable.

void cableExperimental(std::ostream& err);
void cableParameters(std::ostream& err, std::string_view option, std::string_view problem);
void portNotOpened(std::ostream& err, std::string_view port);
void portFailed(std::ostream& err, std::string_view port);
// The second line after portNotOpened: the name is no serial port but `kind`.
void portNotSerial(std::ostream& err, std::string_view kind);
// The file a radio is read into could have no room reserved before the read.
void roomNotReserved(std::ostream& err, std::string_view reason);
// `heard` bytes came all the same (the first of them `first`, as hex), none
// an answer.
void cableNoAnswer(std::ostream& err, bool kenwood, std::size_t heard = 0,
                   std::string_view first = {});
void cableQueryRefused(std::ostream& err);
// After no answer: the file name chose the protocol a read speaks.
void cableFamilyChosenBy(std::ostream& err, std::string_view file, bool kenwood);
void cableUnknownModel(std::ostream& err, std::string_view answer);
void cableUnsupported(std::ostream& err, std::string_view model, std::string_view reason);
void cableWrongModel(std::ostream& err, std::string_view radioAnswer, std::string_view radioModel,
                     std::string_view fileModel, std::string_view fileAnswer);
void cableWrongRevision(std::ostream& err, std::string_view radioRevision, std::string_view model,
                        std::string_view fileRevision);
void cableFileRevision(std::ostream& err, int fileRevision, std::string_view model,
                       int modelRevision);
void cableDamagedFile(std::ostream& err);
void cableWrongSize(std::ostream& err, std::string_view model, unsigned fileBytes,
                    unsigned modelBytes);
void cableBadFrame(std::ostream& err, uint32_t address, std::string_view bytes);
void cableBadChecksum(std::ostream& err, uint32_t address);
void cableOutsideMemory(std::ostream& err, uint32_t address, std::string_view model, unsigned size);
// `noise`: bytes that belonged to no frame while the data came.
void cableIncomplete(std::ostream& err, unsigned received, std::string_view model, unsigned size,
                     uint32_t firstMissing, unsigned noise);
void cableStopped(std::ostream& err, unsigned received, unsigned size, uint32_t address);
void cableTooMuch(std::ostream& err);
void cableEchoMissing(std::ostream& err, uint32_t address);
void cableNoVerdict(std::ostream& err);
void cableRejected(std::ostream& err, std::string_view answer);
void cableBadAnswer(std::ostream& err, std::string_view expected, std::string_view received);
void cableBlockRefused(std::ostream& err, uint32_t address);
void cableInterrupted(std::ostream& err);
void nothingSaved(std::ostream& err);
void radioUntouched(std::ostream& err);
void radioMayBeIncomplete(std::ostream& err);
void readFromRadio(std::ostream& err, unsigned bytes);
void savedFromRadio(std::ostream& err, std::string_view model, std::string_view file);
void writtenToRadio(std::ostream& err, std::string_view model, unsigned bytes, unsigned frames);
void readingBack(std::ostream& err);
void verified(std::ostream& err, unsigned bytes);
// `radioByte` -1: the radio's memory ended before.
void verifyDiffers(std::ostream& err, unsigned differing, unsigned compared, unsigned first,
                   int fileByte, int radioByte);
void writeUnverified(std::ostream& err);
void cableDryRun(std::ostream& err, std::string_view model, unsigned frames, unsigned bytes);
// The progress bar (on a terminal only): redrawn in place; `last` ends its line.
// ---- Memory channels over CI-V. `what` is a request in words: "the read of
// channel 101".
void civRefusedModel(std::ostream& err, std::string_view model, std::string_view reason);
void civNoAnswer(std::ostream& err, std::string_view model, unsigned address,
                 std::string_view speeds);
void civTransmitting(std::ostream& err, std::string_view model);
void civTransmitUnknown(std::ostream& err);
void civNoReply(std::ostream& err, std::string_view what);
void civRefused(std::ostream& err, std::string_view what, bool writing);
void civBadRecord(std::ostream& err, std::string_view what, unsigned bytes, std::string_view model,
                  unsigned recordBytes);
void civReadDone(std::ostream& err, std::string_view model, unsigned channels, unsigned used);
void civChangedSince(std::ostream& err, unsigned channel);
// What the file would do to a channel changed on the radio since the read.
enum class CivConflict { newOverUsed, eraseOverChanged, changedOverErased };
void civChangedOnBoth(std::ostream& err, unsigned channel, CivConflict conflict);
void civOwnForm(std::ostream& err, unsigned channel, std::string_view written,
                std::string_view stored);
void civOwnFormCount(std::ostream& err, unsigned fields);
void civReadBackDiffers(std::ostream& err, unsigned channel, unsigned byte, int written,
                        int stored);
void civWritten(std::ostream& err, std::string_view model, unsigned written, unsigned erased,
                unsigned already);
void civWriteStopped(std::ostream& err, unsigned verified);
void civWriteUnknown(std::ostream& err, unsigned channel);
void civWrittenUnverified(std::ostream& err, unsigned channel);
void civNothingToWrite(std::ostream& err);
void civNoSuchChannel(std::ostream& err, unsigned channel, std::string_view model);
void civDryRun(std::ostream& err, std::string_view model, unsigned written, unsigned erased);

void cableProgress(std::ostream& err, std::string_view what, unsigned done, unsigned total,
                   bool last);

// Build date and time as the compiler gives them ("Mar  7 2019", "09:05:00").
void bannerFor(std::ostream& err, const char* date, const char* time);

}  // namespace chanmill::diag
