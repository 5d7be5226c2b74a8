#include "csv/GenericMap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "csv/CsvText.h"
#include "models/Ic7300.h"
#include "models/Id800.h"
#include "models/ThD74.h"
#include "radio/Dstar.h"

namespace chanmill::generic {

const char* const kDuplexNames[5] = {"", "+", "-", "split", "off"};
const char* const kToneNames[7] = {"", "Tone", "TSQL", "DTCS", "TSQL-R", "DTCS-R", "Cross"};
const char* const kCrossNames[8] = {"Tone->Tone", "Tone->DTCS", "DTCS->Tone", "DTCS->DTCS",
                                    "DTCS->",     "->DTCS",     "->Tone",     "Tone->"};

const char* const kChangeTexts[] = {
    "Names cut or changed to fit the radio",
    "Duplex 'split' stored as an offset",
    "Duplex '+'/'-' stored as a split transmit frequency",
    "Skip 'P' stored as skip (the radio has one skip flag)",
    "Skip not stored (the radio has no skip flag)",
    "TStep replaced by the nearest step that reaches the frequency",
    "TStep not stored (the radio has no tuning step)",
    "Power rounded to a power level",
    "Power not stored (the radio has no power levels)",
    "Comments not stored",
    "D-STAR call signs upper-cased or cut to 8 characters",
    "DTCS transmit polarity not stored (the radio only receives)",
};
const char* const kLossTexts[] = {
    "Bank group and bank channel not exported",
    "TH-D74 group not exported",
    "DV SQL not exported",
    "Pocket beep (TSQL(*), DTCS(*)) not exported",
    "Fine step not exported",
    "Transmit step not exported",
    "Filter not exported",
    "Scan setting not exported",
    "Tuning step without a value exported as the step that reaches the frequency",
};

namespace {

enum class DuplexStyle { icom, kenwood, txFrequency };

// What each model keeps of the generic concepts; the model's own name,
// mode and tone-mode tables decide the rest.
struct Traits {
    const char* model;
    DuplexStyle duplex;
    bool steps;
    bool dtcs;
    bool polarity;        // both DTCS polarities (the TH-D74 keeps none: always NN)
    uint32_t skipLevels;  // 0 none; 2 off and skip; 3 off, skip and programmed skip
    bool dstar;
    bool banks;
    bool receiver = false;  // one DTCS polarity, the receive one; no transmit side
};

constexpr DuplexStyle kIcom = DuplexStyle::icom;
constexpr DuplexStyle kKenwood = DuplexStyle::kenwood;
constexpr DuplexStyle kTxFrequency = DuplexStyle::txFrequency;
// clang-format off
const Traits kTraits[] = {
    // model             duplex         steps  dtcs   polarity skip dstar  banks
    {"Icom ID-1",       kIcom,         false, false, false,   2,   true,  false},
    {"Icom ID-800H",    kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom IC-91A/D",   kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom IC-92AD",    kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom IC-80AD",    kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom ID-880H",    kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom IC-2820H",   kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom ID-31",      kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom ID-51",      kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom ID-51+",     kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom ID-51++",    kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom ID-5100",    kIcom,         true,  true,  true,    3,   true,  true},
    {"Icom IC-7300",    kTxFrequency,  false, false, false,   0,   false, false},
    {"Kenwood TH-D74",  kKenwood,      true,  true,  false,   2,   true,  false},
    {"Kenwood TH-D74 (SD card settings file)",
                        kKenwood,      true,  true,  false,   2,   true,  false},
    {"Icom IC-R6",      kIcom,         true,  true,  false,   3,   false, true,  true},
};
// clang-format on

// The model duplex name of each generic duplex (simplex, +, -, split) by
// duplex style; the Icom radios store a split as an offset.
const char* const kIcomDuplex[4] = {"OFF", "DUP+", "DUP-", ""};
const char* const kKenwoodDuplex[4] = {" ", "+", "-", "S"};

// Generic mode names and the model mode names that mean them; the first
// entry a model has is the one an import stores.
struct ModeName {
    const char* generic;
    const char* model;
};
const ModeName kModes[] = {
    {"FM", "FM"},   {"NFM", "FM-N"}, {"NFM", "NFM"},   {"AM", "AM"},        {"NAM", "AM-N"},
    {"WFM", "WFM"}, {"DV", "DV"},    {"DV", "DR"},     {"USB", "USB"},      {"LSB", "LSB"},
    {"CW", "CW"},   {"CWR", "CW-R"}, {"RTTY", "RTTY"}, {"RTTYR", "RTTY-R"}, {"Auto", "Auto"},
};
constexpr const char* kDrMode = "DR";

// Generic tone modes and the model tone modes that mean them. The repeater
// tone always carries the transmit tone, the TSQL tone the tone-squelch and
// the receive tone, and the one DTCS code whichever code is in use.
struct ToneName {
    Tone tone;
    Cross cross;
    const char* model;
    bool pocketBeep;
};
constexpr Cross kNoCross = Cross::toneTone;
const ToneName kToneModes[] = {
    {Tone::none, kNoCross, "OFF", false},
    {Tone::none, kNoCross, "Off", false},
    {Tone::tone, kNoCross, "TONE", false},
    {Tone::tone, kNoCross, "T", false},
    {Tone::tsql, kNoCross, "TSQL", false},
    {Tone::tsql, kNoCross, "CT", false},
    {Tone::dtcs, kNoCross, "DTCS", false},
    {Tone::dtcs, kNoCross, "DCS", false},
    {Tone::tsqlR, kNoCross, "TSQL-R", false},
    {Tone::dtcsR, kNoCross, "DTCS-R", false},
    {Tone::cross, Cross::dtcsOpen, "DTCS(T)", false},
    {Tone::cross, Cross::dtcsOpen, "D_O", false},
    {Tone::cross, Cross::toneDtcs, "TONE(T)/DTCS(R)", false},
    {Tone::cross, Cross::toneDtcs, "T_D", false},
    {Tone::cross, Cross::dtcsTone, "DTCS(T)/TSQL(R)", false},
    {Tone::cross, Cross::dtcsTone, "D_C", false},
    {Tone::cross, Cross::toneTone, "TONE(T)/TSQL(R)", false},
    {Tone::cross, Cross::toneTone, "T_C", false},
    {Tone::tsql, kNoCross, "TSQL(*)", true},
    {Tone::dtcs, kNoCross, "DTCS(*)", true},
};

// ID-800H power levels in its code order: High, Low, Mid.
const char* const kId800Watts[] = {"50W", "5.0W", "15W"};
const double kId800WattValues[] = {50.0, 5.0, 15.0};
constexpr const char* kNoPowerLevels = "50W";

// Standard steps (hundredths of kHz) for radios that keep none.
const uint32_t kStandardSteps[] = {500, 625, 1000, 1250, 1500, 2000, 2500, 3000, 5000, 10000};
constexpr uint32_t kStep833 = 833;

constexpr std::size_t kTextSize = 1024;
constexpr std::size_t kCallWidth = 8;

const Traits* traitsOf(Radio& radio) {
    CommentBuffer comment{};
    const char* model = radio.getModelName(comment);
    for (const Traits& t : kTraits) {
        if (std::strcmp(t.model, model) == 0) return &t;
    }
    return nullptr;
}

int indexOf(Names names, const char* name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return -1;
}

// Without trailing blanks, or the zero bytes some radios pad with.
std::string trimmedRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string numberText(uint32_t number) { return std::to_string(number); }

// The name as stored, through the model's format (the ID-800H has no byte
// form): unquoted and without its trailing blanks.
std::string storedName(Radio& radio, uint32_t ch) {
    std::array<char, kTextSize> text{};
    radio.formatName(ch, text);
    std::string name;
    const char* p = text.data();
    if (*p == '"') ++p;
    for (; *p != '\0'; ++p) {
        if (*p == '\\' && p[1] != '\0') {
            name += *++p;
        } else if (*p == '"' && p[1] == '\0') {
            break;
        } else {
            name += *p;
        }
    }
    return trimmedRight(name);
}

uint32_t tenths(double hertz) { return static_cast<uint32_t>(std::lround(hertz * 10.0)); }
uint32_t hundredths(double kilohertz) {
    return static_cast<uint32_t>(std::lround(kilohertz * 100));
}

bool stepReaches(uint32_t step, uint32_t hertz) {
    if (step == 0) return false;
    if (step == kStep833) return (static_cast<uint64_t>(hertz) * 3) % 25000 == 0;
    return hertz % (step * 10) == 0;
}

const char* polarityText(char tx, char rx) {
    static const char* const kTexts[] = {"NN", "NR", "RN", "RR"};
    return kTexts[(tx == 'R' ? 2 : 0) + (rx == 'R' ? 1 : 0)];
}

bool fail(Problem& problem, const char* column, std::string value, const char* reason) {
    problem = {column, std::move(value), reason};
    return false;
}

// ---- Reading a channel

bool readDuplex(Radio& radio, const Traits& t, uint32_t ch, Channel& c, Problem& p) {
    if (t.duplex == DuplexStyle::txFrequency) {
        const uint32_t tx = radio.getTxFrequency(ch);
        c.duplex = tx == 0 ? Duplex::simplex : Duplex::split;
        c.offset = tx;
        return true;
    }
    const uint32_t index = radio.getDuplex(ch);
    const Names names = radio.duplexNames();
    const char* name = index < names.size() ? names[index] : "";
    const auto& own = t.duplex == DuplexStyle::icom ? kIcomDuplex : kKenwoodDuplex;
    for (int d = 0; d < 4; ++d) {
        if (index < names.size() && own[d][0] != '\0' && std::strcmp(own[d], name) == 0) {
            c.duplex = static_cast<Duplex>(d);
            c.offset = radio.getOffset(ch);
            return true;
        }
    }
    return fail(p, "Duplex", index < names.size() ? name : numberText(index), "no generic form");
}

bool readTone(Values table, uint32_t index, uint32_t& out) {
    if (index >= table.size()) return false;
    out = tenths(table[index]);
    return true;
}

bool readTones(Radio& radio, const Traits& t, uint32_t ch, Channel& c, Problem& p,
               Tally<Loss>* losses) {
    const uint32_t index = radio.getToneMode(ch);
    const Names names = radio.toneModeNames();
    const ToneName* mode = nullptr;
    for (const ToneName& entry : kToneModes) {
        if (index < names.size() && std::strcmp(entry.model, names[index]) == 0) mode = &entry;
    }
    if (mode == nullptr)
        return fail(p, "Tone", index < names.size() ? names[index] : numberText(index),
                    "no generic form");
    if (mode->pocketBeep && losses != nullptr) losses->add(Loss::pocketBeep);
    c.tone = mode->tone;
    c.cross = mode->cross;
    const ActiveTones active = activeTones(c.tone, c.cross);
    const Values tones = radio.toneTable();
    const uint32_t rIndex = radio.getRepeaterTone(ch);
    if (!readTone(tones, rIndex, c.rTone) && active.rTone)
        return fail(p, "rToneFreq", numberText(rIndex), "stored code names no tone");
    const uint32_t cIndex = radio.getTsqlTone(ch);
    if (!readTone(tones, cIndex, c.cTone) && active.cTone)
        return fail(p, "cToneFreq", numberText(cIndex), "stored code names no tone");
    if (t.dtcs) {
        const uint32_t dIndex = radio.getDtcsCode(ch);
        const Codes codes = radio.dtcsCodeTable();
        if (dIndex < codes.size()) {
            c.dtcs = c.rxDtcs = codes[dIndex];
        } else if (active.dtcs || active.rxDtcs) {
            return fail(p, "DtcsCode", numberText(dIndex), "stored code names no DTCS code");
        }
    }
    if (t.polarity) {
        const uint32_t polarity = radio.getDtcsPolarity(ch);
        if (polarity > 3)
            return fail(p, "DtcsPolarity", numberText(polarity), "stored code names no polarity");
        c.txPolarity = (polarity & 2) != 0 ? 'R' : 'N';
        c.rxPolarity = (polarity & 1) != 0 ? 'R' : 'N';
    }
    if (t.receiver) c.txPolarity = c.rxPolarity = radio.getDtcsPolarity(ch) != 0 ? 'R' : 'N';
    return true;
}

const char* genericMode(const char* modelMode) {
    for (const ModeName& entry : kModes) {
        if (std::strcmp(entry.model, modelMode) == 0) return entry.generic;
    }
    return nullptr;
}

bool readMode(Radio& radio, uint32_t ch, Channel& c, Problem& p) {
    const uint32_t index = radio.getMode(ch);
    const Names names = radio.modeNames();
    const char* mode = index < names.size() ? genericMode(names[index]) : nullptr;
    if (mode == nullptr)
        return fail(p, "Mode", index < names.size() ? names[index] : numberText(index),
                    "no generic form");
    c.mode = mode;
    return true;
}

void readStep(Radio& radio, const Traits& t, uint32_t ch, Channel& c, Tally<Loss>* losses) {
    c.step = stepReaching(c.rx);
    if (!t.steps) return;
    const uint32_t index = radio.getStep(ch);
    const Values steps = radio.stepTable();
    if (index < steps.size() && steps[index] > 0) {
        c.step = hundredths(steps[index]);
    } else if (losses != nullptr) {
        losses->add(Loss::stepValue);
    }
}

bool readSkip(Dstar* dstar, const Traits& t, uint32_t ch, Channel& c, Problem& p) {
    if (t.skipLevels == 0 || dstar == nullptr) return true;
    const uint32_t skip = dstar->getSkip(ch);
    if (skip >= t.skipLevels) return fail(p, "Skip", numberText(skip), "no generic form");
    c.skip = " SP"[skip];
    return true;
}

bool readPower(Radio& radio, uint32_t ch, Channel& c, Problem& p) {
    auto* id800 = dynamic_cast<Id800*>(&radio);
    if (id800 == nullptr) {
        c.power = kNoPowerLevels;
        return true;
    }
    const uint32_t index = id800->getPower(ch);
    if (index >= std::size(kId800Watts))
        return fail(p, "Power", numberText(index), "no generic form");
    c.power = kId800Watts[index];
    return true;
}

bool readDstar(Dstar* dstar, const Traits& t, uint32_t ch, Channel& c) {
    if (!t.dstar || dstar == nullptr || c.mode != "DV") return true;
    c.calls[0] = trimmedRight(std::string(dstar->getYourCall(ch).view()));
    c.calls[1] = trimmedRight(std::string(dstar->getRpt1Call(ch).view()));
    c.calls[2] = trimmedRight(std::string(dstar->getRpt2Call(ch).view()));
    // A code above 99 (an erased record's) is written as no code: it acts
    // only with the code squelch, which the layout does not carry.
    const uint32_t code = dstar->getDvCsqlCode(ch);
    if (code <= 99) c.dvCode = static_cast<int>(code);
    return true;
}

void countLosses(Radio& radio, Dstar* dstar, const Traits& t, uint32_t ch, Tally<Loss>& losses) {
    if (t.dstar && dstar != nullptr && dstar->getDvSquelch(ch) != 0) losses.add(Loss::dvSquelch);
    if (t.banks && dstar != nullptr && dstar->getBankGroup(ch) <= 25) losses.add(Loss::bank);
    if (auto* thd74 = dynamic_cast<ThD74*>(&radio)) {
        if (thd74->getGroup(ch) != 0) losses.add(Loss::group);
        if (thd74->getFineStepEnable(ch) != 0) losses.add(Loss::fineStep);
        if (thd74->getTxStep(ch) != thd74->getStep(ch)) losses.add(Loss::txStep);
    }
    if (auto* ic7300 = dynamic_cast<Ic7300*>(&radio)) {
        losses.add(Loss::filter);
        if (ic7300->getScan(ch) != 0) losses.add(Loss::scan);
    }
}

// ---- Storing a channel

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
    return -1;
}

bool storeFrequency(Radio& radio, uint32_t ch, const Channel& row, Problem& p) {
    if (row.rx == 0) return fail(p, "Frequency", hertzText(0), "not a frequency");
    if (radio.getFrequency(ch) == row.rx) return true;
    if (!radio.setFrequency(ch, row.rx) || radio.getFrequency(ch) != row.rx)
        return fail(p, "Frequency", hertzText(row.rx), "the radio cannot hold this frequency");
    return true;
}

bool storeOffset(Radio& radio, uint32_t ch, uint32_t offset, const Channel& row, Problem& p) {
    if (radio.getOffset(ch) == offset) return true;
    if (!radio.setOffset(ch, offset) || radio.getOffset(ch) != offset)
        return fail(p, "Offset", hertzText(row.offset),
                    row.duplex == Duplex::split
                        ? "the radio's offset cannot reach this transmit frequency"
                        : "the radio cannot hold this offset");
    return true;
}

bool storeNamedDuplex(Radio& radio, uint32_t ch, const char* name, const Channel& row, Problem& p) {
    const int index = indexOf(radio.duplexNames(), name);
    if (index < 0)
        return fail(p, "Duplex", kDuplexNames[static_cast<int>(row.duplex)],
                    "the radio lacks this duplex");
    if (radio.getDuplex(ch) != static_cast<uint32_t>(index))
        radio.setDuplex(ch, static_cast<uint32_t>(index));
    return true;
}

bool storeDuplex(Radio& radio, const Traits& t, uint32_t ch, const Channel& row, Problem& p,
                 Tally<Change>& changes) {
    if (row.keepDuplex) return true;
    if (row.duplex == Duplex::off)
        return fail(p, "Duplex", "off", "the radio cannot inhibit transmit");
    const int64_t tx = transmitOf(row);
    if (tx <= 0 || tx > UINT32_MAX)
        return fail(p, "Offset", hertzText(row.offset), "no transmit frequency results");
    if (t.duplex == DuplexStyle::txFrequency) {
        const uint32_t wanted = row.duplex == Duplex::simplex ? 0 : static_cast<uint32_t>(tx);
        if (row.duplex == Duplex::plus || row.duplex == Duplex::minus)
            changes.add(Change::offsetAsSplit);
        if (radio.getTxFrequency(ch) == wanted) return true;
        if (!radio.setTxFrequency(ch, wanted) || radio.getTxFrequency(ch) != wanted)
            return fail(p, "Offset", hertzText(row.offset),
                        "the radio cannot hold this transmit frequency");
        return true;
    }
    if (t.duplex == DuplexStyle::kenwood) {
        if (!storeNamedDuplex(radio, ch, kKenwoodDuplex[static_cast<int>(row.duplex)], row, p))
            return false;
        return row.duplex == Duplex::simplex || storeOffset(radio, ch, row.offset, row, p);
    }
    Duplex direction = row.duplex;
    uint32_t offset = row.offset;
    if (row.duplex == Duplex::split) {
        changes.add(Change::splitAsOffset);
        direction = tx > row.rx ? Duplex::plus : tx < row.rx ? Duplex::minus : Duplex::simplex;
        offset = static_cast<uint32_t>(std::llabs(tx - static_cast<int64_t>(row.rx)));
    }
    if (!storeNamedDuplex(radio, ch, kIcomDuplex[static_cast<int>(direction)], row, p))
        return false;
    return direction == Duplex::simplex || storeOffset(radio, ch, offset, row, p);
}

template <class Get, class Set>
bool storeTone(Values table, uint32_t value, const char* column, Get get, Set set, Problem& p) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (tenths(table[i]) != value) continue;
        if (get() != i) set(static_cast<uint32_t>(i));
        return true;
    }
    return fail(p, column, toneText(value), "not a standard tone");
}

