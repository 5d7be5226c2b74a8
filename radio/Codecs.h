#pragma once
// The shared codecs, and the functions that make a column of each: a model
// declares a column as one of these over a place of its memory map, with the
// tables the codec reads. Each function gives a column without a header
// name; `under` gives it one, or a table that names its columns by their
// fields (icomTable) does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "radio/Column.h"
#include "radio/TextForms.h"

namespace chanmill {

namespace codec {

// The parts of the shared codecs, for a model's codec that adds a rule of
// its own to one of them.
bool formatNamed(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out);
bool parseNamed(const CsvColumn& c, Radio& radio, uint32_t index, const char* text);
void describeNamed(const CsvColumn& c, const Radio& radio, uint32_t index, ColumnRule& rule);
bool formatStep(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out);
bool parseStep(const CsvColumn& c, Radio& radio, uint32_t index, const char* text);
void describeStep(const CsvColumn& c, const Radio& radio, uint32_t index, ColumnRule& rule);
bool formatName(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out);
bool parseName(const CsvColumn& c, Radio& radio, uint32_t index, const char* text);
void describeName(const CsvColumn& c, const Radio& radio, uint32_t index, ColumnRule& rule);
void describeHertz(const CsvColumn& c, const Radio& radio, uint32_t index, ColumnRule& rule);
bool formatBankLetter(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out);
bool parseBankLetter(const CsvColumn& c, Radio& radio, uint32_t index, const char* text);
bool parseBankNumber(const CsvColumn& c, Radio& radio, uint32_t index, const char* text);
void describeTwoDigits(const CsvColumn& c, const Radio& radio, uint32_t index, ColumnRule& rule);
bool formatSixBitName(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out);
bool parseSixBitName(const CsvColumn& c, Radio& radio, uint32_t index, const char* text);

// A call sign as a setter takes it: at most eight characters and a zero byte.
using CallText = std::array<char, 9>;
// The text as a call sign is stored: upper-case, its first eight
// characters; false when a character cannot be routed.
bool routableCallSign(const char* text, CallText& call);

extern const Codec kChannel;
extern const Codec kHertz;
extern const Codec kNamed;
extern const Codec kStep;
extern const Codec kTone;
extern const Codec kDtcs;
extern const Codec kName;
extern const Codec kSixBitName;
extern const Codec kCallSign;
extern const Codec kBankLetter;
extern const Codec kBankChannel;
extern const Codec kNumber;
extern const Codec kNumberList;
extern const Codec kFilter;
extern const Codec kSkip;

}  // namespace codec

constexpr uint32_t kNoBank = 0xFFFFFFFF;

// True when every character of the text can be routed as part of a call sign
// (letters, digits, blanks and '/'); the parse operations store such a text
// upper-case and refuse any other.
bool isRoutableCallSign(const char* text);

// The text form of a call sign: quoted, blanks inside the quotes.
bool formatCallSign(const CallSign& call, TextOut out);

// A column under a header name of its own.
constexpr CsvColumn under(const char* name, CsvColumn column) {
    column.name = name;
    return column;
}

constexpr CsvColumn make(Field field, const Codec& codec, Place place,
                         EmptyCell empty = EmptyCell::notGiven) {
    CsvColumn c;
    c.field = field;
    c.codec = &codec;
    c.place = place;
    c.empty = empty;
    return c;
}

// The record's number; `empty` holds 1 (or a set flag) for a record not in use.
constexpr CsvColumn channelNumber(Place empty) {
    return make(Field::channel, codec::kChannel, empty);
}

// Hertz, written as megahertz with six decimals. `note` ends the rule.
constexpr CsvColumn hertz(Field field, Place place, const char* note = nullptr) {
    CsvColumn c = make(field, codec::kHertz, place);
    c.note = note;
    return c;
}

// A code that names an entry of `names`.
constexpr CsvColumn named(Field field, Place place, Names names,
                          EmptyCell empty = EmptyCell::notGiven) {
    CsvColumn c = make(field, codec::kNamed, place, empty);
    c.names = names;
    return c;
}

// A code that names a tuning step of `steps` (kilohertz). `note` ends the rule.
constexpr CsvColumn steps(Field field, Place place, Values steps, const char* note = nullptr) {
    CsvColumn c = make(field, codec::kStep, place);
    c.values = steps;
    c.note = note;
    return c;
}

// A code that names a tone of `tones` (hertz).
constexpr CsvColumn tone(Field field, Place place, Values tones = forms::kTones) {
    CsvColumn c = make(field, codec::kTone, place);
    c.values = tones;
    return c;
}

// A code that names a DTCS code of `codes`.
constexpr CsvColumn dtcs(Place place, Codes codes = forms::kDtcsCodes) {
    CsvColumn c = make(Field::dtcsCode, codec::kDtcs, place);
    c.codes = codes;
    return c;
}

// A name of fixed width, padded with blanks, of characters in `characters`.
constexpr CsvColumn text(Place place, CharacterRange characters = {' ', '~'}) {
    CsvColumn c = make(Field::name, codec::kName, place, EmptyCell::text);
    c.characters = characters;
    return c;
}

// A name of six 6-bit codes (character - 32) in the low 36 bits of a
// `bits` place, the first on top, of the characters in `characters` (or,
// where a radio has gaps in them, of those in `set`).
constexpr CsvColumn sixBitName(Place place, CharacterRange characters, const char* set = nullptr) {
    CsvColumn c = make(Field::name, codec::kSixBitName, place, EmptyCell::text);
    c.characters = characters;
    c.note = set;
    return c;
}

// A D-STAR call sign: eight characters in a text place (a call sign of zero
// bytes, as a freshly marked record holds, reads as blanks and keeps its
// bytes when the blank call sign is written), seven packed ones, or the
// model's own. A record outside the place's records reads as `absent`.
constexpr CsvColumn callSign(Field field, Place place, const CallSign* absent = &kBlankCall) {
    CsvColumn c = make(field, codec::kCallSign, place, EmptyCell::text);
    c.absent = absent;
    return c;
}

// A call sign that the radio also enters into a list of `entries` call
// signs of eight characters at `list`, unless it is `excluded`.
constexpr CsvColumn listedCallSign(Field field, Place place, const Records& list, uint32_t entries,
                                   const CallSign* excluded, const CallSign* absent = &kBlankCall) {
    CsvColumn c = callSign(field, place, absent);
    c.list = &list;
    c.limit = entries;
    c.excluded = excluded;
    return c;
}

// A bank letter: code n is letter A + n for the first `letters` codes;
// `none` is no bank. A code above `none` shows as no bank, or where
// `reported` as its number (a value without text).
constexpr CsvColumn bankLetter(Place place, uint32_t letters, uint32_t none,
                               bool reported = false) {
    CsvColumn c = make(Field::bankGroup, codec::kBankLetter, place, EmptyCell::none);
    c.limit = letters;
    c.special = none | (reported ? 0x100u : 0u);
    return c;
}

// A bank channel number, 00 to 99 (00 for a larger stored number).
constexpr CsvColumn bankChannel(Place place) {
    return make(Field::bankChannel, codec::kBankChannel, place);
}

// A number from 0 to `max`, written with at least `digits` digits (a larger
// stored number is a value without text).
constexpr CsvColumn number(Field field, Place place, uint32_t max, int digits = 0) {
    CsvColumn c = make(field, codec::kNumber, place);
    c.limit = max;
    c.special = static_cast<uint32_t>(digits);
    return c;
}

// The same, offered as the list of its numbers.
constexpr CsvColumn numberList(Field field, Place place, uint32_t max) {
    CsvColumn c = number(field, place, max);
    c.codec = &codec::kNumberList;
    return c;
}

// A receive filter, 1 to 3.
constexpr CsvColumn filter(Place place) { return make(Field::filter, codec::kFilter, place); }

// The skip setting: 0 none, 1 skip, 2 programmed skip (flags() composes it
// of two flags).
constexpr CsvColumn skip(Place place) { return make(Field::skip, codec::kSkip, place); }

// A table of columns made at compile time, with room for N.
template <std::size_t N>
struct ColumnTable {
    std::array<CsvColumn, N> columns{};
    std::size_t count = 0;

