#pragma once
// What every table read from a spreadsheet shares beyond the splitting of
// fields: the separator its header chose, cells without the blanks around
// them, lines that hold nothing, and a cell as the file holds it for a
// refusal to show.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "text/CsvText.h"

namespace chanmill {

// A blank or a tab: one look-up, as every cell's ends are tested.
inline constexpr std::array<bool, 256> kCsvBlanks = [] {
    std::array<bool, 256> blanks{};
    blanks[' '] = blanks['\t'] = true;
    return blanks;
}();
inline bool isCsvBlank(char c) { return kCsvBlanks[static_cast<unsigned char>(c)]; }

// The field without the blanks around it, in place.
inline CsvField trimmed(CsvField field) {
    if (field.length == 0 ||
        (!isCsvBlank(field.text[0]) && !isCsvBlank(field.text[field.length - 1])))
        return field;
    char* begin = field.text;
    char* end = begin + field.length;
    while (isCsvBlank(*begin)) ++begin;
    while (end > begin && isCsvBlank(end[-1])) --end;
    *end = '\0';
    return {begin, static_cast<std::size_t>(end - begin)};
}

// True when the text holds nothing but separators, blanks and line ends: a
// blank line of a spreadsheet.
bool onlySeparators(const char* text, char separator);

// The header decides the separator: spreadsheets in many locales write ";"
// (with a decimal comma), some a tab.
char separatorOf(std::string_view header);

// Cell number `index` (0 for the first) of the line `raw` as the file holds
// it: separators inside quotes do not count. Empty beyond the last cell.
std::string_view rawCellAt(std::string_view raw, std::size_t index, char separator);

// The number of the cell of `raw` that holds position `at`.
std::size_t cellIndexAt(std::string_view raw, std::size_t at, char separator);

// A decimal comma, as a spreadsheet under ";" writes it, made a point, in
// place. (Inline: the import asks it of every number it reads.)
inline void pointForDecimalComma(CsvField cell, char separator) {
    if (separator == ';') std::replace(cell.text, cell.text + cell.length, ',', '.');
}

}  // namespace chanmill
