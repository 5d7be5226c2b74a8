/*
 * Turns the events of a conversion or a radio transfer into lines of text on a stream the caller
 * passes in. The message functions supply the wording and hand it to print, which formats and
 * flushes it; text from outside is passed through shown, so that control bytes and invisible
 * characters appear as escapes. The state kept between calls is two flags stored in the stream
 * itself, which setQuiet and setVerbose must set before the messages they are to affect. No line
 * marked *** asks the quiet flag; many progress and success lines do and return early. Two leading
 * spaces mark a detail of the line before.
 */
#include "diagnostics/Diagnostics.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ios>
#include <iterator>
#include <ostream>
#include <string>

namespace chanmill::diag {

namespace {

// Pointer width in bits, 8 bytes giving 64, so the banner and the usage text read "Chanmill-x64"
// on a 64-bit build. It is an int because it is passed to the %i conversions of variadic calls.
constexpr int kPointerBits = static_cast<int>(sizeof(void*) * 8);

// The attribute makes the compiler check the arguments from the third on against the format in the
// second. It stands on a separate declaration because GCC does not take it in this place on a
// definition. A new message whose conversions and arguments disagree is thereby reported at build
// time.
void print(std::ostream& err, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a stack buffer first and learns from vsnprintf how long the whole text is; only a
// text that did not fit is formatted a second time into a string of the exact size. The output
// therefore has no length limit, which the help text relies on. The bytes go out through write, so
// width or fill settings of the stream have no effect on them.
void print(std::ostream& err, const char* format, ...) {
    // Most lines fit the buffer on the stack: one formatting pass.
    std::array<char, 512> line;
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up `args`, so a second pass needs its own copy, taken before the
    // first one runs. Each exit from here on must end both lists.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    // vsnprintf returns a negative number when it cannot format; the message is then dropped,
    // since the content of the buffer cannot be relied on.
    if (length < 0) {
        va_end(again);
        return;
    }
    // The comparison is strict because vsnprintf also stores a terminating NUL: 511 characters
    // fill the 512 bytes exactly, while a length of 512 means that the last character was cut and
    // the other branch must format again.
    if (static_cast<std::size_t>(length) < line.size()) {
        err.write(line.data(), length);
    } else {
        // One byte more than the text for the NUL that vsnprintf writes; the write below leaves
        // that byte out.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        err.write(text.data(), length);
    }
    va_end(again);
    // Flushing after each call makes a line visible even if the program stops right after it, and
    // shows text without a newline, such as the progress bar or the first pieces of civWritten.
    err.flush();
}

// The length of the well-formed UTF-8 sequence at the start of `text`, 0
// when it begins with a byte that starts none.
std::size_t utf8Sequence(std::string_view text) {
    // Reads the first byte without a check, so `text` must not be empty; the loop in shown
    // guarantees that. The cast matters where char is signed: 0xE2 would otherwise compare as a
    // negative number.
    const auto lead = static_cast<unsigned char>(text[0]);
    // Stays 0 for a byte that matches no branch below: 0x80 to 0xBF are continuation bytes, 0xC0
    // and 0xC1 could only begin an overlong form, and 0xF5 and above would lie beyond U+10FFFF.
    std::size_t length = 0;
    // Some lead bytes narrow the range of the second byte only; the bytes after it always span
    // 0x80 to 0xBF.
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would encode a value under U+0800, which has a
        // shorter form. Refusing it keeps one encoding for each character.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same rule for four bytes: 0xF0 followed by less than 0x90 would be a value under
        // U+10000.
        if (lead == 0xF0) low = 0x90;
        // U+10FFFF is F4 8F BF BF, so a second byte above 0x8F would pass the end of Unicode.
        if (lead == 0xF4) high = 0x8F;
    }
    // A sequence cut off by the end of the text also gives 0, so the loop below never reads past
    // the view. The caller then escapes the lead byte alone and looks at the next byte afresh.
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // For E0 9F 80 the second byte 0x9F is below the raised limit 0xA0 and the result is 0;
        // for E2 80 A6 both continuation bytes pass and the result is 3.
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

// Characters that are valid UTF-8 but change how a line reads on a terminal:
// C1 controls (U+009B is CSI, which starts an escape sequence), bidi
// embeddings, overrides and isolates that reorder what follows, and
// invisible ones (zero width, separators, tags) that hide or join text.
struct CodeRange {
    // Both ends belong to the range, so a single character has the same value twice.
    uint32_t first, last;
};
// Looked up by code point, after decoding. The search goes through the whole table, so the
// ascending order is for the reader and a new range may stand anywhere.
constexpr CodeRange kHiddenCharacters[] = {
    {0x0080, 0x009F},    // C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x061C, 0x061C},    // Arabic letter mark
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero width space, non-joiner, joiner; left-to-right, right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators; embeddings, pop, overrides
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // isolates, deprecated format characters
    {0xFEFF, 0xFEFF},    // zero width no-break space (byte-order mark)
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x1D173, 0x1D17A},  // musical formatting
    {0xE0000, 0xE007F},  // tags
};

// Linear search over the table with both bounds included. The caller asks it only about characters
// from U+0080 up, since shown handles ASCII control bytes before it decodes anything.
bool isHidden(uint32_t code) {
    return std::any_of(std::begin(kHiddenCharacters), std::end(kHiddenCharacters),
                       [code](CodeRange r) { return r.first <= code && code <= r.last; });
}

// The code point of a well-formed UTF-8 sequence of `length` bytes.
uint32_t codePoint(std::string_view sequence, std::size_t length) {
    // Indexed by the sequence length: the payload bits of the lead byte, 5 for two bytes, 4 for
    // three and 3 for four. The entry for 0 only fills the place, as a length of 0 must not be
    // passed in.
    constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // For E2 80 8B the lead byte gives 2, the second byte makes it 0x80 and the third 0x200B, the
    // zero width space. Nothing is checked here: utf8Sequence must have accepted the bytes and
    // supplied the length.
    uint32_t code = static_cast<unsigned char>(sequence[0]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        code = code << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return code;
}

// File names come from the command line, not from a file, and are shown
// whole (escaped all the same: a name may hold any byte but '/' and NUL).
constexpr std::size_t kNameLimit = 4096;

// The way to print a file or folder name: the same escapes as shown gives, but with the wide
// limit, so that the user sees the complete name a message is about.
std::string shownName(std::string_view name) { return shown(name, kNameLimit); }

// The stream's own flag of --quiet, so that each run (the page makes many in
// one process) says as much as it was asked to.
int quietIndex() {
    // xalloc hands out an index that no other user of iword in the process gets, and the static
    // keeps it, so it is asked for once. The value under that index belongs to each stream
    // separately.
    static const int index = std::ios_base::xalloc();
    return index;
}

// Turns the first three letters of a date in the form of __DATE__ into 1 to 12: "Mar 14 2025"
// gives 3. Case matters, and a text that begins with no known month gives 0. Only three characters
// are compared, so the rest of the date does no harm.
int monthNumber(const char* date) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (int month = 0; month < 12; ++month) {
        // Each name starts at a multiple of three: March is month 2 of the loop and sits at offset
        // 6.
        if (std::strncmp(date, kMonths + 3 * month, 3) == 0) return month + 1;
    }
    return 0;
}

}  // namespace

// A stream that was never set counts as not quiet, because iword starts at 0. The flag belongs to
// the stream and not to the program: silencing the error stream says nothing about another stream
// that is passed to banner or version.
void setQuiet(std::ostream& err, bool quiet) { err.iword(quietIndex()) = quiet ? 1 : 0; }
bool quiet(std::ostream& err) { return err.iword(quietIndex()) != 0; }

std::string shown(std::string_view text, std::size_t limit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        // Tested only while text remains, so the ellipsis means that something was left out: with
        // a limit of 3, "abc" stays as it is and "abcd" becomes "abc" and the ellipsis.
        if (characters == limit) {
            out += "\xE2\x80\xA6";  // the ellipsis, in UTF-8
            break;
        }
        const auto c = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        // 0x7F, the DEL control, is outside the range and falls through to the byte escape, as do
        // newline, tab and escape.
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c >= 0x80 && (length = utf8Sequence(text)) != 0) {
            const uint32_t code = codePoint(text, length);
            if (isHidden(code)) {
                std::array<char, 16> escape{};
                std::snprintf(escape.data(), escape.size(), "\\u{%X}", code);
                out += escape.data();
            } else {
                out.append(text.substr(0, length));
            }
        } else {
            // The failed test above may have set `length` to 0. Without this reset nothing would
            // be removed from the text and the same byte would come round again.
            length = 1;
            // The high and the low half of the byte each select a digit: 0x1B becomes \x1B. Always
            // writing two digits keeps the escape apart from a digit that follows it in the text.
            out.append("\\x").append(1, kDigits[c >> 4]).append(1, kDigits[c & 0x0F]);
        }
        text.remove_prefix(length);
        ++characters;
    }
    return out;
}

