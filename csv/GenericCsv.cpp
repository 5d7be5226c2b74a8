// The generic channel CSV as a whole file: the header, each row stored or
// refused with where and what would be right, and the summary; the export of
// every used channel.

#include "csv/GenericCsv.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include "csv/CsvLines.h"
#include "csv/CsvRow.h"
#include "csv/GenericMap.h"
#include "csv/GenericRow.h"
#include "csv/NetChanges.h"
#include "diagnostics/Diagnostics.h"
#include "radio/Radio.h"
#include "text/CsvText.h"

namespace chanmill {

namespace {

using generic::Channel;
using generic::Column;
using generic::Problem;

// A quoted field with line ends spans at most this many more lines (a name
// is at most 16 characters), so a stray quote cannot swallow the file.
constexpr int kMaxContinuedLines = 16;

void stripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
}

// A quoted field may hold a line end: the row goes on on the next line. (A
// quote inside an unquoted field is an ordinary character.)
bool insideQuotes(const std::string& text, char separator) {
    bool open = false;
    generic::splitFields(text, separator, &open);
    return open;
}

// The columns whose cells are texts: blanks in them are content.
bool holdsText(generic::Column column) {
    return column == generic::kName || column == generic::kComment || column == generic::kUrCall ||
           column == generic::kRpt1Call || column == generic::kRpt2Call;
}

bool holdsDecimals(generic::Column column) {
    return column == generic::kFrequency || column == generic::kOffset ||
           column == generic::kRTone || column == generic::kCTone || column == generic::kTStep ||
           column == generic::kPower;
}

// How a cut text names its column, as the radio CSV does: "name 'ABC'",
// "URCALL 'W1AWXXXXXX'".
std::string_view wordsFor(const generic::TextCut& cut) {
    return std::string_view(cut.column) == generic::kColumnNames[generic::kName] ? "name"
                                                                                 : cut.column;
}

void trimBlanks(std::string& cell) {
    const std::size_t end = cell.find_last_not_of(" \t");
    cell.erase(end == std::string::npos ? 0 : end + 1);
    cell.erase(0, cell.find_first_not_of(" \t"));
}

// A row of the file: its text (the lines of a quoted line end joined) and
// the first control character one of its lines holds.
struct FileRow {
    uint32_t line = 0;
    std::string text;
    struct Control {
        uint32_t line;
        std::string character;
        std::string cell;
    };
    std::optional<Control> control;
};

// Notes the first control character of the line `lines` has just read.
void noteControl(const CsvLines& lines, char separator, FileRow& row) {
    const std::size_t at = lines.controlAt();
    if (at == std::string::npos || row.control) return;
    row.control = FileRow::Control{lines.number(), std::string(lines.raw().substr(at, 1)),
                                   std::string(cellHolding(lines.raw(), at, separator))};
}

class GenericImporter {
  public:
    GenericImporter(Radio& radio, std::ostream& err, const ImportOptions& options,
                    ImportReport& report)
        : radio_(radio),
          err_(err),
          options_(options),
          report_(report),
          unreadColumns_(err),
          refusals_(err),
          rangeNotes_(err),
          repeatNotes_(err),
          cutNotes_(err),
          net_(radio, options.netChanges) {
        places_.fill(generic::kNotRead);
        report_.named.assign(radio.channelCount(), false);
        report_.changed.assign(radio.channelCount(), false);
        repeated_.assign(radio.channelCount(), false);
        stored_.assign(radio.channelCount(), false);
    }
    bool readHeader(const std::string& line);
    char separator() const { return separator_; }
    void apply(const FileRow& row);
    void summarise() const;
    // A channel changed and changed back by later rows is unchanged.
    void settle() { net_.settle(radio_, repeated_, report_.changed); }

