#pragma once
// The generic channel CSV (first header name `Location`) and --format.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "diagnostics/Output.h"

namespace chanmill::diag {

void genericModelUnknown(std::ostream& err);
void genericMissingColumn(std::ostream& err, const char* column);
void genericUnknownColumn(std::ostream& err, std::string_view column);
void genericRowRefused(std::ostream& err, uint32_t line, std::string_view location,
                       std::string_view column, std::string_view value, std::string_view reason);
// After the refusal of a row of more or fewer cells than the header names.
void genericRaggedRow(std::ostream& err, uint32_t line, std::size_t cells, std::size_t header);
void genericChannelsStored(std::ostream& err, int channels, int refused);
// Lists written by other programs may number this radio's channels from
// `listsFirst`: said when the file's Locations start there.
void genericNumbering(std::ostream& err, uint32_t first, uint32_t last, uint32_t listsFirst);
void genericNotExported(std::ostream& err, uint32_t channel, std::string_view column,
                        std::string_view value, std::string_view reason);
// One line per kind of change or loss with its count.
void genericSummary(std::ostream& err, const char* kind, int count);

}  // namespace chanmill::diag