namespace {

// An index of its own, so that the verbose flag and the quiet flag of one stream do not touch each
// other and both may be set.
int verboseSlot() {
    static const int slot = std::ios_base::xalloc();
    return slot;
}

}  // namespace

// Stored in the stream like the quiet flag, with 0, not verbose, as the state of a stream that was
// never set.
void setVerbose(std::ostream& err, bool verbose) { err.iword(verboseSlot()) = verbose ? 1 : 0; }

bool isVerbose(std::ostream& err) { return err.iword(verboseSlot()) != 0; }

// Closes a series of similar messages by telling how many were counted but not printed; with 130
// counted and 100 shown it says "30 more". When everything was shown it prints nothing, so it may
// be called after each series. `what` is the plural noun of the sentence.
void Repeats::end(const char* what) const {
    if (count_ <= shown_) return;
    print(err_, "--- %d more %s not shown; --verbose shows them all ---\n", count_ - shown_, what);
}

// Builds the version from a date in the form "Mmm dd yyyy" and a time "hh:mm:ss", reading fixed
// positions, so both must have that layout. "Mar 14 2025" and "09:41:30" add ".5314.0941" after
// the version macro: last digit of the year, month as one hexadecimal digit (October is A), day,
// then hour and minute. The year closes the line. The precisions such as %.2s stop each piece
// before the rest of the string.
void bannerFor(std::ostream& err, const char* date, const char* time) {
    print(err,
          "Chanmill-x%i v" CHANMILL_BANNER_VERSION
          ".%c%X%-.2s.%-.2s%-.2s chanmill radio memory CSV converter, %.4s\n",
          kPointerBits, date[10], monthNumber(date), date + 4, time, time + 3, date + 7);
}

// A package build fixes the date and time (from SOURCE_DATE_EPOCH), so that
// building the same source again gives the same program.
#ifndef CHANMILL_BUILD_DATE
#define CHANMILL_BUILD_DATE __DATE__
// Date and time are replaced as a pair, but only the date is tested: a build that defines the date
// must define the time as well, or banner has no time to pass on.
#define CHANMILL_BUILD_TIME __TIME__
#endif

// Leaves out the line on a quiet stream. bannerFor prints without asking, for a caller that
// supplies its own date and time.
void banner(std::ostream& err) {
    if (quiet(err)) return;
    bannerFor(err, CHANMILL_BUILD_DATE, CHANMILL_BUILD_TIME);
}

// The short version line is printed even on a quiet stream; the banner after it follows the flag
// of `out`, the stream it is given, not that of the error stream.
void version(std::ostream& out) {
    print(out, "chanmill " CHANMILL_VERSION "\n");
    banner(out);
}

// The text names the program three times, and each place has its own %i; adding or removing a
// command line means changing the list of arguments too.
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
// This and the macro above are joined to the help text as literals, so they become part of a
// format string: a percent sign in them would be taken as a conversion and must be doubled.
#define CHANMILL_MANUAL "and README.md beside chanmill.exe tells the rest.\n"
#else
#define CHANMILL_COMMENT "'comment'"
#define CHANMILL_MANUAL "and the manual page: man chanmill\n"
#endif
// The whole text is one format string with a single %s, for the place of the column references. A
// literal percent sign added anywhere must be written as %%. The text is far longer than the stack
// buffer of print and takes its second pass. The option texts also state behaviour that other
// functions here follow, such as what --quiet leaves out, so they change together.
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
          "                     fill channels N, N+1, ... instead of the free ones\n"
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

// Prints without asking the quiet flag, since the help promises that --quiet still lets refused
// lines through. It also prints a count of 0; whether to call it then is up to the caller.
void linesRefused(std::ostream& err, int lines) {
    print(err, "--- Lines refused: %d ---\n", lines);
}

// The comment is quoted through shown, so the characters that made it unstorable appear as
// themselves or as escapes instead of acting on the terminal.
void commentNotStorable(std::ostream& err, std::string_view comment) {
    print(err, "*** Comment '%s': only printable ASCII characters can be stored ***\n",
          shown(comment).c_str());
}

void commentCut(std::ostream& err, std::size_t stored, std::size_t given) {
    // The casts bring the sizes to the type %u expects; a std::size_t passed through a variadic
    // call is wider than that on 64-bit systems. The other messages that print sizes do the same.
    print(err, "--- Note: the radio stores the comment's first %u of its %u characters ---\n",
          static_cast<unsigned>(stored), static_cast<unsigned>(given));
}

void commentNotStored(std::ostream& err) {
    print(err, "--- Note: this image has no place for a comment; the comment is not stored ---\n");
}

void commentNotKept(std::ostream& err, std::string_view comment, const char* model) {
    print(err, "*** Comment '%s': the %s keeps no comment; leave the comment out ***\n",
          shown(comment).c_str(), model);
}

// Part of the progress output, unlike the refusals of a dry run, which are printed on a quiet
// stream as well.
void nothingWritten(std::ostream& err) {
    if (quiet(err)) return;
    print(err, "--- Dry run: nothing written ---\n");
}

void refusedStrictly(std::ostream& err, int lines) {
    print(err, "*** %d line%s refused; nothing written (--strict) ***\n", lines,
          lines == 1 ? "" : "s");
}