  private:
    // Where the refused row is: the cell as the file holds it and what the
    // column accepts are shown after the reason.
    struct Refusal {
        const FileRow& row;
        const std::vector<std::string>& cells;
        std::string_view location;
        uint32_t ch;
    };
    void refuse(const Refusal& where, const Problem& p);
    void refuseControl(const FileRow& row);
    std::vector<std::string> cellsOf(const std::string& text) const;
    std::optional<uint32_t> locationOf(const std::string& location) const;
    void record(uint32_t line, int32_t channel, LineResult result, std::string column,
                std::string_view cell, std::string text);
    int32_t numberOf(uint32_t ch) const {
        return static_cast<int32_t>(ch + radio_.firstChannelNumber());
    }
    std::string_view rawCell(const FileRow& row, generic::Column column) const;
    bool keepsCutTexts(const Refusal& where, const std::vector<generic::TextCut>& cuts);
    void sayCut(const Refusal& where, const generic::TextCut& cut);
    bool channelOf(const FileRow& row, const std::vector<std::string>& cells, uint32_t& ch);
    void noteRepeat(uint32_t ch);
    bool receivable(const Refusal& where, bool wasUsed, uint32_t before);

    Radio& radio_;
    std::ostream& err_;
    const ImportOptions& options_;
    ImportReport& report_;
    generic::ColumnPlaces places_{};
    std::size_t headerCells_ = 0;
    char separator_ = ',';
    generic::Tally<generic::Change> changes_;
    std::vector<bool> repeated_;
    std::vector<bool> stored_;
    int repeatedCount_ = 0;
    int storedCount_ = 0;
    std::optional<uint32_t> lowestLocation_;
    diag::Repeats unreadColumns_;
    diag::Repeats refusals_;
    diag::Repeats rangeNotes_;
    diag::Repeats repeatNotes_;
    diag::Repeats cutNotes_;
    NetChanges net_;
};

bool GenericImporter::readHeader(const std::string& line) {
    separator_ = separatorOf(line);
    std::vector<std::string> names = generic::splitFields(line, separator_);
    headerCells_ = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        trimBlanks(names[i]);
        const int column = generic::columnNamed(names[i]);
        if (column >= 0 && places_[static_cast<std::size_t>(column)] == generic::kNotRead) {
            places_[static_cast<std::size_t>(column)] = static_cast<int>(i);
        } else if (unreadColumns_.show()) {
            diag::genericUnknownColumn(err_, names[i]);
        }
    }
    unreadColumns_.end("columns not read");
    for (Column required : {generic::kLocation, generic::kFrequency}) {
        if (places_[required] == generic::kNotRead) {
            diag::genericMissingColumn(err_, generic::kColumnNames[required]);
            return false;
        }
    }
    return true;
}

void GenericImporter::record(uint32_t line, int32_t channel, LineResult result, std::string column,
                             std::string_view cell, std::string text) {
    report_.add({line, channel, result}, {std::move(column), std::string(cell), std::move(text)});
}

// The cell of `column` as the row holds it.
std::string_view GenericImporter::rawCell(const FileRow& row, generic::Column column) const {
    const auto raw = generic::rawCells(row.text, separator_);
    const int at = places_[column];
    return at >= 0 && static_cast<std::size_t>(at) < raw.size() ? raw[static_cast<std::size_t>(at)]
                                                                : std::string_view();
}

void GenericImporter::refuse(const Refusal& where, const Problem& p) {
    ++report_.refused;
    const uint32_t line = where.row.line;
    const int column = generic::columnNamed(p.column);
    const std::string_view cell =
        column >= 0 ? rawCell(where.row, static_cast<generic::Column>(column)) : std::string_view();
    std::string rule = generic::ruleOf(radio_, where.ch, p.column);
    const bool located = p.column != generic::kColumnNames[generic::kLocation];
    const int32_t channel = located ? numberOf(where.ch) : kNoChannel;
    if (refusals_.show()) {
        diag::genericRowRefused(err_, line, where.location, p.column, p.value, p.reason);
        diag::refusalDetail(err_, line, cell, rule);
        // A cell missing or left over shifts the cells after it: that, not
        // the cell refused, is what to mend.
        if (where.cells.size() != headerCells_)
            diag::genericRaggedRow(err_, line, where.cells.size(), headerCells_);
    }
    record(line, channel, LineResult::refused, p.column, cell, std::move(rule));
}