    constexpr std::span<const CsvColumn> view() const { return {columns.data(), count}; }
};

// The Icom table, which the makers' programs write for these radios: the
// columns of the fields that `cells` holds, in this table's order under its
// header names (a field the radio lacks has no column). Cells may come in
// any order, as the memory map reads.
struct TableEntry {
    Field field;
    const char* name;
};
inline constexpr TableEntry kIcomTable[] = {
    {Field::channel, "CH No"},
    {Field::frequency, "Frequency"},
    {Field::duplex, "Dup"},
    {Field::offset, "Offset"},
    {Field::step, "TS"},
    {Field::power, "Power"},
    {Field::mode, "Mode"},
    {Field::name, "Name"},
    {Field::skip, "SKIP"},
    {Field::toneMode, "TONE"},
    {Field::repeaterTone, "Repeater Tone"},
    {Field::tsqlTone, "TSQL Frequency"},
    {Field::dtcsCode, "DTCS Code"},
    {Field::dtcsPolarity, "DTCS Polarity"},
    {Field::attenuator, "ATT"},
    {Field::afFilter, "AF Filter"},
    {Field::vsc, "VSC"},
    {Field::canceller, "Canceller"},
    {Field::cancellerFrequency, "Canceller Freq"},
    {Field::dvSquelch, "DV SQL"},
    {Field::dvCsqlCode, "DV CSQL Code"},
    {Field::yourCall, "Your Call Sign"},
    {Field::rpt1Call, "RPT1 Call Sign"},
    {Field::rpt2Call, "RPT2 Call Sign"},
    {Field::bankGroup, "Bank Group"},
    {Field::bankChannel, "Bank Channel"},
};

template <std::size_t N>
constexpr ColumnTable<N> icomTable(const std::array<CsvColumn, N>& cells) {
    ColumnTable<N> table;
    for (const TableEntry& entry : kIcomTable) {
        for (const CsvColumn& cell : cells) {
            if (cell.field != entry.field) continue;
            table.columns[table.count] = cell;
            table.columns[table.count++].name = entry.name;
        }
    }
    return table;
}
template <std::size_t N>
constexpr ColumnTable<N> icomTable(const CsvColumn (&cells)[N]) {
    return icomTable(std::to_array(cells));
}

// True when every cell has a place in the Icom table, exactly once.
template <class Cells>
constexpr bool fitsIcomTable(const Cells& cells) {
    return icomTable(cells).count == std::size(cells);
}

// The column read and written by `codec` (a model's own rule over a shared
// codec).
constexpr CsvColumn withCodec(const Codec& codec, CsvColumn column) {
    column.codec = &codec;
    return column;
}

// The cells with the column of `field` read and written by `codec`.
template <std::size_t N>
constexpr std::array<CsvColumn, N> withCodec(std::array<CsvColumn, N> cells, Field field,
                                             const Codec& codec) {
    for (CsvColumn& cell : cells) {
        if (cell.field == field) cell.codec = &codec;
    }
    return cells;
}

// The cells of `a` followed by those of `b`.
template <std::size_t N, std::size_t M>
constexpr std::array<CsvColumn, N + M> joined(const std::array<CsvColumn, N>& a,
                                              const std::array<CsvColumn, M>& b) {
    std::array<CsvColumn, N + M> all{};
    for (std::size_t i = 0; i < N; ++i) all[i] = a[i];
    for (std::size_t i = 0; i < M; ++i) all[N + i] = b[i];
    return all;
}

}  // namespace chanmill