bool storeCode(Radio& radio, uint32_t ch, uint32_t code, const char* column, Problem& p) {
    const int index = lookupAscendingCode(code, radio.dtcsCodeTable());
    if (index < 0) return fail(p, column, codeText(code), "not a standard DTCS code");
    if (radio.getDtcsCode(ch) != static_cast<uint32_t>(index))
        radio.setDtcsCode(ch, static_cast<uint32_t>(index));
    return true;
}

bool storePolarity(Radio& radio, const Traits& t, uint32_t ch, const Channel& row,
                   const ActiveTones& active, Problem& p, Tally<Change>& changes) {
    if (!active.txPolarity && !active.rxPolarity) return true;
    const bool txReversed = active.txPolarity && row.txPolarity == 'R';
    const bool rxReversed = active.rxPolarity && row.rxPolarity == 'R';
    if (t.receiver) {
        if (active.txPolarity && row.txPolarity != row.rxPolarity)
            changes.add(Change::txPolarityDropped);
        if (radio.getDtcsPolarity(ch) != (rxReversed ? 1u : 0u))
            radio.setDtcsPolarity(ch, rxReversed);
        return true;
    }
    if (!t.polarity) {
        if (txReversed || rxReversed)
            return fail(p, "DtcsPolarity", polarityText(row.txPolarity, row.rxPolarity),
                        "the radio keeps only NN");
        return true;
    }
    uint32_t polarity = radio.getDtcsPolarity(ch) & 3;
    if (active.txPolarity) polarity = (polarity & 1) | (txReversed ? 2 : 0);
    if (active.rxPolarity) polarity = (polarity & 2) | (rxReversed ? 1 : 0);
    if (radio.getDtcsPolarity(ch) != polarity) radio.setDtcsPolarity(ch, polarity);
    return true;
}

