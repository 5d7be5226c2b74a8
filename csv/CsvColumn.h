#pragma once
// One column of a model's CSV table: its header name and the virtual
// operations that format and parse the field. The operations are pointers to
// virtual members, so a model's overrides run.

#include <cstdint>

#include "radio/Radio.h"

namespace chanmill {

struct CsvColumn {
    using Format = bool (Radio::*)(uint32_t, TextOut);
    using Parse = bool (Radio::*)(uint32_t, const char*);

    const char* name;
    Format format;
    Parse parse;
};

// A column whose operations may belong to a class derived from Radio; the
// engine only calls them on objects of that class.
template <class Model>
constexpr CsvColumn column(const char* name, bool (Model::*format)(uint32_t, TextOut),
                           bool (Model::*parse)(uint32_t, const char*)) {
    return {name, static_cast<CsvColumn::Format>(format), static_cast<CsvColumn::Parse>(parse)};
}

constexpr CsvColumn kEndOfColumns{nullptr, nullptr, nullptr};

}  // namespace chanmill
