// The value lists a page offers: a column's rule lists its values; each is
// tried through the column's own parse and format, so that the list holds
// exactly what an import stores, written as the export writes it.

#include <algorithm>
#include <array>

#include "radio/Column.h"
#include "radio/Radio.h"

namespace chanmill {

// Each value is tried on channel 0 and the image put back as it was. A value
// that stands for a stored code without a name ("?5?") reads back, but is no
// choice.
std::vector<std::string> Radio::columnValues(const CsvColumn& column) {
    std::vector<std::string> values;
    std::array<char, 256> text{};
    for (const std::string& candidate : ruleOf(*this, column, 0).values) {
        if (!candidate.empty() && candidate[0] == '?') continue;
        openJournal();
        text[0] = '\0';
        if (column.parse(*this, 0, candidate.c_str())) column.format(*this, 0, text);
        rollbackJournal();
        if (text[0] != '\0' && std::find(values.begin(), values.end(), text.data()) == values.end())
            values.emplace_back(text.data());
    }
    return values;
}

}  // namespace chanmill
