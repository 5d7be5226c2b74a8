#pragma once
// Cell texts that every list beside the channels shares: fixed-width texts
// as the maker's list files write them, names from a short list, and what
// such columns accept in words.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "radio/Radio.h"

namespace chanmill::lists {

// A fixed-width text as the maker's lists write it: the blanks that pad it
// dropped, then as it is, or in quotes with escapes (text/CsvText.h) when it
// holds a byte that is no printable ASCII, a quote, a backslash or a comma.
bool writeListText(TextOut out, std::span<const unsigned char> text);
// A text cell into a fixed-width field, blank-padded: printable ASCII, at
// most the field's width; false (the field untouched) otherwise.
bool readListText(const char* cell, std::span<unsigned char> field);
// True when the cell is, byte for byte, the stored text (the blanks that pad
// it aside), or what the export shows of it: a stored text that no cell
// could give (a byte the export writes as an escape, a zero byte where the
// export's text ends) is then kept as it is.
bool isStoredText(const char* cell, std::span<const unsigned char> stored);
// "at most 16 characters, printable ASCII (no accents)"
ColumnRule textRule(std::size_t width);
// "one of: OFF, DUP-, DUP+", and the names as the column's values.
ColumnRule namesRule(Names names);

// The name at `index`, or the number written and false for an index beyond them.
bool writeName(TextOut out, Names names, uint32_t index);
// The index of the name the cell is (any letter case), or -1.
int nameIndex(const char* cell, Names names);

// True when every byte is a blank.
bool isBlank(std::span<const unsigned char> text);

}  // namespace chanmill::lists
