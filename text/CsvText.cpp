#include "text/CsvText.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace chanmill {

namespace {

// A table of the characters that end an unquoted field: the separator, a
// line end and the zero byte. The import reads every character of a CSV
// through one, so each costs a single look-up.
using StopTable = std::array<bool, 256>;

constexpr StopTable stopsFor(char separator) {
    StopTable stops{};
    stops['\0'] = stops['\r'] = stops['\n'] = true;
    stops[static_cast<unsigned char>(separator)] = true;
    return stops;
}

constexpr StopTable kCommaStops = stopsFor(',');
constexpr StopTable kSemicolonStops = stopsFor(';');
constexpr StopTable kTabStops = stopsFor('\t');
// Where an unquoted field and a written text compared byte for byte stop
// being comparable: a character that ends either.
constexpr StopTable withComma(StopTable stops) {
    stops[','] = true;
    return stops;
}
constexpr StopTable kSemicolonOrCommaStops = withComma(kSemicolonStops);
constexpr StopTable kTabOrCommaStops = withComma(kTabStops);

// Inside quotes: the characters that end the text or need a second look.
constexpr StopTable kQuotedStops = [] {
    StopTable stops = stopsFor('"');
    stops['\\'] = true;
    return stops;
}();

const StopTable* stopTableOf(char separator) {
    switch (separator) {
        case ',':
            return &kCommaStops;
        case ';':
            return &kSemicolonStops;
        case '\t':
            return &kTabStops;
        default:
            return nullptr;
    }
}

bool stops(const StopTable& table, char c) { return table[static_cast<unsigned char>(c)]; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte of an escape \xHH at `from` (just after the backslash), or -1.
// The export writes no zero byte (it ends a text), so \x00 is no escape.
int escapedByte(const char* from) {
    if (from[0] != 'x') return -1;
    const int high = hexDigit(from[1]);
    const int low = high < 0 ? -1 : hexDigit(from[2]);
    if (low < 0 || (high | low) == 0) return -1;
    return high << 4 | low;
}

bool isLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

bool endsField(char c, char separator) {
    return c == separator || c == '\0' || c == '\r' || c == '\n';
}

constexpr unsigned char lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The escape after a backslash inside quotes, at `from`, written at `to`:
// \xHH is the byte HH, \" and \\ the character, any other backslash itself;
// one at the line end is dropped (the line end then ends the text). Returns
// where reading goes on. (Rare: out of the loop's way.)
[[gnu::noinline]] char* unescapeInQuotes(char* from, char*& to) {
    if (isLineEnd(*from)) return from;
    if (const int byte = escapedByte(from); byte >= 0) {
        *to++ = static_cast<char>(byte);
        return from + 3;
    }
    const bool escapes = *from == '"' || *from == '\\';
    *to++ = escapes ? *from : '\\';
    return escapes ? from + 1 : from;
}

// Builds a quoted field's text in place over the line, starting at `from`
// (just after the opening quote); `to` receives the end of the text. Returns
// where reading stopped.
char* unquoteInPlace(char* from, char*& to) {
    // Up to the first quote or escape the text stays where it is.
    while (!stops(kQuotedStops, *from)) ++from;
    to = from;
    for (;;) {
        while (!stops(kQuotedStops, *from)) *to++ = *from++;
        const char c = *from;
        if (c == '\0') break;
        ++from;
        if (c == '\\') {
            from = unescapeInQuotes(from, to);
        } else if (c == '"' && *from == '"') {
            *to++ = *from++;  // spreadsheets write a quote inside quotes twice
        } else {
            break;  // the closing quote or a line end
        }
    }
    *to = '\0';
    return from;
}

// The first character at or after `scan` that ends an unquoted field.
char* fieldEnd(char* scan, char separator) {
    if (const StopTable* table = stopTableOf(separator)) {
        while (!stops(*table, *scan)) ++scan;
    } else {
        while (!endsField(*scan, separator)) ++scan;
    }
    return scan;
}

// The first character at or after `p` that is no blank (a tab is one where
// it does not separate the cells).
char* skipBlanks(char* p, char separator) {
    while (*p == ' ' || (*p == '\t' && separator != '\t')) ++p;
    return p;
}

// A field of blanks and then a quote is the quoted field: its blanks are
// no part of it. Rare: out of the split's way.
[[gnu::noinline]] char* quoteAfterBlanks(char* cursor, char separator) {
    char* quote = skipBlanks(cursor, separator);
    return *quote == '"' ? quote : cursor;
}

// Past a closing quote that the separator does not follow: blanks are
// passed over, anything else marks the field (`match`, when given).
[[gnu::noinline]] char* afterClosingQuote(char* scan, char separator, FieldMatch* match) {
    scan = skipBlanks(scan, separator);
    if (match != nullptr && !endsField(*scan, separator)) *match = FieldMatch::stray;
    return scan;
}

}  // namespace

CsvField splitCsvField(char*& cursor, char separator, FieldMatch* match) {
    if (*cursor == '\0') return {cursor, 0};
    if (*cursor == ' ') cursor = quoteAfterBlanks(cursor, separator);
    char* text = cursor;
    char* textEnd = nullptr;
    char* scan = cursor;
    if (*cursor == '"') {
        text = cursor + 1;
        scan = unquoteInPlace(text, textEnd);
        if (!endsField(*scan, separator)) scan = afterClosingQuote(scan, separator, match);
    }
    scan = fieldEnd(scan, separator);
    if (textEnd == nullptr) textEnd = scan;
    if (*scan == '\0') {
        cursor = scan;
    } else {
        *scan = '\0';
        cursor = scan + 1;
    }
    return {text, static_cast<std::size_t>(textEnd - text)};
}

// The import compares most fields with the text it would write before it
// reads them: an unchanged field is read once, not split and then compared.
CsvField splitCsvField(char*& cursor, char separator, const char* written, FieldMatch& match) {
    match = FieldMatch::unknown;
    const StopTable* fieldStops = stopTableOf(separator);
    // A quoted field, or one that may be after its blanks, is read first
    // (one test finds ' ', '!' and '"'; a field of '!' is read alike).
    if (fieldStops == nullptr || static_cast<unsigned char>(*cursor - ' ') <= '"' - ' ')
        return splitCsvField(cursor, separator, &match);
    char* scan = cursor;
    const StopTable& eitherStops = separator == ','   ? kCommaStops
                                   : separator == ';' ? kSemicolonOrCommaStops
                                                      : kTabOrCommaStops;
    char* text = cursor;
    while (*scan == *written && !stops(eitherStops, *scan)) {
        ++scan;
        ++written;
    }
    match = *written == '\0' && stops(*fieldStops, *scan) ? FieldMatch::same : FieldMatch::differs;
    while (!stops(*fieldStops, *scan)) ++scan;
    const auto length = static_cast<std::size_t>(scan - text);
    if (*scan != '\0') *scan++ = '\0';
    cursor = scan;
    return {text, length};
}

std::size_t unescapeText(char* text, std::size_t length) {
    char* to = static_cast<char*>(std::memchr(text, '\\', length));
    if (to == nullptr) return length;
    const char* from = to;
    const char* const end = text + length;
    while (from != end) {
        if (*from != '\\') {
            *to++ = *from++;
        } else if (const int byte = escapedByte(from + 1); byte >= 0) {
            *to++ = static_cast<char>(byte);
            from += 4;
        } else {
            *to++ = '\\';
            from += from + 1 != end && from[1] == '\\' ? 2 : 1;
        }
    }
    *to = '\0';
    return static_cast<std::size_t>(to - text);
}

namespace {

bool isCellBlank(char c) { return c == ' ' || c == '\t'; }

// The quoted text after the opening quote, read as unquoteInPlace reads it.
bool quotedReadsAs(const char* from, const char* cell, const char* cellEnd) {
    for (;;) {
        for (; !stops(kQuotedStops, *from); ++from, ++cell) {
            if (cell == cellEnd || *cell != *from) return false;
        }
        const char c = *from++;
        if (c == '\\') {
            if (isLineEnd(*from)) continue;
            if (const int byte = escapedByte(from); byte >= 0) {
                if (cell == cellEnd || static_cast<unsigned char>(*cell) != byte) return false;
                ++cell;
                from += 3;
                continue;
            }
            const bool escapes = *from == '"' || *from == '\\';
            if (cell == cellEnd || *cell != (escapes ? *from : c)) return false;
            ++cell;
            if (escapes) ++from;
            continue;
        }
        if (c != '"' || *from != '"') break;
        if (cell == cellEnd || *cell != '"') return false;
        ++cell;
        ++from;
    }
    return cell == cellEnd;
}

}  // namespace

bool readsBackAs(const char* written, CsvField cell, bool trim) {
    const char* c = cell.text;
    const char* cellEnd = c + cell.length;
    if (*written == '"') return quotedReadsAs(written + 1, c, cellEnd);
    if (trim) {
        while (isCellBlank(*written)) ++written;
    }
    for (; c != cellEnd && !stops(kCommaStops, *written); ++c, ++written) {
        if (*c != *written) return false;
    }
    if (c != cellEnd) return false;
    if (trim) {
        while (isCellBlank(*written)) ++written;
    }
    return stops(kCommaStops, *written);
}

namespace {

// Lower-case ASCII letters; every other byte maps to itself.
constexpr std::array<unsigned char, 256> kLower = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = lower(static_cast<unsigned char>(c));
    return table;
}();

// The texts a look-up meets are nearly always written in the table's own
// case: bytes are compared as they are, and only a mismatch is folded.
bool equalIgnoringCase(const unsigned char* x, const unsigned char* y) {
    for (;; ++x, ++y) {
        if (*x == *y) {
            if (*x == '\0') return true;
        } else if (kLower[*x] != kLower[*y]) {
            return false;
        }
    }
}

}  // namespace