bool sameToneMode(const ToneName& entry, const Channel& row) {
    return entry.tone == row.tone && (row.tone != Tone::cross || entry.cross == row.cross);
}

bool storeToneMode(Radio& radio, uint32_t ch, const Channel& row, Problem& p) {
    const Names names = radio.toneModeNames();
    const uint32_t current = radio.getToneMode(ch);
    // A mode that means the same (TSQL(*) for TSQL) keeps its pocket beep.
    for (const ToneName& entry : kToneModes) {
        if (current < names.size() && std::strcmp(entry.model, names[current]) == 0 &&
            sameToneMode(entry, row))
            return true;
    }
    for (const ToneName& entry : kToneModes) {
        const int index = indexOf(names, entry.model);
        if (entry.pocketBeep || index < 0 || !sameToneMode(entry, row)) continue;
        radio.setToneMode(ch, static_cast<uint32_t>(index));
        return true;
    }
    if (row.tone == Tone::cross)
        return fail(p, "CrossMode", kCrossNames[static_cast<int>(row.cross)],
                    "the radio lacks this cross mode");
    return fail(p, "Tone", kToneNames[static_cast<int>(row.tone)],
                "the radio lacks this tone mode");
}

bool storeTones(Radio& radio, const Traits& t, uint32_t ch, const Channel& row, Problem& p,
                Tally<Change>& changes) {
    if (row.keepTone) return true;
    if (!storeToneMode(radio, ch, row, p)) return false;
    const ActiveTones active = activeTones(row.tone, row.cross);
    const Values tones = radio.toneTable();
    if (active.rTone &&
        !storeTone(
            tones, row.rTone, "rToneFreq", [&] { return radio.getRepeaterTone(ch); },
            [&](uint32_t i) { radio.setRepeaterTone(ch, i); }, p))
        return false;
    if (active.cTone && !storeTone(
                            tones, row.cTone, "cToneFreq", [&] { return radio.getTsqlTone(ch); },
                            [&](uint32_t i) { radio.setTsqlTone(ch, i); }, p))
        return false;
    if (active.dtcs && !storeCode(radio, ch, row.dtcs, "DtcsCode", p)) return false;
    if (active.rxDtcs && !storeCode(radio, ch, row.rxDtcs, "RxDtcsCode", p)) return false;
    return storePolarity(radio, t, ch, row, active, p, changes);
}