// The channel the row's Location names, or false after refusing the row.
bool GenericImporter::channelOf(const FileRow& row, const std::vector<std::string>& cells,
                                uint32_t& ch) {
    const generic::RowReader reader(places_, cells);
    const std::string& location = reader.cell(generic::kLocation);
    const Refusal where{row, cells, location, 0};
    if (!generic::allDigits(location) || location.size() > 9) {
        refuse(where,
               {generic::kColumnNames[generic::kLocation], location, "not a channel number"});
        return false;
    }
    const auto shown = static_cast<uint32_t>(std::stoul(location));
    lowestLocation_ = std::min(shown, lowestLocation_.value_or(shown));
    const std::optional<uint32_t> named = locationOf(location);
    if (!named) {
        refuse(where, {generic::kColumnNames[generic::kLocation], location,
                       "this radio has no channel of that number"});
        return false;
    }
    ch = *named;
    return true;
}

// The channel index a Location cell names, if the radio has it.
std::optional<uint32_t> GenericImporter::locationOf(const std::string& location) const {
    if (!generic::allDigits(location) || location.size() > 9) return std::nullopt;
    const auto shown = static_cast<uint32_t>(std::stoul(location));
    const uint32_t first = radio_.firstChannelNumber();
    if (shown < first || shown - first >= radio_.channelCount() ||
        !radio_.hasChannel(shown - first))
        return std::nullopt;
    return shown - first;
}

// The row's cells as its columns read them: blanks around a number or a
// name from a list are a spreadsheet's padding, and under ";" a decimal
// comma is a point, as in the radio CSV.
std::vector<std::string> GenericImporter::cellsOf(const std::string& text) const {
    std::vector<std::string> cells = generic::splitFields(text, separator_);
    for (int c = 0; c < generic::kColumns; ++c) {
        const auto column = static_cast<generic::Column>(c);
        const int at = places_[column];
        if (at == generic::kNotRead || static_cast<std::size_t>(at) >= cells.size() ||
            holdsText(column))
            continue;
        std::string& cell = cells[static_cast<std::size_t>(at)];
        trimBlanks(cell);
        if (separator_ == ';' && holdsDecimals(column))
            std::replace(cell.begin(), cell.end(), ',', '.');
    }
    return cells;
}

// A channel on more than one row: the later row applies over it, said once.
void GenericImporter::noteRepeat(uint32_t ch) {
    if (report_.named[ch] && !repeated_[ch]) {
        if (repeatNotes_.show())
            diag::namedAgain(err_, static_cast<int32_t>(ch + radio_.firstChannelNumber()));
        repeated_[ch] = true;
        ++repeatedCount_;
    }
    report_.named[ch] = true;
}

void GenericImporter::apply(const FileRow& row) {
    if (row.control) {
        refuseControl(row);
        return;
    }
    const std::vector<std::string> cells = cellsOf(row.text);
    uint32_t ch = 0;
    if (!channelOf(row, cells, ch)) return;
    noteRepeat(ch);
    const generic::RowReader reader(places_, cells);
    const std::string& location = reader.cell(generic::kLocation);
    Channel channel;
    Problem problem;
    if (!reader.read(channel, problem)) {
        refuse({row, cells, location, ch}, problem);
        return;
    }
    const bool wasUsed = radio_.isChannelUsed(ch);
    const uint32_t before = radio_.value(Field::frequency, ch);
    generic::Tally<generic::Change> changes;
    radio_.openJournal();
    const Refusal where{row, cells, location, ch};
    if (!generic::storeChannel(radio_, ch, channel, problem, changes)) {
        radio_.rollbackJournal();
        refuse(where, problem);
        return;
    }
    const std::vector<generic::TextCut> cuts = generic::textsCut(radio_, ch, channel);
    if (!keepsCutTexts(where, cuts) || !receivable(where, wasUsed, before)) {
        radio_.rollbackJournal();
        ++report_.refused;
        return;
    }
    for (const generic::TextCut& cut : cuts) sayCut(where, cut);
    const bool changed = radio_.journalChanged();
    if (changed) net_.lineChanged(radio_, ch);
    radio_.closeJournal();
    changes_.merge(changes);
    ++report_.loaded;
    if (changed) {
        report_.changed[ch] = true;
    } else {
        ++report_.unchanged;
    }
    report_.add({row.line, numberOf(ch), changed ? LineResult::changed : LineResult::unchanged});
    if (!stored_[ch]) ++storedCount_;
    stored_[ch] = true;
}

