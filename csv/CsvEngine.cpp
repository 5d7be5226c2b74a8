// The CSV engine, written once for all models: it knows no field itself and
// reaches every field through the model's column table.

#include "csv/CsvEngine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "csv/CsvLines.h"
#include "csv/CsvRow.h"
#include "csv/GenericCsv.h"
#include "csv/NetChanges.h"
#include "diagnostics/Diagnostics.h"
#include "radio/Column.h"
#include "radio/FormatText.h"
#include "radio/Radio.h"
#include "text/CsvText.h"

namespace chanmill {

namespace {

constexpr std::size_t kFieldBuffer = 1024;
constexpr std::size_t kMaxHeaderFields = 256;
// The channel a diagnostic names when its number cell cannot be shown as a
// number: the cell itself is shown.
constexpr int32_t kShowCell = INT32_MIN;

// The rule for the cells of numbers and lists: blanks around a value are a
// spreadsheet's padding, so a cell of blanks alone means what an empty cell
// means (the export writes no bank as a blank; Gnumeric quotes it). Such a
// cell names "none" where the column has it (no bank, simplex) and is not
// given elsewhere, as a cell a short row lacks (`cursor` is past the line
// then). `field` is the cell as split, before its blanks were trimmed.
bool namesNone(const CsvColumn& column, CsvField field, const char* cursor) {
    const bool missing = field.length == 0 && field.text == cursor;
    return column.empty == EmptyCell::none && !missing;
}

// How a cut text and a warning name the column: "name 'ABC'".
std::string columnWords(const CsvColumn& column) {
    return std::strcmp(column.name, "Name") == 0 ? "name" : column.name;
}

// The text's length without the blanks that end it: blanks beyond a
// field's width are its padding, not text that a cut loses.
std::size_t lengthWithoutEndBlanks(CsvField text) {
    std::size_t length = text.length;
    while (length > 0 && text.text[length - 1] == ' ') --length;
    return length;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipZeros(const char* p) {
    while (*p == '0') ++p;
    return p;
}

// True when the cell is the written number in another spelling, as a
// spreadsheet rewrites it: 146.52 for 146.520000, 0 for 00, 23 for 023,
// 88.5 Hz for 88.5Hz (blanks around it, leading zeros, the zeros that end the
// decimals and the letter case of a unit do not count). The value is the
// same, so the field keeps its bytes. Most cells that differ do so in their
// first significant digit, which ends the comparison.
// The cell comes trimmed.
bool sameNumber(const char* written, const char* cell) {
    const char* w = written;
    const char* c = cell;
    // Most numbers that differ do so in their first digit: settled at once.
    if (*w != *c && *w > '0' && *w <= '9' && *c > '0' && *c <= '9') return false;
    if (!(isDigit(*w) || *w == '.') || !(isDigit(*c) || *c == '.')) return false;
    w = skipZeros(w);
    c = skipZeros(c);
    while (isDigit(*w) && *w == *c) ++w, ++c;
    if (isDigit(*w) || isDigit(*c)) return false;
    if (*w == '.') ++w;
    if (*c == '.') ++c;
    while (isDigit(*w) && *w == *c) ++w, ++c;
    w = skipZeros(w);
    c = skipZeros(c);
    if (isDigit(*w) || isDigit(*c)) return false;
    while (isCsvBlank(*c)) ++c;  // "88.5 Hz"
    while (*w != '\0' && (*w | 0x20) == (*c | 0x20) && (*w | 0x20) >= 'a' && (*w | 0x20) <= 'z')
        ++w, ++c;
    return *w == '\0' && *c == '\0';
}

class Importer {
  public:
    Importer(Radio& radio, std::ostream& err, const ImportOptions& options, ImportReport& report)
        : radio_(radio),
          err_(err),
          options_(options),
          report_(report),
          table_(radio.columnTable().data()),
          tableSize_(radio.columnTable().size()),
          refusals_(err),
          rangeNotes_(err),
          repeatNotes_(err),
          cutNotes_(err),
          net_(radio, options.netChanges) {
        report_.named.assign(radio.channelCount(), false);
        report_.changed.assign(radio.channelCount(), false);
        repeated_.assign(radio.channelCount(), false);
    }

    bool readHeader(std::string& line);
    char separator() const { return separator_; }
    void applyLine(std::string& line, const CsvLines& lines);
    void eraseMissing();
    // A channel changed and changed back by later lines is unchanged.
    void settle() { net_.settle(radio_, repeated_, report_.changed); }
    int kept();
    int repeated() const { return repeatedCount_; }
    // The count lines of the diagnostics held back.
    void endRepeats() const;
    const char* frequencyName() const {
        return frequencyColumn_ != nullptr ? frequencyColumn_->name : "Frequency";
    }

  private:
    // A text a line stores cut, said once the whole line is applied.
    struct Cut {
        const CsvColumn* column;
        std::string given;
    };

    bool channelIndex(CsvField cell, uint32_t& ch, int32_t& shown) const;
    void refuseChannel(CsvField cell, int32_t shown);
    void refuseControl(char* cursor);
    void refuseStray(int32_t number, std::size_t index);
    void name(uint32_t ch, int32_t number);
    bool rowErases(const char* rest) const;
    void eraseRow(uint32_t ch, int32_t number);
    bool applyFields(uint32_t ch, int32_t number, char* cursor);
    const char* newCell(const CsvColumn& column, CsvField field, bool differs, const char* cursor);
    void noteCut(const CsvColumn& column, CsvField cell);
    const char* emptyCell(const CsvColumn& column, CsvField field, CsvField cell,
                          const char* cursor);
    uint32_t widthOf(const CsvColumn& column) const {
        return textWidth_[static_cast<std::size_t>(&column - table_)];
    }
    void refuseField(uint32_t ch, int32_t number, std::size_t index, const char* cell);
    bool unique(uint32_t ch, int32_t number);
    bool receivable(uint32_t ch, int32_t number);
    void finishLine(uint32_t ch, int32_t number);
    void sayCut(uint32_t ch, int32_t number, const Cut& cut);
    void applied(uint32_t ch, int32_t number, bool changed);
    void record(LineResult result, int32_t number, const char* column, std::string_view cell,
                std::string detail);
    std::size_t cellIndexOfColumn(const CsvColumn* column) const;
    CsvField cellOf(CsvField field, const CsvColumn& column);
    void formatCurrent(uint32_t ch, const CsvColumn& column);
    bool readsBackCurrent(const CsvColumn& column, CsvField cell);
    bool differsAtOnce(CsvField cell) const;
    // In use as the export sees it: the channel column's format says so.
    bool used(uint32_t ch) { return table_[0].format(radio_, ch, {}); }
    std::string_view rawCell(std::size_t index) const;
    void explain(bool said, int32_t number, const char* column, std::string_view cell,
                 std::string rule);
    void listColumns();

    Radio& radio_;
    std::ostream& err_;
    const ImportOptions& options_;
    ImportReport& report_;
    std::vector<bool> repeated_;
    int repeatedCount_ = 0;
    const CsvColumn* table_;
    std::size_t tableSize_;
    char separator_ = ',';
    std::array<const CsvColumn*, kMaxHeaderFields> header_{};
    std::size_t headerSize_ = 0;
    std::array<char, kFieldBuffer> current_{};
    const CsvLines* lines_ = nullptr;  // the line being applied, for its diagnostics
    // The column that sets the receive frequency, whether the header names
    // it, and whether the line set it.
    const CsvColumn* frequencyColumn_ = nullptr;
    bool frequencyInHeader_ = false;
    bool frequencyChanged_ = false;
    // Per column of the table: the characters a text column stores (0 for others).
    std::array<uint32_t, kMaxHeaderFields> textWidth_{};
    std::vector<Cut> cuts_;      // the open line's
    diag::Repeats refusals_;     // a refused line: its reason and detail
    diag::Repeats rangeNotes_;   // a frequency stored outside the receive ranges
    diag::Repeats repeatNotes_;  // a channel on a second line
    diag::Repeats cutNotes_;     // a text stored cut
    NetChanges net_;
    bool cutRefused_ = false;
    // The open line's channel index and number, for the rare paths.
    uint32_t ch_ = 0;
    int32_t number_ = 0;
};

// Every header field names a column, each column at most once: a column
// that is never read, or read twice (the later cell overriding the earlier),
// would drop a cell without a word. So the header holds at most as many
// fields as the table has columns.
bool Importer::readHeader(std::string& line) {
    CHANMILL_ASSERT(tableSize_ <= kMaxHeaderFields);
    separator_ = separatorOf(line);
    const std::string raw = line.substr(0, line.find('\n'));
    char* cursor = line.data();
    while (*cursor != '\0') {
        FieldMatch match = FieldMatch::unknown;
        const char* field = trimmed(splitCsvField(cursor, separator_, &match)).text;
        if (match == FieldMatch::stray) {
            diag::textAfterQuote(err_, 1, kNoChannel, nullptr);
            diag::refusalDetail(err_, 1, rawCellAt(raw, headerSize_, separator_), diag::kQuoteRule);
            return false;
        }
        std::size_t column = 0;
        while (column < tableSize_ && compareIgnoringCase(field, table_[column].name) != 0)
            ++column;
        if (column == tableSize_) {
            diag::unknownHeader(err_, field);
            listColumns();
            return false;
        }
        const CsvColumn* named = &table_[column];
        if (std::find(header_.begin(), header_.begin() + headerSize_, named) !=
            header_.begin() + headerSize_) {
            diag::headerNamedTwice(err_, field, named->name);
            return false;
        }
        header_[headerSize_++] = named;
    }
    if (headerSize_ == 0) {
        diag::unknownHeader(err_, "");
        listColumns();
        return false;
    }
    if (header_[0] != &table_[0]) {
        diag::firstHeaderNotChannel(err_, header_[0]->name);
        return false;
    }
    for (std::size_t i = 0; i < tableSize_; ++i) {
        if (table_[i].field == Field::frequency) frequencyColumn_ = &table_[i];
    }
    for (std::size_t i = 0; i < headerSize_; ++i) {
        frequencyInHeader_ |= header_[i] == frequencyColumn_;
        // Every channel's field of a text column is as wide as channel 0's.
        if (header_[i]->empty == EmptyCell::text)
            textWidth_[static_cast<std::size_t>(header_[i] - table_)] =
                ruleOf(radio_, *header_[i], 0).maxLength;
    }
    return true;
}

void Importer::listColumns() {
    std::string names;
    for (std::size_t i = 0; i < tableSize_; ++i) {
        if (i != 0) names += ", ";
        names += table_[i].name;
    }
    diag::columnsOfModel(err_, names);
}

std::string_view Importer::rawCell(std::size_t index) const {
    return rawCellAt(lines_->raw(), index, separator_);
}

// The second line of a refusal, where it is `said`, and the refusal as data
// (kept whether it is said or not).
void Importer::explain(bool said, int32_t number, const char* column, std::string_view cell,
                       std::string rule) {
    if (said) diag::refusalDetail(err_, lines_->number(), cell, rule);
    record(LineResult::refused, number, column, cell, std::move(rule));
}

void Importer::record(LineResult result, int32_t number, const char* column, std::string_view cell,
                      std::string detail) {
    report_.add({lines_->number(), number, result},
                {column == nullptr ? "" : column, std::string(cell), std::move(detail)});
}

// A channel number is digits, with blanks around them and a plus sign
// allowed. `shown` is the number the diagnostic gives: the cell's number, with
// its sign, when the cell is that number and it fits without wrapping;
// otherwise (7x, 1e9, 4294967296, an empty cell) the diagnostic shows the
// cell as written.
bool Importer::channelIndex(CsvField cell, uint32_t& ch, int32_t& shown) const {
    constexpr uint64_t kTooLarge = uint64_t{1} << 32;
    const char* p = cell.text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + static_cast<uint64_t>(*p - '0'), kTooLarge);
    const bool wraps = value > (negative ? uint64_t{0x80000000} : uint64_t{0x7FFFFFFF});
    const bool number = p != digits && *p == '\0';
    shown = wraps || !number ? kShowCell
                             : static_cast<int32_t>(negative ? -static_cast<int64_t>(value)
                                                             : static_cast<int64_t>(value));
    const bool plain = number && !(negative && value != 0);
    const uint64_t first = radio_.firstChannelNumber();
    if (!plain || value < first || value - first >= radio_.channelCount()) return false;
    ch = static_cast<uint32_t>(value - first);
    return radio_.hasChannel(ch);
}

void Importer::refuseChannel(CsvField cell, int32_t shown) {
    ++report_.refused;
    const bool say = refusals_.show();
    if (!say) {
    } else if (cell.length == 0) {
        diag::noChannelNumber(err_);
    } else if (shown == kShowCell) {
        diag::invalidChannelText(err_, cell.text);
    } else {
        diag::invalidChannel(err_, shown);
    }
    explain(say, kNoChannel, table_[0].name, rawCell(0), ruleOf(radio_, table_[0], 0).text);
}

// The line's channel, where its first cell names one, keeps its contents
// as after any refusal: --erase-missing does not take it for one the CSV
// leaves out.
void Importer::refuseControl(char* cursor) {
    ++report_.refused;
    const std::string_view raw = lines_->raw();
    const std::size_t at = lines_->controlAt();
    const bool say = refusals_.show();
    if (say) diag::controlCharacter(err_, lines_->number(), raw.substr(at, 1));
    const std::size_t index = cellIndexAt(raw, at, separator_);
    uint32_t ch = 0;
    int32_t shown = 0;
    int32_t number = kNoChannel;
    if (channelIndex(trimmed(splitCsvField(cursor, separator_)), ch, shown)) {
        report_.named[ch] = true;
        number = shown;
    }
    explain(say, number, index < headerSize_ ? header_[index]->name : nullptr, rawCell(index),
            controlCharacterRule(separator_));
}

// A quoted cell with more than blanks after its closing quote: the text
// would be cut there.
[[gnu::noinline]] void Importer::refuseStray(int32_t number, std::size_t index) {
    const char* column = header_[index]->name;
    const bool say = refusals_.show();
    if (say) diag::textAfterQuote(err_, lines_->number(), number, column);
    explain(say, number, column, rawCell(index), diag::kQuoteRule);
}

// A row whose cells after the number are all empty erases its channel (see
// eraseRow). A cell of blanks is empty too, except in a text column, where
// blanks are a text (a name of blanks); a quoted cell is given (the page
// clears a bank with `""`).
bool Importer::rowErases(const char* rest) const {
    if (!onlySeparators(rest, separator_)) return false;
    std::size_t column = 1;
    for (const char* p = rest; *p != '\0'; ++p) {
        if (*p == separator_) {
            ++column;
        } else if (*p == ' ' && column < headerSize_ && header_[column]->empty == EmptyCell::text) {
            return false;
        }
    }
    return true;
}

void Importer::applyLine(std::string& line, const CsvLines& lines) {
    lines_ = &lines;
    char* cursor = line.data();
    if (lines.controlAt() != std::string::npos) {
        refuseControl(cursor);
        return;
    }
    if (onlySeparators(cursor, separator_)) return;  // a blank line of a spreadsheet
    FieldMatch match = FieldMatch::unknown;
    const CsvField first = trimmed(splitCsvField(cursor, separator_, &match));
    uint32_t ch = 0;
    int32_t number = 0;
    if (match == FieldMatch::stray) {
        refuseStray(kNoChannel, 0);
        ++report_.refused;
        return;
    }
    if (!channelIndex(first, ch, number)) {
        refuseChannel(first, number);
        return;
    }
    name(ch, number);
    if (rowErases(cursor)) {
        eraseRow(ch, number);
        return;
    }
    const bool wasUsed = used(ch);
    radio_.openJournal();
    // Only a channel that is not in use starts from the model's defaults; a
    // used one keeps every field that the line does not change.
    if (!wasUsed) radio_.parseChannel(ch, cursor);
    frequencyChanged_ = !wasUsed;
    cuts_.clear();
    ch_ = ch;
    number_ = number;
    if (applyFields(ch, number, cursor) && unique(ch, number) &&
        (!frequencyChanged_ || receivable(ch, number))) {
        finishLine(ch, number);
    } else {
        radio_.rollbackJournal();
        ++report_.refused;
    }
}

void Importer::name(uint32_t ch, int32_t number) {
    if (report_.named[ch] && !repeated_[ch]) {
        if (repeatNotes_.show()) diag::namedAgain(err_, number);  // once a channel is enough
        repeated_[ch] = true;
        ++repeatedCount_;
    }
    report_.named[ch] = true;
}

// A line of nothing but separators is how cloning software writes an unused
// channel, under its full header: it erases the channel like a line with the
// number alone, and so does a number under a header of the channel column
// alone (a list of channels to erase). Under a header of a few columns
// without the frequency, the cells are the user's, left blank: such a row
// changes nothing (a blank bank is no bank, not an erased channel). A
// channel that is unused already keeps its bytes.
void Importer::eraseRow(uint32_t ch, int32_t number) {
    if (!frequencyInHeader_ && headerSize_ > 1) {
        ++report_.loaded;
        ++report_.blankRows;
        applied(ch, number, false);
        return;
    }
    radio_.openJournal();
    if (used(ch)) radio_.parseChannel(ch, "");
    const bool changed = radio_.journalChanged();
    if (changed) net_.lineChanged(radio_, ch);
    radio_.closeJournal();
    applied(ch, number, changed);
}

// The line is applied: its cuts are said, and whether it changed a byte.
void Importer::finishLine(uint32_t ch, int32_t number) {
    for (const Cut& cut : cuts_) sayCut(ch, number, cut);
    const bool changed = radio_.journalChanged();
    if (changed) net_.lineChanged(radio_, ch);
    radio_.closeJournal();
    ++report_.loaded;
    applied(ch, number, changed);
}

void Importer::applied(uint32_t ch, int32_t number, bool changed) {
    if (changed) {
        report_.changed[ch] = true;
    } else {
        ++report_.unchanged;
    }
    report_.add({lines_->number(), number, changed ? LineResult::changed : LineResult::unchanged});
}

void Importer::sayCut(uint32_t ch, int32_t number, const Cut& cut) {
    const CsvColumn& column = *cut.column;
    std::array<char, kFieldBuffer> text{};
    column.format(radio_, ch, text);
    char* cursor = text.data();
    const std::string stored = splitCsvField(cursor).text;
    if (cutNotes_.show())
        diag::textCut(err_, lines_->number(), number, columnWords(column), cut.given, stored,
                      widthOf(column));
    record(LineResult::cut, number, column.name, rawCell(cellIndexOfColumn(&column)), stored);
    ++(std::strcmp(column.name, "Name") == 0 ? report_.namesCut : report_.callSignsCut);
}

// The cell as the column reads it: blanks around a number or a name from a
// list are the spreadsheet's, and so is a decimal comma under ";".
CsvField Importer::cellOf(CsvField field, const CsvColumn& column) {
    if (column.empty == EmptyCell::text) return field;
    const CsvField cell = trimmed(field);
    pointForDecimalComma(cell, separator_);
    return cell;
}

// The channel's current text in the column, as the export writes it.
void Importer::formatCurrent(uint32_t ch, const CsvColumn& column) {
    current_[0] = '\0';
    column.format(radio_, ch, current_);
}

// True when the cell is the current text (as the CSV reader reads it back):
// such a field is left alone, so that an unchanged row changes no byte.
bool Importer::readsBackCurrent(const CsvColumn& column, CsvField cell) {
    const bool trim = column.empty != EmptyCell::text;
    if (current_[0] != '"' || !trim) return readsBackAs(current_.data(), cell, trim);
    char* cursor = current_.data();
    const CsvField text = trimmed(splitCsvField(cursor));
    return text.length == cell.length && std::memcmp(text.text, cell.text, cell.length) == 0;
}

// Most texts that differ do so in their first character: when the current
// quoted text begins with a plain one (no quote, escape or end), a cell that
// does not begin with it cannot read back as the current text.
bool Importer::differsAtOnce(CsvField cell) const {
    const char first = current_[1];
    const bool plain = current_[0] == '"' && first != '"' && first != '\\' && first != '\0' &&
                       first != '\r' && first != '\n';
    return plain && (cell.length == 0 || cell.text[0] != first);
}

// Applies the line's fields. A short row ends early: the cells it lacks are
// not given. The first field that cannot be applied refuses the line.
bool Importer::applyFields(uint32_t ch, int32_t number, char* cursor) {
    // Under ";" a decimal comma may make a cell differ from the current text
    // in form only: every mismatch is looked at again.
    const FieldMatch differs = separator_ == ';' ? FieldMatch::unknown : FieldMatch::differs;
    bool frequencyChanged = false;
    const CsvColumn* const frequencyColumn = frequencyColumn_;
    const CsvColumn* const* header = header_.data();
    const CsvColumn* const* const end = header + headerSize_;
    for (++header; header != end; ++header) {
        const CsvColumn& column = **header;
        formatCurrent(ch, column);
        FieldMatch match;
        const CsvField field = splitCsvField(cursor, separator_, current_.data(), match);
        const auto index = [&] { return static_cast<std::size_t>(header - header_.data()); };
        if (match <= FieldMatch::same) {
            if (match == FieldMatch::same) continue;
            refuseStray(number, index());
            return false;
        }
        const char* cell = newCell(column, field, match == differs, cursor);
        if (cell == nullptr) continue;
        if (!column.parse(radio_, ch, cell)) {
            refuseField(ch, number, index(), cell);
            return false;
        }
        frequencyChanged |= &column == frequencyColumn;
    }
    frequencyChanged_ |= frequencyChanged;
    if (cutRefused_) {
        cutRefused_ = false;
        return false;
    }
    return true;
}

// The cell a field that is not byte for byte the current text gives its
// column to store, or null when it gives nothing new. `differs` says the
// split found the field, as it stands, unlike the current text.
const char* Importer::newCell(const CsvColumn& column, CsvField field, bool differs,
                              const char* cursor) {
    if (column.empty == EmptyCell::text) {
        // A spreadsheet keeps the export's escapes but drops the quotes. (Each
        // field after the first follows a separator the split made a zero
        // byte, or its opening quote.)
        if (field.text[-1] != '"') field.length = unescapeText(field.text, field.length);
        if (field.length == 0 && field.text == cursor) return nullptr;  // missing from a short row
        if (!differsAtOnce(field) && readsBackCurrent(column, field)) return nullptr;
        if (field.length > widthOf(column)) noteCut(column, field);
        return field.text;
    }
    const CsvField cell = cellOf(field, column);
    if (cell.length == 0) return emptyCell(column, field, cell, cursor);
    // A mismatch the split found holds for the texts as read too, unless
    // blanks or quotes make them differ in form only (no format writes '!').
    const char written = current_[0];
    const bool asRead = differs && cell.length == field.length && written > '"';
    if (!asRead && readsBackCurrent(column, cell)) return nullptr;
    if (written >= '.' && written <= '9' && sameNumber(current_.data(), cell.text)) return nullptr;
    return cell.text;
}

// An empty cell (after its blanks) of a number or a list: "none" where it
// names none and the field holds another value, else nothing.
[[gnu::noinline]] const char* Importer::emptyCell(const CsvColumn& column, CsvField field,
                                                  CsvField cell, const char* cursor) {
    if (!namesNone(column, field, cursor)) return nullptr;
    return readsBackCurrent(column, cell) ? nullptr : cell.text;  // none already: kept
}

// A text longer than its field (blanks beyond it are its padding) is
// stored cut and said once the line is applied; with --strict it refuses
// the line once its other cells are read.
[[gnu::noinline]] void Importer::noteCut(const CsvColumn& column, CsvField cell) {
    if (lengthWithoutEndBlanks(cell) <= widthOf(column)) return;
    const std::string given(cell.text, cell.length);
    if (!options_.strict) {
        cuts_.push_back({&column, given});
        return;
    }
    if (cutRefused_) return;  // one refusal a line
    cutRefused_ = true;
    const bool say = refusals_.show();
    if (say)
        diag::textTooLong(err_, lines_->number(), number_, columnWords(column), given,
                          widthOf(column));
    explain(say, number_, column.name, rawCell(cellIndexOfColumn(&column)),
            ruleOf(radio_, column, ch_).text);
}

[[gnu::noinline]] void Importer::refuseField(uint32_t ch, int32_t number, std::size_t index,
                                             const char* cell) {
    const CsvColumn& column = *header_[index];
    const bool say = refusals_.show();
    if (say) diag::invalidField(err_, number, column.name, cell);
    explain(say, number, column.name, rawCell(index), ruleOf(radio_, column, ch).text);
}

// A value the radio keeps unique (an IC-R6 bank position) that the line
// gave its channel while another used channel holds it refuses the line.
bool Importer::unique(uint32_t ch, int32_t number) {
    const auto held = radio_.heldElsewhere(ch);
    if (!held) return true;
    const auto holder = static_cast<int32_t>(held->holder + radio_.firstChannelNumber());
    if (refusals_.show()) diag::heldElsewhere(err_, number, held->what, holder);
    record(LineResult::refused, number, nullptr, {},
           held->what + " is held by channel " + std::to_string(holder));
    return false;
}

// A frequency outside every receive range of the channel is stored and
// reported (the radio may know better than the ranges gathered here); with
// --strict it refuses the line.
bool Importer::receivable(uint32_t ch, int32_t number) {
    const uint32_t hertz = radio_.value(Field::frequency, ch);
    if (radio_.receives(ch, hertz)) return true;
    std::array<char, 32> text{};
    writeDecimalFraction(text, hertz, 6);
    const std::string ranges = frequencyRangesText(radio_.receiveRanges(ch));
    const std::string outside =
        std::string(text.data()) + " MHz is outside the radio's receive ranges (" + ranges + ")";
    const std::size_t index = cellIndexOfColumn(frequencyColumn_);
    const std::string_view cell = index < headerSize_ ? rawCell(index) : std::string_view();
    if (options_.strict) {
        if (refusals_.show()) diag::outsideReceiveRangesRefused(err_, number, text.data(), ranges);
        record(LineResult::refused, number, frequencyColumn_->name, cell, outside);
        return false;
    }
    if (rangeNotes_.show())
        diag::outsideReceiveRanges(err_, lines_->number(), number, text.data(), ranges);
    record(LineResult::warned, number, frequencyColumn_->name, cell, outside);
    ++report_.outOfRange;
    return true;
}

void Importer::endRepeats() const {
    refusals_.end("refused lines");
    rangeNotes_.end("frequencies outside the receive ranges");
    repeatNotes_.end("channels on more than one line");
    cutNotes_.end("texts cut to the radio's length");
}

std::size_t Importer::cellIndexOfColumn(const CsvColumn* column) const {
    std::size_t index = 0;
    while (index < headerSize_ && header_[index] != column) ++index;
    return index;
}

// Erased channels are outcomes too, of no line.
void Importer::eraseMissing() {
    int erased = 0;
    const auto first = static_cast<int32_t>(radio_.firstChannelNumber());
    for (uint32_t ch = 0; ch < radio_.channelCount(); ++ch) {
        if (report_.named[ch] || !used(ch)) continue;
        radio_.parseChannel(ch, "");
        report_.changed[ch] = true;
        report_.add({0, static_cast<int32_t>(ch) + first, LineResult::changed});
        ++erased;
    }
    if (erased > 0) diag::channelsErased(err_, erased);
}

int Importer::kept() {
    int count = 0;
    for (uint32_t ch = 0; ch < radio_.channelCount(); ++ch) {
        if (!report_.named[ch] && used(ch)) ++count;
    }
    return count;
}

}  // namespace

bool readCsvHeader(CsvLines& lines, std::string& line, std::ostream& err) {
    if (!lines.next(line)) {
        if (lines.fault() != CsvLines::Fault::none) {
            lines.reportFault(err);
        } else {
            diag::missingCsv(err);
        }
        return false;
    }
    if (const char* kind = notCsvKind(lines.raw())) {
        diag::notCsv(err, kind);
        return false;
    }
    if (const std::size_t at = lines.controlAt(); at != std::string::npos) {
        diag::controlCharacter(err, 1, lines.raw().substr(at, 1));
        return false;
    }
    return true;
}

// A value without a name is said for the first channel of its column, then
// counted: an image that holds one in every channel is not buried in lines.
namespace {

// Puts the export's line of the used channel `ch` (without its line end)
// into `row`; `unnamed(column, text)` is told each value without a name.
template <class Unnamed>
void writeRow(const Radio& radio, std::span<const CsvColumn> table, uint32_t ch, std::string& row,
              Unnamed unnamed) {
    std::array<char, kFieldBuffer> text;  // each column writes it from its first byte
    std::array<char, 16> digits{};
    const uint32_t number = ch + radio.firstChannelNumber();
    row.assign(digits.data(), std::to_chars(digits.begin(), digits.end(), number).ptr);
    for (const CsvColumn& column : table.subspan(1)) {
        text[0] = '\0';
        if (!column.format(radio, ch, text)) unnamed(column, text.data());
        row += ',';
        row += text.data();
    }
}

}  // namespace

bool exportRow(const Radio& radio, uint32_t ch, std::string& row) {
    const std::span<const CsvColumn> table = radio.columnTable();
    if (ch >= radio.channelCount() || !table[0].format(radio, ch, {})) return false;
    writeRow(radio, table, ch, row, [](const CsvColumn&, const char*) {});
    return true;
}

void exportCsv(const Radio& radio, std::ostream& out, std::ostream& err) {
    const std::span<const CsvColumn> table = radio.columnTable();
    std::vector<diag::Repeats> unnamed;
    std::string row;
    for (const CsvColumn& column : table) {
        if (&column != table.data()) row += ',';
        row += column.name;
        unnamed.emplace_back(err, 1);
    }
    row += '\n';
    out << row;

    for (uint32_t ch = 0; ch < radio.channelCount(); ++ch) {
        if (!table[0].format(radio, ch, {})) continue;
        const auto number = static_cast<int32_t>(ch + radio.firstChannelNumber());
        writeRow(radio, table, ch, row, [&](const CsvColumn& column, const char* text) {
            if (unnamed[static_cast<std::size_t>(&column - table.data())].show())
                diag::unknownFieldValue(err, number, column.name, text);
        });
        row += '\n';
        out << row;
    }
    out.flush();
    std::vector<diag::ColumnCount> counts;
    for (std::size_t i = 0; i < unnamed.size(); ++i) {
        if (unnamed[i].count() > 0) counts.push_back({table[i].name, unnamed[i].count()});
    }
    diag::unnamedValues(err, counts);
}

bool importCsv(Radio& radio, std::istream& in, std::ostream& err) {
    ImportReport report;
    return importCsv(radio, in, err, {}, report);
}

bool importCsv(Radio& radio, std::istream& in, std::ostream& err, const ImportOptions& options,
               ImportReport& report) {
    CsvLines lines(in);
    std::string line;
    if (!readCsvHeader(lines, line, err)) return false;
    return importChannelCsv(radio, line, lines, err, options, report);
}

bool importChannelCsv(Radio& radio, std::string& line, CsvLines& lines, std::ostream& err,
                      const ImportOptions& options, ImportReport& report) {
    Importer importer(radio, err, options, report);
    // Channel lists shared between programs use the generic layout.
    if (isGenericHeader(line)) {
        if (!importGenericCsv(radio, line, lines, err, options, report)) return false;
    } else {
        if (!importer.readHeader(line)) return false;
        lines.allowTabs(importer.separator() == '\t');
        while (lines.next(line)) importer.applyLine(line, lines);
        importer.endRepeats();
        importer.settle();
        if (lines.fault() != CsvLines::Fault::none) {
            lines.reportFault(err);
            return false;
        }
        diag::linesLoaded(err, report.loaded);
        diag::textsCut(err, report);
        if (report.blankRows > 0)
            diag::blankRowsKept(err, report.blankRows, importer.frequencyName());
        if (importer.repeated() > 0) diag::channelsOnMoreLines(err, importer.repeated());
        if (report.outOfRange > 0) diag::channelsOutsideRanges(err, report.outOfRange);
    }
    if (options.eraseMissing) importer.eraseMissing();
    if (const int kept = importer.kept(); kept > 0) diag::channelsKept(err, kept);
    return true;
}

}  // namespace chanmill