bool isDv(const std::string& mode) { return compareIgnoringCase(mode.c_str(), "DV") == 0; }

// A DV row whose RPT1 names a repeater (a module letter eighth) is the
// TH-D74's DR mode.
bool namesRepeater(const std::string& call) {
    return call.size() >= kCallWidth && call[kCallWidth - 1] != ' ';
}

bool storeMode(Radio& radio, uint32_t ch, const Channel& row, Problem& p) {
    if (row.keepMode) return true;
    Channel current;
    Problem ignored;
    if (readMode(radio, ch, current, ignored) &&
        compareIgnoringCase(current.mode.c_str(), row.mode.c_str()) == 0)
        return true;
    const Names names = radio.modeNames();
    if (isDv(row.mode) && namesRepeater(row.calls[1])) {
        const int dr = indexOf(names, kDrMode);
        if (dr >= 0) return radio.setMode(ch, static_cast<uint32_t>(dr));
    }
    for (const ModeName& entry : kModes) {
        const int index = indexOf(names, entry.model);
        if (index < 0 || compareIgnoringCase(entry.generic, row.mode.c_str()) != 0) continue;
        radio.setMode(ch, static_cast<uint32_t>(index));
        return true;
    }
    return fail(p, "Mode", row.mode,
                row.mode.empty() ? "no mode given" : "the radio lacks this mode");
}

