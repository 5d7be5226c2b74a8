/*
 * Holds the wording of what the program says about itself, its options, its files and the image it
 * loads or saves: version banner, usage, help, refusals and notes. Everything is written through
 * print(), to the stream the caller passes. Progress lines first ask that stream whether it is
 * quiet; errors, warnings and notes do not. File names are quoted with shownName(), which leaves
 * room for long ones, and other outside text with shown(). Lines indented by two spaces add detail
 * to a message, so some functions here have to be called after the one that writes its first line.
 */
#include "diagnostics/Program.h"

#include <cstddef>
#include <cstring>
#include <ostream>

#include "diagnostics/Print.h"

namespace chanmill::diag {

namespace {

// The width of a pointer in bits, 8 bytes giving 64 and so "x64" in the banner and usage. It is an
// int because %i expects one, not a size_t.
constexpr int kPointerBits = static_cast<int>(sizeof(void*) * 8);

// Expects a date in the form of __DATE__, which begins with a three-letter English month name. The
// comparison is case-sensitive and reads three characters at most.
int monthNumber(const char* date) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // The names stand three characters apart, so only whole names are compared: "Mar" matches at
    // offset 6, where month is 2, and gives 3.
    for (int month = 0; month < 12; ++month) {
        if (std::strncmp(date, kMonths + 3 * month, 3) == 0) return month + 1;
    }
    // No month matched; the banner then shows the digit 0 in the month's place.
    return 0;
}

}  // namespace

// `date` must have the 11 characters of __DATE__ ("Mmm dd yyyy") and `time` the form "hh:mm:ss",
// since the parts are taken at fixed offsets. A shorter string would be read past its end.
void bannerFor(std::ostream& err, const char* date, const char* time) {
    // The build stamp is the year's last digit, the month in hexadecimal (so October to December
    // are A to C and take one character), the day, a dot, then hour and minute: 09:26:53 gives
    // "0926". The precisions stop each %s after its part, as the pointers lead into longer
    // strings. A day below 10 keeps the leading space that __DATE__ gives it.
    print(err,
          "Chanmill-x%i v" CHANMILL_BANNER_VERSION
          ".%c%X%-.2s.%-.2s%-.2s chanmill radio memory CSV converter, %.4s\n",
          kPointerBits, date[10], monthNumber(date), date + 4, time, time + 3, date + 7);
}

// A package build fixes the date and time (from SOURCE_DATE_EPOCH), so that
// building the same source again gives the same program.
#ifndef CHANMILL_BUILD_DATE
#define CHANMILL_BUILD_DATE __DATE__
// The one #ifndef covers both macros, so a build that sets CHANMILL_BUILD_DATE has to set
// CHANMILL_BUILD_TIME as well.
#define CHANMILL_BUILD_TIME __TIME__
#endif

void banner(std::ostream& err) {
    if (quiet(err)) return;
    bannerFor(err, CHANMILL_BUILD_DATE, CHANMILL_BUILD_TIME);
}

// The version line is written even on a quiet stream; only the banner after it can be left out.
// The flag belongs to each stream, so setting it on the error stream does not silence `out`.
void version(std::ostream& out) {
    // The version is joined to the format at compile time, so the macro must be a string literal,
    // and a '%' in it would be taken as a conversion.
    print(out, "chanmill " CHANMILL_VERSION "\n");
    banner(out);
}

// Each of the three command lines names the program with its pointer width, so the same value is
// passed three times; another line of that kind needs another argument.
void usage(std::ostream& err) {
    print(err,
          "  Usage:  Chanmill-x%i  Radio-filein  [ Radio-fileout [ 'comment' ] ]\n"
          "    To export frequency memories (\"Channels\") to a CSV file:\n"
          "\tChanmill-x%i  Radio-file  > CSV-file\n"
          "    To import frequency memories (\"Channels\") from a CSV file:\n"
          "\tChanmill-x%i  Radio-oldfile  Radio-newfile  < CSV-file\n",
          kPointerBits, kPointerBits, kPointerBits);
}

