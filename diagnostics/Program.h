#pragma once
// The program itself: the banner, --version, --help, the options, and the
// files it reads and writes (images and their comments included).

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "diagnostics/Output.h"

namespace chanmill::diag {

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

// Build date and time as the compiler gives them ("Mar  7 2019", "09:05:00").
void bannerFor(std::ostream& err, const char* date, const char* time);

}  // namespace chanmill::diag