// The table index of `wanted`; else (not exact) the nearest step that
// reaches the frequency, else the nearest step; -1 for an empty table.
int chooseStep(Values steps, uint32_t wanted, uint32_t hertz, bool& exact) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        exact = steps[i] > 0 && hundredths(steps[i]) == wanted;
        if (exact) return static_cast<int>(i);
    }
    int chosen = -1;
    long best = -1;
    for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const uint32_t step = steps[i] > 0 ? hundredths(steps[i]) : 0;
            if (step == 0 || (pass == 0 && !stepReaches(step, hertz))) continue;
            const long distance = std::labs(static_cast<long>(step) - static_cast<long>(wanted));
            if (best < 0 || distance < best) {
                best = distance;
                chosen = static_cast<int>(i);
            }
        }
    }
    return chosen;
}

void storeStep(Radio& radio, const Traits& t, uint32_t ch, const Channel& row,
               Tally<Change>& changes) {
    if (row.step == 0) return;
    if (!t.steps) {
        if (row.step != stepReaching(row.rx)) changes.add(Change::stepDropped);
        return;
    }
    // A stored step without a value exports as the step that reaches the
    // frequency; that text brings the same channel back unchanged.
    Channel current;
    current.rx = row.rx;
    readStep(radio, t, ch, current, nullptr);
    if (current.step == row.step) return;
    bool exact = false;
    const int chosen = chooseStep(radio.stepTable(), row.step, row.rx, exact);
    if (chosen < 0) return;
    if (!exact) changes.add(Change::stepReplaced);
    if (radio.getStep(ch) != static_cast<uint32_t>(chosen))
        radio.setStep(ch, static_cast<uint32_t>(chosen));
}

