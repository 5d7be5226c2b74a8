/*
 * Reads a repeater CSV one line at a time onto entries. readHeader() comes first, once: it settles
 * the separator and maps each header position to a column. split() then loads a line into the
 * cells, which the group, cell and apply methods work on until the next call. The cells point into
 * the caller's line, so that string has to stay untouched while they are in use. A refusal goes
 * into the report with the cell as the file holds it, and to the error stream as long as the limit
 * on messages allows.
 */
#include "lists/RepeaterRows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "csv/CsvLines.h"
#include "csv/CsvRow.h"
#include "diagnostics/Diagnostics.h"
#include "lists/ListText.h"

namespace chanmill::lists {

const GroupName kBlankGroupName = [] {
    GroupName name{};
    name.fill(' ');
    return name;
}();

std::string textOf(const RepeaterColumn& column, const RepeaterRow& row) {
    std::array<char, 1024> text{};
    column.format(row, text);
    return text.data();
}

// Indexes the columns by the field's own number, so repeaterColumns() has to list them in the
// order of RepeaterField.
std::string labelOf(const Repeater& entry) {
    const RepeaterRow row{0, kBlankGroupName, entry};
    const auto columns = repeaterColumns();
    for (RepeaterField field : {RepeaterField::call, RepeaterField::name}) {
        const std::string text = textOf(columns[static_cast<std::size_t>(field)], row);
        if (!text.empty()) return text;
    }
    return textOf(columns[static_cast<std::size_t>(RepeaterField::frequency)], row);
}

std::vector<const RepeaterColumn*> keptColumns(const RepeaterListMap& map) {
    std::vector<const RepeaterColumn*> kept;
    for (const RepeaterColumn& column : repeaterColumns()) {
        if (column.kept(map)) kept.push_back(&column);
    }
    return kept;
}

void RepeaterRows::listColumns() const {
    std::string names;
    for (const RepeaterColumn* column : keptColumns(map_))
        names.append(names.empty() ? "" : ", ").append(column->name);
    diag::listColumns(err_, names);
}

bool RepeaterRows::readHeader(std::string& line, std::optional<RepeaterField> required) {
    separator_ = separatorOf(line);
    char* cursor = line.data();
    const auto columns = repeaterColumns();
    std::vector<RepeaterField> named;
    while (*cursor != '\0') {
        const char* name = trimmed(splitCsvField(cursor, separator_)).text;
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const auto& c) {
            return compareIgnoringCase(name, c.name) == 0;
        });
        if (column == columns.end()) {
            diag::unknownHeader(err_, name);
            listColumns();
            return false;
        }
        // Looked up in `named` and not in `header_`, where a column the list does not keep is null
        // and a second mention of it would go unseen.
        if (std::find(named.begin(), named.end(), column->field) != named.end()) {
            diag::headerNamedTwice(err_, name, column->name);
            return false;
        }
        named.push_back(column->field);
        if (!column->kept(map_)) diag::listColumnNotKept(err_, column->name, model_);
        // The null holds the place, so that position i in the header still matches cell i of a
        // row.
        header_.push_back(column->kept(map_) ? &*column : nullptr);
    }
    if (header_.empty()) {
        diag::unknownHeader(err_, "");
        listColumns();
        return false;
    }
    // headerIndex() passes over the nulls, so a required column the list does not keep counts as
    // lacking too.
    if (required && !headerIndex(*required)) {
        diag::listLacksColumn(err_, columns[static_cast<std::size_t>(*required)].name);
        return false;
    }
    return true;
}

std::optional<std::size_t> RepeaterRows::headerIndex(RepeaterField field) const {
    for (std::size_t i = 0; i < header_.size(); ++i) {
        if (header_[i] != nullptr && header_[i]->field == field) return i;
    }
    return std::nullopt;
}

// Null both for a column the header lacks and for a row too short to reach it; an empty cell is
// not null. The pointer holds until the next split().
const RepeaterRows::Cell* RepeaterRows::cellOf(RepeaterField field) const {
    const auto index = headerIndex(field);
    return index && !cells_[*index].missing ? &cells_[*index] : nullptr;
}

std::string_view RepeaterRows::rawCell(RepeaterField field) const {
    const auto index = headerIndex(field);
    return index ? rawCellAt(lines_->raw(), *index, separator_) : std::string_view();
}

uint32_t RepeaterRows::line() const { return lines_->number(); }

// A line with a control character is refused, its cells split all the same
// so that the group it names can be told.
RepeaterRows::Line RepeaterRows::split(std::string& line, const CsvLines& lines) {
    // Set before anything can refuse the line, since refuse(), rawCell() and line() read through
    // it.
    lines_ = &lines;
    const std::size_t at = lines.controlAt();
    if (at == std::string::npos && onlySeparators(line.c_str(), separator_)) return Line::blank;
    splitCells(line);
    if (at == std::string::npos) return Line::row;
    const std::string_view raw = lines.raw();
    const std::string_view cell = cellHolding(raw, at, separator_);
    // Reported before show() is asked, so the report also has the refusals whose messages are held
    // back.
    refuseLine(report_, lines.number(), "", cell, controlCharacterRule(separator_));
    if (!refusals_.show()) return Line::refused;
    diag::controlCharacter(err_, lines.number(), raw.substr(at, 1));
    diag::refusalDetail(err_, lines.number(), cell, controlCharacterRule(separator_));
    return Line::refused;
}