// One line per option; a new option adds its line here. The Windows program
// shows the quotes cmd.exe takes and names the documents its zip holds.
#ifdef _WIN32
#define CHANMILL_COMMENT "\"comment\""
// This ends the help text, so it carries the last newline, and the sentence has to read on from
// the line that names the column references.
#define CHANMILL_MANUAL "and README.md beside chanmill.exe tells the rest.\n"
#else
// Both macros are pasted into the format string of help(), so they must be string literals, and a
// '%' in them would have to be doubled.
#define CHANMILL_COMMENT "'comment'"
#define CHANMILL_MANUAL "and the manual page: man chanmill\n"
#endif
// The whole text is one printf format with a single %s near its end, for
// CHANMILL_COLUMN_REFERENCES. A literal percent sign added to it must be written "%%". It is far
// longer than the stack buffer of print(), which therefore formats it a second time into a string
// of the right size.
void help(std::ostream& out) {
    print(out,
          "Usage:\n"
          "  chanmill [options] Radio-file > CSV-file\n"
          "      export: write every used channel of the image as CSV to standard output\n"
          "  chanmill [options] Radio-oldfile Radio-newfile [ " CHANMILL_COMMENT
          " ] < CSV-file\n"
          "      import: merge the CSV into the channels of the old image and write the\n"
          "      new image in the same form (with the comment stored in it, if given);\n"
          "      channels the CSV does not name keep their contents\n"
          "  chanmill --read-radio=PORT Radio-file\n"
          "      read the radio on the serial port PORT (/dev/ttyUSB0, COM3) into the file\n"
          "      (a name ending in .ICF reads an Icom radio, any other a TH-D74 or TH-D75)\n"
          "  chanmill [--dry-run] --write-radio=PORT Radio-file\n"
          "      write the file into the radio on PORT, then read it back to compare;\n"
          "      this takes twice the time the image takes on the line: about 1 minute\n"
          "      for an IC-2820H, 3 for an ID-51 or a TH-D74, 18 for a TH-D75\n"
          "  chanmill --read-radio=PORT --radio=RADIO Radio-file\n"
          "      read the memory channels of a radio without clone mode over CI-V, one by\n"
          "      one, into a snapshot file (export and import it as any image); a write\n"
          "      sends only the channels the file changes, each read first, merged, and\n"
          "      read back\n"
          "      All are experimental: tested against emulators, not yet on real radios.\n"
          "\n"
          "A file name ending in .ICF (any letter case) is a hex clone file, any other\n"
          "name a binary image. The new image may replace the old one.\n"
          "\n"
          "Options may stand anywhere; '--' ends them, and a file name or comment that\n"
          "begins with '-' goes after it:\n"
          "  -h, --help         show this help and exit\n"
          "      --version      show the version line and exit\n"
          "      --dry-run      import: do the whole import, write nothing, and list on\n"
          "                     standard output what would change\n"
          "      --strict       import: when any line is refused, or the old file is\n"
          "                     damaged, write nothing (exit 4 or 2)\n"
          "      --erase-missing  import: erase the used channels the CSV does not name\n"
          "      --format=chirp export in the generic channel layout (Location, Name,\n"
          "                     Frequency, ...) that other programs read; an import\n"
          "                     recognises that layout by its first column, Location\n"
          "      --format=radio export in the radio's own columns (the default)\n"
          "      --list=LIST    the table the CSV is: channels (the default), repeaters\n"
          "                     (the repeater list DR mode picks from, in the maker's\n"
          "                     17 columns), mycalls, urcalls, rptcalls or banks; an\n"
          "                     import knows a repeater list and a UR list by their\n"
          "                     headers\n"
          "      --at=N         a repeater list imported into channels (--list=channels):\n"
          "                     fill channels N, N+1, ... instead of the free ones,\n"
          "                     replacing what they hold (said)\n"
          "      --read-radio=PORT  read the radio over its cable into the file\n"
          "      --write-radio=PORT  write the file into the radio over its cable; with\n"
          "                     --dry-run list on standard output every frame it would\n"
          "                     send, and send nothing\n"
          "      --ignore-revision  --write-radio: write although the radio states\n"
          "                     another memory revision than the file's\n"
          "      --force        import: write the new image over a file that is no radio\n"
          "                     image (a CSV, a text), which chanmill refuses otherwise\n"
          "  -q, --quiet        leave out the banner and the progress lines; errors,\n"
          "                     warnings and refused lines are still written\n"
          "      --verbose      write every refusal and note, and every stored value\n"
          "                     without a name; without it, after the first 100 of a\n"
          "                     kind (the first of a column for values without a\n"
          "                     name) the rest are only counted\n"
          "      --radio=RADIO  --read-radio over CI-V: IC-9700 (its three bands),\n"
          "                     IC-9700-SAT (its satellite memories), IC-7100, IC-7300\n"
          "                     (the IC-705 is refused: its channel layout is not known)\n"
          "      --civ-address=HEX  the radio's CI-V address where it is not its own\n"
          "                     (IC-9700 A2, IC-7100 88, IC-7300 94)\n"
          "      --baud=N       the radio's CI-V speed; without it, each is tried\n"
          "\n"
          "Exit codes:\n"
          "  0  export finished, import and writing finished, a radio read and saved, or\n"
          "     a file written into a radio and read back the same\n"
          "  1  no arguments: usage shown\n"
          "  2  the input cannot be opened, loaded or recognised; the CSV header is\n"
          "     unusable; the new image cannot be written, or would replace a file that\n"
          "     is no image; a cable transfer failed or was refused\n"
          "  3  more than three file names and comment, or a faulty or unknown option\n"
          "  4  --strict: a line of the CSV was refused; nothing written\n"
          "  5  import: the new image was written, but some lines were refused and are\n"
          "     not in it (each reported above the \"Lines refused\" count); with\n"
          "     --dry-run: some lines would be refused; export: some channels could not be\n"
          "     written in the chosen layout (\"Channels not exported\")\n"
          "\n"
          "The columns of each model, their texts and values are described in\n"
          "  %s\n" CHANMILL_MANUAL,
          CHANMILL_COLUMN_REFERENCES);
}

