#include "csv/GenericCsv.h"

#include <array>
#include <cmath>
#include <istream>
#include <ostream>
#include <vector>

#include "csv/CsvLines.h"
#include "csv/CsvText.h"
#include "csv/GenericMap.h"
#include "radio/Diagnostics.h"
#include "radio/Radio.h"

namespace chanmill {

namespace {

using generic::Channel;
using generic::Problem;

// The columns in the order the layout writes them.
enum Column {
    kLocation,
    kName,
    kFrequency,
    kDuplex,
    kOffset,
    kTone,
    kRTone,
    kCTone,
    kDtcsCode,
    kDtcsPolarity,
    kRxDtcsCode,
    kCrossMode,
    kMode,
    kTStep,
    kSkip,
    kPower,
    kComment,
    kUrCall,
    kRpt1Call,
    kRpt2Call,
    kDvCode,
    kColumns
};
const char* const kColumnNames[kColumns] = {
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE"};
constexpr int kNotRead = -1;

constexpr uint32_t kMaxMegahertz = 4294;  // 32 bits of hertz
constexpr int kMegahertzDecimals = 6;
// A quoted field with line ends spans at most this many more lines (a name
// is at most 16 characters), so a stray quote cannot swallow the file.
constexpr int kMaxContinuedLines = 16;

void stripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
}

// Splits a line of the layout's dialect: a field is quoted only when it holds
// a comma or a quote, and a quote inside quotes is doubled.
// `open` tells whether the line ends inside a quoted field.
std::vector<std::string> splitFields(const std::string& line, bool* open = nullptr) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (open != nullptr) *open = quoted;
    return fields;
}

std::string quoted(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Megahertz with at most six decimals ("146.52", ".6"), to hertz exactly.
bool readMegahertz(const std::string& text, uint32_t& hertz) {
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || (!whole.empty() && !allDigits(whole)) ||
        (!fraction.empty() && !allDigits(fraction)) || fraction.size() > kMegahertzDecimals ||
        whole.size() > 4)
        return false;
    const uint64_t megahertz = whole.empty() ? 0 : std::stoul(whole);
    if (megahertz > kMaxMegahertz) return false;
    uint64_t micro = fraction.empty() ? 0 : std::stoul(fraction);
    for (std::size_t i = fraction.size(); i < kMegahertzDecimals; ++i) micro *= 10;
    const uint64_t value = megahertz * 1000000 + micro;
    if (value > UINT32_MAX) return false;
    hertz = static_cast<uint32_t>(value);
    return true;
}

bool readTenths(const std::string& text, uint32_t& value) {
    const char* end = nullptr;
    const double hertz = readDouble(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(hertz > 0 && hertz < 10000)) return false;
    const double scaled = hertz * 10.0;
    if (std::fabs(scaled - std::round(scaled)) > 1e-6) return false;
    value = static_cast<uint32_t>(std::lround(scaled));
    return true;
}

bool readCode(const std::string& text, uint32_t& code) {
    if (!allDigits(text) || text.size() > 3) return false;
    code = static_cast<uint32_t>(std::stoul(text));
    return true;
}

template <std::size_t N>
int lookup(const std::string& text, const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (compareIgnoringCase(text.c_str(), names[i]) == 0) return static_cast<int>(i);
    }
    return -1;
}

class RowReader {
  public:
    RowReader(const std::array<int, kColumns>& where, const std::vector<std::string>& fields)
        : where_(where), fields_(fields) {}

    bool read(Channel& c, Problem& p) const;
    // A missing trailing field reads as empty, so does a column the header lacks.
    const std::string& field(Column column) const {
        static const std::string kEmpty;
        const int at = where_[column];
        return at == kNotRead || static_cast<std::size_t>(at) >= fields_.size()
                   ? kEmpty
                   : fields_[static_cast<std::size_t>(at)];
    }
    bool has(Column column) const { return where_[column] != kNotRead; }

  private:
    bool fail(Problem& p, Column column, const char* reason) const {
        p = {kColumnNames[column], field(column), reason};
        return false;
    }
    bool readDuplex(Channel& c, Problem& p) const;
    bool readTones(Channel& c, Problem& p) const;
    bool readRest(Channel& c, Problem& p) const;
    bool readDstar(Channel& c, Problem& p) const;

    const std::array<int, kColumns>& where_;
    const std::vector<std::string>& fields_;
};