// Each cell as its column reads it: a number without the blanks around it
// (and a decimal point for a decimal comma under ";"), a text with the
// escapes read that a spreadsheet left when it dropped the quotes.
void RepeaterRows::splitCells(std::string& line) {
    char* cursor = line.data();
    const char* const start = cursor;
    cells_.assign(header_.size(), Cell{});
    // Cells past the header are dropped; those a short row does not reach stay marked missing from
    // the reset above.
    for (std::size_t i = 0; i < header_.size() && *cursor != '\0'; ++i) {
        CsvField field = splitCsvField(cursor, separator_);
        Cell& cell = cells_[i];
        cell.missing = false;
        if (header_[i] == nullptr) continue;
        if (header_[i]->form == CellForm::number) {
            field = trimmed(field);
            pointForDecimalComma(field, separator_);
        } else if (field.text == start || field.text[-1] != '"') {
            // Reached by a text with no quote just before it; a quoted cell is taken as it was
            // split. The test against `start` goes first, as the byte before the line's first one
            // is not ours to read.
            field.length = unescapeText(field.text, field.length);
        }
        cell.field = field;
    }
}

void RepeaterRows::refuse(std::string_view where, const RepeaterColumn& column, const char* cell,
                          const ColumnRule& rule) {
    const std::string_view raw = rawCell(column.field);
    refuseLine(report_, lines_->number(), column.name, raw, rule.text);
    if (!refusals_.show()) return;
    diag::listInvalidField(err_, where, column.name, cell);
    diag::refusalDetail(err_, lines_->number(), raw, rule.text);
}

std::optional<uint32_t> RepeaterRows::groupNamed() const {
    if (map_.groups == 0) return 0;
    const Cell* cell = cellOf(RepeaterField::groupNo);
    uint32_t number = 0;
    // Numbers run from 1 to the count of groups: "1" gives group 0, while 0, a higher number and
    // text give nothing.
    if (cell == nullptr || !readNumberUpTo(cell->field.text, map_.groups, number) || number == 0)
        return std::nullopt;
    return number - 1;
}

bool RepeaterRows::readGroup(uint32_t& group) {
    const std::optional<uint32_t> named = groupNamed();
    // `group` is 0 after a refusal, which is no group the row named; go by the return value.
    group = named.value_or(0);
    if (named) return true;
    const Cell* cell = cellOf(RepeaterField::groupNo);
    const char* text = cell != nullptr ? cell->field.text : "";
    const std::string_view raw = rawCell(RepeaterField::groupNo);
    refuseLine(report_, lines_->number(), "Group No", raw, groupNumberRule(map_).text);
    if (!refusals_.show()) return false;
    diag::listInvalidNumber(err_, "Group", text);
    diag::refusalDetail(err_, lines_->number(), raw, groupNumberRule(map_).text);
    return false;
}

// A cell that does not read as a value of its column but is, byte for byte,
// what the column shows for the entry (a byte a text cannot show, a stored
// value without a name) keeps the field.
bool RepeaterRows::readsAsCurrent(const RepeaterColumn& column, const char* cell,
                                  const Repeater& entry) const {
    if (column.form == CellForm::number)
        return textOf(column, RepeaterRow{0, kBlankGroupName, entry}) == cell;
    std::span<const unsigned char> current;
    switch (column.field) {
        case RepeaterField::name:
            current = std::span(entry.name).first(map_.record.name.width);
            break;
        case RepeaterField::subName:
            current = std::span(entry.subName).first(map_.record.subName.width);
            break;
        // Takes the gateway for every column but the call sign, so a further text column needs a
        // case of its own.
        default: {
            const CallSign& call = column.field == RepeaterField::call ? entry.call : entry.gateway;
            current = {reinterpret_cast<const unsigned char*>(call.chars().data()), 8};
        }
    }
    return isStoredText(cell, current);
}

namespace {

bool isZero(const Coordinate& c) { return c.degrees == 0 && c.thousandths == 0; }

// Zero is the same position whatever its sign, and a spreadsheet writes the
// export's -0.000000 as 0: an entry that had zero keeps its hemisphere byte.
void keepSignOfZero(const Repeater& was, Repeater& is) {
    if (isZero(was.latitude) && isZero(is.latitude)) is.latitude = was.latitude;
    if (isZero(was.longitude) && isZero(is.longitude)) is.longitude = was.longitude;
}

}  // namespace

bool RepeaterRows::applyCell(const RepeaterColumn& column, const Cell& cell, bool named,
                             Repeater& entry) const {
    const char* text = cell.field.text;
    if (column.form == CellForm::number && cell.field.length == 0) return true;  // not given
    // Parsed onto a copy, so a cell that fails half-way leaves the entry as it was.
    Repeater trial = entry;
    if (column.parse(text, map_, trial)) {
        // An entry that was not in the list has no stored hemisphere to hold on to.
        if (named) keepSignOfZero(entry, trial);
        entry = trial;
        return true;
    }
    return readsAsCurrent(column, text, entry);
}

// Cells are applied from left to right and those before a refused one stay applied, so after false
// the caller has to discard the entry.
bool RepeaterRows::applyCells(Repeater& entry, bool named, std::string_view where) {
    for (std::size_t i = 0; i < header_.size(); ++i) {
        const RepeaterColumn* column = header_[i];
        // Skips columns the list does not keep, columns with no parser and cells the row does not
        // reach.
        if (column == nullptr || column->parse == nullptr || cells_[i].missing) continue;
        if (applyCell(*column, cells_[i], named, entry)) continue;
        refuse(where, *column, cells_[i].field.text, column->describe(map_));
        return false;
    }
    return true;
}

}  // namespace chanmill::lists
