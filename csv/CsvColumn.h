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

    const char* name;
    Format format;
    Parse parse;
    EmptyCell empty = EmptyCell::notGiven;
};

// A column whose operations may belong to a class derived from Radio; the
// engine only calls them on objects of that class.
template <class Model>
constexpr CsvColumn column(const char* name, bool (Model::*format)(uint32_t, TextOut),
                           bool (Model::*parse)(uint32_t, const char*),
                           EmptyCell empty = EmptyCell::notGiven) {
    return {name, static_cast<CsvColumn::Format>(format), static_cast<CsvColumn::Parse>(parse),
            empty};
}

constexpr CsvColumn kEndOfColumns{nullptr, nullptr, nullptr, EmptyCell::notGiven};

}  // namespace chanmill