void storeSkip(Dstar* dstar, const Traits& t, uint32_t ch, const Channel& row,
               Tally<Change>& changes) {
    if (row.keepSkip) return;
    if (t.skipLevels == 0 || dstar == nullptr) {
        if (row.skip != ' ') changes.add(Change::skipDropped);
        return;
    }
    uint32_t wanted = row.skip == 'P' ? 2 : row.skip == 'S' ? 1 : 0;
    if (wanted >= t.skipLevels) {
        wanted = t.skipLevels - 1;
        changes.add(Change::pskipAsSkip);
    }
    if (dstar->getSkip(ch) != wanted) dstar->setSkip(ch, wanted);
}

void storeName(Radio& radio, uint32_t ch, const Channel& row, Tally<Change>& changes) {
    if (row.keepName || storedName(radio, ch) == row.name) return;
    radio.setName(ch, row.name.c_str());
    const std::string stored = storedName(radio, ch);
    if (stored == row.name) return;
    changes.add(Change::nameCut);
    // A radio without lower-case letters keeps the upper-case name better
    // than the characters its coding would turn them into.
    const std::string upper = upperCase(row.name);
    if (row.name.starts_with(stored) || upper == row.name) return;
    radio.setName(ch, upper.c_str());
    if (!upper.starts_with(storedName(radio, ch))) radio.setName(ch, row.name.c_str());
}

