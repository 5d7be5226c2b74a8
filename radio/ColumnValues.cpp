// The value lists of the list columns: the texts a page offers for a cell,
// taken from the model's own tables and checked by the column's own parse.

#include "radio/ColumnValues.h"

#include <algorithm>
#include <array>

#include "csv/CsvColumn.h"
#include "radio/Radio.h"

namespace chanmill {

Texts textsOf(Names names) { return Texts(names.begin(), names.end()); }

Texts textsOf(Values values, const char* format) {
    Texts texts;
    std::array<char, 32> text{};
    for (double value : values) {
        writeText(text, format, value);
        texts.emplace_back(text.data());
    }
    return texts;
}

Texts textsOf(Codes codes) {
    Texts texts;
    for (uint16_t code : codes) texts.push_back(std::to_string(code));
    return texts;
}

Texts numbersUpTo(uint32_t last) {
    Texts texts;
    for (uint32_t n = 0; n <= last; ++n) texts.push_back(std::to_string(n));
    return texts;
}

// Each candidate is tried on channel 0 and the image put back as it was, so
// the list holds exactly what an import of the column stores, written as the
// export writes it (a model that stores two names alike lists one).
Texts Radio::columnValues(const CsvColumn& column) {
    Texts values;
    std::array<char, 256> text{};
    for (const std::string& candidate : valueTable(column)) {
        openJournal();
        text[0] = '\0';
        if ((this->*column.parse)(0, candidate.c_str())) (this->*column.format)(0, text);
        rollbackJournal();
        if (text[0] != '\0' && std::find(values.begin(), values.end(), text.data()) == values.end())
            values.emplace_back(text.data());
    }
    return values;
}

// A column is known by its format operation. Pointers to virtual members
// compare equal when they name the same virtual function, whichever class
// overrides it (the Itanium C++ ABI of every compiler this is built with).
Texts Radio::valueTable(const CsvColumn& column) {
    const auto is = [&](CsvColumn::Format format) { return column.format == format; };
    if (is(&Radio::formatDuplex)) return textsOf(duplexNames());
    if (is(&Radio::formatStep) || is(&Radio::formatTxStep)) return textsOf(stepTable(), "%g");
    if (is(&Radio::formatMode)) return textsOf(modeNames());
    if (is(&Radio::formatFilter)) return {"1", "2", "3"};
    if (is(&Radio::formatToneMode)) return textsOf(toneModeNames());
    if (is(&Radio::formatRepeaterTone) || is(&Radio::formatTsqlTone))
        return textsOf(toneTable(), "%.1f");
    if (is(&Radio::formatDtcsCode)) return textsOf(dtcsCodeTable());
    if (is(&Radio::formatDtcsPolarity)) return textsOf(dtcsPolarityNames());
    return {};
}

}  // namespace chanmill