int compareIgnoringCase(const char* a, const char* b) {
    auto x = reinterpret_cast<const unsigned char*>(a);
    auto y = reinterpret_cast<const unsigned char*>(b);
    while (*x != '\0' && kLower[*x] == kLower[*y]) {
        ++x;
        ++y;
    }
    return static_cast<int>(*x) - static_cast<int>(*y);
}

int lookupName(const char* text, std::span<const char* const> names) {
    auto key = reinterpret_cast<const unsigned char*>(text);
    // Most names differ in their first letter already.
    const unsigned char first = kLower[key[0]];
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto name = reinterpret_cast<const unsigned char*>(names[i]);
        if (kLower[name[0]] == first && equalIgnoringCase(key, name)) return static_cast<int>(i);
    }
    return -1;
}

// The whole number is compared: 65559 is no 16-bit code, not code 23.
int lookupCode(uint32_t number, std::span<const uint16_t> codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == number) return static_cast<int>(i);
    }
    return -1;
}

int lookupNearest(double value, std::span<const double> values, double tolerance) {
    // The values come from decimal text: 88.55 against 88.5 differs by
    // exactly the tolerance 0.05 and must not match, although in binary the
    // difference comes out a hair smaller. Shrink the tolerance by far less
    // than any decimal digit the texts carry.
    tolerance *= 1.0 - 1e-9;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double difference = value - values[i];
        if (tolerance > difference && difference > -tolerance) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The first index whose value satisfies `holds`, a test that is false up to
// some index and true from there on.
template <class T, class Test>
std::size_t firstHolding(std::span<const T> values, Test holds) {
    std::size_t begin = 0;
    std::size_t end = values.size();
    while (begin < end) {
        const std::size_t middle = begin + (end - begin) / 2;
        if (holds(values[middle])) {
            end = middle;
        } else {
            begin = middle + 1;
        }
    }
    return begin;
}

}  // namespace