bool storePower(Radio& radio, uint32_t ch, const Channel& row, Problem& p, Tally<Change>& changes) {
    if (row.power.empty()) return true;
    const char* end = nullptr;
    const double watts = readDouble(row.power.c_str(), &end);
    const bool valid = end != row.power.c_str() &&
                       (*end == '\0' || ((*end == 'W' || *end == 'w') && end[1] == '\0'));
    if (!valid || !(watts >= 0)) return fail(p, "Power", row.power, "not a power in watts");
    auto* id800 = dynamic_cast<Id800*>(&radio);
    if (id800 == nullptr) {
        if (row.power != kNoPowerLevels) changes.add(Change::powerDropped);
        return true;
    }
    uint32_t level = 0;
    for (uint32_t i = 1; i < std::size(kId800WattValues); ++i) {
        if (std::fabs(kId800WattValues[i] - watts) < std::fabs(kId800WattValues[level] - watts))
            level = i;
    }
    if (std::fabs(kId800WattValues[level] - watts) > 0.05) changes.add(Change::powerRounded);
    if (id800->getPower(ch) != level) id800->setPower(ch, level);
    return true;
}

// Repeater calls: the radios show a blank for DIRECT.
std::string comparableCall(std::string call, int which) {
    call = trimmedRight(call);
    if (which > 0 && call == "DIRECT") call.clear();
    return call;
}

// Your call, repeater 1 and repeater 2 by number.
CallSign callOf(Dstar& dstar, uint32_t ch, int which) {
    if (which == 0) return dstar.getYourCall(ch);
    return which == 1 ? dstar.getRpt1Call(ch) : dstar.getRpt2Call(ch);
}

bool setCallOf(Dstar& dstar, uint32_t ch, int which, const char* text) {
    if (which == 0) return dstar.setYourCall(ch, text);
    return which == 1 ? dstar.setRpt1Call(ch, text) : dstar.setRpt2Call(ch, text);
}

// A call the row leaves empty keeps what the channel holds; a new channel
// gets CQCQCQ and no repeaters rather than its erased record's bytes.
bool storeCalls(Dstar* dstar, const Traits& t, uint32_t ch, const Channel& row, bool fresh,
                Problem& p, Tally<Change>& changes) {
    if (!t.dstar || dstar == nullptr || !isDv(row.mode)) return true;
    static const char* const kColumns[] = {"URCALL", "RPT1CALL", "RPT2CALL"};
    for (int i = 0; i < 3; ++i) {
        std::string given = row.calls[static_cast<std::size_t>(i)];
        if (given.empty() && !fresh) continue;
        if (given.empty()) given = i == 0 ? "CQCQCQ" : "";
        const std::string call = upperCase(given.substr(0, kCallWidth));
        if (trimmedRight(call) != trimmedRight(given)) changes.add(Change::callChanged);
        const auto stored = [&] { return std::string(callOf(*dstar, ch, i).view()); };
        if (comparableCall(stored(), i) == comparableCall(call, i)) continue;
        if (!setCallOf(*dstar, ch, i, call.c_str()))
            return fail(p, kColumns[i], given, "no room in the radio's call-sign list");
        if (comparableCall(stored(), i) != comparableCall(call, i))
            return fail(p, kColumns[i], given, "the radio cannot store this call sign here");
    }
    if (row.dvCode < 0) return true;
    const auto code = static_cast<uint32_t>(row.dvCode);
    if (dstar->getDvCsqlCode(ch) != code &&
        (!dstar->setDvCsqlCode(ch, code) || dstar->getDvCsqlCode(ch) != code))
        return fail(p, "DVCODE", numberText(code), "the radio cannot store this code here");
    return true;
}

bool verifyMode(const Channel& back, const Channel& row, Problem& p) {
    if (!row.keepMode && compareIgnoringCase(back.mode.c_str(), row.mode.c_str()) != 0)
        return fail(p, "Mode", row.mode, "the radio does not store it exactly");
    return true;
}

