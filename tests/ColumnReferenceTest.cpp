// The column references in docs/ (which the page's column help is made of)
// and the models' column tables say the same: every column a reference lists
// is one its models have and the reverse, and every named value it lists is
// one the code exports and accepts, and the reverse.

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "models/Registry.h"
#include "radio/Column.h"
#include "tests/BuiltModels.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

using Texts = std::set<std::string>;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// A reference's column table: each column name (a row may name several,
// "Repeater Tone, TSQL Frequency") with its "exported as" cell.
std::map<std::string, std::string> columnsOf(const std::string& doc) {
    std::map<std::string, std::string> columns;
    std::istringstream in(doc);
    std::size_t at = 0, exported = 0;  // the cells of both; 0 after no table's header
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '|') {
            at = exported = 0;
            continue;
        }
        const auto cells = cellsOf(line);
        if (exported == 0) {
            const auto column = std::find(cells.begin(), cells.end(), "column");
            const auto as = std::find(cells.begin(), cells.end(), "exported as");
            if (column != cells.end() && as != cells.end()) {
                at = static_cast<std::size_t>(column - cells.begin());
                exported = static_cast<std::size_t>(as - cells.begin());
            }
            continue;
        }
        if (cells.size() <= exported || cells[0].starts_with("---")) continue;
        std::string list = cells[at];
        std::erase(list, '`');
        std::istringstream names(list);
        for (std::string name; std::getline(names, name, ',');) {
            name.erase(0, name.find_first_not_of(' '));
            columns[lowered(name)] = cells[exported];
        }
    }
    return columns;
}

// The code spans of a cell: `DUP-`, `88.5Hz`, ...
Texts codeSpans(const std::string& cell) {
    Texts spans;
    static const std::regex kSpan("`([^`]*)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), kSpan), end; it != end; ++it)
        spans.insert((*it)[1]);
    return spans;
}

// A code span that shows a form rather than a name: an example number, a
// stored code without a name ("?5?", "-9kHz").
bool isExampleOrCode(const std::string& span) {
    static const std::regex kForm(R"(^-?[0-9][0-9.]*(Hz|kHz|MHz)?$|^\?[0-9]+\?$)");
    return std::regex_match(span, kForm);
}

// Each reference with the models that name it.
std::map<std::string, std::vector<const ModelDescriptor*>> references() {
    std::map<std::string, std::vector<const ModelDescriptor*>> docs;
    for (const ModelDescriptor* m : registeredModels()) {
        if (m->columnReference != nullptr) docs[m->columnReference].push_back(m);
    }
    return docs;
}

}  // namespace

// A reference names each value in a code span: in its column's row, or in a
// table of values below it (several models share a reference, so a row may
// list values only some of them have).
TEST(ColumnReferences, ListTheColumnsAndNamedValuesTheModelsHave) {
    for (const auto& [file, models] : references()) {
        SCOPED_TRACE(file);
        const std::string doc = readFile(std::filesystem::path(CHANMILL_SOURCE_DIR) / file);
        const auto documented = columnsOf(doc);
        ASSERT_FALSE(documented.empty());
        const Texts spans = codeSpans(doc);
        std::map<std::string, Texts> named;  // by column, over the reference's models
        for (const ModelDescriptor* m : models) {
            auto radio = builtModel(*m);
            for (const CsvColumn& column : radio->columnTable()) {
                const std::string name = lowered(column.name);
                EXPECT_TRUE(documented.contains(name))
                    << m->displayName << ": " << column.name << " is not in the reference";
                Texts& values = named[name];
                for (const char* value : column.names) {
                    if (value == nullptr || *value == '\0' || isExampleOrCode(value)) continue;
                    values.insert(value);
                    EXPECT_TRUE(spans.contains(value))
                        << m->displayName << ": " << column.name << " '" << value
                        << "' is not in the reference";
                }
            }
        }
        for (const auto& [name, exported] : documented) {
            const auto values = named.find(name);
            if (values == named.end()) {
                ADD_FAILURE() << name << " is in no model of the reference";
                continue;
            }
            if (values->second.empty()) continue;
            // A part of a name may be explained beside the names ("`-R`: the
            // squelch reversed").
            const auto partOfAName = [&](const std::string& span) {
                return std::any_of(values->second.begin(), values->second.end(),
                                   [&](const std::string& v) { return v.find(span) != v.npos; });
            };
            for (const std::string& span : codeSpans(exported)) {
                EXPECT_TRUE(isExampleOrCode(span) || partOfAName(span))
                    << name << " '" << span << "' is a name no model of the reference has";
            }
        }
    }
}

}  // namespace chanmill::test
