#pragma once
// One column of a model's CSV table: its header name and the virtual
// operations that format and parse the field. The operations are pointers to
// virtual members, so a model's overrides run.

#include <cstdint>

#include "radio/Radio.h"

namespace chanmill {

// What an empty cell of a column means. Spreadsheets leave cells empty and
// pad them with blanks: a number or a name from a list ignores blanks around
// it, and an empty one is not given (the field keeps its value). A text keeps
// its blanks, and empty is an empty text. A few lists name "none" by an
// empty cell (no bank, simplex).
enum class EmptyCell : uint8_t { notGiven, text, none };

struct CsvColumn {
    using Format = bool (Radio::*)(uint32_t, TextOut);
    using Parse = bool (Radio::*)(uint32_t, const char*);
    using Describe = void (Radio::*)(uint32_t, ColumnRule&);

    const char* name;
    Format format;
    Parse parse;
    Describe describe;  // what the parse accepts
    EmptyCell empty = EmptyCell::notGiven;
};

// A column whose operations may belong to classes derived from Radio; the
// engine only calls them on objects of that class.
template <class F, class P, class D>
constexpr CsvColumn column(const char* name, bool (F::*format)(uint32_t, TextOut),
                           bool (P::*parse)(uint32_t, const char*),
                           void (D::*describe)(uint32_t, ColumnRule&),
                           EmptyCell empty = EmptyCell::notGiven) {
    return {name, static_cast<CsvColumn::Format>(format), static_cast<CsvColumn::Parse>(parse),
            static_cast<CsvColumn::Describe>(describe), empty};
}

constexpr CsvColumn kEndOfColumns{nullptr, nullptr, nullptr, nullptr, EmptyCell::notGiven};

// What `column` accepts for channel `ch`, of the radio whose table holds it.
inline ColumnRule ruleOf(Radio& radio, const CsvColumn& column, uint32_t ch) {
    ColumnRule rule;
    (radio.*(column.describe))(ch, rule);
    return rule;
}

}  // namespace chanmill