bool RowReader::read(Channel& c, Problem& p) const {
    c.keepName = !has(kName);
    c.keepDuplex = !has(kDuplex);
    c.keepTone = !has(kTone);
    c.keepMode = !has(kMode);
    c.keepSkip = !has(kSkip);
    c.name = field(kName);
    while (!c.name.empty() && c.name.back() == ' ') c.name.pop_back();
    if (!readMegahertz(field(kFrequency), c.rx))
        return fail(p, kFrequency, "not a frequency in MHz with at most six decimals");
    return readDuplex(c, p) && readTones(c, p) && readRest(c, p) && readDstar(c, p);
}

bool RowReader::readDuplex(Channel& c, Problem& p) const {
    const int duplex = lookup(field(kDuplex), generic::kDuplexNames);
    if (duplex < 0) return fail(p, kDuplex, "not a duplex ('', '+', '-', 'split' or 'off')");
    c.duplex = static_cast<generic::Duplex>(duplex);
    // A simplex or receive-only row carries a placeholder offset.
    if (c.duplex == generic::Duplex::simplex || c.duplex == generic::Duplex::off) return true;
    if (!readMegahertz(field(kOffset), c.offset))
        return fail(p, kOffset, "not an offset in MHz with at most six decimals");
    return true;
}

bool RowReader::readTones(Channel& c, Problem& p) const {
    const int tone = lookup(field(kTone), generic::kToneNames);
    if (tone < 0) return fail(p, kTone, "not a tone mode");
    c.tone = static_cast<generic::Tone>(tone);
    if (c.tone == generic::Tone::cross) {
        const int cross = lookup(field(kCrossMode), generic::kCrossNames);
        if (cross < 0) return fail(p, kCrossMode, "not a cross mode");
        c.cross = static_cast<generic::Cross>(cross);
        if (c.cross == generic::Cross::toneOpen) c.tone = generic::Tone::tone;
    }
    // Only the active tone columns are read; the others hold placeholders.
    const generic::ActiveTones active = generic::activeTones(c.tone, c.cross);
    if (active.rTone && !readTenths(field(kRTone), c.rTone))
        return fail(p, kRTone, "not a tone in Hz");
    if (active.cTone && !readTenths(field(kCTone), c.cTone))
        return fail(p, kCTone, "not a tone in Hz");
    if (active.dtcs && !readCode(field(kDtcsCode), c.dtcs))
        return fail(p, kDtcsCode, "not a DTCS code");
    if (active.rxDtcs && !readCode(field(kRxDtcsCode), c.rxDtcs))
        return fail(p, kRxDtcsCode, "not a DTCS code");
    if (!active.txPolarity && !active.rxPolarity) return true;
    const std::string& polarity = field(kDtcsPolarity);
    if (polarity.size() != 2 || (polarity[0] != 'N' && polarity[0] != 'R') ||
        (polarity[1] != 'N' && polarity[1] != 'R'))
        return fail(p, kDtcsPolarity, "not a polarity (NN, NR, RN or RR)");
    c.txPolarity = polarity[0];
    c.rxPolarity = polarity[1];
    return true;
}

bool RowReader::readRest(Channel& c, Problem& p) const {
    c.mode = field(kMode);
    const std::string& step = field(kTStep);
    if (!step.empty()) {
        const char* end = nullptr;
        const double kilohertz = readDouble(step.c_str(), &end);
        if (*end != '\0' || !(kilohertz > 0 && kilohertz < 10000))
            return fail(p, kTStep, "not a tuning step in kHz");
        c.step = static_cast<uint32_t>(std::lround(kilohertz * 100));
    }
    const std::string& skip = field(kSkip);
    if (!skip.empty() && compareIgnoringCase(skip.c_str(), "S") != 0 &&
        compareIgnoringCase(skip.c_str(), "P") != 0)
        return fail(p, kSkip, "not a skip ('', 'S' or 'P')");
    c.skip = skip.empty() ? ' ' : static_cast<char>(skip[0] & ~0x20);
    c.power = field(kPower);
    c.comment = field(kComment);
    return true;
}