int lookupAscendingCode(uint32_t number, std::span<const uint16_t> codes) {
    if (number > UINT16_MAX) return -1;
    const auto key = static_cast<uint16_t>(number);
    const std::size_t i = firstHolding(codes, [key](uint16_t code) { return code >= key; });
    return i < codes.size() && codes[i] == key ? static_cast<int>(i) : -1;
}

// Computes each difference as lookupNearest does: in an ascending table the
// values within tolerance form one run, and the first of it is the first
// value that is not too small.
int lookupAscendingNearest(double value, std::span<const double> values, double tolerance) {
    tolerance *= 1.0 - 1e-9;
    const std::size_t i = firstHolding(
        values, [value, tolerance](double entry) { return tolerance > value - entry; });
    return i < values.size() && value - values[i] > -tolerance ? static_cast<int>(i) : -1;
}

bool quoteCsv(char* out, const unsigned char* bytes, std::size_t maxLength) {
    *out++ = '"';
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < maxLength; ++i) {
        const unsigned char c = bytes[i];
        if (c == '\0') break;
        if (c < 0x20 || c >= 0x7F) {  // rare: a byte no text can show
            out = std::copy_n("\\x", 2, out);
            *out++ = kDigits[c >> 4];
            *out++ = kDigits[c & 0x0F];
            continue;
        }
        // A quote is doubled, as every spreadsheet writes and reads it.
        if (c == '"' || c == '\\') *out++ = static_cast<char>(c == '"' ? '"' : '\\');
        *out++ = static_cast<char>(c);
    }
    *out++ = '"';
    *out = '\0';
    return true;
}

