// The radios read over CI-V channel by channel (models/CivRadios.h), as
// models of their snapshot files: each slot of the channels as they are now
// holds the record the radio answers after the channel's address, declared
// as data like every other memory map. Numbers are BCD (frequencies and
// offsets the least significant byte first), tones tenths of hertz, DTCS
// codes their three digits; a slot of FF is a channel not in use.
//
// IC-9700 record (64 bytes) and IC-7100 (111): a select byte (the IC-7100's
// split/select byte, whose nibbles no source explains: kept as read), the
// operating block of 47 bytes (the IC-7100 has a second one, the transmit
// side of a split channel: only its frequency is a column, and it follows the
// receive frequency while the two are equal), the name of 16. IC-7300 (39):
// the split/select byte (split in the high nibble, select in the low), a
// receive and a transmit block of 14, the name of 10: the columns of its
// SD-card image, each setting written into both blocks as there. IC-9700
// satellite memory (104): two halves of 44 (the block without duplex and
// offset, tone type and DV squelch in the low nibbles), the name of 16; which
// half is the uplink is not settled, so they are the channel's frequency and
// its transmit frequency, as other programs show them.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "models/CivRadios.h"
#include "models/Model.h"
#include "radio/Codecs.h"
#include "radio/GenericMapping.h"
#include "radio/TextForms.h"

