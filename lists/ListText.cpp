/*
 * Converts between the fixed-width, blank-padded texts of the radio's records and CSV cells, and
 * builds the rules that say what such cells take. Writing drops the padding and reading puts it
 * back, so a plain text survives the round trip. isStoredText serves the stored texts that
 * readListText would refuse: it compares the cell with the stored bytes instead of parsing it.
 */
#include "lists/ListText.h"

#include <algorithm>
#include <cstring>

#include "radio/FormatText.h"
#include "text/CsvText.h"

namespace chanmill::lists {

namespace {

bool isPlain(unsigned char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\' && c != ','; }

}  // namespace

bool writeListText(TextOut out, std::span<const unsigned char> text) {
    std::size_t length = text.size();
    while (length > 0 && text[length - 1] == ' ') --length;
    const auto kept = text.first(length);
    // Room for the quoted form at its longest: four characters for a byte, two quotes and the
    // terminator. A 16-character text needs 67.
    CHANMILL_ASSERT(out.size() >= 4 * length + 3);
    if (!std::all_of(kept.begin(), kept.end(), isPlain))
        return quoteCsv(out.data(), kept.data(), length);
    std::memcpy(out.data(), kept.data(), length);
    out[length] = '\0';
    return true;
}

bool readListText(const char* cell, std::span<unsigned char> field) {
    const std::size_t length = std::strlen(cell);
    if (length > field.size()) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(cell);
    if (!std::all_of(bytes, bytes + length, [](unsigned char c) { return c >= ' ' && c <= '~'; }))
        return false;
    // copy_n returns the end of the copied text, so the fill pads just the rest; an empty cell
    // blanks the whole field.
    std::fill(std::copy_n(bytes, length, field.begin()), field.end(), ' ');
    return true;
}

// What the export shows of a stored text ends at a zero byte (quoteCsv),
// without the blanks that pad it.
bool isStoredText(const char* cell, std::span<const unsigned char> stored) {
    std::size_t shown = std::find(stored.begin(), stored.end(), 0) - stored.begin();
    while (shown > 0 && stored[shown - 1] == ' ') --shown;
    const std::size_t length = std::strlen(cell);
    const auto* given = reinterpret_cast<const unsigned char*>(cell);
    // The length test keeps the comparison within the stored bytes. With "AB" and two blanks
    // stored, the cells "AB" and "AB " both match, the second one through isBlank.
    return length <= stored.size() && std::equal(given, given + length, stored.begin()) &&
           (length == shown || isBlank(stored.subspan(length)));
}

ColumnRule textRule(std::size_t width) {
    ColumnRule rule;
    rule.maxLength = static_cast<uint32_t>(width);
    rule.text = "at most " + std::to_string(width) + " characters, printable ASCII (no accents)";
    return rule;
}

ColumnRule namesRule(Names names) {
    ColumnRule rule;
    rule.values.assign(names.begin(), names.end());
    rule.text = "one of: ";
    for (std::size_t i = 0; i < names.size(); ++i)
        rule.text += (i > 0 ? ", " : "") + std::string(names[i]);
    return rule;
}

bool writeName(TextOut out, Names names, uint32_t index) {
    if (index < names.size()) return writeString(out, names[index]);
    writeInteger(out, index);
    return false;
}

int nameIndex(const char* cell, Names names) { return lookupName(cell, names); }

bool isBlank(std::span<const unsigned char> text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' '; });
}

}  // namespace chanmill::lists
