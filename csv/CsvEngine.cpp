// The CSV engine, written once for all models: it knows no field itself and
// reaches every field through the model's column table.

#include <array>
#include <charconv>
#include <istream>
#include <ostream>
#include <string>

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

bool onlySeparators(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ',' && *text != '\r' && *text != '\n') return false;
    }
    return true;
}

class Importer {
  public:
    Importer(Radio& radio, std::ostream& err)
        : radio_(radio), err_(err), table_(radio.columnTable()), tableSize_(columnCount(table_)) {}

    bool readHeader(std::string& line);
    void applyLine(std::string& line);
    int loaded() const { return loaded_; }

  private:
    bool applyFields(uint32_t ch, int32_t number, char* cursor);

    Radio& radio_;
    std::ostream& err_;
    const CsvColumn* table_;
    std::size_t tableSize_;
    std::array<const CsvColumn*, kMaxHeaderFields> header_{};
    std::size_t headerSize_ = 0;
    int loaded_ = 0;
};

bool Importer::readHeader(std::string& line) {
    char* cursor = line.data();
    while (*cursor != '\0' && headerSize_ < tableSize_ && headerSize_ < kMaxHeaderFields) {
        const char* field = nextCsvField(cursor);
        std::size_t column = 0;
        while (column < tableSize_ && compareIgnoringCase(field, table_[column].name) != 0)
            ++column;
        if (column == tableSize_) {
            diag::unknownHeader(err_, field);
            return false;
        }
        header_[headerSize_++] = &table_[column];
    }
    if (headerSize_ == 0) {
        diag::unknownHeader(err_, "");
        return false;
    }
    if (header_[0] != &table_[0]) {
        diag::firstHeaderNotChannel(err_, header_[0]->name);
        return false;
    }
    return true;
}

void Importer::applyLine(std::string& line) {
    char* cursor = line.data();
    const char* first = nextCsvField(cursor);
    const char* end = first;
    const uint32_t number = readUnsigned(first, &end);
    const bool valid = end != first && *end == '\0';
    const uint32_t ch = number - radio_.firstChannelNumber();
    const auto shown = static_cast<int32_t>(number);  // 0 when the field held no digit

    // A line of nothing but separators is how cloning software writes an
    // unused channel: it erases the channel like a line with the number alone.
    const bool erase = onlySeparators(cursor);
    radio_.openJournal();
    if (!valid || !radio_.parseChannel(ch, erase ? "" : cursor)) {
        radio_.closeJournal();
        diag::invalidChannel(err_, shown);
        return;
    }
    if (erase) {
        radio_.closeJournal();
        return;
    }
    if (applyFields(ch, shown, cursor)) ++loaded_;
}

// Applies the line's fields; a field that cannot be applied undoes the whole
// line, so the channel keeps what it held before.
bool Importer::applyFields(uint32_t ch, int32_t number, char* cursor) {
    // parseChannel has already marked the channel used; the rollback undoes that too.
    for (std::size_t i = 1; i < headerSize_; ++i) {
        const char* field = nextCsvField(cursor);
        if (!(radio_.*(header_[i]->parse))(ch, field)) {
            diag::invalidField(err_, number, header_[i]->name, field);
            radio_.rollbackJournal();
            return false;
        }
    }
    radio_.closeJournal();
    return true;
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
    std::string line;
    if (!readLine(in, line)) {
        diag::missingCsv(err);
        return false;
    }
    // Spreadsheets often save CSV with a UTF-8 byte-order mark.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    // Channel lists shared between programs use the generic layout.
    if (isGenericHeader(line)) return importGenericCsv(*this, line, in, err);
    Importer importer(*this, err);
    if (!importer.readHeader(line)) return false;
    while (readLine(in, line)) importer.applyLine(line);
    diag::linesLoaded(err, importer.loaded());
    return true;
}

}  // namespace chanmill