namespace chanmill {

namespace {

using civ::snapshot::kEmpty;
using civ::snapshot::kHeader;

constexpr FixedText kComment{civ::snapshot::kComment, civ::snapshot::kCommentLength};

constexpr Records kSlots9700{kHeader, 64};
constexpr Records kSlotsSatellite{kHeader, 104};
constexpr Records kSlots7100{kHeader, 111};
constexpr Records kSlots7300{kHeader, 39};

// ---- IC-9700 and IC-7100: the select (split/select) byte, then the
// operating block from byte 1.

constexpr BitField kSelect{0x00, 7, 8};
constexpr Bcd kFrequency{0x01, 5, true, 1};
constexpr BitField kMode{0x06, 7, 8};
constexpr BitField kFilter{0x07, 7, 8};
constexpr BitField kData{0x08, 7, 8};
constexpr BitField kDuplex{0x09, 7, 4};
constexpr BitField kToneType{0x09, 3, 4};
constexpr BitField kDvSquelch{0x0A, 7, 4};
constexpr BitField kUnused0A{0x0A, 3, 4};
constexpr Bcd kTone{0x0B, 3};
constexpr Bcd kTsql{0x0E, 3};
constexpr BitField kPolarity{0x11, 7, 8};
constexpr Bcd kDtcs{0x12, 2};
constexpr Bcd kCsql{0x14, 1};
constexpr Bcd kOffset{0x15, 3, true, 100};
constexpr FixedText kYourCall{0x18, 8};
constexpr FixedText kRpt1Call{0x20, 8};
constexpr FixedText kRpt2Call{0x28, 8};
constexpr FixedText kName9700{0x30, 16};
static_assert(tiles(64, kSelect, kFrequency, kMode, kFilter, kData, kDuplex, kToneType, kDvSquelch,
                    kUnused0A, kTone, kTsql, kPolarity, kDtcs, kCsql, kOffset, kYourCall, kRpt1Call,
                    kRpt2Call, kName9700));
constexpr Bcd kTxFrequency7100{0x30, 5, true, 1};
constexpr FixedText kName7100{0x5F, 16};

// ---- IC-7300.

constexpr BitField kSplit7300{0x00, 7, 4};
constexpr BitField kScan7300{0x00, 3, 4};
constexpr Bcd kRx7300{0x01, 5, true, 1};
constexpr BitField kMode7300{0x06, 7, 8};
constexpr BitField kFilter7300{0x07, 7, 8};
constexpr BitField kData7300{0x08, 7, 4};
constexpr BitField kToneType7300{0x08, 3, 4};
constexpr Bcd kTone7300{0x09, 3};
constexpr Bcd kTsql7300{0x0C, 3};
constexpr uint32_t kTxBlock7300 = 14;  // the transmit block: the receive one's bytes 14 on
constexpr Bcd kTx7300{0x0F, 5, true, 1};
constexpr FixedText kName7300{0x1D, 10};
static_assert(tiles(39, kSplit7300, kScan7300, kRx7300, kMode7300, kFilter7300, kData7300,
                    kToneType7300, kTone7300, kTsql7300, FixedText{0x0F, 14}, kName7300));

// ---- IC-9700 satellite memory.

constexpr Bcd kSatFrequency{0x00, 5, true, 1};
constexpr BitField kSatMode{0x05, 7, 8};
constexpr BitField kSatData{0x07, 7, 8};
constexpr BitField kSatToneType{0x08, 3, 4};
constexpr Bcd kSatTone{0x0A, 3};
constexpr Bcd kSatTsql{0x0D, 3};
constexpr BitField kSatDvSquelch{0x09, 3, 4};
constexpr Bcd kSatCsql{0x13, 1};
constexpr FixedText kSatYourCall{0x14, 8};
constexpr FixedText kSatRpt1Call{0x1C, 8};
constexpr FixedText kSatRpt2Call{0x24, 8};
constexpr Bcd kSatTxFrequency{0x2C, 5, true, 1};
constexpr FixedText kSatName{0x58, 16};

// A stored code without a name reads as this plus the code: a value without text.
constexpr uint32_t kNoName = 0x100;

// ---- Modes: a mode code and the data mode, as one name.

struct Mode {
    const char* name;
    unsigned char code;
    unsigned char data;
};

constexpr Mode kModes9700[] = {
    {"LSB", 0x00, 0},  {"USB", 0x01, 0},  {"AM", 0x02, 0},    {"CW", 0x03, 0},
    {"RTTY", 0x04, 0}, {"FM", 0x05, 0},   {"CW-R", 0x07, 0},  {"RTTY-R", 0x08, 0},
    {"DV", 0x17, 0},   {"DD", 0x22, 0},   {"LSB-D", 0x00, 1}, {"USB-D", 0x01, 1},
    {"AM-D", 0x02, 1}, {"FM-D", 0x05, 1},
};
constexpr Mode kModes7100[] = {
    {"LSB", 0x00, 0},    {"USB", 0x01, 0},  {"AM", 0x02, 0},    {"CW", 0x03, 0},
    {"RTTY", 0x04, 0},   {"FM", 0x05, 0},   {"WFM", 0x06, 0},   {"CW-R", 0x07, 0},
    {"RTTY-R", 0x08, 0}, {"DV", 0x17, 0},   {"LSB-D", 0x00, 1}, {"USB-D", 0x01, 1},
    {"AM-D", 0x02, 1},   {"FM-D", 0x05, 1},
};

template <std::size_t N>
constexpr std::array<const char*, N> namesOf(const Mode (&modes)[N]) {
    std::array<const char*, N> names{};
    for (std::size_t i = 0; i < N; ++i) names[i] = modes[i].name;
    return names;
}
constexpr auto kModeNames9700 = namesOf(kModes9700);
constexpr auto kModeNames7100 = namesOf(kModes7100);

uint32_t bcdValue(unsigned char b) { return (b >> 4) * 10u + (b & 15u); }

template <const Records& R, const BitField& Code, const BitField& Data, std::size_t N,
          const Mode (&M)[N]>
uint32_t getMode(const Radio& radio, uint32_t ch) {
    const RecordView r(radio, R.at(ch));
    const uint32_t code = r.get(Code);
    const uint32_t data = r.get(Data);
    for (std::size_t i = 0; i < N; ++i)
        if (M[i].code == code && M[i].data == data) return static_cast<uint32_t>(i);
    return kNoName + bcdValue(static_cast<unsigned char>(code));
}

template <const Records& R, const BitField& Code, const BitField& Data, std::size_t N,
          const Mode (&M)[N]>
bool setMode(Radio& radio, uint32_t ch, uint32_t index) {
    if (index >= N) return false;
    Record r(radio, R.at(ch));
    r.set(Code, M[index].code);
    r.set(Data, M[index].data);
    return true;
}

// The IC-7300's SD-card image names its modes by 2 × mode + data mode, in
// an order of its own; the CI-V code of each.
const char* const kModeNames7300[] = {"LSB",  "LSB-D", "USB",  "USB-D", "CW",     "?2?",
                                      "CW-R", "?3",    "RTTY", "?4?",   "RTTY-R", "?5?",
                                      "AM",   "AM-D",  "FM",   "FM-D"};
constexpr unsigned char kCodes7300[] = {0x00, 0x01, 0x03, 0x07, 0x04, 0x08, 0x02, 0x05};

uint32_t getMode7300(const Radio& radio, uint32_t ch) {
    const RecordView r(radio, kSlots7300.at(ch));
    const uint32_t code = r.get(kMode7300);
    for (uint32_t m = 0; m < std::size(kCodes7300); ++m)
        if (kCodes7300[m] == code && r.get(kData7300) <= 1) return 2 * m + r.get(kData7300);
    return kNoName + bcdValue(static_cast<unsigned char>(code));
}

bool setMode7300(Radio& radio, uint32_t ch, uint32_t index) {
    if (index >= std::size(kModeNames7300)) return false;
    Record r(radio, kSlots7300.at(ch));
    for (const uint32_t block : {0u, kTxBlock7300}) {
        r.set(BitField{kMode7300.byte + block, 7, 8}, kCodes7300[index / 2]);
        r.set(BitField{kData7300.byte + block, 7, 4}, index % 2);
    }
    return true;
}

// ---- Tones in tenths of hertz and DTCS codes by their digits, as indexes
// of the shared tables; a value no table holds reads as itself, beyond the
// table (a value without text). `Copy`: the field is written also so many
// bytes further on (0: not).

template <const Records& R, const Bcd& F>
uint32_t getTone(const Radio& radio, uint32_t ch) {
    const uint32_t tenths = RecordView(radio, R.at(ch)).get(F);
    for (std::size_t i = 0; i < std::size(forms::kTones); ++i)
        if (static_cast<uint32_t>(std::lround(forms::kTones[i] * 10)) == tenths)
            return static_cast<uint32_t>(i);
    return kNoName + tenths;
}

template <const Records& R, const Bcd& F, uint32_t Copy>
bool setTone(Radio& radio, uint32_t ch, uint32_t index) {
    if (index >= std::size(forms::kTones)) return false;
    Record r(radio, R.at(ch));
    const auto tenths = static_cast<uint32_t>(std::lround(forms::kTones[index] * 10));
    return r.set(F, tenths) && (Copy == 0 || r.set(Bcd{F.byte + Copy, F.size}, tenths));
}

template <const Records& R, const Bcd& F>
uint32_t getDtcs(const Radio& radio, uint32_t ch) {
    const uint32_t code = RecordView(radio, R.at(ch)).get(F);
    for (std::size_t i = 0; i < std::size(forms::kDtcsCodes); ++i)
        if (forms::kDtcsCodes[i] == code) return static_cast<uint32_t>(i);
    return kNoName + code;
}

template <const Records& R, const Bcd& F>
bool setDtcs(Radio& radio, uint32_t ch, uint32_t index) {
    return index < std::size(forms::kDtcsCodes) &&
           Record(radio, R.at(ch)).set(F, forms::kDtcsCodes[index]);
}

// The high nibble the transmit side, the low the receive side, 1 reversed;
// the shared names run BOTH N, TN-RR, TR-RN, BOTH R.
template <const Records& R, const BitField& F>
uint32_t getPolarity(const Radio& radio, uint32_t ch) {
    const uint32_t p = RecordView(radio, R.at(ch)).get(F);
    if ((p & 0xEEu) != 0) return kNoName + p;
    return ((p >> 4) & 1u) << 1 | (p & 1u);
}

template <const Records& R, const BitField& F>
bool setPolarity(Radio& radio, uint32_t ch, uint32_t index) {
    if (index > 3) return false;
    Record(radio, R.at(ch)).set(F, (index >> 1) << 4 | (index & 1u));
    return true;
}

// ---- Frequencies.

template <const Records& R, const Bcd& F>
uint32_t getHertz(const Radio& radio, uint32_t ch) {
    return RecordView(radio, R.at(ch)).get(F);
}

// The transmit frequency follows the receive one while the two are equal.
template <const Records& R, const Bcd& Rx, const Bcd& Tx>
bool setFollowed(Radio& radio, uint32_t ch, uint32_t hertz) {
    Record r(radio, R.at(ch));
    const bool together = r.get(Rx) == r.get(Tx);
    return r.set(Rx, hertz) && (!together || r.set(Tx, hertz));
}

// IC-7300: no split reads as a transmit frequency of 0, as its SD image
// has it; 0 ends the split, the transmit block on the receive frequency.
uint32_t getTx7300(const Radio& radio, uint32_t ch) {
    const RecordView r(radio, kSlots7300.at(ch));
    return r.get(kSplit7300) != 0 ? r.get(kTx7300) : 0;
}

bool setTx7300(Radio& radio, uint32_t ch, uint32_t hertz) {
    Record r(radio, kSlots7300.at(ch));
    if (!r.set(kTx7300, hertz != 0 ? hertz : r.get(kRx7300))) return false;
    r.set(kSplit7300, hertz != 0 ? 1 : 0);
    return true;
}

bool setRx7300(Radio& radio, uint32_t ch, uint32_t hertz) {
    Record r(radio, kSlots7300.at(ch));
    return r.set(kRx7300, hertz) && (r.get(kSplit7300) != 0 || r.set(kTx7300, hertz));
}

// ---- Use: a channel's first byte is FF when it is not in use; marking
// writes the whole slot.

template <const Records& R>
uint32_t notInUse(const Radio& radio, uint32_t ch) {
    return RecordView(radio, R.at(ch)).byte(0) == kEmpty ? 1 : 0;
}

bool markedWithTheSlot(Radio&, uint32_t, uint32_t) { return true; }

// ---- Columns.

const char* const kToneTypes[] = {"OFF", "TONE", "TSQL", "DTCS"};
// The IC-7300 and the satellite memories: no DTCS.
const char* const kToneTypes7300[] = {"OFF", "TONE", "TSQL"};
const char* const kSelectNames[] = {"OFF", "SEL1", "SEL2", "SEL3"};
const char* const kDuplexNames7100[] = {"OFF", "DUP-", "DUP+"};

template <const Records& R, std::size_t N, const Mode (&M)[N],
          const std::array<const char*, N>& Names>
constexpr CsvColumn modeColumn() {
    return named(Field::mode, own(getMode<R, kMode, kData, N, M>, setMode<R, kMode, kData, N, M>),
                 Names);
}

// DD is a mode of the IC-9700's third band (1.2 GHz) alone.
bool hasDd9700(uint32_t ch) { return civ::slotAt(civ::kIc9700, ch).group == 3; }

bool setMode9700(Radio& radio, uint32_t ch, uint32_t index) {
    if (index < std::size(kModes9700) && kModes9700[index].code == 0x22 && !hasDd9700(ch))
        return false;
    return setMode<kSlots9700, kMode, kData, std::size(kModes9700), kModes9700>(radio, ch, index);
}

void describeMode9700(const CsvColumn& c, const Radio&, uint32_t ch, ColumnRule& rule) {
    std::vector<std::string> names = forms::namesOf(c.names);
    if (!hasDd9700(ch)) std::erase(names, std::string("DD"));
    forms::listRule(rule, std::move(names));
    if (!hasDd9700(ch)) rule.text += " (DD only on band 3, channels 301-399)";
}
constexpr Codec kMode9700Codec{codec::formatNamed, codec::parseNamed, describeMode9700};

constexpr CsvColumn mode9700() {
    CsvColumn c = named(
        Field::mode,
        own(getMode<kSlots9700, kMode, kData, std::size(kModes9700), kModes9700>, setMode9700),
        kModeNames9700);
    c.codec = &kMode9700Codec;
    return c;
}

// A table with columns of the model's own after those of the Icom table.
template <std::size_t N, std::size_t M>
constexpr ColumnTable<N + M> appended(const ColumnTable<N>& table, const CsvColumn (&more)[M]) {
    ColumnTable<N + M> all;
    for (std::size_t i = 0; i < table.count; ++i) all.columns[all.count++] = table.columns[i];
    for (const CsvColumn& c : more) all.columns[all.count++] = c;
    return all;
}

constexpr CsvColumn kCells9700[] = {
    channelNumber(own(notInUse<kSlots9700>, markedWithTheSlot)),
    hertz(Field::frequency, at(kSlots9700, kFrequency)),
    named(Field::duplex, at(kSlots9700, kDuplex), forms::kDuplexNames),
    hertz(Field::offset, at(kSlots9700, kOffset)),
    mode9700(),
    text(at(kSlots9700, kName9700)),
    named(Field::toneMode, at(kSlots9700, kToneType), kToneTypes),
    tone(Field::repeaterTone, own(getTone<kSlots9700, kTone>, setTone<kSlots9700, kTone, 0>)),
    tone(Field::tsqlTone, own(getTone<kSlots9700, kTsql>, setTone<kSlots9700, kTsql, 0>)),
    dtcs(own(getDtcs<kSlots9700, kDtcs>, setDtcs<kSlots9700, kDtcs>)),
    named(Field::dtcsPolarity,
          own(getPolarity<kSlots9700, kPolarity>, setPolarity<kSlots9700, kPolarity>),
          forms::kDtcsPolarityNames),
    named(Field::dvSquelch, at(kSlots9700, kDvSquelch), forms::kDvSquelchNames),
    number(Field::dvCsqlCode, at(kSlots9700, kCsql), 99, 2),
    callSign(Field::yourCall, at(kSlots9700, kYourCall)),
    callSign(Field::rpt1Call, at(kSlots9700, kRpt1Call)),
    callSign(Field::rpt2Call, at(kSlots9700, kRpt2Call)),
};
static_assert(fitsIcomTable(kCells9700));
constexpr CsvColumn kMore9700[] = {
    under("Filter", filter(at(kSlots9700, kFilter))),
    under("Select", named(Field::scan, at(kSlots9700, kSelect), kSelectNames)),
};
constexpr auto kColumns9700 = appended(icomTable(kCells9700), kMore9700);

constexpr CsvColumn kCells7100[] = {
    channelNumber(own(notInUse<kSlots7100>, markedWithTheSlot)),
    hertz(Field::frequency, own(getHertz<kSlots7100, kFrequency>,
                                setFollowed<kSlots7100, kFrequency, kTxFrequency7100>)),
    named(Field::duplex, at(kSlots7100, kDuplex), kDuplexNames7100),
    hertz(Field::offset, at(kSlots7100, kOffset)),
    modeColumn<kSlots7100, std::size(kModes7100), kModes7100, kModeNames7100>(),
    text(at(kSlots7100, kName7100)),
    named(Field::toneMode, at(kSlots7100, kToneType), kToneTypes),
    tone(Field::repeaterTone, own(getTone<kSlots7100, kTone>, setTone<kSlots7100, kTone, 0>)),
    tone(Field::tsqlTone, own(getTone<kSlots7100, kTsql>, setTone<kSlots7100, kTsql, 0>)),
    dtcs(own(getDtcs<kSlots7100, kDtcs>, setDtcs<kSlots7100, kDtcs>)),
    named(Field::dtcsPolarity,
          own(getPolarity<kSlots7100, kPolarity>, setPolarity<kSlots7100, kPolarity>),
          forms::kDtcsPolarityNames),
    named(Field::dvSquelch, at(kSlots7100, kDvSquelch), forms::kDvSquelchNames),
    number(Field::dvCsqlCode, at(kSlots7100, kCsql), 99, 2),
    callSign(Field::yourCall, at(kSlots7100, kYourCall)),
    callSign(Field::rpt1Call, at(kSlots7100, kRpt1Call)),
    callSign(Field::rpt2Call, at(kSlots7100, kRpt2Call)),
};
static_assert(fitsIcomTable(kCells7100));
constexpr CsvColumn kMore7100[] = {
    under("Tx Frequency", hertz(Field::txFrequency, at(kSlots7100, kTxFrequency7100))),
    under("Filter", filter(at(kSlots7100, kFilter))),
};
constexpr auto kColumns7100 = appended(icomTable(kCells7100), kMore7100);

// The columns of the IC-7300's SD-card image, in its order.
const CsvColumn kColumns7300[] = {
    under("CH No", channelNumber(own(notInUse<kSlots7300>, markedWithTheSlot))),
    under("Name", text(at(kSlots7300, kName7300))),
    under("Scan", number(Field::scan, at(kSlots7300, kScan7300), 3)),
    under("Rx Freq", hertz(Field::frequency, own(getHertz<kSlots7300, kRx7300>, setRx7300))),
    under("Modulation", named(Field::mode, own(getMode7300, setMode7300), kModeNames7300)),
    under("Filter", filter(at(kSlots7300, kFilter7300).alsoAt(kTxBlock7300))),
    under("CTCSS Mode", named(Field::toneMode, at(kSlots7300, kToneType7300).alsoAt(kTxBlock7300),
                              kToneTypes7300)),
    under("Tone Encode",
          tone(Field::repeaterTone,
               own(getTone<kSlots7300, kTone7300>, setTone<kSlots7300, kTone7300, kTxBlock7300>))),
    under("TSQL Decode", tone(Field::tsqlTone, own(getTone<kSlots7300, kTsql7300>,
                                                   setTone<kSlots7300, kTsql7300, kTxBlock7300>))),
    under("Tx Freq", hertz(Field::txFrequency, own(getTx7300, setTx7300))),
};

const CsvColumn kColumnsSatellite[] = {
    under("CH No", channelNumber(own(notInUse<kSlotsSatellite>, markedWithTheSlot))),
    under("Frequency", hertz(Field::frequency, at(kSlotsSatellite, kSatFrequency))),
    under(
        "Mode",
        named(Field::mode,
              own(getMode<kSlotsSatellite, kSatMode, kSatData, std::size(kModes9700), kModes9700>,
                  setMode<kSlotsSatellite, kSatMode, kSatData, std::size(kModes9700), kModes9700>),
              kModeNames9700)),
    under("Name", text(at(kSlotsSatellite, kSatName))),
    under("TONE", named(Field::toneMode, at(kSlotsSatellite, kSatToneType), kToneTypes7300)),
    under("Repeater Tone", tone(Field::repeaterTone, own(getTone<kSlotsSatellite, kSatTone>,
                                                         setTone<kSlotsSatellite, kSatTone, 0>))),
    under("TSQL Frequency", tone(Field::tsqlTone, own(getTone<kSlotsSatellite, kSatTsql>,
                                                      setTone<kSlotsSatellite, kSatTsql, 0>))),
    under("Tx Frequency", hertz(Field::txFrequency, at(kSlotsSatellite, kSatTxFrequency))),
    under("DV SQL",
          named(Field::dvSquelch, at(kSlotsSatellite, kSatDvSquelch), forms::kDvSquelchNames)),
    under("DV CSQL Code", number(Field::dvCsqlCode, at(kSlotsSatellite, kSatCsql), 99, 2)),
    under("Your Call Sign", callSign(Field::yourCall, at(kSlotsSatellite, kSatYourCall))),
    under("RPT1 Call Sign", callSign(Field::rpt1Call, at(kSlotsSatellite, kSatRpt1Call))),
    under("RPT2 Call Sign", callSign(Field::rpt2Call, at(kSlotsSatellite, kSatRpt2Call))),
};

// ---- Receive ranges, from the radios' specifications.

constexpr FrequencyRange kBands9700[] = {
    {144'000'000, 148'000'000}, {430'000'000, 450'000'000}, {1'240'000'000, 1'300'000'000}};
constexpr FrequencyRange kReceives7100[] = {{30'000, 199'999'999}, {400'000'000, 470'000'000}};
constexpr FrequencyRange kReceives7300[] = {{30'000, 74'800'000}};
constexpr FrequencyRange kReceivesSatellite[] = {
    {144'000'000, 148'000'000}, {430'000'000, 450'000'000}, {1'240'000'000, 1'300'000'000}};

// ---- The generic layout.

const char* const kGenericModes9700[] = {"LSB",   "USB",   "AM",    "CW",   "RTTY",
                                         "FM",    "CWR",   "RTTYR", "DV",   nullptr,
                                         nullptr, nullptr, nullptr, nullptr};
const char* const kGenericModes7100[] = {"LSB", "USB",   "AM", "CW",    "RTTY",  "FM",    "WFM",
                                         "CWR", "RTTYR", "DV", nullptr, nullptr, nullptr, nullptr};
const std::optional<generic::ToneMeaning> kGenericToneTypes[] = {generic::kNoTone, generic::kTxTone,
                                                                 generic::kTsql, generic::kDtcs};
const std::optional<generic::Duplex> kGenericDuplexes7100[] = {
    generic::Duplex::simplex, generic::Duplex::minus, generic::Duplex::plus};
const generic::LeftOut kLeftOut9700[] = {{"Filter not exported", Field::filter},
                                         {"Select setting not exported", Field::scan}};
const generic::LeftOut kLeftOut7100[] = {{"Filter not exported", Field::filter},
                                         {"Tx Frequency not exported", Field::txFrequency}};
const generic::Mapping kGeneric9700{
    .duplexes = generic::kOffMinusPlusRps,
    .modes = kGenericModes9700,
    .toneModes = kGenericToneTypes,
    .dtcs = generic::DtcsKept::bothPolarities,
    .dstar = true,
    .leftOut = kLeftOut9700,
};
const generic::Mapping kGeneric7100{
    .duplexes = kGenericDuplexes7100,
    .modes = kGenericModes7100,
    .toneModes = kGenericToneTypes,
    .dtcs = generic::DtcsKept::bothPolarities,
    .dstar = true,
    .leftOut = kLeftOut7100,
};
// As the IC-7300's SD-card image.
const char* const kGenericModes7300[] = {"LSB", nullptr, "USB",  nullptr, "CW",    nullptr,
                                         "CWR", nullptr, "RTTY", nullptr, "RTTYR", nullptr,
                                         "AM",  nullptr, "FM",   nullptr};
const generic::LeftOut kLeftOut7300[] = {{"Filter not exported", Field::filter},
                                         {"Scan setting not exported", Field::scan}};
const generic::Mapping kGeneric7300{
    .transmitFrequency = true,
    .modes = kGenericModes7300,
    .toneModes = std::span(kGenericToneTypes).first(3),
    .leftOut = kLeftOut7300,
};

// The satellite memories keep a transmit frequency of their own.
const generic::Mapping kGenericSatellite{
    .transmitFrequency = true,
    .modes = kGenericModes9700,
    .toneModes = std::span(kGenericToneTypes).first(3),
    .dstar = true,
};

// ---- The models: a channel marked in use starts from a blank record, one
// not in use is FF throughout.

// The operating block at `b`: FM on `hertz`, filter 1, no tones (88.5 Hz and
// DTCS 023 kept), to CQCQCQ.
void blankBlock(Record& r, uint32_t b, uint32_t hertz) {
    r.fill(b, 47, 0x00);
    r.set(Bcd{b, 5, true, 1}, hertz);
    r.setByte(b + 5, 0x05);
    r.setByte(b + 6, 0x01);
    r.set(Bcd{b + 10, 3}, 885);
    r.set(Bcd{b + 13, 3}, 885);
    r.set(Bcd{b + 17, 2}, 23);
    r.setText(FixedText{b + 23, 8}, "CQCQCQ");
    r.setText(FixedText{b + 31, 8}, "");
    r.setText(FixedText{b + 39, 8}, "");
}

// Its SD-card image is the "Icom IC-7300".
constexpr const char* kName7300Model = "Icom IC-7300 (CI-V)";

class CivSnapshot : public Radio {
  public:
    // `name`: the model's as a file of it is found.
    CivSnapshot(std::string_view header, ImageBytes image, const civ::CivModel& model,
                const char* name, const Records& slots, std::span<const CsvColumn> columns,
                const generic::Mapping* mapping, std::span<const FrequencyRange> receives)
        : Radio(header, std::move(image)),
          model_(model),
          name_(name),
          slots_(slots),
          columns_(columns),
          mapping_(mapping),
          receives_(receives) {}

    const char* getModelName(CommentBuffer& comment) const override {
        commentIn(kComment, comment);
        return name_;
    }
    const char* setComment(Comment comment) override {
        storeComment(kComment, comment);
        return name_;
    }
    uint32_t channelCount() const override { return civ::slotCount(model_); }
    uint32_t firstChannelNumber() const override { return civ::slotAt(model_, 0).number; }
    bool hasChannel(uint32_t ch) const override {
        return ch < channelCount() && civ::slotAt(model_, ch).exists();
    }
    std::span<const CsvColumn> columnTable() const override { return columns_; }
    const generic::Mapping* genericMapping() const override { return mapping_; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override { return receives_; }

    void setChannelUsed(uint32_t ch, bool used) override {
        Record r = record(slots_, ch);
        r.fill(0, civ::slotBytes(model_), kEmpty);
        if (used) blank(r, ch);
    }

  protected:
    virtual void blank(Record& r, uint32_t ch) = 0;
    const civ::CivModel& model_;

  private:
    const char* name_;
    const Records& slots_;
    std::span<const CsvColumn> columns_;
    const generic::Mapping* mapping_;
    std::span<const FrequencyRange> receives_;
};

// The bands' lowest frequencies: a new channel's until its row gives one.
class Ic9700 final : public CivSnapshot {
  public:
    Ic9700(std::string_view header, ImageBytes image)
        : CivSnapshot(header, std::move(image), civ::kIc9700, "Icom IC-9700", kSlots9700,
                      kColumns9700.view(), &kGeneric9700, kBands9700) {}
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override {
        const unsigned band = civ::slotAt(model_, ch).group;
        return band >= 1 && band <= 3 ? std::span(kBands9700).subspan(band - 1, 1)
                                      : std::span<const FrequencyRange>();
    }

  private:
    void blank(Record& r, uint32_t ch) override {
        r.setByte(0, 0x00);
        const unsigned band = civ::slotAt(model_, ch).group;
        blankBlock(r, 1, kBands9700[band >= 1 && band <= 3 ? band - 1 : 0].low);
        r.setText(kName9700, "");
    }
};

class Ic7100 final : public CivSnapshot {
  public:
    Ic7100(std::string_view header, ImageBytes image)
        : CivSnapshot(header, std::move(image), civ::kIc7100, "Icom IC-7100", kSlots7100,
                      kColumns7100.view(), &kGeneric7100, kReceives7100) {}

  private:
    void blank(Record& r, uint32_t) override {
        r.setByte(0, 0x00);
        blankBlock(r, 1, 145'000'000);
        blankBlock(r, 48, 145'000'000);
        r.setText(kName7100, "");
    }
};

class Ic7300Civ final : public CivSnapshot {
  public:
    Ic7300Civ(std::string_view header, ImageBytes image)
        : CivSnapshot(header, std::move(image), civ::kIc7300, kName7300Model, kSlots7300,
                      kColumns7300, &kGeneric7300, kReceives7300) {}

  private:
    // USB on 14.100 MHz, filter 1, no tone (88.5 Hz kept), both blocks alike.
    void blank(Record& r, uint32_t) override {
        r.fill(0, 39, 0x00);
        for (const uint32_t block : {0u, kTxBlock7300}) {
            r.set(Bcd{kRx7300.byte + block, 5, true, 1}, 14'100'000);
            r.setByte(kMode7300.byte + block, 0x01);
            r.setByte(kFilter7300.byte + block, 0x01);
            r.set(Bcd{kTone7300.byte + block, 3}, 885);
            r.set(Bcd{kTsql7300.byte + block, 3}, 885);
        }
        r.setText(kName7300, "");
    }
};

// Both halves FM on 145.800 MHz, no tones, to CQCQCQ.
class Ic9700Satellite final : public CivSnapshot {
  public:
    Ic9700Satellite(std::string_view header, ImageBytes image)
        : CivSnapshot(header, std::move(image), civ::kIc9700Satellite,
                      "Icom IC-9700 satellite memories", kSlotsSatellite, kColumnsSatellite,
                      &kGenericSatellite, kReceivesSatellite) {}

  private:
    void blank(Record& r, uint32_t) override {
        r.fill(0, 104, 0x00);
        for (const uint32_t half : {0u, 44u}) {
            r.set(Bcd{half, 5, true, 1}, 145'800'000);
            r.setByte(half + 5, 0x05);
            r.setByte(half + 6, 0x01);
            r.set(Bcd{half + 10, 3}, 885);
            r.set(Bcd{half + 13, 3}, 885);
            r.set(Bcd{half + 17, 2}, 23);
            r.setText(FixedText{half + 20, 8}, "CQCQCQ");
            r.setText(FixedText{half + 28, 8}, "");
            r.setText(FixedText{half + 36, 8}, "");
        }
        r.setText(kSatName, "");
    }
};

template <const char* Name>
bool isSnapshotOf(std::span<const unsigned char> image) {
    return civ::snapshot::modelOf(image) == civ::civModelNamed(Name);
}

template <const char* Name>
void makeSnapshotOf(std::span<unsigned char> image) {
    const civ::CivModel& model = *civ::civModelNamed(Name);
    const std::vector<unsigned char> blank = civ::snapshot::blank(model, model.address, 0);
    std::copy_n(blank.begin(), civ::snapshot::kHeader, image.begin());
}

constexpr char kName9700Text[] = "IC-9700";
constexpr char kNameSatText[] = "IC-9700-SAT";
constexpr char kName7100Text[] = "IC-7100";
constexpr char kName7300Text[] = "IC-7300";

}  // namespace

namespace models {
extern const ModelDescriptor ic9700Civ{
    .displayName = "Icom IC-9700",
    .form = ImageForm::binary,
    .imageLength = civ::snapshot::kHeader + 2 * 299 * 64,
    .recognises = &isSnapshotOf<kName9700Text>,
    .make = &makeModel<Ic9700>,
    .makeRecognisable = &makeSnapshotOf<kName9700Text>,
    .cable = {.civ = &civ::kIc9700},
    .columnReference = "docs/columns-IC-9700.md",
};
extern const ModelDescriptor ic9700Satellite{
    .displayName = "Icom IC-9700 satellite memories",
    .form = ImageForm::binary,
    .imageLength = civ::snapshot::kHeader + 2 * 99 * 104,
    .recognises = &isSnapshotOf<kNameSatText>,
    .make = &makeModel<Ic9700Satellite>,
    .makeRecognisable = &makeSnapshotOf<kNameSatText>,
    .cable = {.civ = &civ::kIc9700Satellite},
    .columnReference = "docs/columns-IC-9700.md",
};
extern const ModelDescriptor ic7100Civ{
    .displayName = "Icom IC-7100",
    .form = ImageForm::binary,
    .imageLength = civ::snapshot::kHeader + 2 * 499 * 111,
    .recognises = &isSnapshotOf<kName7100Text>,
    .make = &makeModel<Ic7100>,
    .makeRecognisable = &makeSnapshotOf<kName7100Text>,
    .cable = {.civ = &civ::kIc7100},
    .columnReference = "docs/columns-IC-9700.md",
};
extern const ModelDescriptor ic7300Civ{
    .displayName = kName7300Model,
    .form = ImageForm::binary,
    .imageLength = civ::snapshot::kHeader + 2 * 101 * 39,
    .recognises = &isSnapshotOf<kName7300Text>,
    .make = &makeModel<Ic7300Civ>,
    .makeRecognisable = &makeSnapshotOf<kName7300Text>,
    .cable = {.civ = &civ::kIc7300},
    .columnReference = "docs/columns-IC-7300.md",
};
}  // namespace models

}  // namespace chanmill