// D-STAR columns count on DV rows only: lists put other things there.
bool RowReader::readDstar(Channel& c, Problem& p) const {
    if (compareIgnoringCase(c.mode.c_str(), "DV") != 0) return true;
    c.calls = {field(kUrCall), field(kRpt1Call), field(kRpt2Call)};
    for (std::string& call : c.calls) {
        while (!call.empty() && call.back() == ' ') call.pop_back();
    }
    const std::string& code = field(kDvCode);
    if (code.empty()) return true;
    uint32_t number = 0;
    if (!readCode(code, number) || number > 99) return fail(p, kDvCode, "not a code 0 to 99");
    c.dvCode = static_cast<int>(number);
    return true;
}

// A quoted field may hold a line end: the row goes on on the next line. (A
// quote inside an unquoted field is an ordinary character.)
bool insideQuotes(const std::string& text) {
    bool open = false;
    splitFields(text, &open);
    return open;
}

bool onlySeparators(const std::string& line) {
    return line.find_first_not_of(", \t") == std::string::npos;
}

class GenericImporter {
  public:
    GenericImporter(Radio& radio, std::ostream& err, const ImportOptions& options,
                    ImportReport& report)
        : radio_(radio), err_(err), options_(options), report_(report) {
        where_.fill(kNotRead);
        report_.named.assign(radio.channelCount(), false);
    }
    bool readHeader(const std::string& line);
    void applyLine(int number, const std::string& line);
    void summarise() const;

  private:
    void refuse(int number, const std::string& location, const Problem& p) {
        diag::genericRowRefused(err_, number, location, p.column, p.value, p.reason);
        ++report_.refused;
    }

    bool receivable(int number, uint32_t ch, uint32_t shown);

    Radio& radio_;
    std::ostream& err_;
    const ImportOptions& options_;
    ImportReport& report_;
    std::array<int, kColumns> where_{};
    generic::Tally<generic::Change> changes_;
};

bool GenericImporter::readHeader(const std::string& line) {
    const std::vector<std::string> names = splitFields(line);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int column = lookup(names[i], kColumnNames);
        if (column >= 0 && where_[static_cast<std::size_t>(column)] == kNotRead) {
            where_[static_cast<std::size_t>(column)] = static_cast<int>(i);
        } else {
            diag::genericUnknownColumn(err_, names[i]);
        }
    }
    for (Column required : {kLocation, kFrequency}) {
        if (where_[required] == kNotRead) {
            diag::genericMissingColumn(err_, kColumnNames[required]);
            return false;
        }
    }
    return true;
}

void GenericImporter::applyLine(int number, const std::string& line) {
    const std::vector<std::string> fields = splitFields(line);
    const RowReader row(where_, fields);
    const std::string& location = row.field(kLocation);
    Channel channel;
    Problem problem;
    if (!allDigits(location) || location.size() > 9) {
        refuse(number, location, {"Location", location, "not a channel number"});
        return;
    }
    const auto shown = static_cast<uint32_t>(std::stoul(location));
    const uint32_t ch = shown - radio_.firstChannelNumber();
    if (shown < radio_.firstChannelNumber() || ch >= radio_.channelCount()) {
        refuse(number, location, {"Location", location, "outside the radio's channels"});
        return;
    }
    report_.named[ch] = true;
    if (!row.read(channel, problem)) {
        refuse(number, location, problem);
        return;
    }
    generic::Tally<generic::Change> changes;
    radio_.openJournal();
    if (!generic::storeChannel(radio_, ch, channel, problem, changes)) {
        radio_.rollbackJournal();
        refuse(number, location, problem);
        return;
    }
    if (!receivable(number, ch, shown)) {
        radio_.rollbackJournal();
        ++report_.refused;
        return;
    }
    radio_.closeJournal();
    changes_.merge(changes);
    ++report_.loaded;
}

// The radio CSV's rule: a frequency outside the receive ranges is stored and
// reported, or with --strict refuses the row.
bool GenericImporter::receivable(int number, uint32_t ch, uint32_t shown) {
    const uint32_t hertz = radio_.getFrequency(ch);
    if (radio_.receives(ch, hertz)) return true;
    const std::string ranges = frequencyRangesText(radio_.receiveRanges(ch));
    const std::string megahertz = generic::hertzText(hertz);
    if (options_.strict) {
        diag::outsideReceiveRangesRefused(err_, static_cast<int32_t>(shown), megahertz, ranges);
        return false;
    }
    diag::outsideReceiveRanges(err_, static_cast<uint32_t>(number), static_cast<int32_t>(shown),
                               megahertz, ranges);
    ++report_.outOfRange;
    return true;
}

