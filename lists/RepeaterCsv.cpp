#include "lists/RepeaterCsv.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "csv/CsvLines.h"
#include "csv/CsvRow.h"
#include "diagnostics/Diagnostics.h"
#include "lists/ListText.h"
#include "lists/RepeaterColumns.h"
#include "lists/RepeaterRows.h"
#include "radio/FormatText.h"
#include "radio/Radio.h"
#include "text/CsvText.h"

namespace chanmill::lists {

namespace {

constexpr std::size_t kTextBuffer = 1024;
constexpr uint32_t kFm = 1;  // Mode code
using Text = std::array<char, kTextBuffer>;

const char* modelNameOf(const Radio& radio) {
    CommentBuffer comment{};
    return radio.getModelName(comment);
}

// How a message names a row: its group, or in a list without groups its place.
std::string whereOf(const RepeaterListMap& map, uint32_t group, std::size_t place) {
    return map.groups != 0 ? "Group " + std::to_string(group + 1)
                           : "Entry " + std::to_string(place + 1);
}

// How a message names a group as a whole: "Group 3", or "The list".
std::string whereKept(const RepeaterListMap& map, uint32_t group) {
    return map.groups != 0 ? "Group " + std::to_string(group + 1) : std::string("The list");
}

const GroupName& groupNameOf(const RepeaterList& list, uint32_t group) {
    return group < list.groupNames.size() ? list.groupNames[group] : kBlankGroupName;
}

// The identity of an entry from one import to the next: its repeater call
// sign, or its name where it has none (simplex entries).
std::string keyOf(const Repeater& entry) {
    std::string key(1, entry.call != kBlankCall ? 'C' : 'N');
    if (entry.call != kBlankCall) return key.append(entry.call.view());
    return key.append(entry.name.begin(), entry.name.end());
}

// A row of the import: the entry it stores, the old entry it started from,
// its line, and its outcome in the report (whether it changed the entry).
struct ImportedRow {
    ListedRepeater listed;
    std::optional<std::size_t> old;
    uint32_t line = 0;
    std::size_t outcome = 0;
    bool changed = false;
};

// A group that lines of the CSV name and some of them were refused: it is
// kept as it was, its other lines not applied.
struct RefusedLines {
    uint32_t first = 0;  // the first refused line; 0: none
    int count = 0;
};

class RepeaterImporter {
  public:
    RepeaterImporter(Radio& radio, const RepeaterListMap& map, std::ostream& err,
                     const ImportOptions& options, ListOutcome& outcome)
        : radio_(radio),
          map_(map),
          err_(err),
          options_(options),
          outcome_(outcome),
          rows_(map, modelNameOf(radio), err, outcome.lines),
          old_(readRepeaterList(radio.image(), map)),
          groups_(std::max<uint32_t>(map.groups, 1)),
          oldByGroup_(groups_),
          consumed_(old_.entries.size(), false),
          imported_(groups_),
          named_(groups_, false),
          refused_(groups_),
          givenNames_(groups_),
          fresh_(decodeRepeater(map.record, map.record.fresh)) {
        for (std::size_t i = 0; i < old_.entries.size(); ++i)
            oldByGroup_[old_.entries[i].group].push_back(i);
    }

    bool readHeader(std::string& line) {
        return rows_.readHeader(
            line, map_.groups != 0 ? std::optional(RepeaterField::groupNo) : std::nullopt);
    }
    char separator() const { return rows_.separator(); }
    void applyLine(std::string& line, const CsvLines& lines);
    bool finish();

  private:
    bool readGroupName(uint32_t group, std::string_view where);
    std::optional<std::size_t> baseOf(uint32_t group) const;
    bool storable(Repeater& entry, std::string_view where);
    void refuseIn(uint32_t group);
    bool replaced(uint32_t group) const { return named_[group] && refused_[group].first == 0; }
    std::vector<std::size_t> newOrder(uint32_t group) const;
    void keepRefusedGroups();
    RepeaterList result(std::size_t& emptied, std::size_t& kept) const;
    void sayGroupChanges() const;
    std::string changes(const RepeaterList& now) const;

