/*
 * Turns the outcomes of a run into lines of text on a stream the caller passes in. The public
 * functions each hold the wording of one message and hand their values to a single printf-style
 * helper, which builds the whole text in memory, writes it and flushes. Nothing is kept between
 * calls, so the order of messages is the order of calls. The functions only report: where a text
 * says that a line was skipped or a file refused, the caller must do that itself.
 */
#include "radio/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace chanmill::diag {

namespace {

// An int because the banner and the usage text print it with %i: pointers of 8 bytes give 64,
// shown as "x64".
constexpr int kPointerBits = static_cast<int>(sizeof(void*) * 8);

// The attribute lets the compiler check the arguments against the format: parameter 2 is the
// format, and the values start at 3.
void print(std::ostream& err, const char* format, ...) __attribute__((format(printf, 2, 3)));
void print(std::ostream& err, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up `args`, so the second pass needs its own copy, taken before that
    // call.
    va_list again;
    va_copy(again, args);
    // With no buffer and size 0, vsnprintf only returns the length the text needs, without its
    // terminating zero; a negative result means it failed.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // One byte more than the length, for the zero vsnprintf writes; pop_back drops it again. After
    // a failure the buffer is that one byte, and nothing is printed.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    err << text;
    err.flush();
}

// Takes the first three letters, in the case __DATE__ uses: "Mar" matches at offset 6, where month
// is 2, and gives 3. Returns 0 when no month matches.
int monthNumber(const char* date) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (int month = 0; month < 12; ++month) {
        if (std::strncmp(date, kMonths + 3 * month, 3) == 0) return month + 1;
    }
    return 0;
}

}  // namespace

// Expects the fixed layouts of __DATE__ ("Mmm dd yyyy") and __TIME__ ("hh:mm:ss"), since it picks
// characters by position. The version is the year's last digit, the month as one hex digit, the
// day, then hour and minute: "Oct 27 2021" and "14:05:09" give v0.32.1A27.1405.
void bannerFor(std::ostream& err, const char* date, const char* time) {
    print(err,
          "Chanmill-x%i v0.32.%c%X%-.2s.%-.2s%-.2s chanmill radio memory CSV converter, %.4s\n",
          kPointerBits, date[10], monthNumber(date), date + 4, time, time + 3, date + 7);
}

// Both macros are fixed when this source is compiled, so the version changes only when it is
// compiled again.
void banner(std::ostream& err) { bannerFor(err, __DATE__, __TIME__); }

void usage(std::ostream& err) {
    print(err,
          "  Usage:  Chanmill-x%i  Radio-filein  [ Radio-fileout [ 'comment' ] ]\n"
          "    To export frequency memories (\"Channels\") to a CSV file:\n"
          "\tChanmill-x%i  Radio-file  > CSV-file\n"
          "    To import frequency memories (\"Channels\") from a CSV file:\n"
          "\tChanmill-x%i  Radio-oldfile  Radio-newfile  < CSV-file\n",
          kPointerBits, kPointerBits, kPointerBits);
}

void tooManyParameters(std::ostream& err) {
    print(err, "*** Parameter error;  too many parameters ***\n");
}

// A string_view need not end in a zero, so its length goes along as the precision of %.*s, which
// must be an int.
void fileNotFound(std::ostream& err, std::string_view name) {
    print(err, "*** File not found: '%.*s' ***\n", static_cast<int>(name.size()), name.data());
}

void unableToLoadStdin(std::ostream& err) { print(err, "*** Unable to load file 'stdin' ***\n"); }

void unableToWrite(std::ostream& err, std::string_view name) {
    print(err, "*** Unable to write file: '%.*s' ***\n", static_cast<int>(name.size()),
          name.data());
}

void headerSize(std::ostream& err) {
    print(err, "*** Invalid file format (file header size) *** \n");
}

// The line is printed as it came, and no newline is added after it.
void inputTooLarge(std::ostream& err, std::string_view line) {
    print(err, "*** Input file too large ***\n  %.*s", static_cast<int>(line.size()), line.data());
}

