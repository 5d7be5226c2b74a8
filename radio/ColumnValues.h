#pragma once
// Texts of a model's value tables, from which Radio::valueTable builds a list
// column's candidates.

#include <cstdint>
#include <string>
#include <vector>

#include "radio/Radio.h"

namespace chanmill {

using Texts = std::vector<std::string>;

Texts textsOf(Names names);
// Each value as `format` (printf) writes it.
Texts textsOf(Values values, const char* format);
Texts textsOf(Codes codes);
// "0" to the number `last`.
Texts numbersUpTo(uint32_t last);

}  // namespace chanmill