    Radio& radio_;
    const RepeaterListMap& map_;
    std::ostream& err_;
    const ImportOptions& options_;
    ListOutcome& outcome_;
    RepeaterRows rows_;
    const RepeaterList old_;
    const uint32_t groups_;
    std::vector<std::vector<std::size_t>> oldByGroup_;
    std::vector<bool> consumed_;
    std::vector<std::vector<ImportedRow>> imported_;
    std::vector<bool> named_;
    std::vector<RefusedLines> refused_;
    std::vector<std::optional<std::pair<GroupName, uint32_t>>> givenNames_;  // and its line
    const Repeater fresh_;
    int simplexCalls_ = 0;
    int droppedTones_ = 0;
};

// A group takes its name from its rows; rows of one group that name it
// differently may stand under the wrong group number, so the later is
// refused.
bool RepeaterImporter::readGroupName(uint32_t group, std::string_view where) {
    const RepeaterRows::Cell* cell = rows_.cellOf(RepeaterField::groupName);
    if (map_.groups == 0 || cell == nullptr) return true;
    const RepeaterColumn& column =
        repeaterColumns()[static_cast<std::size_t>(RepeaterField::groupName)];
    GroupName name{};
    const bool asStored = isStoredText(cell->field.text, old_.groupNames[group]);
    if (asStored) name = old_.groupNames[group];
    if (!asStored && !readListText(cell->field.text, name)) {
        rows_.refuse(where, column, cell->field.text, column.describe(map_));
        return false;
    }
    auto& given = givenNames_[group];
    if (!given) {
        given.emplace(name, rows_.line());
        return true;
    }
    if (given->first == name) return true;
    ColumnRule rule;
    Text text{};
    writeListText(text, given->first);
    rule.text = "the name of group " + std::to_string(group + 1) + " on line " +
                std::to_string(given->second) + ": '" + text.data() + "'";
    rows_.refuse(where, column, cell->field.text, rule);
    return false;
}

// The old entry of the group that the row names, not yet named by an
// earlier row: by its call sign, or by its name on a row without one (or
// an FM simplex row, whose call sign is not stored).
std::optional<std::size_t> RepeaterImporter::baseOf(uint32_t group) const {
    Repeater named = fresh_;
    const RepeaterRows::Cell* call = rows_.cellOf(RepeaterField::call);
    const RepeaterRows::Cell* name = rows_.cellOf(RepeaterField::name);
    const RepeaterRows::Cell* duplex = rows_.cellOf(RepeaterField::duplex);
    const RepeaterRows::Cell* mode = rows_.cellOf(RepeaterField::mode);
    const bool simplex = duplex != nullptr && compareIgnoringCase(duplex->field.text, "OFF") == 0 &&
                         mode != nullptr && compareIgnoringCase(mode->field.text, "FM") == 0;
    const auto columns = repeaterColumns();
    if (call != nullptr && !simplex)
        columns[static_cast<std::size_t>(RepeaterField::call)].parse(call->field.text, map_, named);
    if (named.call == kBlankCall && name != nullptr)
        columns[static_cast<std::size_t>(RepeaterField::name)].parse(name->field.text, map_, named);
    if (call == nullptr && name == nullptr) return std::nullopt;
    const std::string key = keyOf(named);
    for (std::size_t i : oldByGroup_[group]) {
        if (!consumed_[i] && keyOf(old_.entries[i].entry) == key) return i;
    }
    return std::nullopt;
}

// What the radio's list cannot keep of a row that read well: an FM simplex
// row's repeater call sign, which the maker's program does not store either
// (a DV simplex entry keeps its call sign and gateway), and
// on a list of DV repeaters only their tone settings, are dropped and
// counted; a frequency and offset that share no step refuse the row.
bool RepeaterImporter::storable(Repeater& entry, std::string_view where) {
    const auto columns = repeaterColumns();
    if (map_.groups != 0 && entry.duplex == 0 && entry.mode == kFm && entry.call != kBlankCall) {
        entry.call = kBlankCall;
        ++simplexCalls_;
    }
    if (map_.groups != 0 && map_.record.tone.width == 0 &&
        (entry.toneMode != 0 || entry.tone != kDefaultTone)) {
        entry.toneMode = 0;
        entry.tone = kDefaultTone;
        ++droppedTones_;
    }
    const EncodeProblem problem = checkSteps(map_.record, entry.frequency, entry.offset);
    if (problem != EncodeProblem::none) {
        const RepeaterField field =
            problem == EncodeProblem::frequency ? RepeaterField::frequency : RepeaterField::offset;
        const RepeaterColumn& column = columns[static_cast<std::size_t>(field)];
        const RepeaterRows::Cell* cell = rows_.cellOf(field);
        const std::string shown = cell != nullptr
                                      ? std::string(cell->field.text)
                                      : textOf(column, RepeaterRow{0, kBlankGroupName, entry});
        rows_.refuse(where, column, shown.c_str(), column.describe(map_));
        return false;
    }
    if (entry.frequency == 0 && std::string_view(entry.call.view()) == "CALLSIGN") {
        const RepeaterColumn& column = columns[static_cast<std::size_t>(RepeaterField::call)];
        ColumnRule rule = column.describe(map_);
        rule.text =
            "a call sign other than CALLSIGN, or a frequency (CALLSIGN with none "
            "marks an unused slot)";
        rows_.refuse(where, column, "CALLSIGN", rule);
        return false;
    }
    return true;
}

// A group with a refused line is kept as it was: what its rows would make
// of it without that line (an entry dropped, the others in a new order) is
// not what the CSV says either.
void RepeaterImporter::refuseIn(uint32_t group) {
    named_[group] = true;
    RefusedLines& refused = refused_[group];
    if (refused.first == 0) refused.first = rows_.line();
    ++refused.count;
}

void RepeaterImporter::applyLine(std::string& line, const CsvLines& lines) {
    const RepeaterRows::Line kind = rows_.split(line, lines);
    if (kind == RepeaterRows::Line::blank) return;
    if (kind == RepeaterRows::Line::refused) {
        if (const std::optional<uint32_t> group = rows_.groupNamed()) refuseIn(*group);
        return;
    }
    uint32_t group = 0;
    if (!rows_.readGroup(group)) return;
    named_[group] = true;
    const std::string where = whereOf(map_, group, imported_[group].size());
    const std::optional<std::size_t> base = baseOf(group);
    if (!readGroupName(group, where)) {
        refuseIn(group);
        return;
    }
    ListedRepeater listed;
    listed.group = group;
    listed.entry = base ? old_.entries[*base].entry : fresh_;
    listed.record = base ? old_.entries[*base].record : map_.record.fresh;
    if (!rows_.applyCells(listed.entry, base.has_value(), where) ||
        !storable(listed.entry, where)) {
        refuseIn(group);
        return;
    }
    if (base) consumed_[*base] = true;
    const bool changed = !base || !(listed.entry == old_.entries[*base].entry);
    if (changed) encodeRepeater(map_.record, listed.entry, listed.record);
    const std::size_t outcome = storeLine(outcome_.lines, rows_.line(), changed);
    imported_[group].push_back({listed, base, rows_.line(), outcome, changed});
}

// The old entries of a group the CSV replaces, in the order its rows give
// them (entries the rows do not name are left out: removed).
std::vector<std::size_t> RepeaterImporter::newOrder(uint32_t group) const {
    std::vector<std::size_t> order;
    for (const ImportedRow& row : imported_[group]) {
        if (row.old) order.push_back(*row.old);
    }
    return order;
}

// The lines stored into a group that is kept as it was are not applied.
void RepeaterImporter::keepRefusedGroups() {
    for (uint32_t g = 0; g < groups_; ++g) {
        const RefusedLines& refused = refused_[g];
        if (refused.first == 0) continue;
        const std::string rule = whereKept(map_, g) + " kept as it was: its line " +
                                 std::to_string(refused.first) +
                                 " is refused; mend that line and import again";
        for (const ImportedRow& row : imported_[g])
            unstoreLine(outcome_.lines, row.outcome, row.changed, rule);
    }
}

// The list after the import: the named groups as the CSV gives them, the
// others as they were (or emptied).
RepeaterList RepeaterImporter::result(std::size_t& emptied, std::size_t& kept) const {
    RepeaterList now;
    now.groupNames = old_.groupNames;
    emptied = kept = 0;
    for (uint32_t g = 0; g < groups_; ++g) {
        if (replaced(g)) {
            for (const ImportedRow& row : imported_[g]) now.entries.push_back(row.listed);
            if (givenNames_[g]) now.groupNames[g] = givenNames_[g]->first;
            continue;
        }
        if (oldByGroup_[g].empty()) continue;
        if (options_.eraseMissing && !named_[g]) {
            ++emptied;
            continue;
        }
        kept += !named_[g];
        for (std::size_t i : oldByGroup_[g]) now.entries.push_back(old_.entries[i]);
    }
    return now;
}

bool sameList(const RepeaterList& a, const RepeaterList& b) {
    return a.groupNames == b.groupNames && a.entries.size() == b.entries.size() &&
           std::equal(a.entries.begin(), a.entries.end(), b.entries.begin(),
                      [](const ListedRepeater& x, const ListedRepeater& y) {
                          return x.group == y.group && x.entry == y.entry;
                      });
}

bool RepeaterImporter::finish() {
    keepRefusedGroups();
    outcome_.loaded = outcome_.lines.loaded;
    outcome_.refused = outcome_.lines.refused;
    std::size_t emptied = 0, kept = 0;
    const RepeaterList now = result(emptied, kept);
    const char* model = modelNameOf(radio_);
    if (now.entries.size() > map_.capacity) {
        rows_.endRefusals();
        diag::listTooLong(err_, now.entries.size(), model, map_.capacity);
        return false;
    }
    if (!sameList(now, old_)) writeRepeaterList(radio_, map_, now);
    rows_.endRefusals();
    diag::linesLoaded(err_, outcome_.loaded);
    if (simplexCalls_ > 0)
        diag::listConverted(err_,
                            "Repeater call signs of FM simplex rows not stored, as the "
                            "maker's program does not store them",
                            simplexCalls_);
    if (droppedTones_ > 0)
        diag::listConverted(err_,
                            "Tone settings of DV rows not kept (this list has no tone fields)",
                            droppedTones_);
    sayGroupChanges();
    if (kept > 0)
        diag::listCount(err_, "Groups kept as they were (not in the CSV)", static_cast<int>(kept));
    if (emptied > 0)
        diag::listCount(err_, "Groups emptied (not in the CSV)", static_cast<int>(emptied));
    diag::listCount(err_,
                    ("Repeater list entries (of " + std::to_string(map_.capacity) + ")").c_str(),
                    static_cast<int>(now.entries.size()));
    outcome_.changes = changes(now);
    return true;
}

// What the rows did to the groups they replace beyond their entries: the
// entries no row names are removed, and rows may give a new order. A group
// kept for a refused line says so.
void RepeaterImporter::sayGroupChanges() const {
    int removed = 0, reordered = 0;
    for (uint32_t g = 0; g < groups_; ++g) {
        const RefusedLines& refused = refused_[g];
        if (refused.first != 0)
            diag::listGroupKept(err_, whereKept(map_, g), refused.first, refused.count,
                                static_cast<int>(imported_[g].size()));
        if (!replaced(g)) continue;
        const std::vector<std::size_t> order = newOrder(g);
        removed += static_cast<int>(oldByGroup_[g].size() - order.size());
        reordered += !std::is_sorted(order.begin(), order.end());
    }
    if (removed > 0)
        diag::listConverted(
            err_,
            map_.groups != 0 ? "Entries removed from the groups the CSV names (on none of its rows)"
                             : "Entries removed (on none of the CSV's rows)",
            removed);
    if (reordered > 0) diag::listReordered(err_, map_.groups != 0, reordered);
}

// ---- --dry-run: what the import changes, group by group.

std::string RepeaterImporter::changes(const RepeaterList& now) const {
    std::string text;
    int added = 0, changed = 0, removed = 0, unchanged = 0;
    std::vector<uint32_t> keptGroups;
    const auto columns = keptColumns(map_);
    for (uint32_t g = 0; g < groups_; ++g) {
        const std::string group =
            map_.groups != 0 ? "Group " + std::to_string(g + 1) + " " : std::string();
        if (refused_[g].first != 0) {
            text += whereKept(map_, g) + ": kept as it was (line " +
                    std::to_string(refused_[g].first) + " refused)\n";
            continue;
        }
        if (!named_[g]) {
            if (oldByGroup_[g].empty()) continue;
            if (!options_.eraseMissing) {
                keptGroups.push_back(g + 1);
                continue;
            }
            for (std::size_t i : oldByGroup_[g])
                text += group + labelOf(old_.entries[i].entry) + ": removed\n";
            removed += static_cast<int>(oldByGroup_[g].size());
            continue;
        }
        if (map_.groups != 0 && now.groupNames[g] != old_.groupNames[g]) {
            Text was{}, is{};
            writeListText(was, old_.groupNames[g]);
            writeListText(is, now.groupNames[g]);
            text += group + "name: " + was.data() + " -> " + is.data() + "\n";
        }
        std::vector<std::size_t> order;
        for (const ImportedRow& row : imported_[g]) {
            const std::string label = group + labelOf(row.listed.entry);
            if (!row.old) {
                text += label + ": added (line " + std::to_string(row.line) + ")\n";
                ++added;
                continue;
            }
            order.push_back(*row.old);
            const ListedRepeater& was = old_.entries[*row.old];
            if (was.entry == row.listed.entry) {
                ++unchanged;
                continue;
            }
            text += label + ": changed (line " + std::to_string(row.line) + ")\n";
            const RepeaterRow before{
                g, old_.groupNames.empty() ? kBlankGroupName : old_.groupNames[g], was.entry};
            const RepeaterRow after{g, before.groupName, row.listed.entry};
            for (const RepeaterColumn* column : columns) {
                if (column->parse == nullptr) continue;
                const std::string a = textOf(*column, before), b = textOf(*column, after);
                if (a != b) text += std::string("  ") + column->name + ": " + a + " -> " + b + "\n";
            }
            ++changed;
        }
        for (std::size_t i : oldByGroup_[g]) {
            if (std::find(order.begin(), order.end(), i) != order.end()) continue;
            text += group + labelOf(old_.entries[i].entry) + ": removed\n";
            ++removed;
        }
        if (!std::is_sorted(order.begin(), order.end())) text += group + "rows in a new order\n";
    }
    text += "Changed: " + std::to_string(changed) + ", added: " + std::to_string(added) +
            ", removed: " + std::to_string(removed) + ", unchanged: " + std::to_string(unchanged) +
            ", refused lines: " + std::to_string(outcome_.refused) + "\n";
    if (map_.groups != 0)
        text += "Groups kept (not in the CSV): " +
                (keptGroups.empty() ? std::string("none") : rangesText(keptGroups)) + "\n";
    text += "Entries: " + std::to_string(now.entries.size()) + " of " +
            std::to_string(map_.capacity) + "\n";
    return text;
}

}  // namespace

void exportRepeaters(const Radio& radio, const RepeaterListMap& map, std::ostream& out,
                     std::ostream& err) {
    const RepeaterList list = readRepeaterList(radio.image(), map);
    const auto columns = keptColumns(map);
    std::string text;
    for (const RepeaterColumn* column : columns)
        text.append(text.empty() ? "" : ",").append(column->name);
    text += "\r\n";
    Text cell{};
    std::vector<std::size_t> places(std::max<uint32_t>(map.groups, 1), 0);
    diag::Repeats unknown(err);
    for (const ListedRepeater& listed : list.entries) {
        const RepeaterRow row{listed.group, groupNameOf(list, listed.group), listed.entry};
        const std::size_t place = places[listed.group]++;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            cell[0] = '\0';
            if (!columns[i]->format(row, cell) && unknown.show())
                diag::listUnknownValue(err, whereOf(map, listed.group, place), columns[i]->name,
                                       cell.data());
            if (i > 0) text += ',';
            text += cell.data();
        }
        text += "\r\n";
    }
    out << text;
    out.flush();
    unknown.end("unknown field values");
}

bool importRepeaters(Radio& radio, const RepeaterListMap& map, std::string& line, CsvLines& lines,
                     std::ostream& err, const ImportOptions& options, ListOutcome& outcome) {
    RepeaterImporter importer(radio, map, err, options, outcome);
    if (!importer.readHeader(line)) return false;
    lines.allowTabs(importer.separator() == '\t');
    while (lines.next(line)) importer.applyLine(line, lines);
    if (lines.fault() != CsvLines::Fault::none) {
        lines.reportFault(err);
        return false;
    }
    return importer.finish();
}

}  // namespace chanmill::lists
