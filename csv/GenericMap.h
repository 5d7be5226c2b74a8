#pragma once
// The generic channel (one row of the model-independent CSV layout that
// channel lists are shared in, as it means it on the air) and its mapping
// onto any model through the model's declared generic::Mapping: reading a
// channel into the generic form, storing a generic channel exactly, and what
// each column of the layout accepts on the radio.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv/GenericColumns.h"
#include "radio/GenericMapping.h"
#include "radio/Radio.h"

namespace chanmill::generic {

// One channel as the generic layout means it. Tones are in tenths of hertz,
// DTCS codes as their octal digits read in decimal (023 is 23), steps in
// hundredths of kHz (833 is 8.33 kHz).
struct Channel {
    std::string name;
    uint32_t rx = 0;
    Duplex duplex = Duplex::simplex;
    uint32_t offset = 0;  // the transmit frequency for `split`
    Tone tone = Tone::none;
    Cross cross = Cross::toneTone;
    uint32_t rTone = 885;
    uint32_t cTone = 885;
    uint32_t dtcs = 23;
    uint32_t rxDtcs = 23;
    char txPolarity = 'N';
    char rxPolarity = 'N';
    std::string mode;
    uint32_t step = 0;  // 0: not given
    char skip = ' ';    // ' ', 'S' or 'P'
    std::string power;
    std::string comment;
    std::array<std::string, 3> calls;  // URCALL, RPT1CALL, RPT2CALL; empty: not given
    int dvCode = -1;                   // -1: not given
    // Columns the file lacks: the channel keeps what it holds there.
    bool keepName = false;
    bool keepDuplex = false;
    bool keepTone = false;
    bool keepMode = false;
    bool keepSkip = false;
};

// Which tone columns a tone mode reads.
struct ActiveTones {
    bool rTone = false;
    bool cTone = false;
    bool dtcs = false;
    bool rxDtcs = false;
    bool txPolarity = false;
    bool rxPolarity = false;
};
ActiveTones activeTones(Tone tone, Cross cross);

extern const char* const kDuplexNames[5];
extern const char* const kToneNames[7];
extern const char* const kCrossNames[8];

// Secondary attributes that an import changes or drops, and tone settings
// stored in another form that means the same, counted per kind.
enum class Change {
    nameCut,
    splitAsOffset,
    offsetAsSplit,
    crossAsTsql,
    crossAsDtcs,
    pskipAsSkip,
    skipDropped,
    stepReplaced,
    stepDropped,
    powerRounded,
    powerDropped,
    commentDropped,
    callChanged,
    txPolarityDropped,
    count
};
// Attributes that an export leaves out, counted per kind; a model declares
// its own besides (Mapping::leftOut).
enum class Loss { bank, dvSquelch, pocketBeep, stepValue, count };
extern const char* const kChangeTexts[static_cast<int>(Change::count)];
extern const char* const kLossTexts[static_cast<int>(Loss::count)];

template <class Kind>
struct Tally {
    std::array<int, static_cast<int>(Kind::count)> counts{};
    void add(Kind kind) { ++counts[static_cast<int>(kind)]; }
    void merge(const Tally& other) {
        for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += other.counts[i];
    }
};

// What an export left out: the layout's kinds, and per entry of the model's
// Mapping::leftOut.
struct Losses {
    Tally<Loss> kinds;
    std::vector<int> declared;
};

// Why a value cannot be read or stored: the column, its text, the reason in
// plain words.
struct Problem {
    std::string column;
    std::string value;
    std::string reason;
};

// The channel as a generic row; false (with the problem) when a value that
// matters on the air has no generic form. Attributes left out are counted.
// The radio has a mapping.
bool readChannel(const Radio& radio, uint32_t ch, Channel& out, Problem& problem, Losses* losses);

// Stores the row into channel `ch` (marked used first when unused), field by
// field where it differs from what the channel holds; false with the problem
// when the radio cannot store it with the same behaviour on the air. The
// caller undoes the writes then.
bool storeChannel(Radio& radio, uint32_t ch, const Channel& row, Problem& problem,
                  Tally<Change>& changes);

// What `column` of the layout accepts for channel `ch` of the radio, in the
// layout's terms: the words a refusal shows as what would be right.
std::string ruleOf(const Radio& radio, uint32_t ch, std::string_view column);

// The layout's value forms: MHz with six decimals, tones with one, DTCS
// codes with three digits.
std::string hertzText(uint32_t hertz);
std::string toneText(uint32_t tenthsOfHertz);
std::string codeText(uint32_t code);

// The tuning step written for a radio without steps: the first standard step
// that reaches the frequency.
uint32_t stepReaching(uint32_t hertz);

// The text of a format operation's quoted output (a name, a call sign) as the
// layout writes it: without the quotes and the escapes of `"` and `\`. A byte
// that no text can show keeps its \xHH escape, so the row stays UTF-8.
std::string unquoted(const char* formatted);

std::string upperCase(std::string text);

// Shared by reading and storing.
// The Power a radio without power levels exports, and the size of a format
// operation's text.
inline constexpr const char* kNoPowerLevels = "50W";
inline constexpr std::size_t kTextSize = 1024;
// Without trailing blanks, or the zero bytes some radios pad with.
std::string trimmedRight(std::string text);
// The name as the export writes it, through the model's format (the ID-800H
// has no byte form), without its trailing blanks.
std::string exportedName(const Radio& radio, uint32_t ch);
// True when the row's name, without its trailing blanks, is longer than the
// radio's names: it is stored cut.
bool nameCut(const Radio& radio, uint32_t ch, const Channel& row);
// A text of the row longer than the radio's field (its trailing blanks
// aside), which the radio holds cut: the column, the text given, the text
// stored (blanks and all) and the characters the field holds.
struct TextCut {
    const char* column;
    std::string given;
    std::string stored;
    uint32_t width;
};
// The row's texts that channel `ch`, as stored, holds cut: the name, and on a
// D-STAR row the call signs.
std::vector<TextCut> textsCut(const Radio& radio, uint32_t ch, const Channel& row);
int indexOf(Names names, const char* name);
uint32_t tenths(double hertz);
uint32_t hundredths(double kilohertz);
bool stepReaches(uint32_t step, uint32_t hertz);
const char* polarityText(char tx, char rx);
int64_t transmitOf(const Channel& c);
bool fail(Problem& problem, Column column, std::string value, std::string reason);

}  // namespace chanmill::generic