// `missing` chooses between an option without a value and one with a wrong value; in the first
// case `value` is not looked at. `values` describes what the option accepts and may be null, which
// leaves out the second line.
void badOption(std::ostream& err, std::string_view option, std::string_view value, bool missing,
               const char* values) {
    if (missing) {
        print(err, "*** Parameter error;  option %s needs a value ***\n", shown(option).c_str());
    } else {
        print(err, "*** Parameter error;  invalid value '%s' for option %s ***\n",
              shown(value).c_str(), shown(option).c_str());
    }
    if (values != nullptr) print(err, "  %s takes %s\n", shown(option).c_str(), values);
}

void unknownOption(std::ostream& err, std::string_view option) {
    print(err,
          "*** Unknown option '%s' ***\n"
          "  chanmill --help lists the options; a file name or comment that begins with '-'\n"
          "  goes after '--'\n",
          shown(option).c_str());
}

// `why` is printed unescaped with its length, because a string_view need not end in a NUL. It is
// meant for the program's own words: text typed by a user would reach the terminal as it is.
// cableParameters is the variant that escapes its reason.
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

// Unlike the option messages this one goes through shownName, so that a long path is not cut
// before the part that tells it apart.
void fileNotFound(std::ostream& err, std::string_view name) {
    print(err, "*** File not found: '%s' ***\n", shownName(name).c_str());
}

void unableToRead(std::ostream& err, std::string_view name) {
    print(err, "*** Unable to read file: '%s' ***\n", shownName(name).c_str());
}

// Prints its own headline through unableToRead and then the reason. inputNotAFile and
// targetNotAFile print only the indented line and need a headline before them.
void inputIsFolder(std::ostream& err, std::string_view name) {
    unableToRead(err, name);
    print(err, "  It is a folder, not an image file\n");
}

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

// An indented detail for the message before it. The reason comes from outside the program's own
// texts, so it is escaped, but with the limit used for names to keep it whole.
void systemReason(std::ostream& err, std::string_view reason) {
    print(err, "  %s\n", shown(reason, kNameLimit).c_str());
}

void folderReason(std::ostream& err, std::string_view folder, std::string_view reason) {
    print(err, "  No new file can be made in the folder '%s': %s\n", shownName(folder).c_str(),
          shown(reason, kNameLimit).c_str());
}

// Explains why a link was not followed; it is a detail line without a marker, to be printed after
// the message that names the failed action. The conversions take link, owner and folder in that
// order, which is not the order of the parameters.
void foreignLink(std::ostream& err, std::string_view link, std::string_view folder,
                 unsigned owner) {
    print(err,
          "  '%s' is a symbolic link of another user (user ID %u) in the shared folder '%s' "
          "(sticky, writable by everyone): such a link is not followed\n",
          shownName(link).c_str(), owner, shownName(folder).c_str());
}

void targetNotAFile(std::ostream& err, std::string_view kind) {
    print(err, "  It is %s, not a file: an image is saved only as a regular file\n",
          shown(kind).c_str());
}

// Both figures count bytes, not characters: a name in UTF-8 may look shorter than the number
// printed here.
void nameTooLong(std::ostream& err, std::size_t length, std::string_view folder, std::size_t most) {
    print(err, "  The name is %u bytes long; the folder '%s' takes names of at most %u bytes\n",
          static_cast<unsigned>(length), shownName(folder).c_str(), static_cast<unsigned>(most));
}

// Noun and verb take their s in opposite cases: 1 gives "1 other name (hard link), which still
// holds", 2 gives "2 other names (hard links), which still hold". A count of 0 makes no sense in
// this sentence and is not caught.
void otherNamesKeepOldImage(std::ostream& err, std::string_view name, unsigned others) {
    print(err,
          "--- Note: '%s' had %u other name%s (hard link%s), which still hold%s the old image: "
          "the new image is a new file under this name only ---\n",
          shownName(name).c_str(), others, others == 1 ? "" : "s", others == 1 ? "" : "s",
          others == 1 ? "s" : "");
}

// A note and not an error, because the image itself is in place; what is unconfirmed is only
// whether the folder entry survives a power loss.
void folderNotSynced(std::ostream& err, std::string_view reason) {
    print(err,
          "--- Note: the new image is saved, but its folder could not be synced (%s): after a "
          "power loss the old image may be back ---\n",
          shown(reason, kNameLimit).c_str());
}

// `hexClone` tells what the file holds, not what its name says, and it selects the whole format
// string. Both versions must keep exactly one %s, for the one argument they share.
void nameDoesNotMatchForm(std::ostream& err, std::string_view name, bool hexClone) {
    print(err,
          hexClone ? "--- Note: '%s' holds a hex clone image; chanmill reads it back only under "
                     "a name ending in .ICF ---\n"
                   : "--- Note: '%s' holds a binary image; chanmill reads it back only under a "
                     "name not ending in .ICF ---\n",
          shownName(name).c_str());
}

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
    print(err, "*** Invalid input file data line format ***\n  %s\n  %d %d %d ",
          shown(line).c_str(), static_cast<int>(length), static_cast<int>(prefixWidth),
          static_cast<int>(count));
}

void noMatch(std::ostream& err) { print(err, "*** File does not match any known radio ***\n"); }

// Reports a digit that was replaced rather than refused. `character` comes from the file and is
// escaped; `readAs` is printed as given.
void notHexDigit(std::ostream& err, uint32_t line, std::string_view character,
                 std::string_view readAs) {
    print(err, "--- Line %u: '%s' is not a hexadecimal digit; read as %.*s ---\n", line,
          shown(character).c_str(), static_cast<int>(readAs.size()), readAs.data());
}

void checkLineMismatch(std::ostream& err) {
    print(err, "--- The check line does not match the data: the file may be damaged ---\n");
}

void noCheckLine(std::ostream& err) {
    print(err,
          "--- Note: the file has no check line (#CD=), which its form carries: whether its "
          "data is as saved cannot be checked ---\n");
}

// The strict counterpart of the damage notes such as checkLineMismatch: its second line refers to
// "the lines above", so those must have been printed first.
void damagedRefused(std::ostream& err) {
    print(err,
          "*** The file is damaged; refused (--strict) ***\n"
          "  Without --strict it is read as the lines above say; save it again from the "
          "radio if you can\n");
}

void checkLineAdded(std::ostream& err) {
    print(err, "--- The new file carries the check line (#CD=) that the old one lacked ---\n");
}

// Written for a damaged old file whose new version gets a matching check line. The new line covers
// the data as it was read, so from then on it can no longer reveal the old damage; hence the
// advice to check the channels.
void checkLineRenewed(std::ostream& err) {
    print(err,
          "--- The old file's check line did not match its data: the new file carries a "
          "check line of the data as read; check its channels before you use it ---\n");
}

// An empty comment counts as no comment here and leaves out the parentheses, whereas updated tells
// the two apart.
void found(std::ostream& err, const char* model, std::string_view comment) {
    if (quiet(err)) return;
    if (comment.empty()) {
        print(err, "=== %s found ===\n", model);
    } else {
        print(err, "=== %s ('%s') found ===\n", model, shown(comment).c_str());
    }
}

