/*
 * Turns lines of the generic channel layout into cells, cells into a Channel, and a Channel back
 * into a line. A header line goes through splitFields and columnNamed to give the column places; a
 * RowReader then takes those places with the cells of a row and fills the Channel in stages. The
 * stages stop at the first bad cell and leave its column, text and reason in the Problem. Their
 * order matters, because the D-STAR stage looks at the mode that an earlier stage stored.
 * headerLine and rowOf go the other way, and both depend on the column order of kColumnNames.
 */
#include "csv/GenericRow.h"

#include <cmath>
#include <cstdio>

#include "radio/ValueTexts.h"
#include "text/CsvText.h"

namespace chanmill::generic {

// The position of a name is its Column value: fail and the column lookup index this table
// directly, and headerLine writes it from front to back. A name moved here must move in the enum
// and in rowOf too.
const char* const kColumnNames[kColumns] = {
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE"};

namespace {

// Gives the index of the first name equal to the text apart from case, or -1. Callers cast that
// index straight to an enum, so each name table must keep the order of its enum.
template <std::size_t N>
int lookup(const std::string& text, const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (compareIgnoringCase(text.c_str(), names[i]) == 0) return static_cast<int>(i);
    }
    return -1;
}

// Reads hertz into whole tenths: "88.5" gives 885, while "88.55" scales to 885.5 and is refused
// rather than rounded. The value is left untouched on failure.
bool readTenths(const std::string& text, uint32_t& value) {
    const char* end = nullptr;
    const double hertz = readDouble(text.c_str(), &end);
    // The range test is written negated so that a NaN, for which both comparisons are false, is
    // refused as well.
    if (text.empty() || *end != '\0' || !(hertz > 0 && hertz < 10000)) return false;
    const double scaled = hertz * 10.0;
    // Scaling a decimal fraction by ten can land slightly beside the whole number, hence a
    // tolerance instead of an exact comparison.
    if (std::fabs(scaled - std::round(scaled)) > 1e-6) return false;
    value = static_cast<uint32_t>(std::lround(scaled));
    return true;
}

// The digits are taken as a decimal number, so "023" gives 23. The limit of three digits also
// keeps std::stoul from throwing on a number too large.
bool readCode(const std::string& text, uint32_t& code) {
    if (!allDigits(text) || text.size() > 3) return false;
    code = static_cast<uint32_t>(std::stoul(text));
    return true;
}

// Text without a separator, quote or line break passes unchanged. Otherwise it is wrapped and its
// inner quotes doubled, so 5" whip becomes "5"" whip", which splitFields turns back into the same
// text.
std::string quoted(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Fixed two decimals: 1250 gives "12.50" and 5 gives "0.05".
std::string centiText(uint32_t hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
    return text;
}

}  // namespace

// The copy is needed because the comparison takes a terminated string, which a string_view does
// not promise. An unknown name gives -1, the same value as kNotRead.
int columnNamed(std::string_view name) {
    const std::string text(name);
    return lookup(text, kColumnNames);
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Starts with one empty field, so an empty line gives one empty cell and a trailing separator
// gives an empty last one. For example a,"b,""c""",d splits into a, then b,"c" and then d.
std::vector<std::string> splitFields(const std::string& line, char separator, bool* open) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                // Steps over the second quote of the pair, which would otherwise close the field.
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && fields.back().empty()) {
            // A quote opens a quoted field only at the field's start; further in, it is ordinary
            // text.
            quoted = true;
        } else if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (open != nullptr) *open = quoted;
    return fields;
}

// Cuts at the same separators as splitFields, so both give the same number of cells in the same
// order. The views point into the caller's line, which must outlive them.
std::vector<std::string_view> rawCells(std::string_view line, char separator) {
    std::vector<std::string_view> cells;
    std::size_t begin = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (quoted) {
            if (line[i] != '"') continue;
            if (i + 1 < line.size() && line[i + 1] == '"') {
                ++i;
            } else {
                quoted = false;
            }
        } else if (line[i] == '"' && i == begin) {
            quoted = true;
        } else if (line[i] == separator) {
            cells.push_back(line.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    cells.push_back(line.substr(begin));
    return cells;
}

// Returns a reference in every case, so the empty text has to be static. The test for kNotRead
// comes before the cast, which would turn -1 into a huge index.
const std::string& RowReader::cell(Column column) const {
    static const std::string kEmpty;
    const int at = places_[column];
    return at == kNotRead || static_cast<std::size_t>(at) >= cells_.size()
               ? kEmpty
               : cells_[static_cast<std::size_t>(at)];
}

bool RowReader::fail(Problem& p, Column column, const char* reason) const {
    p = {kColumnNames[column], cell(column), reason};
    return false;
}

// The layout's own program writes a single tone column for both directions.
Column RowReader::toneColumn(Column column) const {
    // The other column steps in only when the wanted one is absent. If both are absent the column
    // stays as it is, reads as empty, and an active tone is then refused.
    if (column == kCTone && !has(kCTone) && has(kRTone)) return kRTone;
    if (column == kRTone && !has(kRTone) && has(kCTone)) return kCTone;
    return column;
}

// The keep flags record which columns the header lacks, so that storing leaves those settings of
// the channel alone. On failure the Channel may already be partly filled.
bool RowReader::read(Channel& c, Problem& p) const {
    c.keepName = !has(kName);
    c.keepDuplex = !has(kDuplex);
    c.keepTone = !has(kTone);
    c.keepMode = !has(kMode);
    c.keepSkip = !has(kSkip);
    c.name = cell(kName);
    while (!c.name.empty() && c.name.back() == ' ') c.name.pop_back();
    if (!readMegahertz(cell(kFrequency).c_str(), c.rx))
        return fail(p, kFrequency, "not a frequency in MHz");
    return readDuplex(c, p) && readTones(c, p) && readRest(c, p) && readDstar(c, p);
}

bool RowReader::readDuplex(Channel& c, Problem& p) const {
    const int duplex = lookup(cell(kDuplex), kDuplexNames);
    if (duplex < 0) return fail(p, kDuplex, "not a duplex");
    c.duplex = static_cast<Duplex>(duplex);
    // A simplex or receive-only row carries a placeholder offset.
    if (c.duplex == Duplex::simplex || c.duplex == Duplex::off) return true;
    if (!readMegahertz(cell(kOffset).c_str(), c.offset))
        return fail(p, kOffset, "not an offset in MHz");
    return true;
}

bool RowReader::readTones(Channel& c, Problem& p) const {
    const int tone = lookup(cell(kTone), kToneNames);
    if (tone < 0) return fail(p, kTone, "not a tone mode");
    c.tone = static_cast<Tone>(tone);
    if (c.tone == Tone::cross) {
        const int cross = lookup(cell(kCrossMode), kCrossNames);
        if (cross < 0) return fail(p, kCrossMode, "not a cross mode");
        c.cross = static_cast<Cross>(cross);
        // Done before activeTones is asked, so this cross mode is handled from here on as the
        // plain tone mode.
        if (c.cross == Cross::toneOpen) c.tone = Tone::tone;
    }
    // Only the active tone columns are read; the others hold placeholders.
    const ActiveTones active = activeTones(c.tone, c.cross);
    const Column rTone = toneColumn(kRTone), cTone = toneColumn(kCTone);
    if (active.rTone && !readTenths(cell(rTone), c.rTone))
        return fail(p, rTone, "not a tone in Hz");
    if (active.cTone && !readTenths(cell(cTone), c.cTone))
        return fail(p, cTone, "not a tone in Hz");
    if (active.dtcs && !readCode(cell(kDtcsCode), c.dtcs))
        return fail(p, kDtcsCode, "not a DTCS code");
    if (active.rxDtcs && !readCode(cell(kRxDtcsCode), c.rxDtcs))
        return fail(p, kRxDtcsCode, "not a DTCS code");
    if (!active.txPolarity && !active.rxPolarity) return true;
    const std::string& polarity = cell(kDtcsPolarity);
    // The first letter is the transmit polarity and the second the receive polarity; both must be
    // capitals even if only one direction is active.
    if (polarity.size() != 2 || (polarity[0] != 'N' && polarity[0] != 'R') ||
        (polarity[1] != 'N' && polarity[1] != 'R'))
        return fail(p, kDtcsPolarity, "not a polarity");
    c.txPolarity = polarity[0];
    c.rxPolarity = polarity[1];
    return true;
}

bool RowReader::readRest(Channel& c, Problem& p) const {
    c.mode = cell(kMode);
    const std::string& step = cell(kTStep);
    if (!step.empty()) {
        const char* end = nullptr;
        const double kilohertz = readDouble(step.c_str(), &end);
        if (*end != '\0' || !(kilohertz > 0 && kilohertz < 10000))
            return fail(p, kTStep, "not a tuning step in kHz");
        // Steps are kept in hundredths of a kilohertz: "12.5" gives 1250. An empty cell leaves the
        // step as it was.
        c.step = static_cast<uint32_t>(std::lround(kilohertz * 100));
    }
    const std::string& skip = cell(kSkip);
    if (!skip.empty() && compareIgnoringCase(skip.c_str(), "S") != 0 &&
        compareIgnoringCase(skip.c_str(), "P") != 0)
        return fail(p, kSkip, "not a skip setting");
    // Clearing bit 0x20 makes the letter upper-case, 's' (0x73) becoming 'S' (0x53). This works
    // because the check above admits only S and P.
    c.skip = skip.empty() ? ' ' : static_cast<char>(skip[0] & ~0x20);
    c.power = cell(kPower);
    c.comment = cell(kComment);
    return true;
}

// D-STAR columns count on DV rows only: lists put other things there.
bool RowReader::readDstar(Channel& c, Problem& p) const {
    // Needs the mode that readRest has stored, so it must run after it.
    if (compareIgnoringCase(c.mode.c_str(), "DV") != 0) return true;
    c.calls = {cell(kUrCall), cell(kRpt1Call), cell(kRpt2Call)};
    for (std::string& call : c.calls) {
        while (!call.empty() && call.back() == ' ') call.pop_back();
    }
    const std::string& code = cell(kDvCode);
    if (code.empty()) return true;
    uint32_t number = 0;
    // readCode admits up to 999, so the upper limit has to be tested here.
    if (!readCode(code, number) || number > 99) return fail(p, kDvCode, "not a code 0 to 99");
    c.dvCode = static_cast<int>(number);
    return true;
}

std::string headerLine() {
    std::string header;
    for (const char* name : kColumnNames) {
        if (!header.empty()) header += ',';
        header += name;
    }
    return header + "\r\n";
}

// The row number fills the Location column and the cells below fill the other twenty. The D-STAR
// cells stay empty unless the mode is exactly "DV".
std::string rowOf(uint32_t number, const Channel& c) {
    const bool dv = c.mode == "DV";
    std::string row = std::to_string(number);
    // These must stand in the order of kColumnNames after Location. The cross mode falls back to
    // toneTone when the tone mode is not cross, so the column always holds a valid name.
    const std::string cells[] = {
        quoted(c.name),
        hertzText(c.rx),
        kDuplexNames[static_cast<int>(c.duplex)],
        hertzText(c.offset),
        kToneNames[static_cast<int>(c.tone)],
        toneText(c.rTone),
        toneText(c.cTone),
        codeText(c.dtcs),
        std::string{c.txPolarity, c.rxPolarity},
        codeText(c.rxDtcs),
        kCrossNames[static_cast<int>(c.tone == Tone::cross ? c.cross : Cross::toneTone)],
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

}  // namespace chanmill::generic