// The final check: what the channel now holds means on the air what the row
// means (for a receiver: what it receives).
bool verify(Radio& radio, const Traits& t, uint32_t ch, const Channel& row, Problem& p) {
    Channel back;
    if (!readChannel(radio, ch, back, p, nullptr)) return false;
    const char* reason = "the radio does not store it exactly";
    if (back.rx != row.rx) return fail(p, "Frequency", hertzText(row.rx), reason);
    if (!row.keepDuplex && transmitOf(back) != transmitOf(row))
        return fail(p, "Offset", hertzText(row.offset), reason);
    if (row.keepTone) return verifyMode(back, row, p);
    if (back.tone != row.tone || (row.tone == Tone::cross && back.cross != row.cross))
        return fail(p, "Tone", kToneNames[static_cast<int>(row.tone)], reason);
    const ActiveTones a = activeTones(row.tone, row.cross);
    if (a.rTone && back.rTone != row.rTone)
        return fail(p, "rToneFreq", toneText(row.rTone), reason);
    if (a.cTone && back.cTone != row.cTone)
        return fail(p, "cToneFreq", toneText(row.cTone), reason);
    if (a.dtcs && back.dtcs != row.dtcs) return fail(p, "DtcsCode", codeText(row.dtcs), reason);
    if (a.rxDtcs && back.rxDtcs != row.rxDtcs)
        return fail(p, "RxDtcsCode", codeText(row.rxDtcs), reason);
    if ((a.txPolarity && !t.receiver && back.txPolarity != row.txPolarity) ||
        (a.rxPolarity && back.rxPolarity != row.rxPolarity))
        return fail(p, "DtcsPolarity", polarityText(row.txPolarity, row.rxPolarity), reason);
    return verifyMode(back, row, p);
}

}  // namespace

std::string hertzText(uint32_t hertz) {
    char text[32];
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
            return {.dtcs = true, .txPolarity = true, .rxPolarity = true};
        case Tone::cross:
            break;
    }
    const bool txTone =
        cross == Cross::toneTone || cross == Cross::toneDtcs || cross == Cross::toneOpen;
    const bool txCode =
        cross == Cross::dtcsTone || cross == Cross::dtcsDtcs || cross == Cross::dtcsOpen;
    const bool rxTone =
        cross == Cross::toneTone || cross == Cross::dtcsTone || cross == Cross::openTone;
    const bool rxCode =
        cross == Cross::toneDtcs || cross == Cross::dtcsDtcs || cross == Cross::openDtcs;
    return {txTone, rxTone, txCode, rxCode, txCode, rxCode};
}

uint32_t stepReaching(uint32_t hertz) {
    for (uint32_t step : kStandardSteps) {
        if (stepReaches(step, hertz)) return step;
    }
    return kStandardSteps[0];
}

bool isGenericCapable(Radio& radio) { return traitsOf(radio) != nullptr; }

bool readChannel(Radio& radio, uint32_t ch, Channel& c, Problem& p, Tally<Loss>* losses) {
    const Traits* t = traitsOf(radio);
    CHANMILL_ASSERT(t != nullptr);
    auto* dstar = dynamic_cast<Dstar*>(&radio);
    c = Channel{};
    c.name = storedName(radio, ch);
    c.rx = radio.getFrequency(ch);
    if (!readDuplex(radio, *t, ch, c, p) || !readTones(radio, *t, ch, c, p, losses) ||
        !readMode(radio, ch, c, p) || !readSkip(dstar, *t, ch, c, p) ||
        !readPower(radio, ch, c, p) || !readDstar(dstar, *t, ch, c))
        return false;
    readStep(radio, *t, ch, c, losses);
    if (losses != nullptr) countLosses(radio, dstar, *t, ch, *losses);
    return true;
}

bool storeChannel(Radio& radio, uint32_t ch, const Channel& row, Problem& p,
                  Tally<Change>& changes) {
    const Traits* t = traitsOf(radio);
    CHANMILL_ASSERT(t != nullptr);
    auto* dstar = dynamic_cast<Dstar*>(&radio);
    const bool fresh = !radio.isChannelUsed(ch);
    if (fresh) radio.setChannelUsed(ch, true);
    if (!storeFrequency(radio, ch, row, p) || !storeDuplex(radio, *t, ch, row, p, changes) ||
        !storeTones(radio, *t, ch, row, p, changes) || !storeMode(radio, ch, row, p) ||
        !storePower(radio, ch, row, p, changes) ||
        !storeCalls(dstar, *t, ch, row, fresh, p, changes))
        return false;
    storeStep(radio, *t, ch, row, changes);
    storeSkip(dstar, *t, ch, row, changes);
    storeName(radio, ch, row, changes);
    if (!row.comment.empty()) changes.add(Change::commentDropped);
    return verify(radio, *t, ch, row, p);
}

}  // namespace chanmill::generic