// The row's channel, where its Location names one, keeps its contents as
// after any refusal: --erase-missing does not take it for one the file
// leaves out.
void GenericImporter::refuseControl(const FileRow& row) {
    if (refusals_.show()) {
        diag::controlCharacter(err_, row.control->line, row.control->character);
        diag::refusalDetail(err_, row.control->line, row.control->cell,
                            controlCharacterRule(separator_));
    }
    const std::vector<std::string> cells = cellsOf(row.text);
    const std::optional<uint32_t> ch =
        locationOf(generic::RowReader(places_, cells).cell(generic::kLocation));
    int32_t channel = kNoChannel;
    if (ch) {
        report_.named[*ch] = true;
        channel = numberOf(*ch);
    }
    record(row.control->line, channel, LineResult::refused, "", row.control->cell,
           controlCharacterRule(separator_));
    ++report_.refused;
}

// A text longer than the radio's field is stored cut and said, as the radio
// CSV says it; with --strict it refuses the row.
bool GenericImporter::keepsCutTexts(const Refusal& where,
                                    const std::vector<generic::TextCut>& cuts) {
    if (!options_.strict || cuts.empty()) return true;
    const generic::TextCut& cut = cuts.front();
    const auto column = static_cast<generic::Column>(generic::columnNamed(cut.column));
    const std::string_view cell = rawCell(where.row, column);
    const std::string rule = generic::ruleOf(radio_, where.ch, cut.column);
    if (refusals_.show()) {
        diag::textTooLong(err_, where.row.line, numberOf(where.ch), wordsFor(cut), cut.given,
                          cut.width);
        diag::refusalDetail(err_, where.row.line, cell, rule);
    }
    record(where.row.line, numberOf(where.ch), LineResult::refused, cut.column, cell, rule);
    return false;
}

void GenericImporter::sayCut(const Refusal& where, const generic::TextCut& cut) {
    const auto column = static_cast<generic::Column>(generic::columnNamed(cut.column));
    if (cutNotes_.show())
        diag::textCut(err_, where.row.line, numberOf(where.ch), wordsFor(cut), cut.given,
                      cut.stored, cut.width);
    record(where.row.line, numberOf(where.ch), LineResult::cut, cut.column,
           rawCell(where.row, column), cut.stored);
    ++(column == generic::kName ? report_.namesCut : report_.callSignsCut);
}

// The radio CSV's rule: a frequency the row set outside the receive ranges
// is stored and reported, or with --strict refuses the row.
bool GenericImporter::receivable(const Refusal& where, bool wasUsed, uint32_t before) {
    const uint32_t hertz = radio_.value(Field::frequency, where.ch);
    if ((wasUsed && hertz == before) || radio_.receives(where.ch, hertz)) return true;
    const std::string ranges = frequencyRangesText(radio_.receiveRanges(where.ch));
    const std::string megahertz = generic::hertzText(hertz);
    const auto channel = static_cast<int32_t>(where.ch + radio_.firstChannelNumber());
    const std::string_view cell = rawCell(where.row, generic::kFrequency);
    const std::string outside =
        megahertz + " MHz is outside the radio's receive ranges (" + ranges + ")";
    if (options_.strict) {
        std::string rule =
            generic::ruleOf(radio_, where.ch, generic::kColumnNames[generic::kFrequency]);
        if (refusals_.show()) {
            diag::outsideReceiveRangesRefused(err_, channel, megahertz, ranges);
            diag::refusalDetail(err_, where.row.line, cell, rule);
        }
        record(where.row.line, channel, LineResult::refused,
               generic::kColumnNames[generic::kFrequency], cell, std::move(rule));
        return false;
    }
    if (rangeNotes_.show())
        diag::outsideReceiveRanges(err_, where.row.line, channel, megahertz, ranges);
    record(where.row.line, channel, LineResult::warned, generic::kColumnNames[generic::kFrequency],
           cell, outside);
    ++report_.outOfRange;
    return true;
}

