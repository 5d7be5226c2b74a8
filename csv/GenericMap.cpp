// Reading a channel into the generic form, the layout's value texts and what
// each column accepts on a radio. The radio's declared Mapping says what its
// codes mean; nothing here knows a model.

#include "csv/GenericMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "radio/Codecs.h"
#include "text/CsvText.h"

namespace chanmill::generic {

// Turns a radio's stored channel into a generic row and words, column by column, what the radio
// accepts. readChannel clears the row and runs one reader per group of columns; the first code
// without a generic meaning fills the Problem and ends the read. What the layout cannot carry is
// only tallied in Losses, if the caller passes one. ruleOf builds its texts from the same Mapping
// tables that the readers use, so both follow one declaration. The helpers keep no state between
// calls, and the name tables are indexed by enum value, so their order must follow the
// enumerators.
const char* const kDuplexNames[5] = {"", "+", "-", "split", "off"};
const char* const kToneNames[7] = {"", "Tone", "TSQL", "DTCS", "TSQL-R", "DTCS-R", "Cross"};
const char* const kCrossNames[8] = {"Tone->Tone", "Tone->DTCS", "DTCS->Tone", "DTCS->DTCS",
                                    "DTCS->",     "->DTCS",     "->Tone",     "Tone->"};

// One text per Change, in enumerator order: a new kind needs its text at the same position, or
// counts appear under the wrong words. kLossTexts follows Loss in the same way.
const char* const kChangeTexts[] = {
    "Names changed to fit the radio (upper-cased)",
    "Duplex 'split' stored as an offset",
    "Duplex '+'/'-' stored as a split transmit frequency",
    "Cross 'Tone->Tone' with equal tones stored as TSQL",
    "Cross 'DTCS->DTCS' with equal codes stored as DTCS",
    "Skip 'P' stored as skip (the radio has one skip flag)",
    "Skip not stored (the radio has no skip flag)",
    "TStep replaced by the nearest step that reaches the frequency",
    "TStep not stored (the radio has no tuning step)",
    "Power rounded to a power level",
    "Power not stored (the radio has no power levels)",
    "Comments not stored",
    "D-STAR call signs upper-cased",
    "DTCS transmit polarity not stored (the radio only receives)",
};
const char* const kLossTexts[] = {
    "Bank group and bank channel not exported",
    "DV SQL not exported",
    "Pocket beep (TSQL(*), DTCS(*)) not exported",
    "Tuning step without a value exported as the step that reaches the frequency",
};

namespace {

// Standard steps (hundredths of kHz) for radios that keep none.
const uint32_t kStandardSteps[] = {500, 625, 1000, 1250, 1500, 2000, 2500, 3000, 5000, 10000};
// Nominal: the real step is 25/3 kHz, which is why stepReaches tests it apart from the others.
constexpr uint32_t kStep833 = 833;

std::string numberText(uint32_t number) { return std::to_string(number); }

// A stored code's name in the model's own table, or its number.
std::string codeName(Names names, uint32_t index) {
    // The number stands in when the model's table is too short, so a Problem still shows which
    // code was met.
    return index < names.size() ? names[index] : numberText(index);
}

std::string exportedCall(const CallSign& call) {
    std::array<char, kTextSize> text{};
    formatCallSign(call, text);
    // The quotes go first: while the closing quote is there, the padding blanks are not at the end
    // and would not be trimmed.
    return trimmedRight(unquoted(text.data()));
}

bool readDuplex(const Radio& radio, const Mapping& map, uint32_t ch, Channel& c, Problem& p) {
    // Such a radio stores no direction, only where it transmits. 0 reads as simplex and anything
    // else as split, with the whole frequency in `offset`: 145600000 gives split and 145.600000,
    // not a shift of 0.6 MHz.
    if (map.transmitFrequency) {
        const uint32_t tx = radio.value(Field::txFrequency, ch);
        c.duplex = tx == 0 ? Duplex::simplex : Duplex::split;
        c.offset = tx;
        return true;
    }
    const uint32_t index = radio.value(Field::duplex, ch);
    // The range test must come before the lookup. An empty entry is a code the model declares to
    // have no generic counterpart; it is refused, since guessing would change where the channel
    // transmits.
    if (index >= map.duplexes.size() || !map.duplexes[index])
        return fail(p, kDuplex, codeName(radio.names(Field::duplex), index), "no generic form");
    c.duplex = *map.duplexes[index];
    c.offset = radio.value(Field::offset, ch);
    return true;
}

// A receiver's one tone is its squelch tone.
uint32_t repeaterTone(const Radio& radio, uint32_t ch) {
    return radio.value(radio.has(Field::repeaterTone) ? Field::repeaterTone : Field::tsqlTone, ch);
}

// On false `out` is left as it was, so the row keeps the Channel default of 885 (88.5 Hz).
bool readTone(Values table, uint32_t index, uint32_t& out) {
    if (index >= table.size()) return false;
    out = tenths(table[index]);
    return true;
}

// The tone mode is read first because it decides which of the other fields matter. A bad code in a
// field the mode uses fails the channel, while the same code in an idle field leaves the default
// in the row.
bool readTones(const Radio& radio, const Mapping& map, uint32_t ch, Channel& c, Problem& p,
               Losses* losses) {
    const uint32_t index = radio.value(Field::toneMode, ch);
    if (index >= map.toneModes.size() || !map.toneModes[index])
        return fail(p, kTone, codeName(radio.names(Field::toneMode), index), "no generic form");
    const ToneMeaning& meaning = *map.toneModes[index];
    // The row gets the plain tone mode and the beep is merely counted, since the tones on the air
    // stay the same.
    if (meaning.pocketBeep && losses != nullptr) losses->kinds.add(Loss::pocketBeep);
    c.tone = meaning.tone;
    c.cross = meaning.cross;
    const ActiveTones active = activeTones(c.tone, c.cross);
    // Both tone columns are looked up in this one table, the repeater tone's index included.
    const Values tones = radio.values(Field::tsqlTone);
    const uint32_t rIndex = repeaterTone(radio, ch);
    if (!readTone(tones, rIndex, c.rTone) && active.rTone)
        return fail(p, kRTone, numberText(rIndex), "stored code names no tone");
    const uint32_t cIndex = radio.value(Field::tsqlTone, ch);
    if (!readTone(tones, cIndex, c.cTone) && active.cTone)
        return fail(p, kCTone, numberText(cIndex), "stored code names no tone");
    if (map.dtcs == DtcsKept::none) return true;
    const uint32_t dIndex = radio.value(Field::dtcsCode, ch);
    const Codes codes = radio.codes(Field::dtcsCode);
    if (dIndex < codes.size()) {
        // The radio keeps one code, so it fills both the transmit and the receive column.
        c.dtcs = c.rxDtcs = codes[dIndex];
    } else if (active.dtcs || active.rxDtcs) {
        return fail(p, kDtcsCode, numberText(dIndex), "stored code names no DTCS code");
    }
    // With only a receive polarity stored, the transmit side copies it, so the row reads NN or RR
    // and never a mixed pair.
    if (map.dtcs == DtcsKept::receivePolarity)
        c.txPolarity = c.rxPolarity = radio.value(Field::dtcsPolarity, ch) != 0 ? 'R' : 'N';
    if (map.dtcs != DtcsKept::bothPolarities) return true;
    const uint32_t polarity = radio.value(Field::dtcsPolarity, ch);
    if (polarity > 3)
        return fail(p, kDtcsPolarity, numberText(polarity), "stored code names no polarity");
    // Bit 1 is the transmit polarity and bit 0 the receive polarity: code 2 gives R and N, written
    // RN. polarityText uses the same weights.
    c.txPolarity = (polarity & 2) != 0 ? 'R' : 'N';
    c.rxPolarity = (polarity & 1) != 0 ? 'R' : 'N';
    return true;
}

bool readMode(const Radio& radio, const Mapping& map, uint32_t ch, Channel& c, Problem& p) {
    const uint32_t index = radio.value(Field::mode, ch);
    // A null entry marks a mode that the layout has no name for.
    if (index >= map.modes.size() || map.modes[index] == nullptr)
        return fail(p, kMode, codeName(radio.names(Field::mode), index), "no generic form");
    c.mode = map.modes[index];
    return true;
}

void readStep(const Radio& radio, const Mapping& map, uint32_t ch, Channel& c, Losses* losses) {
    // Set first as the fallback, so the row has a step even if the radio keeps none or its stored
    // one has no value. For 145.012500 MHz this is 625: 5 kHz leaves a remainder of 2500 Hz, 6.25
    // kHz leaves none.
    c.step = stepReaching(c.rx);
    if (!map.steps) return;
    const uint32_t index = radio.value(Field::step, ch);
    const Values steps = radio.values(Field::step);
    if (index < steps.size() && steps[index] > 0) {
        c.step = hundredths(steps[index]);
    } else if (losses != nullptr) {
        // Counted only for a radio that does keep steps: here the written step is computed, not
        // read.
        losses->kinds.add(Loss::stepValue);
    }
}

bool readSkip(const Radio& radio, const Mapping& map, uint32_t ch, Channel& c, Problem& p) {
    if (map.skipLevels == 0 || !radio.has(Field::skip)) return true;
    const uint32_t skip = radio.value(Field::skip, ch);
    if (skip >= map.skipLevels) return fail(p, kSkip, numberText(skip), "no generic form");
    // 0 is a blank, 1 is S and 2 is P. The mapping may therefore declare at most three levels; a
    // fourth would pick the string's terminating zero.
    c.skip = " SP"[skip];
    return true;
}

bool readPower(const Radio& radio, const Mapping& map, uint32_t ch, Channel& c, Problem& p) {
    if (map.powerLevels.empty()) {
        c.power = kNoPowerLevels;
        return true;
    }
    const uint32_t index = radio.value(Field::power, ch);
    if (index >= map.powerLevels.size())
        return fail(p, kPower, numberText(index), "no generic form");
    c.power = map.powerLevels[index].text;
    return true;
}

void readDstar(const Radio& radio, const Mapping& map, uint32_t ch, Channel& c) {
    // Tests the mode already in the row, so readMode must have run before this.
    if (!map.dstar || !radio.has(Field::yourCall) || c.mode != "DV") return;
    c.calls[0] = exportedCall(radio.callSign(Field::yourCall, ch));
    c.calls[1] = exportedCall(radio.callSign(Field::rpt1Call, ch));
    c.calls[2] = exportedCall(radio.callSign(Field::rpt2Call, ch));
    // A code above 99 (an erased record's) is written as no code: it acts
    // only with the code squelch, which the layout does not carry.
    const uint32_t code = radio.value(Field::dvCsqlCode, ch);
    if (code <= 99) c.dvCode = static_cast<int>(code);
}

void countLosses(const Radio& radio, const Mapping& map, uint32_t ch, Losses& losses) {
    if (map.dstar && radio.has(Field::dvSquelch) && radio.value(Field::dvSquelch, ch) != 0)
        losses.kinds.add(Loss::dvSquelch);
    // Groups 0 to 25 count as a bank; a higher code is taken as no bank, so nothing is lost.
    if (map.banks && radio.has(Field::bankGroup) && radio.value(Field::bankGroup, ch) <= 25)
        losses.kinds.add(Loss::bank);
    // Has an effect on the first channel only. Later calls find the size already right and keep
    // adding to the same counts, so one Losses can serve a whole export with one radio.
    losses.declared.resize(map.leftOut.size());
    for (std::size_t i = 0; i < map.leftOut.size(); ++i) {
        const LeftOut& left = map.leftOut[i];
        // An attribute is lost only when it differs from its `same` field, or from 0 if it has
        // none.
        const uint32_t same = left.same ? radio.value(*left.same, ch) : 0;
        if (radio.value(left.value, ch) != same) ++losses.declared[i];
    }
}

// ---- What each column accepts

// "one of: FM, NFM, AM" without repeats; an empty entry shows as (empty).
std::string oneOf(const std::vector<std::string>& values) {
    std::string text;
    std::vector<std::string> seen;
    for (const std::string& value : values) {
        // Several radio codes may share one generic name; the first one keeps its place, so the
        // list follows the model's order.
        if (std::find(seen.begin(), seen.end(), value) != seen.end()) continue;
        seen.push_back(value);
        if (!text.empty()) text += ", ";
        text += value.empty() ? "(empty)" : value;
    }
    return "one of: " + text;
}

std::string modeRule(const Mapping& map) {
    std::vector<std::string> modes;
    for (const char* mode : map.modes) {
        if (mode != nullptr) modes.emplace_back(mode);
    }
    return oneOf(modes);
}

// `cross` is compared only for Tone::cross; for the other tones the default argument plays no
// part.
bool hasTone(const Mapping& map, Tone tone, Cross cross = Cross::toneTone) {
    for (const auto& meaning : map.toneModes) {
        if (meaning && meaning->tone == tone && (tone != Tone::cross || meaning->cross == cross))
            return true;
    }
    return false;
}

std::string toneModeRule(const Mapping& map) {
    std::vector<std::string> names;
    for (const auto& meaning : map.toneModes) {
        if (meaning) names.emplace_back(kToneNames[static_cast<int>(meaning->tone)]);
    }
    // A radio without cross modes can still take some Cross rows, those that crossRule lists as
    // equal to a plain mode. oneOf drops the repeat if the table has Cross itself.
    if (hasTone(map, Tone::tsql) || hasTone(map, Tone::dtcs) || hasTone(map, Tone::tone))
        names.emplace_back("Cross");
    return oneOf(names);
}

std::string crossRule(const Mapping& map) {
    std::vector<std::string> names;
    for (const auto& meaning : map.toneModes) {
        if (meaning && meaning->tone == Tone::cross)
            names.emplace_back(kCrossNames[static_cast<int>(meaning->cross)]);
    }
    // Sending a tone with an open receiver is what plain Tone does: activeTones gives rTone alone
    // for both.
    if (hasTone(map, Tone::tone)) names.emplace_back("Tone->");
    std::string rule = oneOf(names);
    // With equal tones both ways the row means the same as TSQL, so it is offered with that
    // condition when the radio has no such cross mode. The DTCS pair below works alike.
    if (!hasTone(map, Tone::cross, Cross::toneTone) && hasTone(map, Tone::tsql))
        rule += "; Tone->Tone with equal tones";
    if (!hasTone(map, Tone::cross, Cross::dtcsDtcs) && hasTone(map, Tone::dtcs))
        rule += "; DTCS->DTCS with equal codes";
    return rule;
}

std::string toneRule(const Radio& radio) {
    const Values tones = radio.values(Field::tsqlTone);
    if (tones.empty()) return "a tone in Hz";
    // Names the first and last entries as the limits, which reads correctly only for a table in
    // ascending order.
    return "one of the radio's " + std::to_string(tones.size()) + " tones, from " +
           toneText(tenths(tones.front())) + " to " + toneText(tenths(tones.back()));
}

std::string polarityRule(const Mapping& map) {
    if (map.dtcs == DtcsKept::bothPolarities) return "one of: NN, NR, RN, RR";
    if (map.dtcs == DtcsKept::receivePolarity)
        return "one of: NN, NR, RN, RR (the radio keeps the second, the receive polarity)";
    return "NN: the radio keeps no other DTCS polarity";
}

std::string powerRule(const Mapping& map) {
    if (map.powerLevels.empty())
        return "a power in watts such as 50W (not stored: the radio has no power levels)";
    std::string levels;
    for (const PowerLevel& level : map.powerLevels) {
        if (!levels.empty()) levels += ", ";
        levels += level.text;
    }
    return "a power in watts such as " + std::string(map.powerLevels[0].text) +
           ", stored as the nearest of " + levels;
}

// The rule of the radio's own column of `field`.
std::string describedBy(const Radio& radio, uint32_t ch, Field field) {
    const CsvColumn* column = radio.column(field);
    // A radio without the column gives an empty rule, not a failure.
    return column != nullptr ? column->rule(radio, ch).text : std::string();
}

}  // namespace

std::string trimmedRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

std::string exportedName(const Radio& radio, uint32_t ch) {
    std::array<char, kTextSize> text{};
    radio.format(Field::name, ch, text);
    return trimmedRight(unquoted(text.data()));
}

std::string unquoted(const char* formatted) {
    std::string text;
    const char* p = formatted;
    // The opening quote is optional, so text without quotes passes through too.
    if (*p == '"') ++p;
    for (; *p != '\0'; ++p) {
        if ((*p == '\\' && (p[1] == '"' || p[1] == '\\')) || (*p == '"' && p[1] == '"')) {
            text += *++p;
        } else if (*p == '"' && p[1] == '\0') {
            break;
        } else {
            text += *p;
        }
    }
    return text;
}

std::string upperCase(std::string text) {
    for (char& c : text) {
        // Changes ASCII letters only, whatever the locale, so the bytes of a multi-byte UTF-8
        // character stay intact.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

int indexOf(Names names, const char* name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Exact match in letter case; with repeated names the first index wins.
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return -1;
}

// Rounds because a decimal such as 8.33 has no exact binary form, and truncation could land one
// below the intended number. hundredths does the same.
uint32_t tenths(double hertz) { return static_cast<uint32_t>(std::lround(hertz * 10.0)); }
uint32_t hundredths(double kilohertz) {
    return static_cast<uint32_t>(std::lround(kilohertz * 100));
}

bool stepReaches(uint32_t step, uint32_t hertz) {
    // Zero means no step was given, and it would divide by zero below.
    if (step == 0) return false;
    // Multiplying by 3 avoids the fraction: 25 kHz is exactly three steps, yet 25000 % 8330 leaves
    // 10. The product is 64-bit because it outgrows 32 bits above about 1.43 GHz.
    if (step == kStep833) return (static_cast<uint64_t>(hertz) * 3) % 25000 == 0;
    // Hundredths of kHz are units of 10 Hz: 1250 becomes 12500 Hz.
    return hertz % (step * 10) == 0;
}

const char* polarityText(char tx, char rx) {
    static const char* const kTexts[] = {"NN", "NR", "RN", "RR"};
    return kTexts[(tx == 'R' ? 2 : 0) + (rx == 'R' ? 1 : 0)];
}

// Signed 64-bit, so an offset larger than the receive frequency gives a negative result instead of
// wrapping, and a sum past 32 bits is kept whole.
int64_t transmitOf(const Channel& c) {
    switch (c.duplex) {
        case Duplex::simplex:
            return c.rx;
        case Duplex::plus:
            return static_cast<int64_t>(c.rx) + c.offset;
        case Duplex::minus:
            return static_cast<int64_t>(c.rx) - c.offset;
        case Duplex::split:
            return c.offset;
        case Duplex::off:
            break;
    }
    // Reached for `off`: the channel has no transmit frequency.
    return -1;
}

bool fail(Problem& problem, Column column, std::string value, std::string reason) {
    problem = {kColumnNames[column], std::move(value), std::move(reason)};
    // The constant false lets a reader record the problem and leave in one statement.
    return false;
}

std::string hertzText(uint32_t hertz) {
    char text[32];
    // The six padded digits hold the part below 1 MHz: 145012500 becomes 145.012500, and 5000 Hz
    // past a whole MHz is .005000.
    std::snprintf(text, sizeof text, "%u.%06u", hertz / 1000000, hertz % 1000000);
    return text;
}

std::string toneText(uint32_t tenthsOfHertz) {
    return std::to_string(tenthsOfHertz / 10) + "." + std::to_string(tenthsOfHertz % 10);
}

std::string codeText(uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%03u", code);
    return text;
}

ActiveTones activeTones(Tone tone, Cross cross) {
    switch (tone) {
        case Tone::none:
            return {};
        case Tone::tone:
            return {.rTone = true};
        case Tone::tsql:
        case Tone::tsqlR:
            return {.cTone = true};
        case Tone::dtcs:
        case Tone::dtcsR:
            // Plain DTCS uses one code in both directions, so RxDtcsCode is not read, but each
            // direction has its own polarity.
            return {.dtcs = true, .txPolarity = true, .rxPolarity = true};
        case Tone::cross:
            break;
    }
    // The side of the arrow decides: the left is transmitted and the right opens the squelch; an
    // empty side is open.
    const bool txTone =
        cross == Cross::toneTone || cross == Cross::toneDtcs || cross == Cross::toneOpen;
    const bool txCode =
        cross == Cross::dtcsTone || cross == Cross::dtcsDtcs || cross == Cross::dtcsOpen;
    const bool rxTone =
        cross == Cross::toneTone || cross == Cross::dtcsTone || cross == Cross::openTone;
    const bool rxCode =
        cross == Cross::toneDtcs || cross == Cross::dtcsDtcs || cross == Cross::openDtcs;
    // Positional, in the order of the ActiveTones fields; each polarity follows the code of its
    // own direction. DTCS->Tone gives cTone, dtcs and txPolarity.
    return {txTone, rxTone, txCode, rxCode, txCode, rxCode};
}

uint32_t stepReaching(uint32_t hertz) {
    for (uint32_t step : kStandardSteps) {
        if (stepReaches(step, hertz)) return step;
    }
    // No standard step fits, so 5 kHz is returned although it does not reach the frequency either.
    return kStandardSteps[0];
}

bool readChannel(const Radio& radio, uint32_t ch, Channel& c, Problem& p, Losses* losses) {
    const Mapping* map = radio.genericMapping();
    CHANMILL_ASSERT(map != nullptr);
    // Clears what a reused row held, so fields that the readers skip have their defaults.
    c = Channel{};
    c.name = exportedName(radio, ch);
    c.rx = radio.value(Field::frequency, ch);
    // Stops at the first failure, which leaves the row partly filled; the caller may use it only
    // on true.
    if (!readDuplex(radio, *map, ch, c, p) || !readTones(radio, *map, ch, c, p, losses) ||
        !readMode(radio, *map, ch, c, p) || !readSkip(radio, *map, ch, c, p) ||
        !readPower(radio, *map, ch, c, p))
        return false;
    readDstar(radio, *map, ch, c);
    readStep(radio, *map, ch, c, losses);
    // Comes last, so these kinds are counted only for channels that could be read.
    if (losses != nullptr) countLosses(radio, *map, ch, *losses);
    return true;
}

std::string ruleOf(const Radio& radio, uint32_t ch, std::string_view column) {
    const Mapping& map = *radio.genericMapping();
    switch (columnNamed(column)) {
        case kLocation:
            return describedBy(radio, ch, Field::channel);
        case kName:
            return describedBy(radio, ch, Field::name);
        case kFrequency:
            return describedBy(radio, ch, Field::frequency);
        case kDuplex:
            return "one of: (empty), +, -, split";
        case kOffset: {
            std::string rule =
                "an offset in MHz such as 0.600000 (with split: the transmit frequency)";
            // A radio may have no grid to name, and then the rule ends here.
            if (const char* grid = radio.frequencyGrid()) rule += std::string(", ") + grid;
            return rule;
        }
        case kTone:
            return toneModeRule(map);
        case kCrossMode:
            return crossRule(map);
        case kRTone:
        case kCTone:
            return toneRule(radio);
        case kDtcsCode:
        case kRxDtcsCode:
            return describedBy(radio, ch, Field::dtcsCode);
        case kDtcsPolarity:
            return polarityRule(map);
        case kMode:
            return modeRule(map);
        case kTStep:
            return "a tuning step in kHz such as 5.00 or 12.50";
        case kSkip:
            return "one of: (empty), S, P";
        case kPower:
            return powerRule(map);
        case kDvCode: {
            const CsvColumn* code = radio.column(Field::dvCsqlCode);
            // If the channel cannot hold the code, the radio's own rule is shown; otherwise the
            // range is the one readDstar exports.
            if (code != nullptr && !code->holds(ch))
                return describedBy(radio, ch, Field::dvCsqlCode);
            return "a number from 0 to 99";
        }
        case kRpt1Call:
            return describedBy(radio, ch, Field::rpt1Call);
        case kRpt2Call:
            return describedBy(radio, ch, Field::rpt2Call);
        // Any column without a case of its own ends here too, so a new column needs its case above
        // or it gets the URCALL rule.
        default:
            return describedBy(radio, ch, Field::yourCall);  // URCALL
    }
}

}  // namespace chanmill::generic
