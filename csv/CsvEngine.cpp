// The CSV engine, written once for all models: it knows no field itself and
// reaches every field through the model's column table.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "csv/CsvColumn.h"
#include "csv/CsvText.h"
#include "csv/GenericCsv.h"
#include "radio/Diagnostics.h"
#include "radio/Radio.h"

namespace chanmill {

namespace {

constexpr std::size_t kFieldBuffer = 1024;
constexpr std::size_t kMaxHeaderFields = 256;

std::size_t columnCount(const CsvColumn* table) {
    std::size_t count = 0;
    while (table[count].name != nullptr) ++count;
    return count;
}

// Reads one line as a zero-terminated text ending in its line feed (when it
// had one); a carriage return before the line feed belongs to the line end.
bool readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    const bool terminated = !in.eof();
    if (terminated) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.push_back('\n');
    }
    return true;
}

// The lines after the header, read from the stream a block at a time and
// handed out exactly as readLine hands them out.
class LineSource {
  public:
    explicit LineSource(std::istream& in) : in_(in), block_(kBlockSize) {}
    bool next(std::string& line);

  private:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    std::istream& in_;
    std::vector<char> block_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

bool LineSource::next(std::string& line) {
    line.clear();
    for (;;) {
        const char* start = block_.data() + begin_;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        if (feed != nullptr) {
            line.append(start, feed);
            begin_ = static_cast<std::size_t>(feed + 1 - block_.data());
            if (!line.empty() && line.back() == '\r') line.pop_back();
            line.push_back('\n');
            return true;
        }
        line.append(start, end_ - begin_);
        in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
        begin_ = 0;
        end_ = static_cast<std::size_t>(in_.gcount());
        if (end_ == 0) return !line.empty();
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The field without the blanks around it, in place.
inline CsvField trimmed(CsvField field) {
    if (field.length == 0 || (!isBlank(field.text[0]) && !isBlank(field.text[field.length - 1])))
        return field;
    char* begin = field.text;
    char* end = begin + field.length;
    while (isBlank(*begin)) ++begin;
    while (end > begin && isBlank(end[-1])) --end;
    *end = '\0';
    return {begin, static_cast<std::size_t>(end - begin)};
}

bool onlySeparators(const char* text, char separator) {
    for (; *text != '\0'; ++text) {
        if (*text != separator && *text != '\r' && *text != '\n' && !isBlank(*text)) return false;
    }
    return true;
}

// The header decides the separator: spreadsheets in many locales write ";"
// (with a decimal comma), some a tab.
char separatorOf(const std::string& header) {
    if (header.find(',') != std::string::npos) return ',';
    if (header.find(';') != std::string::npos) return ';';
    if (header.find('\t') != std::string::npos) return '\t';
    return ',';
}

class Importer {
  public:
    Importer(Radio& radio, std::ostream& err, ImportReport& report)
        : radio_(radio),
          err_(err),
          report_(report),
          table_(radio.columnTable()),
          tableSize_(columnCount(table_)) {
        report_.named.assign(radio.channelCount(), false);
        repeated_.assign(radio.channelCount(), false);
    }

    bool readHeader(std::string& line);
    void applyLine(std::string& line);
    void eraseMissing();
    int kept();

  private:
    bool applyFields(uint32_t ch, int32_t number, char* cursor);
    CsvField cellOf(CsvField field, const CsvColumn& column);
    void formatCurrent(uint32_t ch, const CsvColumn& column);
    bool readsBackCurrent(const CsvColumn& column, CsvField cell);
    // In use as the export sees it: the channel column's format says so.
    bool used(uint32_t ch) { return (radio_.*(table_[0].format))(ch, {}); }
    void listColumns();

    Radio& radio_;
    std::ostream& err_;
    ImportReport& report_;
    std::vector<bool> repeated_;
    const CsvColumn* table_;
    std::size_t tableSize_;
    char separator_ = ',';
    std::array<const CsvColumn*, kMaxHeaderFields> header_{};
    std::size_t headerSize_ = 0;
    std::array<char, kFieldBuffer> current_{};
};

bool Importer::readHeader(std::string& line) {
    separator_ = separatorOf(line);
    char* cursor = line.data();
    while (*cursor != '\0' && headerSize_ < tableSize_ && headerSize_ < kMaxHeaderFields) {
        const char* field = trimmed(splitCsvField(cursor, separator_)).text;
        std::size_t column = 0;
        while (column < tableSize_ && compareIgnoringCase(field, table_[column].name) != 0)
            ++column;
        if (column == tableSize_) {
            diag::unknownHeader(err_, field);
            listColumns();
            return false;
        }
        header_[headerSize_++] = &table_[column];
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

void Importer::applyLine(std::string& line) {
    char* cursor = line.data();
    if (onlySeparators(cursor, separator_)) return;  // a blank line of a spreadsheet
    const char* first = trimmed(splitCsvField(cursor, separator_)).text;
    const char* end = first;
    const uint32_t number = readUnsigned(first, &end);
    const bool valid = end != first && *end == '\0';
    const uint32_t ch = number - radio_.firstChannelNumber();
    const auto shown = static_cast<int32_t>(number);  // 0 when the field held no digit

    if (!valid || ch >= radio_.channelCount()) {
        diag::invalidChannel(err_, shown);
        ++report_.refused;
        return;
    }
    if (report_.named[ch] && !repeated_[ch]) {
        diag::namedAgain(err_, shown);  // once a channel is enough
        repeated_[ch] = true;
    }
    report_.named[ch] = true;
    // A line of nothing but separators is how cloning software writes an
    // unused channel: it erases the channel like a line with the number alone.
    // A channel that is unused already keeps its bytes.
    if (onlySeparators(cursor, separator_)) {
        if (used(ch)) radio_.parseChannel(ch, "");
        return;
    }
    radio_.openJournal();
    // Only a channel that is not in use starts from the model's defaults; a
    // used one keeps every field that the line does not change.
    if (!used(ch)) radio_.parseChannel(ch, cursor);
    if (applyFields(ch, shown, cursor)) {
        ++report_.loaded;
    } else {
        ++report_.refused;
    }
}

// The cell as the column reads it: blanks around a number or a name from a
// list are the spreadsheet's, and so is a decimal comma under ";".
CsvField Importer::cellOf(CsvField field, const CsvColumn& column) {
    if (column.empty == EmptyCell::text) return field;
    const CsvField cell = trimmed(field);
    if (separator_ == ';') std::replace(cell.text, cell.text + cell.length, ',', '.');
    return cell;
}

// The channel's current text in the column, as the export writes it.
void Importer::formatCurrent(uint32_t ch, const CsvColumn& column) {
    current_[0] = '\0';
    (radio_.*(column.format))(ch, current_);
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

// Applies the line's fields; a field that cannot be applied undoes the whole
// line, so the channel keeps what it held before.
bool Importer::applyFields(uint32_t ch, int32_t number, char* cursor) {
    for (std::size_t i = 1; i < headerSize_; ++i) {
        const CsvColumn& column = *header_[i];
        formatCurrent(ch, column);
        bool same = false;
        const CsvField field = splitCsvField(cursor, separator_, current_.data(), same);
        if (same) continue;
        const CsvField cell = cellOf(field, column);
        if (cell.length == 0 && column.empty == EmptyCell::notGiven) continue;
        if (readsBackCurrent(column, cell)) continue;
        if (!(radio_.*(column.parse))(ch, cell.text)) {
            diag::invalidField(err_, number, column.name, cell.text);
            radio_.rollbackJournal();
            return false;
        }
    }
    if (const auto held = radio_.heldElsewhere(ch)) {
        diag::heldElsewhere(err_, number, held->what,
                            static_cast<int32_t>(held->holder + radio_.firstChannelNumber()));
        radio_.rollbackJournal();
        return false;
    }
    radio_.closeJournal();
    return true;
}

void Importer::eraseMissing() {
    int erased = 0;
    for (uint32_t ch = 0; ch < radio_.channelCount(); ++ch) {
        if (report_.named[ch] || !used(ch)) continue;
        radio_.parseChannel(ch, "");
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

void Radio::exportCsv(std::ostream& out, std::ostream& err) {
    const CsvColumn* table = columnTable();
    std::string row;
    for (const CsvColumn* column = table; column->name != nullptr; ++column) {
        if (column != table) row += ',';
        row += column->name;
    }
    row += '\n';
    out << row;

    std::array<char, kFieldBuffer> text{};
    for (uint32_t ch = 0; ch < channelCount(); ++ch) {
        if (!(this->*(table[0].format))(ch, {})) continue;
        const uint32_t number = ch + firstChannelNumber();
        std::array<char, 16> digits{};
        row.assign(digits.data(), std::to_chars(digits.begin(), digits.end(), number).ptr);
        for (const CsvColumn* column = table + 1; column->name != nullptr; ++column) {
            text[0] = '\0';
            const bool known = (this->*(column->format))(ch, text);
            if (!known)
                diag::unknownFieldValue(err, static_cast<int32_t>(number), column->name,
                                        text.data());
            row += ',';
            row += text.data();
        }
        row += '\n';
        out << row;
    }
    out.flush();
}

bool Radio::importCsv(std::istream& in, std::ostream& err) {
    ImportReport report;
    return importCsv(in, err, {}, report);
}

bool Radio::importCsv(std::istream& in, std::ostream& err, const ImportOptions& options,
                      ImportReport& report) {
    std::string line;
    if (!readLine(in, line)) {
        diag::missingCsv(err);
        return false;
    }
    // Spreadsheets often save CSV with a UTF-8 byte-order mark.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    Importer importer(*this, err, report);
    // Channel lists shared between programs use the generic layout.
    if (isGenericHeader(line)) {
        if (!importGenericCsv(*this, line, in, err, report)) return false;
    } else {
        if (!importer.readHeader(line)) return false;
        LineSource lines(in);
        while (lines.next(line)) importer.applyLine(line);
        diag::linesLoaded(err, report.loaded);
    }
    if (options.eraseMissing) importer.eraseMissing();
    if (const int kept = importer.kept(); kept > 0) diag::channelsKept(err, kept);
    return true;
}

}  // namespace chanmill