// The pointer separates two cases: null means that there is no comment to mention, while a pointer
// to an empty text prints ('') and so shows that the comment is now empty.
void updated(std::ostream& err, const char* model, const std::string_view* comment) {
    if (quiet(err)) return;
    if (comment == nullptr) {
        print(err, "--- %s updated ---\n", model);
    } else {
        print(err, "--- %s ('%s') updated ---\n", model, shown(*comment).c_str());
    }
}

// Says nothing of a skipped line, unlike invalidField, which has the same parameters but reports a
// refusal. `column` is printed as given; `text` goes through shown and must not be null, because
// it is turned into a string_view.
void unknownFieldValue(std::ostream& err, int32_t channel, const char* column, const char* text) {
    print(err, "*** Channel %d, field '%s': Unknown field value '%s' ***\n", channel, column,
          shown(text).c_str());
}

// Sums up the values that were exported as numbers. As the help says, the first of a column is
// reported by itself and the rest are only counted, so the summary is needed only when some column
// has more than one; a verbose stream has shown them all already. An empty span prints nothing.
void unnamedValues(std::ostream& err, std::span<const ColumnCount> columns) {
    const bool unsaid =
        !isVerbose(err) && std::any_of(columns.begin(), columns.end(),
                                       [](const ColumnCount& c) { return c.count > 1; });
    if (!unsaid) return;
    std::string list;
    // Once the line is printed it lists every column, those with a count of 1 too: counts of 3 for
    // A and 1 for B give "A 3, B 1".
    for (const ColumnCount& column : columns) {
        if (!list.empty()) list += ", ";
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

// The target appears twice, first in the refusal and last in the suggested export command, with
// `kind` and the source between them. `kind` is a phrase that must fit after "looks like".
void notAnImage(std::ostream& err, std::string_view target, const char* kind,
                std::string_view source) {
    print(err,
          "*** '%s' is not a radio image: it looks like %s; nothing written ***\n"
          "  To export the channels into it: chanmill %s > %s\n"
          "  To replace it with the new image all the same: add --force\n",
          shownName(target).c_str(), kind, shownName(source).c_str(), shownName(target).c_str());
}

void imageLooksLike(std::ostream& err, std::string_view name, const char* kind) {
    // Compares the text and not the pointer, so a caller may pass an equal string from elsewhere;
    // `kind` must not be null. A CSV table gets the command that imports it, since the user has
    // probably swapped the arguments; other kinds are just named.
    if (std::strcmp(kind, kCsvTable) == 0) {
        print(err, "  This looks like a CSV table; to import it: chanmill OLD NEW < %s\n",
              shownName(name).c_str());
    } else {
        print(err, "  '%s' looks like %s, not a radio image\n", shownName(name).c_str(), kind);
    }
}

void missingCsv(std::ostream& err) { print(err, "*** Missing CSV data ***\n"); }

// The name comes from the CSV header and is escaped. The converted pointer must not be null.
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

// The column is printed as given, while the cell text is escaped. "line skipped" tells the user
// that nothing of that row was taken over, so it should be called only for a row that is really
// dropped.
void invalidField(std::ostream& err, int32_t channel, const char* column, const char* text) {
    print(err, "*** Channel %d, field '%s': Invalid field contents '%s'; line skipped ***\n",
          channel, column, shown(text).c_str());
}

// For a cell that did not give a number: it prints the cell text itself, where invalidChannel
// prints a number that was read but is not acceptable.
void invalidChannelText(std::ostream& err, std::string_view cell) {
    print(err, "*** Channel %s: Invalid number; line skipped ***\n", shown(cell).c_str());
}

void noChannelNumber(std::ostream& err) {
    print(err, "*** The channel number is missing; line skipped ***\n");
}

// An indented addition to a refusal, giving the line and the rule that the cell broke. `rule` is
// printed as given and belongs to the program's own texts; the cell is escaped.
void refusalDetail(std::ostream& err, uint32_t line, std::string_view cell, std::string_view rule) {
    print(err, "  Line %u, cell '%s': %.*s\n", line, shown(cell).c_str(),
          static_cast<int>(rule.size()), rule.data());
}

// The character stands without quotes because shown turns it into a visible escape: a bell appears
// as \x07.
void controlCharacter(std::ostream& err, uint32_t line, std::string_view character) {
    print(err, "*** Line %u: control character %s in the line; line skipped ***\n", line,
          shown(character).c_str());
}

void textAfterQuote(std::ostream& err, uint32_t line, int32_t channel, const char* column) {
    // With kNoChannel as channel the line number is the only way to name the row, and `column` is
    // not used. In the other case the channel and the column name the place and the line number is
    // left out.
    if (channel == kNoChannel) {
        print(err, "*** Line %u: text after the closing quote of a cell; line skipped ***\n", line);
    } else {
        print(err, "*** Channel %d, field '%s': text after the closing quote; line skipped ***\n",
              channel, column);
    }
}

// Says what was stored after shortening; textTooLong is its counterpart under --strict, where the
// same text makes the row be skipped. `words` names the kind of text and is printed unescaped, the
// two texts are escaped.
void textCut(std::ostream& err, uint32_t line, int32_t channel, std::string_view words,
             std::string_view given, std::string_view stored, uint32_t width) {
    print(err,
          "--- Line %u, channel %d: %.*s '%s' cut to '%s' (the radio holds %u characters) ---\n",
          line, channel, static_cast<int>(words.size()), words.data(), shown(given).c_str(),
          shown(stored).c_str(), width);
}

void textTooLong(std::ostream& err, uint32_t line, int32_t channel, std::string_view words,
                 std::string_view given, uint32_t width) {
    print(err,
          "*** Line %u, channel %d: %.*s '%s' is longer than the radio's %u characters; line "
          "skipped (--strict) ***\n",
          line, channel, static_cast<int>(words.size()), words.data(), shown(given).c_str(), width);
}

// Each count has its own line and a count of 0 prints none, so an import that cut nothing stays
// silent here.
void textsCut(std::ostream& err, const ImportReport& report) {
    if (report.namesCut > 0)
        print(err, "--- Names cut to the radio's length: %d ---\n", report.namesCut);
    if (report.callSignsCut > 0)
        print(err, "--- Call signs cut to the radio's length: %d ---\n", report.callSignsCut);
}

void blankRowsKept(std::ostream& err, int rows, const char* frequencyColumn) {
    // The frequency column comes before the count in the sentence, so the arguments are in another
    // order than the parameters.
    print(err,
          "--- Rows of only a channel number, left as they were (such a row erases its "
          "channel under a header that names %s): %d ---\n",
          frequencyColumn, rows);
}

// The limit stands in the text itself and not in an argument, so a change of the limit has to
// change this sentence as well.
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

// Frequency and ranges arrive as finished text and are printed with their lengths, so no rounding
// happens here. The row is kept; outsideReceiveRangesRefused is the strict form, in which it is
// skipped.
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

// The row is refused because another channel already has what it asks for; `what` is the subject
// of the sentence and `holder` the number of that other channel.
void heldElsewhere(std::ostream& err, int32_t channel, std::string_view what, int32_t holder) {
    print(err, "*** Channel %d: %.*s is held by channel %d; line skipped ***\n", channel,
          static_cast<int>(what.size()), what.data(), holder);
}

void columnsOfModel(std::ostream& err, std::string_view columns) {
    print(err, "  This radio's columns: %.*s\n", static_cast<int>(columns.size()), columns.data());
}

// A note, since nothing is lost by it: the later row is applied over the earlier one, so fields
// that only the earlier row sets can remain. channelsOnMoreLines gives the total.
void namedAgain(std::ostream& err, int32_t channel) {
    print(err, "--- Channel %d is on more than one line; the later line applies over it ---\n",
          channel);
}

void channelsOnMoreLines(std::ostream& err, int count) {
    print(err, "--- Channels on more than one line: %d ---\n", count);
}

// A success line that a quiet stream leaves out, like channelsErased; the two describe the
// opposite fates of used channels that the CSV does not name.
void channelsKept(std::ostream& err, int count) {
    if (quiet(err)) return;
    print(err, "--- Channels kept as they were (used, not in the CSV): %d ---\n", count);
}

void channelsErased(std::ostream& err, int count) {
    if (quiet(err)) return;
    print(err, "--- Channels erased (used, not in the CSV): %d ---\n", count);
}

// ---- The radio's lists beside its channels (--list=).

void listInvalidNumber(std::ostream& err, std::string_view what, std::string_view cell) {
    // `what` is the program's own word for the kind of entry and is printed with its length; the
    // cell comes from the CSV and is escaped. The other list messages divide their arguments in
    // the same way.
    print(err, "*** %.*s %s: Invalid number; line skipped ***\n", static_cast<int>(what.size()),
          what.data(), shown(cell).c_str());
}

// The list counterpart of invalidField: `where` is ready-made text naming the entry, in place of a
// channel number.
void listInvalidField(std::ostream& err, std::string_view where, const char* column,
                      std::string_view text) {
    print(err, "*** %.*s, field '%s': Invalid field contents '%s'; line skipped ***\n",
          static_cast<int>(where.size()), where.data(), column, shown(text).c_str());
}

void listUnknownValue(std::ostream& err, std::string_view where, const char* column,
                      std::string_view text) {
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

// The count is the size the list would have after the import, not the number of rows in the CSV,
// and the whole import is refused rather than cut at the capacity.
void listTooLong(std::ostream& err, std::size_t entries, const char* model, uint32_t capacity) {
    print(err,
          "*** The repeater list would hold %u entries; the %s holds at most %u: nothing "
          "imported ***\n",
          static_cast<unsigned>(entries), model, capacity);
}

void listNotKept(std::ostream& err, const char* model, const char* list) {
    print(err, "*** The %s keeps no %s ***\n", model, list);
}

// The sentence is put together from pieces: `how` follows "cannot be" and must be a participle,
// and `reason` follows a colon.
void listUnknown(std::ostream& err, const char* model, const char* list, const char* how,
                 const char* reason) {
    print(err, "*** The %s's %s cannot be %s: %s ***\n", model, list, how, reason);
}

// Same wording as listConverted, but silent on a quiet stream. Use this one for plain success
// counts and the other where the user must learn the number in any case.
void listCount(std::ostream& err, const char* what, int count) {
    if (quiet(err)) return;
    print(err, "--- %s: %d ---\n", what, count);
}

void listConverted(std::ostream& err, const char* what, int count) {
    print(err, "--- %s: %d ---\n", what, count);
}

void listHeaderIsOtherList(std::ostream& err, const char* list, const char* option) {
    print(err, "  The header is that of a %s; import it with %s\n", list, option);
}

// The first of three outcomes for an entry that channels refer to: here the row is refused,
// listSlotKept reports an entry left alone, and listSlotChannels one that was changed and so
// changes what those channels call. `channels` is a finished list as text.
void listSlotInUse(std::ostream& err, std::string_view slot, std::string_view channels) {
    print(err, "*** %.*s: channels %.*s take their call sign from it; line skipped ***\n",
          static_cast<int>(slot.size()), slot.data(), static_cast<int>(channels.size()),
          channels.data());
}

void listSlotKept(std::ostream& err, std::string_view slot, std::string_view channels) {
    print(err, "--- %.*s kept: channels %.*s take their call sign from it ---\n",
          static_cast<int>(slot.size()), slot.data(), static_cast<int>(channels.size()),
          channels.data());
}

void listSlotChannels(std::ostream& err, std::string_view slot, std::string_view channels,
                      std::string_view call) {
    print(err,
          "--- %.*s changed: channels %.*s take their call sign from it; they now call '%s' ---\n",
          static_cast<int>(slot.size()), slot.data(), static_cast<int>(channels.size()),
          channels.data(), shown(call).c_str());
}

void listNamedAgain(std::ostream& err, std::string_view slot) {
    print(err, "--- %.*s is on more than one line; the later line applies over it ---\n",
          static_cast<int>(slot.size()), slot.data());
}

// The sentence names the rows first and the room after the model, and `where` follows the number
// as its noun. It reports a refusal of the whole import, so it belongs before anything is stored.
void repeatersDoNotFit(std::ostream& err, std::size_t rows, const char* model,
                       std::string_view where, std::size_t room) {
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

// All four texts are escaped, the reason included, since it may quote the cell; the reason gets
// the wide limit so that the explanation is not cut short.
void genericRowRefused(std::ostream& err, uint32_t line, std::string_view location,
                       std::string_view column, std::string_view value, std::string_view reason) {
    print(err, "*** Line %u, channel %s: %s '%s': %s; row skipped ***\n", line,
          shown(location).c_str(), shown(column).c_str(), shown(value).c_str(),
          shown(reason, kNameLimit).c_str());
}

// Added when the number of cells does not match the header, because the refusal of one cell may
// then be caused by a shift and not by that cell.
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

void genericNumbering(std::ostream& err, uint32_t first, uint32_t last, uint32_t listsFirst) {
    // The subtraction is unsigned, so `listsFirst` must not be smaller than `first`. For a radio
    // numbered from 0 and a list numbered from 1 it gives 1 and the text says "one channel
    // higher"; a difference of 2 gives "2 channels higher".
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

void genericSummary(std::ostream& err, const char* kind, int count) {
    print(err, "--- %s: %d ---\n", kind, count);
}

}  // namespace chanmill::diag

// ---- Reading and writing a radio over its programming cable.

namespace chanmill::diag {

void cableExperimental(std::ostream& err) {
    print(err,
          "--- Reading and writing radios over the cable is experimental: tested against an "
          "emulator, not yet on real radios ---\n");
}

// Unlike optionsConflict this escapes the problem text too, so it may quote what the user typed.
void cableParameters(std::ostream& err, std::string_view option, std::string_view problem) {
    print(err, "*** Parameter error;  %s %s ***\n", shown(option).c_str(),
          shown(problem, kNameLimit).c_str());
}

void portNotOpened(std::ostream& err, std::string_view port) {
    print(err, "*** Unable to open the port '%s' ***\n", shown(port, kNameLimit).c_str());
}

void portFailed(std::ostream& err, std::string_view port) {
    print(err, "*** The port '%s' failed ***\n", shown(port, kNameLimit).c_str());
}

void portNotSerial(std::ostream& err, std::string_view kind) {
    print(err, "  It is %s, not a serial port\n", shown(kind).c_str());
}

// A note given before the transfer starts: the read goes on, but the user learns early that saving
// may fail at the end.
void roomNotReserved(std::ostream& err, std::string_view reason) {
    print(err,
          "--- Note: no room could be reserved for the file before the read (%s): the disk "
          "may yet be found full at the end ---\n",
          shown(reason, kNameLimit).c_str());
}

// Separates a silent line from one that carries bytes which are no answer. The second case returns
// early, because it points to a wrong speed or another sender rather than to a radio that is off.
// `first` is used only in that case, and `kenwood` only picks the words.
void cableNoAnswer(std::ostream& err, bool kenwood, std::size_t heard, std::string_view first) {
    if (heard > 0) {
        print(err,
              "*** No answer from the radio at any of the speeds of the %s, but %u bytes that "
              "are none (%s): check the cable, the radio's speed setting, and that nothing else "
              "sends on the line ***\n",
              kenwood ? "TH-D74 and TH-D75" : "radio", static_cast<unsigned>(heard),
              shown(first).c_str());
        return;
    }
    // The condition selects the whole format string. Neither version has a conversion, and no
    // argument follows.
    print(err, kenwood
                   ? "*** No answer from the radio at any of the speeds of the TH-D74 and TH-D75: "
                     "check the cable and that the radio is on ***\n"
                   : "*** No answer from the radio: check the cable, and that the radio is "
                     "on and ready for cloning ***\n");
}

void cableQueryRefused(std::ostream& err) {
    print(err,
          "*** The radio answered the model query with NG: it is on, but not ready for "
          "cloning; set it to clone mode and try again ***\n");
}

// The protocol follows from the ending of the file name, so a wrong ending looks to the user like
// a radio that does not answer. `kenwood` is the family that was chosen, and the text explains how
// to get the other one.
void cableFamilyChosenBy(std::ostream& err, std::string_view file, bool kenwood) {
    if (kenwood) {
        print(
            err,
            "--- The file name '%s' chose the protocol of the TH-D74 and TH-D75: an Icom radio is "
            "read into a file whose name ends in .ICF ---\n",
            shown(file, kNameLimit).c_str());
    } else {
        print(
            err,
            "--- The file name '%s' chose Icom clone mode: a Kenwood TH-D74 or TH-D75 is read into "
            "a file whose name does not end in .ICF, such as radio.d74 or radio.d75 ---\n",
            shown(file, kNameLimit).c_str());
    }
}

void cableUnknownModel(std::ostream& err, std::string_view answer) {
    print(err, "*** The radio identifies itself as '%s', which is not a model chanmill knows ***\n",
          shown(answer).c_str());
}

void cableUnsupported(std::ostream& err, std::string_view model, std::string_view reason) {
    print(err, "*** The %s cannot be read or written over its cable: %s ***\n",
          shown(model).c_str(), shown(reason, kNameLimit).c_str());
}

// An empty `radioModel` means that the answer belongs to no model with a known name, so only the
// raw answer can be printed; otherwise both names are given with their answers.
void cableWrongModel(std::ostream& err, std::string_view radioAnswer, std::string_view radioModel,
                     std::string_view fileModel, std::string_view fileAnswer) {
    if (radioModel.empty()) {
        print(err, "*** The radio identifies itself as '%s', not as the %s ('%s') ***\n",
              shown(radioAnswer).c_str(), shown(fileModel).c_str(), shown(fileAnswer).c_str());
    } else {
        print(err, "*** The radio is the %s ('%s'), not the %s ('%s') ***\n",
              shown(radioModel).c_str(), shown(radioAnswer).c_str(), shown(fileModel).c_str(),
              shown(fileAnswer).c_str());
    }
}

// An empty `radioRevision` stands for a radio that did not state one. Both cases stop a write and
// name the option that overrides the check, but only the second shows two revisions to compare.
void cableWrongRevision(std::ostream& err, std::string_view radioRevision, std::string_view model,
                        std::string_view fileRevision) {
    if (radioRevision.empty()) {
        print(err,
              "*** The radio does not state its memory revision, which the %s's must match "
              "the file's (%s) before a write; --ignore-revision writes all the same ***\n",
              shown(model).c_str(), shown(fileRevision).c_str());
    } else {
        print(err,
              "*** The radio's memory revision is %s, the file's %s: another memory layout; "
              "--ignore-revision writes all the same ***\n",
              shown(radioRevision).c_str(), shown(fileRevision).c_str());
    }
}

// Compares the revision written in the file with the one of the model, before the radio comes into
// it; cableWrongRevision is about what the radio itself answers.
void cableFileRevision(std::ostream& err, int fileRevision, std::string_view model,
                       int modelRevision) {
    print(err,
          "*** The file's #MapRev=%d is not the %s's memory revision %d; --ignore-revision "
          "writes all the same ***\n",
          fileRevision, shown(model).c_str(), modelRevision);
}

void cableDamagedFile(std::ostream& err) {
    print(err,
          "*** The file is damaged (see above): a radio is not written from it; read the radio "
          "again, or save the file again where it came from ***\n");
}

void cableWrongSize(std::ostream& err, std::string_view model, unsigned fileBytes,
                    unsigned modelBytes) {
    print(err, "*** The image holds %u bytes, the %s's %u ***\n", fileBytes, shown(model).c_str(),
          modelBytes);
}

// The address is that of the last good place, hence "after". %04X fills up to four digits, so
// 0x1A0 is printed as 0x01A0, and larger addresses simply take more digits.
void cableBadFrame(std::ostream& err, uint32_t address, std::string_view bytes) {
    print(err, "*** The radio sent a frame that cannot be decoded (after 0x%04X): %s ***\n",
          address, shown(bytes).c_str());
}

void cableBadChecksum(std::ostream& err, uint32_t address) {
    print(err,
          "*** Checksum error in the radio's data after 0x%04X: the connection garbled it; try "
          "again ***\n",
          address);
}

// The size comes before the model in the sentence, so the last two arguments change places.
void cableOutsideMemory(std::ostream& err, uint32_t address, std::string_view model,
                        unsigned size) {
    print(err,
          "*** The radio sent data at 0x%04X, beyond the %u bytes of the %s memory chanmill "
          "knows (another firmware's memory layout?) ***\n",
          address, size, shown(model).c_str());
}

// Picks one cause out of three, and the order matters. Noise comes first because garbled frames
// also leave holes, and the hole would then be only a consequence. Next, a first missing address
// below the number of bytes received means that later data did arrive past a gap. What remains is
// data that simply ended early.
void cableIncomplete(std::ostream& err, unsigned received, std::string_view model, unsigned size,
                     uint32_t firstMissing, unsigned noise) {
    if (noise > 0) {
        print(err,
              "*** Noise on the line garbled the radio's data from 0x%04X (%u bytes belonged to "
              "no frame); try again ***\n",
              firstMissing, noise);
    } else if (firstMissing < received) {
        // With 4096 bytes received and 0x0400 (1024) as the first missing address, the radio sent
        // data beyond the hole. If both numbers are equal there is no hole and the next branch
        // applies.
        print(err, "*** The radio's data has a gap at 0x%04X ***\n", firstMissing);
    } else {
        print(err,
              "*** The radio ended its data after %u bytes; the %s's memory has %u (another "
              "firmware's memory layout?) ***\n",
              received, shown(model).c_str(), size);
    }
}

void cableStopped(std::ostream& err, unsigned received, unsigned size, uint32_t address) {
    print(err, "*** The radio stopped sending after %u of %u bytes (at 0x%04X) ***\n", received,
          size, address);
}

void cableTooMuch(std::ostream& err) { print(err, "*** The radio sends without end ***\n"); }

// For a cable that returns what is sent: a missing echo shows that the line itself is gone, which
// is a different fault from a radio that does not answer.
void cableEchoMissing(std::ostream& err, uint32_t address) {
    print(err,
          "*** The cable stopped echoing: the frame at 0x%04X did not come back; the connection "
          "to the radio was lost ***\n",
          address);
}

// The result of the write is open, which is neither the success of writtenToRadio nor the refusal
// of cableRejected; the wording must not claim either.
void cableNoVerdict(std::ostream& err) {
    print(err,
          "*** No answer from the radio after the last frame: the write is not confirmed ***\n");
}

void cableRejected(std::ostream& err, std::string_view answer) {
    print(err, "*** The radio reported the write as failed (answer %s) ***\n",
          shown(answer).c_str());
}

// An empty `received` means that nothing came back. Otherwise the received text is printed before
// the expected one, the reverse of the parameters.
void cableBadAnswer(std::ostream& err, std::string_view expected, std::string_view received) {
    if (received.empty()) {
        print(err, "*** The radio did not answer '%s' ***\n", shown(expected).c_str());
    } else {
        print(err, "*** The radio answered '%s' where '%s' was expected ***\n",
              shown(received).c_str(), shown(expected).c_str());
    }
}

// Five digits here, where the other addresses have four: 0x1F00 is printed as 0x01F00.
void cableBlockRefused(std::ostream& err, uint32_t address) {
    print(err, "*** The radio did not acknowledge the block at 0x%05X ***\n", address);
}

void cableInterrupted(std::ostream& err) { print(err, "*** Interrupted ***\n"); }

void nothingSaved(std::ostream& err) { print(err, "--- Nothing saved ---\n"); }

// Claims that the memory is unchanged, so it may be called only when no write was sent.
// radioMayBeIncomplete is for a write that broke off part of the way; calling the wrong one would
// mislead the user about whether the radio needs another write.
void radioUntouched(std::ostream& err) {
    print(err, "--- Nothing written to the radio: its memory is as it was ---\n");
}

void radioMayBeIncomplete(std::ostream& err) {
    print(err,
          "*** The radio's memory may now be incomplete: write the file again (switch the radio "
          "off and on first if it does not answer) ***\n");
}

void readFromRadio(std::ostream& err, unsigned bytes) {
    if (quiet(err)) return;
    print(err, "--- Read %u bytes from the radio ---\n", bytes);
}

void savedFromRadio(std::ostream& err, std::string_view model, std::string_view file) {
    if (quiet(err)) return;
    print(err, "--- %s read into '%s' ---\n", shown(model).c_str(), shown(file).c_str());
}

// Reports what the radio acknowledged, not that the content was compared; that is the step
// announced by readingBack and closed by verified, verifyDiffers or writeUnverified.
void writtenToRadio(std::ostream& err, std::string_view model, unsigned bytes, unsigned frames) {
    if (quiet(err)) return;
    print(err, "--- Written to the %s: %u bytes in %u frames; the radio reports success ---\n",
          shown(model).c_str(), bytes, frames);
}

void readingBack(std::ostream& err) {
    if (quiet(err)) return;
    print(err, "--- Reading the radio back to compare ---\n");
}

void verified(std::ostream& err, unsigned bytes) {
    if (quiet(err)) return;
    print(err, "--- Verified: the radio holds the file's %u written bytes ---\n", bytes);
}

// A negative `radioByte` means that the radio has no byte at `first` because its memory ended
// there, and `fileByte` is then not printed. Otherwise both are shown as two hexadecimal digits.
// `differing` counts within the bytes that were written, not within the whole image.
void verifyDiffers(std::ostream& err, unsigned differing, unsigned compared, unsigned first,
                   int fileByte, int radioByte) {
    if (radioByte < 0) {
        print(err,
              "*** Read back: %u of the %u written bytes differ from the file; the radio's "
              "memory ends at 0x%04X ***\n",
              differing, compared, first);
    } else {
        print(err,
              "*** Read back: %u of the %u written bytes differ from the file, the first at "
              "0x%04X (file %02X, radio %02X) ***\n",
              differing, compared, first, fileByte, radioByte);
    }
}

void writeUnverified(std::ostream& err) {
    print(err,
          "*** The write is unverified: the radio confirmed it, but could not be read back to "
          "compare; read it with --read-radio to check ***\n");
}

// The sentence gives the bytes before the frames, the reverse of the parameters; both are plain
// unsigned numbers, so the compiler would not notice a mix-up.
void cableDryRun(std::ostream& err, std::string_view model, unsigned frames, unsigned bytes) {
    if (quiet(err)) return;
    print(err,
          "--- Dry run: nothing sent; a write would send the %s %u bytes in %u frames, then "
          "read it back to compare ---\n",
          shown(model).c_str(), bytes, frames);
}

void civRefusedModel(std::ostream& err, std::string_view model, std::string_view reason) {
    print(err, "*** The %s cannot be read or written over CI-V: %s ***\n", shown(model).c_str(),
          shown(reason, kNameLimit).c_str());
}

// `speeds` is a finished list as text. The address is printed as two hexadecimal digits without a
// prefix, the way the help writes the values for --civ-address: 162 appears as A2.
void civNoAnswer(std::ostream& err, std::string_view model, unsigned address,
                 std::string_view speeds) {
    print(err,
          "*** No answer from the %s at CI-V address %02X (asked at %s baud): check the cable, "
          "that the radio is on, and its CI-V address and speed; --civ-address and --baud "
          "name them ***\n",
          shown(model).c_str(), address, shown(speeds).c_str());
}

void civTransmitting(std::ostream& err, std::string_view model) {
    print(err,
          "*** The %s is transmitting: its channels are read and written only while it "
          "receives ***\n",
          shown(model).c_str());
}

// A note and not an error, in contrast to civTransmitting: the question was answered with a
// refusal, so the state of the transmitter stays unknown.
void civTransmitUnknown(std::ostream& err) {
    print(err, "--- The radio did not say whether it transmits (it answered NG) ---\n");
}

void civNoReply(std::ostream& err, std::string_view what) {
    print(err, "*** No answer from the radio to %s, asked twice: the connection was lost ***\n",
          shown(what).c_str());
}

// `writing` adds what the refusal means for the channel: it still holds its old content. When
// reading there is nothing to add and the extra text is empty.
void civRefused(std::ostream& err, std::string_view what, bool writing) {
    print(err, "*** The radio refused %s (NG)%s ***\n", shown(what).c_str(),
          writing ? ": it does not take a value of that channel, which is as it was" : "");
}

void civBadRecord(std::ostream& err, std::string_view what, unsigned bytes, std::string_view model,
                  unsigned recordBytes) {
    print(err,
          "*** The radio answered %s with %u bytes, where a channel of the %s has %u: is it "
          "another model? ***\n",
          shown(what).c_str(), bytes, shown(model).c_str(), recordBytes);
}

void civReadDone(std::ostream& err, std::string_view model, unsigned channels, unsigned used) {
    print(err, "--- Read %u channels from the %s: %u in use ---\n", channels, shown(model).c_str(),
          used);
}

// The harmless case of a channel changed on both sides: the changes can be merged. The cases that
// cannot be merged go to civChangedOnBoth, which leaves the channel alone.
void civChangedSince(std::ostream& err, unsigned channel) {
    print(err,
          "--- Channel %u changed on the radio since the file was read: the file's changes are "
          "applied to what it holds now ---\n",
          channel);
}

void civChangedOnBoth(std::ostream& err, unsigned channel, CivConflict conflict) {
    // Chooses the middle of the sentence printed below, so each text must follow "Channel N" and
    // end where ", so it is left" can continue. The last text is the branch for every remaining
    // value: a new kind of conflict would be described as an erased channel until it gets its own
    // case.
    const char* what = conflict == CivConflict::newOverUsed
                           ? "was empty when the file was read and holds a channel now: the "
                             "file's new channel would replace it"
                       : conflict == CivConflict::eraseOverChanged
                           ? "changed on the radio since the file was read: the file would "
                             "erase it"
                           : "was erased on the radio since the file was read: the file would "
                             "bring its old settings back";
    print(err,
          "*** Channel %u %s, so it is left as the radio holds it; read the radio again and "
          "import the CSV into what was read ***\n",
          channel, what);
}

// The radio kept the value but wrote it differently, so this is a note and no failed comparison.
// civOwnFormCount gives the total and says "listed above", so it must come after these lines.
void civOwnForm(std::ostream& err, unsigned channel, std::string_view written,
                std::string_view stored) {
    print(err, "--- Channel %u: the radio stored '%s' as '%s' ---\n", channel,
          shown(written).c_str(), shown(stored).c_str());
}

void civOwnFormCount(std::ostream& err, unsigned fields) {
    print(err, "--- Fields the radio stored in a form of its own: %u (listed above) ---\n", fields);
}

// Negative numbers stand for an empty channel: `stored` below 0 means that the radio holds
// nothing, `written` below 0 that the channel was to be erased. Only when both are real bytes are
// they compared, and the stored byte is printed before the written one.
void civReadBackDiffers(std::ostream& err, unsigned channel, unsigned byte, int written,
                        int stored) {
    if (stored < 0) {
        print(err, "*** Channel %u read back empty: the radio did not keep what was written ***\n",
              channel);
    } else if (written < 0) {
        print(err, "*** Channel %u read back in use: the radio did not erase it ***\n", channel);
    } else {
        print(err,
              "*** Channel %u read back differs from what was written: its byte %u is %02X, not "
              "%02X ***\n",
              channel, byte, stored, written);
    }
}

// Builds one line from up to three calls of print: the counts, an optional part for channels that
// needed no write, and the closing marker with the newline. Nothing else may be written to the
// stream in between, or it would land in the middle of the line.
void civWritten(std::ostream& err, std::string_view model, unsigned written, unsigned erased,
                unsigned already) {
    print(err,
          "--- Written to the %s: %u channels written and %u erased, each read back and "
          "verified",
          shown(model).c_str(), written, erased);
    if (already > 0) print(err, "; %u already held what the file wants", already);
    print(err, " ---\n");
}

// Gives the state after a write that stopped: the channels before the failing one are done, those
// after it untouched. The failing channel itself is left to civWriteUnknown or
// civWrittenUnverified.
void civWriteStopped(std::ostream& err, unsigned verified) {
    print(err,
          "--- Before that, %u channels were written and verified; the ones after it are as "
          "they were ---\n",
          verified);
}

// For a write without any answer from the radio; civWrittenUnverified is for one that was answered
// OK but could not be read back.
void civWriteUnknown(std::ostream& err, unsigned channel) {
    print(err, "*** Whether channel %u took the write is not known: read the radio to see ***\n",
          channel);
}

void civWrittenUnverified(std::ostream& err, unsigned channel) {
    print(err,
          "*** Channel %u was written (the radio answered OK) but not read back: read the radio "
          "to see what it holds ***\n",
          channel);
}

void civNothingToWrite(std::ostream& err) {
    print(err,
          "--- Nothing to write: the file's channels are as they were read from the radio ---\n");
}

void civNoSuchChannel(std::ostream& err, unsigned channel, std::string_view model) {
    print(err, "*** The file holds a channel %u, which the %s does not have ***\n", channel,
          shown(model).c_str());
}

// The counts hold only if the radio still has what the file was read from, since a real write
// reads each channel first and merges; the condition is therefore part of the sentence.
void civDryRun(std::ostream& err, std::string_view model, unsigned written, unsigned erased) {
    print(err,
          "--- Dry run: nothing sent; if the %s still holds what the file was read from, a "
          "write changes %u channels and erases %u, each read first and read back after ---\n",
          shown(model).c_str(), written, erased);
}

// Draws a progress bar over itself: the carriage return goes back to the start of the line and the
// fixed widths make each new bar cover the old one. The caller must pass `last` once at the end,
// or the next message would be written over the bar. A quiet stream shows no bar.
void cableProgress(std::ostream& err, std::string_view what, unsigned done, unsigned total,
                   bool last) {
    if (quiet(err)) return;
    constexpr int kBar = 30;
    // A total of 0 counts as finished, which also avoids dividing by 0, and a `done` above the
    // total stays at 100. The product is formed in unsigned arithmetic, which with 32 bits holds
    // for `done` up to 42949672.
    const unsigned percent = total == 0 ? 100 : std::min(done * 100 / total, 100u);
    // 512 of 2048 is 25 percent, and 25 * 30 / 100 gives 7 signs after rounding down. The bar is
    // therefore full only at 100 percent.
    const int filled = static_cast<int>(percent * kBar / 100);
    // The precision takes the first `filled` signs of the literal, and the empty string padded to
    // the remaining width supplies the blanks, so both parts always add up to kBar. The literal
    // must hold at least kBar signs; a longer bar needs a longer literal.
    print(err, "\r%-9s [%.*s%*s] %3u%%%s", shown(what).c_str(), filled,
          "##############################", kBar - filled, "", percent, last ? "\n" : "");
}

}  // namespace chanmill::diag