void GenericImporter::summarise() const {
    refusals_.end("refused rows");
    rangeNotes_.end("frequencies outside the receive ranges");
    repeatNotes_.end("channels on more than one row");
    cutNotes_.end("texts cut to the radio's length");
    for (std::size_t i = 0; i < changes_.counts.size(); ++i) {
        if (changes_.counts[i] != 0)
            diag::genericSummary(err_, generic::kChangeTexts[i], changes_.counts[i]);
    }
    diag::genericChannelsStored(err_, storedCount_, report_.refused);
    diag::textsCut(err_, report_);
    if (repeatedCount_ > 0) diag::channelsOnMoreLines(err_, repeatedCount_);
    if (report_.outOfRange > 0) diag::channelsOutsideRanges(err_, report_.outOfRange);
    // Nothing is guessed or shifted: a list that starts one higher only gets a word.
    const uint32_t first = radio_.firstChannelNumber();
    const auto listsFirst = radio_.genericMapping()->listsFirstLocation;
    if (listsFirst && lowestLocation_ == listsFirst && *listsFirst > first)
        diag::genericNumbering(err_, first, first + radio_.channelCount() - 1, *listsFirst);
}

// The next row of the file: a comment line or a blank row is passed over.
bool nextRow(CsvLines& lines, char separator, FileRow& row) {
    std::string text;
    while (lines.next(text)) {
        row = FileRow{lines.number(), {}, {}};
        stripLineEnd(text);
        if (text.starts_with("#")) continue;
        noteControl(lines, separator, row);
        for (std::string more; insideQuotes(text, separator) &&
                               lines.number() - row.line < kMaxContinuedLines &&
                               lines.next(more);) {
            noteControl(lines, separator, row);
            stripLineEnd(more);
            text += "\n" + more;
        }
        if (onlySeparators(text.c_str(), separator) && !row.control) continue;
        row.text = std::move(text);
        return true;
    }
    return false;
}

}  // namespace

bool isGenericHeader(const std::string& line) {
    const std::string header = line.substr(0, line.find_first_of("\r\n"));
    std::vector<std::string> names = generic::splitFields(header, separatorOf(header));
    trimBlanks(names[0]);
    return compareIgnoringCase(names[0].c_str(), generic::kColumnNames[generic::kLocation]) == 0;
}

bool importGenericCsv(Radio& radio, const std::string& line, CsvLines& lines, std::ostream& err,
                      const ImportOptions& options, ImportReport& report) {
    if (radio.genericMapping() == nullptr) {
        diag::genericModelUnknown(err);
        return false;
    }
    GenericImporter importer(radio, err, options, report);
    std::string header = line;
    stripLineEnd(header);
    if (!importer.readHeader(header)) return false;
    // A tab is a control character like any other, unless it separates the cells.
    lines.allowTabs(importer.separator() == '\t');
    for (FileRow row; nextRow(lines, importer.separator(), row);) importer.apply(row);
    if (lines.fault() != CsvLines::Fault::none) {
        lines.reportFault(err);
        return false;
    }
    importer.settle();
    importer.summarise();
    return true;
}

int exportGenericCsv(const Radio& radio, std::ostream& out, std::ostream& err) {
    out << generic::headerLine();
    const generic::Mapping* map = radio.genericMapping();
    if (map == nullptr) {
        diag::genericModelUnknown(err);
        return 0;
    }
    int left = 0;
    diag::Repeats notExported(err);
    generic::Losses losses;
    losses.declared.assign(map->leftOut.size(), 0);
    for (uint32_t ch = 0; ch < radio.channelCount(); ++ch) {
        if (!radio.isChannelUsed(ch)) continue;
        const uint32_t number = ch + radio.firstChannelNumber();
        Channel channel;
        Problem problem;
        generic::Losses own;
        if (!generic::readChannel(radio, ch, channel, problem, &own)) {
            if (notExported.show())
                diag::genericNotExported(err, number, problem.column, problem.value,
                                         problem.reason);
            ++left;
            continue;
        }
        losses.kinds.merge(own.kinds);
        for (std::size_t i = 0; i < own.declared.size(); ++i) losses.declared[i] += own.declared[i];
        out << generic::rowOf(number, channel);
    }
    out.flush();
    notExported.end("channels not exported");
    for (std::size_t i = 0; i < losses.kinds.counts.size(); ++i) {
        if (losses.kinds.counts[i] != 0)
            diag::genericSummary(err, generic::kLossTexts[i], losses.kinds.counts[i]);
    }
    for (std::size_t i = 0; i < map->leftOut.size(); ++i) {
        if (losses.declared[i] != 0)
            diag::genericSummary(err, map->leftOut[i].text, losses.declared[i]);
    }
    if (left > 0) diag::channelsNotExported(err, left);
    return left;
}

}  // namespace chanmill