void dataLineFormat(std::ostream& err, std::string_view line, std::size_t length,
                    std::size_t prefixWidth, uint32_t count) {
    print(err, "*** Invalid input file data line format ***\n  %.*s\n  %d %d %d ",
          static_cast<int>(line.size()), line.data(), static_cast<int>(length),
          static_cast<int>(prefixWidth), static_cast<int>(count));
}

void noMatch(std::ostream& err) { print(err, "*** File does not match any known radio ***\n"); }

// An empty comment counts as none here, unlike in `updated`, where only a null pointer does and an
// empty comment prints as ('').
void found(std::ostream& err, const char* model, std::string_view comment) {
    if (comment.empty()) {
        print(err, "=== %s found ===\n", model);
    } else {
        print(err, "=== %s ('%.*s') found ===\n", model, static_cast<int>(comment.size()),
              comment.data());
    }
}

void updated(std::ostream& err, const char* model, const std::string_view* comment) {
    if (comment == nullptr) {
        print(err, "--- %s updated ---\n", model);
    } else {
        print(err, "--- %s ('%.*s') updated ---\n", model, static_cast<int>(comment->size()),
              comment->data());
    }
}

// Says nothing of skipping the line, as `invalidField` does; `column` and `text` must be
// zero-terminated.
void unknownFieldValue(std::ostream& err, int32_t channel, const char* column, const char* text) {
    print(err, "*** Channel %d, field '%s': Unknown field value '%s' ***\n", channel, column, text);
}

void missingCsv(std::ostream& err) { print(err, "*** Missing CSV data ***\n"); }

void unknownHeader(std::ostream& err, const char* field) {
    print(err, "*** Unknown CSV header field name '%s' ***\n", field);
}

void firstHeaderNotChannel(std::ostream& err, const char* column) {
    print(err, "*** First CSV header field name '%s' is not the channel number ***\n", column);
}

void invalidChannel(std::ostream& err, int32_t channel) {
    print(err, "*** Channel %d: Invalid number; line skipped ***\n", channel);
}

void invalidField(std::ostream& err, int32_t channel, const char* column, const char* text) {
    print(err, "*** Channel %d, field '%s': Invalid field contents '%s'; line skipped ***\n",
          channel, column, text);
}

void linesLoaded(std::ostream& err, int count) { print(err, "--- Lines loaded: %d ---\n", count); }

// ---- The generic channel CSV (first header name `Location`) and --format.

namespace {

// The precision for %.*s; each call must pass it directly before the data of the same text.
int width(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

void unknownFormat(std::ostream& err, std::string_view text) {
    print(err, "*** Unknown option '%.*s' (--format=radio or --format=chirp) ***\n", width(text),
          text.data());
}

void genericModelUnknown(std::ostream& err) {
    print(err, "*** This radio has no generic CSV mapping ***\n");
}

void genericMissingColumn(std::ostream& err, const char* column) {
    print(err, "*** Generic CSV header lacks the column '%s'; file refused ***\n", column);
}

void genericUnknownColumn(std::ostream& err, std::string_view column) {
    print(err, "--- Generic CSV column '%.*s' is not read; ignored ---\n", width(column),
          column.data());
}

void genericRowRefused(std::ostream& err, int line, std::string_view location,
                       std::string_view column, std::string_view value, std::string_view reason) {
    print(err, "*** Line %d, channel %.*s: %.*s '%.*s': %.*s; row skipped ***\n", line,
          width(location), location.data(), width(column), column.data(), width(value),
          value.data(), width(reason), reason.data());
}

void genericRowsLoaded(std::ostream& err, int stored, int refused) {
    print(err, "--- Generic rows stored: %d, refused: %d ---\n", stored, refused);
}

void genericNotExported(std::ostream& err, uint32_t channel, std::string_view column,
                        std::string_view value, std::string_view reason) {
    print(err, "*** Channel %u: %.*s '%.*s': %.*s; channel not exported ***\n", channel,
          width(column), column.data(), width(value), value.data(), width(reason), reason.data());
}

void genericSummary(std::ostream& err, const char* kind, int count) {
    print(err, "--- %s: %d ---\n", kind, count);
}

}  // namespace chanmill::diag
