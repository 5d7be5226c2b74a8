#pragma once
// The rows of a repeater-list CSV as they come in: the header mapped onto
// the columns, each line split into cells as its column reads them, the
// cells read onto an entry, and every refusal said where it is and what
// would be right. The list import and the channel import of a repeater list
// read their rows through here.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "lists/Lists.h"
#include "lists/RepeaterColumns.h"
#include "text/CsvText.h"

namespace chanmill {
class CsvLines;
}

namespace chanmill::lists {

class RepeaterRows {
  public:
    struct Cell {
        CsvField field{nullptr, 0};
        bool missing = true;  // a short row ends before it
    };

    // `map` says which columns the list keeps and how wide its texts are;
    // `model` names the radio in a message; each refusal goes into `report`.
    RepeaterRows(const RepeaterListMap& map, const char* model, std::ostream& err,
                 ImportReport& report)
        : map_(map), model_(model), err_(err), report_(report), refusals_(err) {}

    // Every header field names a column, each at most once; a column the
    // list does not keep is said once and its cells are not read. False,
    // said, for a header that cannot be read; `required` must be there.
    bool readHeader(std::string& line, std::optional<RepeaterField> required);
    char separator() const { return separator_; }

    enum class Line { blank, refused, row };
    // Splits the line into cells: a blank line of a spreadsheet is passed
    // over, one with a control character refused (its cells are split).
    Line split(std::string& line, const CsvLines& lines);

    // The row's group, 0-based (0 in a list without groups); nothing for a
    // cell that names none.
    std::optional<uint32_t> groupNamed() const;
    // The same; false (refused, said) for a cell that names none.
    bool readGroup(uint32_t& group);
    // The cell of a column the header names and the row has, or null.
    const Cell* cellOf(RepeaterField field) const;
    // The line's cell of that column as the file holds it (empty without one).
    std::string_view rawCell(RepeaterField field) const;
    // Reads the row's cells onto `entry`; `named` says it holds an entry of
    // the list that the row names, which keeps a value a cell does not
    // change in form only. False after refusing the row.
    bool applyCells(Repeater& entry, bool named, std::string_view where);
    void refuse(std::string_view where, const RepeaterColumn& column, const char* cell,
                const ColumnRule& rule);
    uint32_t line() const;
    // Every refusal passes here, so that only the first hundred are written
    // (all with --verbose); false: do not write this one.
    bool showRefusal() { return refusals_.show(); }
    // After the last row: how many refusals were not written.
    void endRefusals() const { refusals_.end("refused lines"); }

  private:
    void splitCells(std::string& line);
    std::optional<std::size_t> headerIndex(RepeaterField field) const;
    bool applyCell(const RepeaterColumn& column, const Cell& cell, bool named,
                   Repeater& entry) const;
    bool readsAsCurrent(const RepeaterColumn& column, const char* cell,
                        const Repeater& entry) const;
    void listColumns() const;

    const RepeaterListMap& map_;
    const char* model_;
    std::ostream& err_;
    ImportReport& report_;
    char separator_ = ',';
    std::vector<const RepeaterColumn*> header_;  // null: a column the list does not keep
    std::vector<Cell> cells_;
    const CsvLines* lines_ = nullptr;
    diag::Repeats refusals_;
};

// How a row is shown in a report: call sign, else name, else frequency.
std::string labelOf(const Repeater& entry);

// The columns the list keeps, in the maker's order.
std::vector<const RepeaterColumn*> keptColumns(const RepeaterListMap& map);

// What the column writes for the row.
std::string textOf(const RepeaterColumn& column, const RepeaterRow& row);

extern const GroupName kBlankGroupName;

}  // namespace chanmill::lists