// Written on a quiet stream too, since the help promises that refused lines are still reported and
// refers to this count by its wording.
void linesRefused(std::ostream& err, int lines) {
    print(err, "--- Lines refused: %d ---\n", lines);
}

// Quoting with shown() makes control bytes visible, a tab as \x09, while a letter such as é
// appears as itself although it is refused too. After 80 characters the quotation ends in an
// ellipsis.
void commentNotStorable(std::ostream& err, std::string_view comment) {
    print(err, "*** Comment '%s': only printable ASCII characters can be stored ***\n",
          shown(comment).c_str());
}

void commentCut(std::ostream& err, std::size_t stored, std::size_t given) {
    print(err, "--- Note: the radio stores the comment's first %u of its %u characters ---\n",
          static_cast<unsigned>(stored), static_cast<unsigned>(given));
}

void commentNotStored(std::ostream& err) {
    print(err, "--- Note: this image has no place for a comment; the comment is not stored ---\n");
}

// Stronger than commentNotStored(): this one is worded as an error that asks for the comment to be
// left out, the other as a note after which the work goes on.
void commentNotKept(std::ostream& err, std::string_view comment, const char* model) {
    print(err, "*** Comment '%s': the %s keeps no comment; leave the comment out ***\n",
          shown(comment).c_str(), model);
}

void nothingWritten(std::ostream& err) {
    if (quiet(err)) return;
    print(err, "--- Dry run: nothing written ---\n");
}

// `lines` is followed by "line" for 1 and "lines" for every other number, as in "3 lines refused".
void refusedStrictly(std::ostream& err, int lines) {
    print(err, "*** %d line%s refused; nothing written (--strict) ***\n", lines,
          lines == 1 ? "" : "s");
}

// When `missing` is true, `value` is not looked at. `values` describes what the option accepts and
// may be null where there is nothing to add.
void badOption(std::ostream& err, std::string_view option, std::string_view value, bool missing,
               const char* values) {
    if (missing) {
        print(err, "*** Parameter error;  option %s needs a value ***\n", shown(option).c_str());
    } else {
        print(err, "*** Parameter error;  invalid value '%s' for option %s ***\n",
              shown(value).c_str(), shown(option).c_str());
    }
    // Follows either message above, so a missing value and an invalid one get the same hint.
    if (values != nullptr) print(err, "  %s takes %s\n", shown(option).c_str(), values);
}

void unknownOption(std::ostream& err, std::string_view option) {
    print(err,
          "*** Unknown option '%s' ***\n"
          "  chanmill --help lists the options; a file name or comment that begins with '-'\n"
          "  goes after '--'\n",
          shown(option).c_str());
}

// `why` continues a sentence that starts with the option's name, so it must begin with a verb and
// carry no full stop. It is written unescaped, unlike the option.
void optionsConflict(std::ostream& err, std::string_view option, std::string_view why) {
    print(err, "*** Parameter error;  %s %.*s ***\n", shown(option).c_str(),
          static_cast<int>(why.size()), why.data());
}