void GenericImporter::summarise() const {
    for (std::size_t i = 0; i < changes_.counts.size(); ++i) {
        if (changes_.counts[i] != 0)
            diag::genericSummary(err_, generic::kChangeTexts[i], changes_.counts[i]);
    }
    diag::genericRowsLoaded(err_, report_.loaded, report_.refused);
    if (report_.outOfRange > 0) diag::channelsOutsideRanges(err_, report_.outOfRange);
}

std::string centiText(uint32_t hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
    return text;
}

std::string genericRow(uint32_t number, const Channel& c) {
    const bool dv = c.mode == "DV";
    std::string row = std::to_string(number);
    const std::string cells[] = {
        quoted(c.name),
        generic::hertzText(c.rx),
        generic::kDuplexNames[static_cast<int>(c.duplex)],
        generic::hertzText(c.offset),
        generic::kToneNames[static_cast<int>(c.tone)],
        generic::toneText(c.rTone),
        generic::toneText(c.cTone),
        generic::codeText(c.dtcs),
        std::string{c.txPolarity, c.rxPolarity},
        generic::codeText(c.rxDtcs),
        generic::kCrossNames[static_cast<int>(
            c.tone == generic::Tone::cross ? c.cross : generic::Cross::toneTone)],
        c.mode,
        centiText(c.step),
        c.skip == ' ' ? "" : std::string(1, c.skip),
        c.power,
        quoted(c.comment),
        dv ? quoted(c.calls[0]) : "",
        dv ? quoted(c.calls[1]) : "",
        dv ? quoted(c.calls[2]) : "",
        dv && c.dvCode >= 0 ? std::to_string(c.dvCode) : "",
    };
    for (const std::string& cell : cells) row += "," + cell;
    return row + "\r\n";
}

}  // namespace

bool isGenericHeader(const std::string& line) {
    const std::vector<std::string> names = splitFields(line.substr(0, line.find_first_of("\r\n")));
    return compareIgnoringCase(names[0].c_str(), kColumnNames[kLocation]) == 0;
}

bool importGenericCsv(Radio& radio, const std::string& line, CsvLines& lines, std::ostream& err,
                      const ImportOptions& options, ImportReport& report) {
    if (!generic::isGenericCapable(radio)) {
        diag::genericModelUnknown(err);
        return false;
    }
    GenericImporter importer(radio, err, options, report);
    std::string text = line;
    stripLineEnd(text);
    if (!importer.readHeader(text)) return false;
    while (lines.next(text)) {
        const auto first = static_cast<int>(lines.number());
        stripLineEnd(text);
        for (std::string more; insideQuotes(text) &&
                               static_cast<int>(lines.number()) - first < kMaxContinuedLines &&
                               lines.next(more);) {
            stripLineEnd(more);
            text += "\n" + more;
        }
        if (text.starts_with("#") || onlySeparators(text)) continue;
        importer.applyLine(first, text);
    }
    if (lines.fault() == CsvLines::Fault::lineTooLong) {
        diag::csvLineTooLong(err, lines.number() + 1);
        return false;
    }
    importer.summarise();
    return true;
}

void exportGenericCsv(Radio& radio, std::ostream& out, std::ostream& err) {
    std::string header;
    for (const char* name : kColumnNames) {
        if (!header.empty()) header += ',';
        header += name;
    }
    out << header << "\r\n";
    if (!generic::isGenericCapable(radio)) {
        diag::genericModelUnknown(err);
        return;
    }
    generic::Tally<generic::Loss> losses;
    for (uint32_t ch = 0; ch < radio.channelCount(); ++ch) {
        if (!radio.isChannelUsed(ch)) continue;
        const uint32_t number = ch + radio.firstChannelNumber();
        Channel channel;
        Problem problem;
        generic::Tally<generic::Loss> own;
        if (!generic::readChannel(radio, ch, channel, problem, &own)) {
            diag::genericNotExported(err, number, problem.column, problem.value, problem.reason);
            continue;
        }
        losses.merge(own);
        out << genericRow(number, channel);
    }
    out.flush();
    for (std::size_t i = 0; i < losses.counts.size(); ++i) {
        if (losses.counts[i] != 0)
            diag::genericSummary(err, generic::kLossTexts[i], losses.counts[i]);
    }
}

}  // namespace chanmill
