// An image of a chosen model made from the input bytes is exported; that CSV
// is imported into the same image and exported again.
//
// Every field must come back exactly, on the same rows, except two kinds that
// may change once: quoted fields (names, call signs), whose stored bytes can
// hold what the CSV text cannot carry (a zero byte ends the text, a double
// quote ends an imported name, text is padded with blanks on import), and
// fields the export reported as stored values without text, whose raw number
// may read back as a value. After that one change the CSV must be a fixed
// point. A text field holding a line feed or carriage return cannot be
// carried by a CSV row at all (the row is cut there), so such an image is
// outside the property. tests/RoundTripLimitsTest.cpp shows each of these
// cases.

#include <set>
#include <sstream>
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

// "Channel 12, field 'TS'" for each stored value the export could not name.
std::set<std::string> unknownFields(const std::string& diagnostics) {
    std::set<std::string> fields;
    std::istringstream lines(diagnostics);
    const std::string marker = "': Unknown field value";
    for (std::string line; std::getline(lines, line);) {
        const auto end = line.find(marker);
        if (line.rfind("*** ", 0) == 0 && end != std::string::npos)
            fields.insert(line.substr(4, end + 1 - 4));
    }
    return fields;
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

bool sameExceptTextAndUnknown(std::string_view a, std::string_view b,
                              const std::set<std::string>& unknown) {
    const auto rowsA = rowsOf(a), rowsB = rowsOf(b);
    if (rowsA.size() != rowsB.size() || rowsA.empty()) return false;
    const auto header = fieldsOf(rowsA[0]);
    for (std::size_t r = 0; r < rowsA.size(); ++r) {
        const auto fieldsA = fieldsOf(rowsA[r]), fieldsB = fieldsOf(rowsB[r]);
        if (fieldsA.size() != fieldsB.size()) return false;
        for (std::size_t f = 0; f < fieldsA.size(); ++f) {
            if (fieldsA[f].text == fieldsB[f].text) continue;
            if (fieldsA[f].quoted && fieldsB[f].quoted) continue;
            const std::string where = "Channel " + std::string(fieldsA[0].text) + ", field '" +
                                      std::string(header[f].text) + "'";
            if (f < header.size() && unknown.count(where) != 0) continue;
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fuzz::FuzzModel& model = fuzz::chooseModel(data[0]);
    auto radio = fuzz::buildModel(model, {data + 1, size - 1});
    std::string diagnostics;
    const std::string first = fuzz::exportOf(*radio, &diagnostics);
    if (!carriesEveryRow(first)) return 0;
    fuzz::require(fuzz::importInto(*radio, first), "the exported header is usable");
    const std::string second = fuzz::exportOf(*radio);
    if (second == first) return 0;
    fuzz::require(sameExceptTextAndUnknown(first, second, unknownFields(diagnostics)),
                  "export, import, export keeps every field with a text on its row");
    fuzz::require(fuzz::importInto(*radio, second), "the exported header is usable");
    fuzz::require(fuzz::exportOf(*radio) == second, "a second round trip keeps the CSV");
    return 0;
}