void tooManyParameters(std::ostream& err) {
    print(err,
          "*** Parameter error;  too many parameters ***\n"
          "  Usage: chanmill [options] Radio-file [Radio-newfile [comment]]  (at most three; "
          "chanmill --help tells more)\n");
}

// shownName() escapes like shown() but allows 4096 characters instead of 80, so that a long path
// is not cut just where its file name stands.
void fileNotFound(std::ostream& err, std::string_view name) {
    print(err, "*** File not found: '%s' ***\n", shownName(name).c_str());
}

void unableToRead(std::ostream& err, std::string_view name) {
    print(err, "*** Unable to read file: '%s' ***\n", shownName(name).c_str());
}

// Writes the general error first and then the indented reason, so the caller makes only this one
// call.
void inputIsFolder(std::ostream& err, std::string_view name) {
    unableToRead(err, name);
    print(err, "  It is a folder, not an image file\n");
}

// Writes only the indented reason, unlike inputIsFolder(); the line that names the file has to be
// written before it.
void inputNotAFile(std::ostream& err, std::string_view kind) {
    print(err, "  It is %s, not an image file\n", shown(kind).c_str());
}

void standardInputIsFolder(std::ostream& err) {
    print(err, "*** Standard input is a folder, not a CSV table ***\n");
}

void unableToLoadStdin(std::ostream& err) { print(err, "*** Unable to load file 'stdin' ***\n"); }

void unableToWrite(std::ostream& err, std::string_view name) {
    print(err, "*** Unable to write file: '%s' ***\n", shownName(name).c_str());
}

// An indented addition to an error already written, such as that of unableToWrite(). The larger
// limit keeps a reason of more than 80 characters whole.
void systemReason(std::ostream& err, std::string_view reason) {
    print(err, "  %s\n", shown(reason, kNameLimit).c_str());
}

void folderReason(std::ostream& err, std::string_view folder, std::string_view reason) {
    print(err, "  No new file can be made in the folder '%s': %s\n", shownName(folder).c_str(),
          shown(reason, kNameLimit).c_str());
}

// Tells why a link was refused: it belongs to another user and lies in a sticky folder that
// everyone can write to. `owner` is shown as a number; no user name is looked up.
void foreignLink(std::ostream& err, std::string_view link, std::string_view folder,
                 unsigned owner) {
    print(err,
          "  '%s' is a symbolic link of another user (user ID %u) in the shared folder '%s' "
          "(sticky, writable by everyone): such a link is not followed\n",
          shownName(link).c_str(), owner, shownName(folder).c_str());
}

// `kind` stands after "It is", so it has to bring its own article.
void targetNotAFile(std::ostream& err, std::string_view kind) {
    print(err, "  It is %s, not a file: an image is saved only as a regular file\n",
          shown(kind).c_str());
}

// Both lengths are in bytes, not characters: a name with letters outside ASCII reaches the limit
// with fewer characters than the number suggests.
void nameTooLong(std::ostream& err, std::size_t length, std::string_view folder, std::size_t most) {
    print(err, "  The name is %u bytes long; the folder '%s' takes names of at most %u bytes\n",
          static_cast<unsigned>(length), shownName(folder).c_str(), static_cast<unsigned>(most));
}

void otherNamesKeepOldImage(std::ostream& err, std::string_view name, unsigned others) {
    // The first two endings add an "s" for several names, the last one for a single name, because
    // it belongs to the verb: "1 other name (hard link), which still holds", but "2 other names
    // (hard links), which still hold".
    print(err,
          "--- Note: '%s' had %u other name%s (hard link%s), which still hold%s the old image: "
          "the new image is a new file under this name only ---\n",
          shownName(name).c_str(), others, others == 1 ? "" : "s", others == 1 ? "" : "s",
          others == 1 ? "s" : "");
}

// A note and not an error, as the image itself has been saved; what is uncertain is only whether
// its folder entry would survive a power loss.
void folderNotSynced(std::ostream& err, std::string_view reason) {
    print(err,
          "--- Note: the new image is saved, but its folder could not be synced (%s): after a "
          "power loss the old image may be back ---\n",
          shown(reason, kNameLimit).c_str());
}

