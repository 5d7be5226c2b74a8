#pragma once
// The lexical side of the CSV dialect and the small table searches that every
// text conversion uses. All work in place or in the caller's buffer.

#include <cstddef>
#include <cstdint>
#include <span>

namespace chanmill {

// A field split off a line: zero-terminated text and its length.
struct CsvField {
    char* text;
    std::size_t length;
};

// Splits the next field off the zero-terminated line at `cursor`, in place;
// returns the field's zero-terminated text and advances the cursor. Fields end
// at `separator` (a comma, or the semicolon or tab a spreadsheet chose) or at
// the line end. A field whose first character after any blanks is a quote is
// quoted: blanks around the quotes are no part of it. Inside quotes, `""` and
// \" are a quote, \\ a backslash, and a backslash at the line end is dropped;
// any other backslash is itself. In either form, \xHH is the byte HH (the
// export's form of a byte a text cannot show); outside quotes, \\ is a
// backslash.
// `match`, when given, becomes FieldMatch::stray for a quoted field that has
// more than blanks between its closing quote and the separator (`"AB"CD`):
// what follows the quote is no part of the text, so the field cannot be
// taken as written. (It is left as it is otherwise.)
enum class FieldMatch : uint8_t;
CsvField splitCsvField(char*& cursor, char separator = ',', FieldMatch* match = nullptr);
// Reads the escapes of a text cell that a spreadsheet saved without its
// quotes, in place: \\xHH is the byte HH (01 to FF), \\\\ a backslash; any
// other backslash stays. Returns the new length.
std::size_t unescapeText(char* text, std::size_t length);

// How a field compares with `written` (the text a format operation wrote, a
// text without comma or line end), as far as splitting it could tell.
enum class FieldMatch : uint8_t {
    stray,    // quoted, with text after its closing quote (so at most `same`
              // tells both apart from every other field)
    same,     // an unquoted field that is, byte for byte, the whole written text:
              // it reads as `written` reads, under any column's rules
    differs,  // an unquoted field that is not
    unknown,  // quoted, or split without a table: compare what it reads as
};
// splitCsvField that also compares the field with `written`.
CsvField splitCsvField(char*& cursor, char separator, const char* written, FieldMatch& match);
inline char* nextCsvField(char*& cursor, char separator = ',') {
    return splitCsvField(cursor, separator).text;
}

// True when the first comma-separated field of `written` (the text a format
// operation wrote) reads as exactly `cell`, without changing `written`. With
// `trim`, blanks and tabs around an unquoted field do not count; a quoted one
// is compared as it reads.
bool readsBackAs(const char* written, CsvField cell, bool trim);

// Zero exactly when a and b are equal ignoring the case of ASCII letters.
int compareIgnoringCase(const char* a, const char* b);

int lookupName(const char* text, std::span<const char* const> names);
int lookupCode(uint32_t number, std::span<const uint16_t> codes);
int lookupNearest(double value, std::span<const double> values, double tolerance);
// Inline: every frequency and offset a line stores tries one to five units.
inline int lookupDivisor(uint32_t value, std::span<const uint32_t> divisors) {
    for (std::size_t i = 0; i < divisors.size(); ++i) {
        if (value % divisors[i] == 0) return static_cast<int>(i);
    }
    return -1;
}
// The same look-ups in a table in ascending order (the tone and DTCS code
// tables, searched once or twice a CSV line), by halving it.
int lookupAscendingCode(uint32_t number, std::span<const uint16_t> codes);
int lookupAscendingNearest(double value, std::span<const double> values, double tolerance);

// Writes the bytes (at most maxLength, stopping at a zero byte) in double
// quotes, each quote doubled, a backslash before each backslash, and a byte that is no
// printable ASCII character as the escape \xHH (so the text stays UTF-8
// whatever the image holds, and reads back as the same bytes), then a zero
// byte. `out` needs 4 * maxLength + 3 bytes.
bool quoteCsv(char* out, const unsigned char* bytes, std::size_t maxLength);

// Fills exactly `width` bytes: the text, cut to fit, then `fill`.
void copyFixed(unsigned char* destination, std::size_t width, const char* text, unsigned char fill);

// Reads a cell that holds a whole number from 0 to `max`: blanks before it, a
// plus sign, then digits and nothing after them. A number beyond `max`,
// however many digits it has, or one with a minus sign is refused (false):
// never narrowed or wrapped into range. Number cells are read with this.
bool readNumberUpTo(const char* text, uint32_t max, uint32_t& value);

// Reads a decimal number (blanks, a sign, digits with at most one point) to
// the same value as strtod; `end` receives the first unread character. Any
// other form strtod reads (an exponent, a hexadecimal number, inf, nan) is no
// number: NaN, and `end` is the text itself, as when there is no digit.
double readDouble(const char* text, const char** end);

}  // namespace chanmill
