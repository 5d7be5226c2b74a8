#pragma once
// The text of the generic channel layout: its columns, its cells, reading a
// row into a generic channel and writing one.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv/GenericColumns.h"
#include "csv/GenericMap.h"

namespace chanmill::generic {

// Splits a line of the layout's dialect: a field is quoted only when it holds
// the separator or a quote, and a quote inside quotes is doubled. `open`
// tells whether the line ends inside a quoted field.
std::vector<std::string> splitFields(const std::string& line, char separator, bool* open = nullptr);
// The cells as the line holds them, quotes and all.
std::vector<std::string_view> rawCells(std::string_view line, char separator);

// Where each column stands in the header (-1: not there).
using ColumnPlaces = std::array<int, kColumns>;
constexpr int kNotRead = -1;

// One row's cells under the header. A missing trailing cell reads as empty,
// so does a column the header lacks. A file with one tone column (rToneFreq
// or cToneFreq alone) uses it for both directions.
class RowReader {
  public:
    RowReader(const ColumnPlaces& places, const std::vector<std::string>& cells)
        : places_(places), cells_(cells) {}

    // False with the problem when a cell is not of its column's form.
    bool read(Channel& c, Problem& p) const;
    const std::string& cell(Column column) const;
    bool has(Column column) const { return places_[column] != kNotRead; }

  private:
    bool fail(Problem& p, Column column, const char* reason) const;
    Column toneColumn(Column column) const;
    bool readDuplex(Channel& c, Problem& p) const;
    bool readTones(Channel& c, Problem& p) const;
    bool readRest(Channel& c, Problem& p) const;
    bool readDstar(Channel& c, Problem& p) const;

    const ColumnPlaces& places_;
    const std::vector<std::string>& cells_;
};

// The header line and one row as the export writes them (CR LF line ends).
std::string headerLine();
std::string rowOf(uint32_t number, const Channel& c);

bool allDigits(std::string_view text);

}  // namespace chanmill::generic
