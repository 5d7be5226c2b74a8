#pragma once
// Writers of the texts that the format operations produce. The export writes
// one per field and the import formats every field it applies: the integer,
// fraction and string writers are built from integers without the printf
// machinery (snprintf made a large import a third slower). Each gives
// exactly the text of the printf format it names, written as snprintf writes
// it into `out`: cut to fit, then a NUL byte.

#include <cstdint>
#include <span>
#include <string>

namespace chanmill {

// "%s"
bool writeString(std::span<char> out, const char* text);

// "%d", or "%0Nd" for a width N above 0.
bool writeInteger(std::span<char> out, int64_t value, int width = 0);

// "%u.%0Nu" of units / 10^N and units % 10^N, N being `decimals` (1 to 9).
bool writeDecimalFraction(std::span<char> out, uint32_t units, int decimals);

// "%g" followed by `suffix`.
bool writeGeneral(std::span<char> out, double value, const char* suffix);

// Ascending numbers as ranges: "0-4, 7, 9-10".
std::string rangesText(std::span<const uint32_t> numbers);

// "%.1f" followed by `suffix`.
bool writeOneDecimal(std::span<char> out, double value, const char* suffix);

}  // namespace chanmill
