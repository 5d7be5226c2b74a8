#pragma once
// Fixtures of the repeater-list tests: a model's image with an empty list,
// the list's export and import in-process, and a row's cells.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "csv/CsvEngine.h"
#include "csv/CsvLines.h"
#include "diagnostics/Diagnostics.h"
#include "lists/Lists.h"
#include "lists/ModelLists.h"
#include "lists/RepeaterList.h"
#include "tests/BuiltModels.h"

namespace chanmill::test {

// The model (by its display name) on a built image whose repeater list is
// empty as the maker's program leaves it, blank group names.
inline std::unique_ptr<Radio> withEmptyRepeaterList(const std::string& model) {
    auto radio = builtModel(model);
    const lists::ModelLists* lists = lists::listsOf(*radio);
    lists::RepeaterList empty;
    lists::GroupName blank;
    blank.fill(' ');
    empty.groupNames.assign(lists->repeaters->groups, blank);
    lists::writeRepeaterList(*radio, *lists->repeaters, empty);
    return radio;
}

inline std::string exportRepeaters(Radio& radio, std::string* err = nullptr) {
    std::ostringstream out, diagnostics;
    exportList(radio, ListKind::repeaters, out, diagnostics);
    if (err != nullptr) *err = diagnostics.str();
    return out.str();
}

// `verbose`: every refusal written, not only the first hundred.
inline bool importRepeaters(Radio& radio, const std::string& csv, std::string* err = nullptr,
                            const ImportOptions& options = {}, ListOutcome* outcome = nullptr,
                            bool verbose = false) {
    std::istringstream in(csv);
    std::ostringstream diagnostics;
    diag::setVerbose(diagnostics, verbose);
    CsvLines lines(in);
    std::string header;
    ListOutcome ignored;
    const bool applied = readCsvHeader(lines, header, diagnostics) &&
                         importList(radio, ListKind::repeaters, header, lines, diagnostics, options,
                                    outcome != nullptr ? *outcome : ignored);
    if (err != nullptr) *err = diagnostics.str();
    return applied;
}

// The lines of a CSV text without their line ends (LF, CR LF or CR).
inline std::vector<std::string> listLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The cells of a line (no quotes in these files).
inline std::vector<std::string> listCells(const std::string& line, char separator = ',') {
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == separator) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

}  // namespace chanmill::test
