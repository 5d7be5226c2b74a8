/*
 * Describes the columns of the repeater-list CSV in one table, kColumns: for each column its
 * header name, the models that have it, how its cell is written from a row, how it is read into a
 * Repeater, and the rule that tells a user what it takes. A formatter here returns false when the
 * stored value has no proper text, yet still writes something to show. A parser returns false for
 * a cell it refuses. Checks that need two cells, such as the common step of frequency and offset,
 * are not made by the parsers. The header test at the end works from two column names, not from
 * the table.
 */
#include "lists/RepeaterColumns.h"

#include <array>
#include <cstring>
#include <string_view>

#include "csv/CsvRow.h"
#include "lists/ListText.h"
#include "radio/FormatText.h"
#include "radio/ValueTexts.h"
#include "text/CsvText.h"

namespace chanmill::lists {

namespace {

// In these tables a name's position is the value held in the Repeater, so reordering one would
// change what is stored.
const char* const kDuplexNames[] = {"OFF", "DUP-", "DUP+"};
const char* const kModeNames[] = {"DV", "FM"};
const char* const kToneModeNames[] = {"OFF", "TONE", "TSQL"};
const char* const kYesNo[] = {"NO", "YES"};
const char* const kPositionNames[] = {"None", "Approximate", "Exact"};

constexpr uint32_t kMaxUtcMinutes = 23 * 60 + 59;

// A map without groups leaves out the columns that depend on this test, which are the group,
// gateway, mode, tone, position and time columns among others.
bool isDrList(const RepeaterListMap& map) { return map.groups != 0; }
bool always(const RepeaterListMap&) { return true; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Texts

bool formatGroupNo(const RepeaterRow& row, TextOut out) { return writeInteger(out, row.group + 1); }
bool formatGroupName(const RepeaterRow& row, TextOut out) {
    return writeListText(out, row.groupName);
}
bool formatName(const RepeaterRow& row, TextOut out) { return writeListText(out, row.entry.name); }
bool formatSubName(const RepeaterRow& row, TextOut out) {
    return writeListText(out, row.entry.subName);
}

std::span<const unsigned char> bytesOf(const CallSign& call) {
    return {reinterpret_cast<const unsigned char*>(call.chars().data()), call.chars().size()};
}

bool formatCall(const RepeaterRow& row, TextOut out) {
    return writeListText(out, bytesOf(row.entry.call));
}
bool formatGateway(const RepeaterRow& row, TextOut out) {
    if (!row.entry.hasGateway) return writeString(out, "");
    return writeListText(out, bytesOf(row.entry.gateway));
}

template <std::size_t N>
bool parseText(const char* cell, std::array<unsigned char, N>& field, std::size_t width) {
    // Only the model's width is open to the cell, and the rest of the array is blanked, just as
    // decoding pads it, so that entries compare equal. The width must not exceed the array: 16 for
    // a name, 8 for a sub name.
    if (!readListText(cell, std::span(field).first(width))) return false;
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(width), field.end(), ' ');
    return true;
}

bool parseName(const char* cell, const RepeaterListMap& map, Repeater& entry) {
    return parseText(cell, entry.name, map.record.name.width);
}
bool parseSubName(const char* cell, const RepeaterListMap& map, Repeater& entry) {
    return parseText(cell, entry.subName, map.record.subName.width);
}
bool parseCall(const char* cell, const RepeaterListMap&, Repeater& entry) {
    return readCallSign(cell, entry.call);
}
// An empty or blank gateway cell: none.
bool parseGateway(const char* cell, const RepeaterListMap&, Repeater& entry) {
    if (!readCallSign(cell, entry.gateway)) return false;
    // A blank call is kept in the entry but does not count as a gateway; formatGateway then writes
    // an empty cell, which reads back as none.
    entry.hasGateway = entry.gateway != kBlankCall;
    return true;
}

ColumnRule callRule(const RepeaterListMap&) {
    ColumnRule rule;
    rule.maxLength = 8;
    rule.text = "at most 8 characters: letters, digits, blanks and '/' (stored upper-case)";
    return rule;
}
ColumnRule gatewayRule(const RepeaterListMap& map) {
    ColumnRule rule = callRule(map);
    rule.text += ", or empty for none";
    return rule;
}
ColumnRule groupNameRule(const RepeaterListMap&) { return textRule(kGroupNameWidth); }
ColumnRule nameRule(const RepeaterListMap& map) { return textRule(map.record.name.width); }
ColumnRule subNameRule(const RepeaterListMap& map) { return textRule(map.record.subName.width); }

// ---- Frequencies

bool formatFrequency(const RepeaterRow& row, TextOut out) {
    // The figure is written first, so the cell shows a frequency even when an unknown step code
    // makes the result false.
    return writeMegahertz(out, row.entry.frequency) && !row.entry.oddStep;
}
bool formatOffset(const RepeaterRow& row, TextOut out) {
    return writeMegahertz(out, row.entry.offset) && !row.entry.oddStep;
}
bool parseFrequency(const char* cell, const RepeaterListMap&, Repeater& entry) {
    // Takes the number only. Whether it can be stored depends on the offset as well, which
    // checkSteps decides for the pair.
    return readMegahertz(cell, entry.frequency);
}
bool parseOffset(const char* cell, const RepeaterListMap&, Repeater& entry) {
    return readMegahertz(cell, entry.offset);
}

const char* stepsText(const RepeaterListMap& map) {
    return map.record.steps == Steps::shared ? "a multiple of 5 kHz, or (both) of 6.25 kHz"
                                             : "a multiple of 5, 6.25, 8.33 or 9 kHz";
}
ColumnRule frequencyRule(const RepeaterListMap& map) {
    ColumnRule rule;
    rule.text = std::string("a frequency in MHz, as 438.600000; with the offset ") + stepsText(map);
    return rule;
}
ColumnRule offsetRule(const RepeaterListMap& map) {
    ColumnRule rule;
    rule.text = std::string("an offset in MHz, as 5.000000; with the frequency ") + stepsText(map);
    return rule;
}

// ---- Names from a list

template <const auto& kNames, uint32_t Repeater::*member>
bool formatNamed(const RepeaterRow& row, TextOut out) {
    // A value beyond the names, such as 3 for the tone mode, is written as its number and returns
    // false.
    return writeName(out, kNames, row.entry.*member);
}

template <const auto& kNames, uint32_t Repeater::*member>
bool parseNamed(const char* cell, const RepeaterListMap&, Repeater& entry) {
    const int index = nameIndex(cell, kNames);
    if (index < 0) return false;
    // Reached only for a known name, so a refused cell leaves the entry's value alone.
    entry.*member = static_cast<uint32_t>(index);
    return true;
}

template <const auto& kNames>
ColumnRule namedRule(const RepeaterListMap&) {
    return namesRule(kNames);
}

// The ID-31 and ID-51 keep DV repeaters only: DV is all their Mode takes.
bool parseMode(const char* cell, const RepeaterListMap& map, Repeater& entry) {
    // Without a mode field the names are cut to the first, DV, so "FM" is not found and the cell
    // is refused instead of being dropped silently.
    const Names names = map.record.mode.width != 0 ? Names(kModeNames) : Names(kModeNames).first(1);
    const int index = nameIndex(cell, names);
    if (index < 0) return false;
    entry.mode = static_cast<uint32_t>(index);
    return true;
}
ColumnRule modeRule(const RepeaterListMap& map) {
    if (map.record.mode.width != 0) return namesRule(kModeNames);
    // Keeps DV as the one value on offer and replaces only the wording.
    ColumnRule rule = namesRule(Names(kModeNames).first(1));
    rule.text = "DV (this radio's repeater list holds DV repeaters only)";
    return rule;
}

bool formatRpt1Use(const RepeaterRow& row, TextOut out) {
    return writeString(out, kYesNo[row.entry.rpt1Use ? 1 : 0]);
}
bool parseRpt1Use(const char* cell, const RepeaterListMap&, Repeater& entry) {
    const int index = nameIndex(cell, kYesNo);
    if (index < 0) return false;
    entry.rpt1Use = index == 1;
    return true;
}
ColumnRule rpt1UseRule(const RepeaterListMap&) { return {"YES or NO", {"YES", "NO"}, 0}; }

// ---- Tone

bool formatTone(const RepeaterRow& row, TextOut out) {
    return writeCommonTone(out, row.entry.tone);
}

// "88.5Hz", "123Hz", "88.5", "88.5 Hz".
bool parseTone(const char* cell, const RepeaterListMap&, Repeater& entry) {
    // The lookup gives the tone; the scan below makes sure that nothing but an optional "Hz"
    // follows the number. "88.5 Hz" runs through digits, point, digit, blank and unit to the end,
    // while "88.5x" stops at the x and is refused.
    const int index = commonToneIndex(cell);
    const char* p = cell;
    while (isDigit(*p)) ++p;
    if (*p == '.') ++p;
    while (isDigit(*p)) ++p;
    while (*p == ' ') ++p;
    // Setting bit 0x20 turns an ASCII capital into its small letter. The second character is
    // looked at only after an 'h', so the test cannot read past the terminator.
    if ((p[0] | 0x20) == 'h' && (p[1] | 0x20) == 'z') p += 2;
    if (index < 0 || *p != '\0') return false;
    entry.tone = static_cast<uint32_t>(index);
    return true;
}
ColumnRule toneRule(const RepeaterListMap&) {
    ColumnRule rule;
    std::array<char, 16> text{};
    // Built from the radio's own tone table, so the rule follows it. The table must not be empty,
    // as the text quotes its first and last tone.
    for (uint32_t i = 0; i < commonTones().size(); ++i) {
        writeCommonTone(text, i);
        rule.values.emplace_back(text.data());
    }
    rule.text = "one of the radio's " + std::to_string(rule.values.size()) + " tones, from " +
                rule.values.front() + " to " + rule.values.back();
    return rule;
}

// ---- Coordinates: degrees and thousandths of a minute, shown as decimal
// degrees with six decimals, south and west negative.

struct Hemispheres {
    // The stored hemisphere bytes for a value without and with a minus sign, and the largest whole
    // degree allowed.
    uint8_t positive;
    uint8_t negative;
    uint32_t maxDegrees;
};
constexpr Hemispheres kLatitude{'N', 'S', 90};
constexpr Hemispheres kLongitude{'E', 'W', 180};

// The millionths of a degree of a count of thousandths of a minute, rounded
// (they are thirds: no value lies half-way).
uint32_t microdegrees(uint32_t thousandths) { return (thousandths * 50 + 1) / 3; }

bool formatCoordinate(const Coordinate& c, const Hemispheres& h, TextOut out) {
    // In millionths, so that degrees and fraction share one number: 33 degrees and 51857
    // thousandths give 33864283, written as 33.864283. 64 bits hold the product even for a stored
    // degree count far out of range.
    const uint64_t micro = uint64_t{c.degrees} * 1000000 + microdegrees(c.thousandths);
    const bool negative = c.hemisphere == h.negative;
    std::array<char, 32> digits{};
    writeInteger(digits, static_cast<int64_t>(micro / 1000000));
    std::array<char, 8> decimals{};
    // Six places with leading zeros, or 5 millionths would read as half a degree.
    writeInteger(decimals, static_cast<int64_t>(micro % 1000000), 6);
    // A strange hemisphere byte, a full degree's worth of thousandths or too many degrees make the
    // result false; the text is written all the same, without a minus for a strange byte.
    const bool known = (negative || c.hemisphere == h.positive) && c.thousandths < 60000 &&
                       c.degrees <= h.maxDegrees;
    // The sign comes from the hemisphere, not from the number, so a southern position within the
    // first degree keeps its minus.
    const std::string text =
        std::string(negative ? "-" : "") + digits.data() + "." + decimals.data();
    writeString(out, text.c_str());
    return known;
}

// Decimal degrees to degrees and thousandths of a minute: the fraction's
// minutes times 1000 plus 0.03, cut to a whole number, which is what the
// maker's program stored for every value seen (for six decimals, as an
// export writes them, that is the nearest thousandth). Exact to twelve
// decimals; a minus sign (also on zero) is the southern or western half.
bool readCoordinate(const char* cell, const Hemispheres& h, Coordinate& c) {
    const char* p = cell;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    uint64_t whole = 0, fraction = 0, scale = 1;
    int wholeDigits = 0, fractionDigits = 0;
    for (; isDigit(*p); ++p, ++wholeDigits) {
        // A fourth digit is refused even when the first ones are zeros.
        if (wholeDigits == 3) return false;
        whole = whole * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (*p == '.') {
        for (++p; isDigit(*p); ++p, ++fractionDigits) {
            // Digits past the twelfth are accepted but not used. With twelve, 6000000 * fraction
            // stays below 6e18 and fits 64 bits; a thirteenth could overflow it.
            if (fractionDigits >= 12) continue;
            fraction = fraction * 10 + static_cast<uint64_t>(*p - '0');
            scale *= 10;
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, while an empty cell,
    // "-" and "." do not.
    if (*p != '\0' || wholeDigits + fractionDigits == 0) return false;
    // The 3 * scale is the added 0.03. An export's rounding to six decimals can take off up to
    // 0.02 of a thousandth, and a plain cut would then lose one: 0.864283 gives 51856.98, with the
    // addition 51857.01, and so the 51857 it was written from.
    uint64_t thousandths = (6000000 * fraction + 3 * scale) / (100 * scale);
    // The addition can reach a whole degree: 0.9999999 gives 60000.024, which has to carry over,
    // since the thousandths end at 59999.
    if (thousandths >= 60000) {
        ++whole;
        thousandths -= 60000;
    }
    // Tested after the carry, so 89.9999999 is taken as exactly 90 while 90.000017, one thousandth
    // more, is refused.
    if (whole > h.maxDegrees || (whole == h.maxDegrees && thousandths != 0)) return false;
    // Assigned only once the whole cell has passed, so a refused cell leaves the old coordinate.
    c = {static_cast<uint32_t>(whole), static_cast<uint32_t>(thousandths),
         negative ? h.negative : h.positive};
    return true;
}

bool formatLatitude(const RepeaterRow& row, TextOut out) {
    return formatCoordinate(row.entry.latitude, kLatitude, out);
}
bool formatLongitude(const RepeaterRow& row, TextOut out) {
    return formatCoordinate(row.entry.longitude, kLongitude, out);
}
bool parseLatitude(const char* cell, const RepeaterListMap&, Repeater& entry) {
    return readCoordinate(cell, kLatitude, entry.latitude);
}
bool parseLongitude(const char* cell, const RepeaterListMap&, Repeater& entry) {
    return readCoordinate(cell, kLongitude, entry.longitude);
}
ColumnRule latitudeRule(const RepeaterListMap&) {
    return {"degrees from -90 to 90, south negative, as -33.864292", {}, 0};
}
ColumnRule longitudeRule(const RepeaterListMap&) {
    return {"degrees from -180 to 180, west negative, as 151.211542", {}, 0};
}

// ---- UTC offset: signed minutes; the hours without a leading zero.

bool formatUtc(const RepeaterRow& row, TextOut out) {
    // Has to come before the arithmetic: read as minutes, the marker would be shown as +546:07.
    if (row.entry.utc == kUnknownUtc) return writeString(out, "--:--");
    // Brings back the sign from the 16-bit form: 65236 becomes -300, shown as "-5:00".
    const auto minutes = static_cast<int16_t>(row.entry.utc);
    const uint32_t size = static_cast<uint32_t>(minutes < 0 ? -minutes : minutes);
    std::array<char, 8> hours{}, rest{};
    writeInteger(hours, size / 60);
    writeInteger(rest, size % 60, 2);
    const char* sign = minutes < 0 ? "-" : minutes > 0 ? "+" : "";
    writeString(out, (std::string(sign) + hours.data() + ":" + rest.data()).c_str());
    // More than 23:59 is written as it stands but returns false, as parseUtc would refuse it.
    return size <= kMaxUtcMinutes;
}

// "+9:30", "+09:30", "-5:00", "0:00", "--:--".
bool parseUtc(const char* cell, const RepeaterListMap&, Repeater& entry) {
    if (std::strcmp(cell, "--:--") == 0) {
        entry.utc = kUnknownUtc;
        return true;
    }
    const char* p = cell;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    uint32_t hours = 0;
    int digits = 0;
    // Stops after two digits, so a third one fails the test for the colon below.
    for (; isDigit(*p) && digits < 2; ++p, ++digits)
        hours = hours * 10 + static_cast<uint32_t>(*p - '0');
    // The order matters: each character is read only once the one before it has proved not to be
    // the terminator, and p stands on the minutes after the colon.
    if (digits == 0 || hours > 23 || *p++ != ':' || !isDigit(p[0]) || !isDigit(p[1]) ||
        p[2] != '\0')
        return false;
    const uint32_t minutes = static_cast<uint32_t>((p[0] - '0') * 10 + (p[1] - '0'));
    if (minutes > 59) return false;
    const auto total = static_cast<int32_t>(hours * 60 + minutes);
    // Cut to 16 bits, the form the record holds: "-5:00" is -300 and becomes 65236, and "-0:00"
    // becomes plain 0.
    entry.utc = static_cast<uint16_t>(negative ? -total : total);
    return true;
}
ColumnRule utcRule(const RepeaterListMap&) {
    return {"hours and minutes from UTC, as +9:30, -5:00 or 0:00; --:-- for unknown", {}, 0};
}

// A null parser marks the two group columns: their cells describe the group a row belongs to, not
// the Repeater, so code that walks the table must test for null before parsing.
constexpr RepeaterColumn kColumns[] = {
    {"Group No", RepeaterField::groupNo, CellForm::number, isDrList, formatGroupNo, nullptr,
     groupNumberRule},
    {"Group Name", RepeaterField::groupName, CellForm::text, isDrList, formatGroupName, nullptr,
     groupNameRule},
    {"Name", RepeaterField::name, CellForm::text, always, formatName, parseName, nameRule},
    {"Sub Name", RepeaterField::subName, CellForm::text, isDrList, formatSubName, parseSubName,
     subNameRule},
    {"Repeater Call Sign", RepeaterField::call, CellForm::text, always, formatCall, parseCall,
     callRule},
    {"Gateway Call Sign", RepeaterField::gateway, CellForm::text, isDrList, formatGateway,
     parseGateway, gatewayRule},
    {"Frequency", RepeaterField::frequency, CellForm::number, always, formatFrequency,
     parseFrequency, frequencyRule},
    {"Dup", RepeaterField::duplex, CellForm::number, always,
     formatNamed<kDuplexNames, &Repeater::duplex>, parseNamed<kDuplexNames, &Repeater::duplex>,
     namedRule<kDuplexNames>},
    {"Offset", RepeaterField::offset, CellForm::number, always, formatOffset, parseOffset,
     offsetRule},
    {"Mode", RepeaterField::mode, CellForm::number, isDrList,
     formatNamed<kModeNames, &Repeater::mode>, parseMode, modeRule},
    {"TONE", RepeaterField::toneMode, CellForm::number, isDrList,
     formatNamed<kToneModeNames, &Repeater::toneMode>,
     parseNamed<kToneModeNames, &Repeater::toneMode>, namedRule<kToneModeNames>},
    {"Repeater Tone", RepeaterField::tone, CellForm::number, isDrList, formatTone, parseTone,
     toneRule},
    {"RPT1USE", RepeaterField::rpt1Use, CellForm::number, isDrList, formatRpt1Use, parseRpt1Use,
     rpt1UseRule},
    {"Position", RepeaterField::position, CellForm::number, isDrList,
     formatNamed<kPositionNames, &Repeater::position>,
     parseNamed<kPositionNames, &Repeater::position>, namedRule<kPositionNames>},
    {"Latitude", RepeaterField::latitude, CellForm::number, isDrList, formatLatitude, parseLatitude,
     latitudeRule},
    {"Longitude", RepeaterField::longitude, CellForm::number, isDrList, formatLongitude,
     parseLongitude, longitudeRule},
    {"UTC Offset", RepeaterField::utc, CellForm::number, isDrList, formatUtc, parseUtc, utcRule},
};
// Catches a field added without its column, or the reverse. It compares counts only, not the order
// or the field each row names.
static_assert(std::size(kColumns) == kRepeaterFields);

}  // namespace

std::span<const RepeaterColumn> repeaterColumns() { return kColumns; }

ColumnRule groupNumberRule(const RepeaterListMap& map) {
    ColumnRule rule;
    // Counted from 1, to match formatGroupNo, which adds 1 to the row's index.
    rule.text = "a group number from 1 to " + std::to_string(map.groups);
    return rule;
}

bool isRepeaterListHeader(std::string_view line) {
    // The split moves through a writable buffer, so it gets a copy and the caller's line stays
    // whole.
    std::string copy(line);
    char* cursor = copy.data();
    const char separator = separatorOf(line);
    for (bool first = true; *cursor != '\0'; first = false) {
        const char* name = trimmed(splitCsvField(cursor, separator)).text;
        // "Group No" counts only as the first column, "Repeater Call Sign" in any: "Name,Repeater
        // Call Sign" is a repeater list, "Name,Group No" is not. Letter case does not matter.
        if ((first && compareIgnoringCase(name, "Group No") == 0) ||
            compareIgnoringCase(name, "Repeater Call Sign") == 0)
            return true;
    }
    return false;
}

}  // namespace chanmill::lists