// `hexClone` tells the form of the image, not that of the name. No comparison is made here: the
// caller finds out that the two disagree before calling.
void nameDoesNotMatchForm(std::ostream& err, std::string_view name, bool hexClone) {
    // Both texts are formats that take exactly one %s, so the one argument fits whichever is
    // chosen; a change to one has to keep that.
    print(err,
          hexClone ? "--- Note: '%s' holds a hex clone image; chanmill reads it back only under "
                     "a name ending in .ICF ---\n"
                   : "--- Note: '%s' holds a binary image; chanmill reads it back only under a "
                     "name not ending in .ICF ---\n",
          shownName(name).c_str());
}

// Written even on a quiet stream: without it, a program waiting for typed input would look as if
// it hung.
void readingCsvFromTerminal(std::ostream& err) {
    print(err,
          "--- Reading the CSV from standard input: give \"< file.csv\", or type it and end "
          "with Ctrl-D (Ctrl-Z on Windows) ---\n");
}

void headerSize(std::ostream& err) {
    print(err, "*** Invalid file format (file header size) *** \n");
}

void inputTooLarge(std::ostream& err, std::string_view line) {
    print(err, "*** Input file too large ***\n  %s", shown(line).c_str());
}

void dataLineFormat(std::ostream& err, std::string_view line, std::size_t length,
                    std::size_t prefixWidth, uint32_t count) {
    // The three numbers after the line are, in this order, `length`, `prefixWidth` and `count`,
    // each cast to the int that %d expects.
    print(err, "*** Invalid input file data line format ***\n  %s\n  %d %d %d ",
          shown(line).c_str(), static_cast<int>(length), static_cast<int>(prefixWidth),
          static_cast<int>(count));
}

void noMatch(std::ostream& err) { print(err, "*** File does not match any known radio ***\n"); }

// `character` comes from the file and is escaped; `readAs` is what the reader put in its place and
// is written as given.
void notHexDigit(std::ostream& err, uint32_t line, std::string_view character,
                 std::string_view readAs) {
    print(err, "--- Line %u: '%s' is not a hexadecimal digit; read as %.*s ---\n", line,
          shown(character).c_str(), static_cast<int>(readAs.size()), readAs.data());
}

void checkLineMismatch(std::ostream& err) {
    print(err, "--- The check line does not match the data: the file may be damaged ---\n");
}

// The absence of a check line is only noted, whereas checkLineMismatch() reports one that is there
// and disagrees with the data.
void noCheckLine(std::ostream& err) {
    print(err,
          "--- Note: the file has no check line (#CD=), which its form carries: whether its "
          "data is as saved cannot be checked ---\n");
}

// Its second sentence points to "the lines above", so the messages that describe the damage have
// to be written before it.
void damagedRefused(std::ostream& err) {
    print(err,
          "*** The file is damaged; refused (--strict) ***\n"
          "  Without --strict it is read as the lines above say; save it again from the "
          "radio if you can\n");
}

// The counterpart of noCheckLine() for the file written; checkLineRenewed() is that of
// checkLineMismatch().
void checkLineAdded(std::ostream& err) {
    print(err, "--- The new file carries the check line (#CD=) that the old one lacked ---\n");
}

// The new check line matches the data as read, damage included, so the new file no longer shows
// that anything was wrong. That is why the user is told to check the channels, even with --quiet.
void checkLineRenewed(std::ostream& err) {
    print(err,
          "--- The old file's check line did not match its data: the new file carries a "
          "check line of the data as read; check its channels before you use it ---\n");
}

// An empty comment leaves out the brackets altogether, so the line does not show an empty pair of
// quotes.
void found(std::ostream& err, const char* model, std::string_view comment) {
    if (quiet(err)) return;
    if (comment.empty()) {
        print(err, "=== %s found ===\n", model);
    } else {
        print(err, "=== %s ('%s') found ===\n", model, shown(comment).c_str());
    }
}

// Here a null pointer, not an empty text, means that there is no comment to show. A pointer to an
// empty comment still gives "('')", unlike in found().
void updated(std::ostream& err, const char* model, const std::string_view* comment) {
    if (quiet(err)) return;
    if (comment == nullptr) {
        print(err, "--- %s updated ---\n", model);
    } else {
        print(err, "--- %s ('%s') updated ---\n", model, shown(*comment).c_str());
    }
}

}  // namespace chanmill::diag