void copyFixed(unsigned char* destination, std::size_t width, const char* text,
               unsigned char fill) {
    std::size_t i = 0;
    for (; i < width && text[i] != '\0'; ++i) destination[i] = static_cast<unsigned char>(text[i]);
    for (; i < width; ++i) destination[i] = fill;
}

namespace {

// isspace and isdigit as the C locale has them, without a call per character.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the run of decimal digits at `p` to `number`; returns the first
// character after it. The digit is taken unsigned, so one comparison tells
// it from any other byte.
const char* appendDigits(const char* p, uint64_t& number) {
    for (;; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) return p;
        number = number * 10 + digit;
    }
}

}  // namespace

bool readNumberUpTo(const char* text, uint32_t max, uint32_t& value) {
    const char* p = text;
    while (isBlank(*p)) ++p;
    if (*p == '+') ++p;
    if (!isDigit(*p)) return false;
    // Past max + 1 the value stays there: no run of digits can wrap it.
    const uint64_t tooLarge = uint64_t{max} + 1;
    uint64_t number = 0;
    for (; isDigit(*p); ++p)
        number = std::min(number * 10 + static_cast<uint64_t>(*p - '0'), tooLarge);
    if (*p != '\0' || number > max) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// Decimal text only: blanks, a sign, digits with at most one point. An
// exponent, a hexadecimal number, "inf" and "nan" are no number here (a cell
// of 0x92 or 1e3 is not a frequency): NaN, and `end` at the text, as for a
// text without digits. When the digits form an integer below 2^53 and at
// most 22 of them follow the point, the integer and the power of ten are both
// exact doubles, so one division rounds correctly, as strtod does; longer
// digit strings go to strtod, which reads them to the same end.
double readDouble(const char* text, const char** end) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::ptrdiff_t kMaxDigits = 19;  // any 19 digits fit in 64 bits
    // At most kMaxDigits follow the point, so every power needed is there.
    static_assert(kMaxDigits < std::ssize(kPowersOfTen));
    const char* p = text;
    while (isBlank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    uint64_t mantissa = 0;
    const char* integer = p;
    p = appendDigits(p, mantissa);
    std::ptrdiff_t digits = p - integer;
    std::ptrdiff_t decimals = 0;
    if (*p == '.') {
        const char* fraction = ++p;
        p = appendDigits(p, mantissa);
        decimals = p - fraction;
        digits += decimals;
    }
    // An exponent or a hexadecimal number would read on; either case of the letter.
    const char next = static_cast<char>(*p | 0x20);
    if (digits == 0 || next == 'e' || next == 'x') {
        if (end) *end = text;
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (end) *end = p;
    if (digits > kMaxDigits || mantissa >= (uint64_t{1} << 53)) return std::strtod(text, nullptr);
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    return negative ? -magnitude : magnitude;
}

}  // namespace chanmill
