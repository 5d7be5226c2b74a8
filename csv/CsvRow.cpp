/*
 * Plain scans over one line; the two cell functions toggle quotes alike, so the index cellIndexAt
 * gives is the one rawCellAt takes.
 */
#include "csv/CsvRow.h"

#include <algorithm>

namespace chanmill {

bool onlySeparators(const char* text, char separator) {
    for (; *text != '\0'; ++text) {
        if (*text != separator && *text != '\r' && *text != '\n' && !isCsvBlank(*text))
            return false;
    }
    return true;
}

char separatorOf(std::string_view header) {
    // A comma anywhere wins: "a;b,c" gives ','.
    if (header.find(',') != std::string_view::npos) return ',';
    if (header.find(';') != std::string_view::npos) return ';';
    if (header.find('\t') != std::string_view::npos) return '\t';
    return ',';
}

std::string_view rawCellAt(std::string_view raw, std::size_t index, char separator) {
    std::size_t begin = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A doubled quote flips the state twice, leaving it unchanged.
        if (raw[i] == '"') quoted = !quoted;
        if (raw[i] != separator || quoted) continue;
        if (index == 0) return raw.substr(begin, i - begin);
        --index;
        begin = i + 1;
    }
    // No separator ends the last cell: in "a,b" index 1 is down to 0 here, index 2 only to 1.
    return index == 0 ? raw.substr(begin) : std::string_view();
}

std::size_t cellIndexAt(std::string_view raw, std::size_t at, char separator) {
    std::size_t index = 0;
    bool quoted = false;
    // A separator at `at` itself is not counted: it belongs to the cell it ends.
    for (std::size_t i = 0; i < at && i < raw.size(); ++i) {
        if (raw[i] == '"') quoted = !quoted;
        if (raw[i] == separator && !quoted) ++index;
    }
    return index;
}

}  // namespace chanmill
