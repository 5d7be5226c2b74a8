// An image of a chosen model made from the input bytes is exported; that CSV
// is imported into the same image, which must then hold exactly the bytes it
// held before: a field whose text comes back unchanged is not written, so
// stored bytes that the CSV text cannot carry (a zero byte in a name, a value
// without text) survive. A text field holding a line feed or carriage return
// cannot be carried by a CSV row at all (the row is cut there), so such an
// image is outside the property; tests/RoundTripLimitsTest.cpp shows it.

#include <algorithm>
#include <string_view>
#include <vector>

#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"

using namespace chanmill;

namespace {

struct Field {
    std::string_view text;
    bool quoted;
};

// Splits a CSV row the way the converter writes it: quoted fields with
// backslash escapes, plain fields up to the next comma.
std::vector<Field> fieldsOf(std::string_view row) {
    std::vector<Field> fields;
    std::size_t i = 0;
    while (i <= row.size()) {
        const std::size_t start = i;
        const bool quoted = i < row.size() && row[i] == '"';
        if (quoted) {
            for (++i; i < row.size() && row[i] != '"'; ++i) {
                if (row[i] == '\\') ++i;
            }
            ++i;
        }
        while (i < row.size() && row[i] != ',') ++i;
        fields.push_back({row.substr(start, std::min(i, row.size()) - start), quoted});
        ++i;
    }
    return fields;
}

std::vector<std::string_view> rowsOf(std::string_view csv) {
    std::vector<std::string_view> rows;
    for (std::size_t start = 0; start < csv.size();) {
        const std::size_t end = csv.find('\n', start);
        rows.push_back(csv.substr(start, end - start));
        start = end == std::string_view::npos ? csv.size() : end + 1;
    }
    return rows;
}

// Every row has as many fields as the header, and no field holds a line end.
bool carriesEveryRow(std::string_view csv) {
    const auto rows = rowsOf(csv);
    if (rows.empty() || csv.find('\r') != std::string_view::npos) return false;
    const std::size_t columns = fieldsOf(rows[0]).size();
    for (const auto row : rows) {
        if (fieldsOf(row).size() != columns) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const ModelDescriptor& model = fuzz::chooseModel(data[0]);
    auto radio = fuzz::buildModel(model, {data + 1, size - 1});
    const std::string csv = fuzz::exportOf(*radio);
    if (!carriesEveryRow(csv)) return 0;
    const std::vector<unsigned char> before(radio->image().begin(), radio->image().end());
    fuzz::require(fuzz::importInto(*radio, csv), "the exported header is usable");
    fuzz::require(std::equal(before.begin(), before.end(), radio->image().begin()),
                  "importing the export changes no byte of the image");
    return 0;
}
