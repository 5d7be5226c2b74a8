// Icom IC-R6: a scanning receiver with 1300 channels in a 28256-byte image.
// A 16-byte record holds the frequency and offset as little-endian counts of
// a unit the record names (5, 6.25, 8.333 or 9 kHz) and a six-character
// name of 6-bit codes; two flag bytes per channel hold the hidden (unused)
// flag, the skip setting and the bank with its position. It has no D-STAR
// and no transmitter: one squelch tone, one DTCS polarity.

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "models/IcomTables.h"
#include "models/Model.h"
#include "radio/Codecs.h"
#include "radio/FormatText.h"
#include "text/CsvText.h"

namespace chanmill {

namespace {

// ---- Memory map (28256 bytes). Everything outside the records, the flags
// and the comment (auto-write memories, scan edges, band and radio
// settings, bank and scan-link names, the footer) is carried through.

constexpr Records kChannels{0x0000, 16};  // channels 0-1299
constexpr Records kFlags{0x5F80, 2};      // channels 0-1299
constexpr FixedText kComment{0x6D00, 16};

// Channel record (16 bytes). Counts are little-endian, unlike the other Icom maps.
constexpr LittleEndian kFrequencyCountLow{0x00, 2};  // count bits 15-0
constexpr BitField kOffsetUnit{0x02, 7, 2};
constexpr BitField kFrequencyUnit{0x02, 5, 2};
constexpr BitField kUnused02{0x02, 3, 2};
constexpr BitField kFrequencyCountHigh{0x02, 1, 2};  // count bits 17-16
constexpr BitField kAfFilter{0x03, 7, 1};
constexpr BitField kAttenuator{0x03, 6, 1};
constexpr BitField kMode{0x03, 5, 2};
constexpr BitField kStep{0x03, 3, 4};
constexpr BitField kUnused04a{0x04, 7, 2};
constexpr BitField kDuplex{0x04, 5, 2};
constexpr BitField kUnused04b{0x04, 3, 1};
constexpr BitField kToneMode{0x04, 2, 3};
constexpr LittleEndian kOffsetCount{0x05, 2};
constexpr BitField kUnused07{0x07, 7, 2};
constexpr BitField kTsqlTone{0x07, 5, 6};
constexpr BitField kDtcsPolarity{0x08, 7, 1};
constexpr BitField kDtcsCode{0x08, 6, 7};
constexpr BitField kCancellerFrequency{0x09, 7, 9};  // tens of hertz
constexpr BitField kUnused0A{0x0A, 6, 4};
constexpr BitField kVsc{0x0A, 2, 1};
constexpr BitField kCanceller{0x0A, 1, 2};
// Six 6-bit codes (character - 32) in the low 36 bits; the top 4 are kept 0.
constexpr BitField kName{0x0B, 7, 40};
static_assert(tiles(kChannels.size, kFrequencyCountLow, kOffsetUnit, kFrequencyUnit, kUnused02,
                    kFrequencyCountHigh, kAfFilter, kAttenuator, kMode, kStep, kUnused04a, kDuplex,
                    kUnused04b, kToneMode, kOffsetCount, kUnused07, kTsqlTone, kDtcsPolarity,
                    kDtcsCode, kCancellerFrequency, kUnused0A, kVsc, kCanceller, kName));
constexpr unsigned kFrequencyCountBits = 18;
constexpr unsigned kOffsetCountBits = 16;

// A used channel as the radio's factory memory holds one: FM, 5 kHz step, no
// duplex, tone off (88.5 Hz), DTCS 023 normal, canceller off at 2280 Hz,
// blank name.
constexpr unsigned char kFreshRecord[16] = {0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0x72, 0, 0, 0, 0, 0, 0};

// Flags entry (2 bytes).
constexpr BitField kHidden{0x00, 7, 1};  // 1: the channel is not in use
constexpr BitField kSkip{0x00, 6, 2};    // programmed-skip selector and skip enable
constexpr BitField kBankCode{0x00, 4, 5};
constexpr BigEndian kBankPosition{0x01, 1};
static_assert(tiles(kFlags.size, kHidden, kSkip, kBankCode, kBankPosition));
constexpr uint8_t kUsedFlags = 0x1F;    // in use, no skip, no bank
constexpr uint8_t kUnusedFlags = 0xFF;  // as the factory memory marks an unused channel

// Skip bits: 1 skips in memory scans, 3 (P) in VFO scans too; 2 selects P
// without enabling the skip, so the channel is scanned.
constexpr uint32_t kSkipSettingOfCode[] = {0, 1, 0, 2};
constexpr uint32_t kSkipCodeOfSetting[] = {0, 1, 3};

// 22 banks lettered without S, V, X and Z; code 31 is no bank.
constexpr char kBankLetters[] = "ABCDEFGHIJKLMNOPQRTUWY";
constexpr uint32_t kBanks = std::size(kBankLetters) - 1;
constexpr uint32_t kNoBankCode = 31;
constexpr uint32_t kMaxPosition = 99;

// Frequency units by their code, in thirds of a hertz: 5, 6.25, 8.333, 9 kHz.
constexpr uint64_t kUnitThirds[] = {15000, 18750, 25000, 27000};
constexpr uint32_t kEighthKhz = 2;
// The units the radio tries, in its order of preference: in the air band
// the 8.333 kHz grid, elsewhere 9 kHz first.
constexpr uint32_t kAirBandUnits[] = {0, 1, 2};
constexpr uint32_t kOtherUnits[] = {3, 0, 1};
constexpr uint32_t kAirBandLow = 108000000;
constexpr uint32_t kAirBandHigh = 136991666;
constexpr FrequencyRange kReceives[] = {{100000, 1309995000}};
constexpr uint32_t kHighestOffset = 159995000;  // the largest the radio sets

constexpr uint32_t kAutoStep = 14;  // Japanese radios; 15 marks scan edges only
const char* const kAuto = "Auto";
const char* const kModes[] = {"FM", "WFM", "AM", "Auto"};
const char* const kDuplexNames[] = {"OFF", "DUP-", "DUP+"};
const char* const kToneModes[] = {"OFF", "TSQL", "TSQL-R", "DTCS", "DTCS-R"};
const char* const kPolarities[] = {"Normal", "Reverse"};
const char* const kSwitchNames[] = {"OFF", "ON"};
const char* const kCancellers[] = {"OFF", "TRAIN1", "TRAIN2", "MSK"};
constexpr uint32_t kCancellerLowest = 300;
constexpr uint32_t kCancellerHighest = 3000;
constexpr uint32_t kCancellerUnit = 10;
constexpr const char* kNameCharacters = " ()*+-./0123456789:=ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr const char* kModelName = "Icom IC-R6";
constexpr const char* kModelCode = "32500001";

// The count of `hertz` in unit `unit` when the unit holds it exactly and the
// count fits `bits`. An 8.333 kHz count reads back rounded down to whole
// hertz, so that reading is what must match.
std::optional<uint32_t> countIn(uint32_t unit, uint32_t hertz, unsigned bits) {
    const uint64_t thirds = 3ull * hertz;
    const uint64_t size = kUnitThirds[unit];
    const uint64_t count = unit == kEighthKhz ? (thirds + size / 2) / size : thirds / size;
    if (count * size / 3 != hertz || count >= (uint64_t{1} << bits)) return std::nullopt;
    return static_cast<uint32_t>(count);
}

uint32_t decode(uint32_t unit, uint32_t count) {
    return static_cast<uint32_t>(count * kUnitThirds[unit] / 3);
}

struct Coded {
    uint32_t unit = 0;
    uint32_t count = 0;
};

// The radio's choice for a frequency and its offset: the first unit (in its
// order of preference) that holds both; failing that, each value takes the
// first unit that holds it. An offset of 0 thus shares the frequency's unit.
struct CodedPair {
    std::optional<Coded> frequency;
    std::optional<Coded> offset;
};

CodedPair choose(uint32_t frequency, uint32_t offset) {
    const bool airBand = frequency >= kAirBandLow && frequency <= kAirBandHigh;
    const std::span<const uint32_t> units =
        airBand ? std::span<const uint32_t>(kAirBandUnits) : std::span<const uint32_t>(kOtherUnits);
    for (const uint32_t unit : units) {
        const auto f = countIn(unit, frequency, kFrequencyCountBits);
        const auto o = countIn(unit, offset, kOffsetCountBits);
        if (f && o) return {Coded{unit, *f}, Coded{unit, *o}};
    }
    CodedPair pair;
    for (const uint32_t unit : units) {
        const auto f = countIn(unit, frequency, kFrequencyCountBits);
        const auto o = countIn(unit, offset, kOffsetCountBits);
        if (f && !pair.frequency) pair.frequency = Coded{unit, *f};
        if (o && !pair.offset) pair.offset = Coded{unit, *o};
    }
    return pair;
}

// ---- The fields no declaration fits

uint32_t frequency(const Radio& radio, uint32_t ch) {
    const RecordView r = radio.record(kChannels, ch);
    return decode(r.get(kFrequencyUnit),
                  r.get(kFrequencyCountHigh) << 16 | r.get(kFrequencyCountLow));
}
uint32_t offset(const Radio& radio, uint32_t ch) {
    const RecordView r = radio.record(kChannels, ch);
    return decode(r.get(kOffsetUnit), r.get(kOffsetCount));
}

// The units of a frequency and its offset depend on both values, so setting
// either stores both. When the value kept from before fits no unit the radio
// would choose for the pair, it keeps its stored unit and count.
bool storeFrequencies(Radio& radio, uint32_t ch, uint32_t frequency, uint32_t offset,
                      bool settingOffset) {
    const CodedPair pair = choose(frequency, offset);
    if (!(settingOffset ? pair.offset : pair.frequency)) return false;
    Record r = radio.record(kChannels, ch);
    if (pair.frequency) {
        r.set(kFrequencyUnit, pair.frequency->unit);
        r.set(kFrequencyCountHigh, pair.frequency->count >> 16);
        r.set(kFrequencyCountLow, pair.frequency->count);
    }
    if (pair.offset) {
        r.set(kOffsetUnit, pair.offset->unit);
        r.set(kOffsetCount, pair.offset->count);
    }
    return true;
}

bool setFrequency(Radio& radio, uint32_t ch, uint32_t hertz) {
    return storeFrequencies(radio, ch, hertz, offset(radio, ch), false);
}
bool setOffset(Radio& radio, uint32_t ch, uint32_t hertz) {
    return hertz <= kHighestOffset &&
           storeFrequencies(radio, ch, frequency(radio, ch), hertz, true);
}

uint32_t skipSetting(const Radio& radio, uint32_t ch) {
    return kSkipSettingOfCode[radio.record(kFlags, ch).get(kSkip)];
}
bool setSkipSetting(Radio& radio, uint32_t ch, uint32_t setting) {
    return setting < std::size(kSkipCodeOfSetting) &&
           radio.record(kFlags, ch).set(kSkip, kSkipCodeOfSetting[setting]);
}

// The bank group as a letter's index from A (no bank: kNoBank).
uint32_t bankGroup(const Radio& radio, uint32_t ch) {
    const uint32_t code = radio.record(kFlags, ch).get(kBankCode);
    return code < kBanks ? static_cast<uint32_t>(kBankLetters[code] - 'A') : kNoBank;
}
// Letters S, V, X and Z name no bank of this radio: refused.
bool setBankGroup(Radio& radio, uint32_t ch, uint32_t index) {
    Record f = radio.record(kFlags, ch);
    if (index == kNoBank) return f.set(kBankCode, kNoBankCode);
    const char* letter = std::find(kBankLetters, kBankLetters + kBanks, 'A' + index);
    if (letter == kBankLetters + kBanks) return false;
    return f.set(kBankCode, static_cast<uint32_t>(letter - kBankLetters));
}

uint32_t cancellerFrequency(const Radio& radio, uint32_t ch) {
    return radio.record(kChannels, ch).get(kCancellerFrequency) * kCancellerUnit;
}
bool setCancellerFrequency(Radio& radio, uint32_t ch, uint32_t hertz) {
    return radio.record(kChannels, ch).set(kCancellerFrequency, hertz / kCancellerUnit);
}

// ---- The radio's own rules over the shared codecs

bool formatStep(const CsvColumn& c, const Radio& radio, uint32_t ch, TextOut out) {
    if (c.value(radio, ch) == kAutoStep) return writeString(out, kAuto);
    return codec::formatStep(c, radio, ch, out);
}
bool parseStep(const CsvColumn& c, Radio& radio, uint32_t ch, const char* text) {
    if (compareIgnoringCase(text, kAuto) == 0) return c.setValue(radio, ch, kAutoStep);
    return codec::parseStep(c, radio, ch, text);
}
void describeStep(const CsvColumn& c, const Radio& radio, uint32_t ch, ColumnRule& rule) {
    codec::describeStep(c, radio, ch, rule);
    rule.values.emplace_back(kAuto);
    rule.text += std::string(", ") + kAuto;
}
constexpr Codec kStepCodec{formatStep, parseStep, describeStep};

void describeName(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    rule.maxLength = 6;
    rule.text = "at most 6 characters: A-Z, 0-9, blank and ( ) * + - . / : = (no lower case)";
}
constexpr Codec kNameCodec{codec::formatSixBitName, codec::parseSixBitName, describeName};

// Codes 22 to 30 name no bank: exported as their number and reported.
bool formatBankGroup(const CsvColumn& c, const Radio& radio, uint32_t ch, TextOut out) {
    const uint32_t code = radio.record(kFlags, ch).get(kBankCode);
    if (code < kBanks || code == kNoBankCode) return codec::formatBankLetter(c, radio, ch, out);
    writeInteger(out, code);
    return false;
}
void describeBankGroup(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    rule.values = {""};
    for (uint32_t code = 0; code < kBanks; ++code) rule.values.emplace_back(1, kBankLetters[code]);
    rule.text = "a bank letter A-R, T, U, W or Y (no S, V, X, Z), or empty for no bank";
}
constexpr Codec kBankGroupCodec{formatBankGroup, codec::parseBankLetter, describeBankGroup};

// Outside a bank the position means nothing and shows as an empty cell.
bool formatBankChannel(const CsvColumn& c, const Radio& radio, uint32_t ch, TextOut out) {
    if (radio.record(kFlags, ch).get(kBankCode) == kNoBankCode) return writeString(out, "");
    const uint32_t position = c.value(radio, ch);
    writeInteger(out, position, position <= kMaxPosition ? 2 : 0);
    return position <= kMaxPosition;
}
constexpr Codec kBankChannelCodec{formatBankChannel, codec::parseBankNumber,
                                  codec::describeTwoDigits};

bool formatCancellerFrequency(const CsvColumn& c, const Radio& radio, uint32_t ch, TextOut out) {
    const uint32_t hertz = c.value(radio, ch);
    writeInteger(out, hertz);
    return hertz >= kCancellerLowest && hertz <= kCancellerHighest;
}
bool parseCancellerFrequency(const CsvColumn& c, Radio& radio, uint32_t ch, const char* text) {
    uint32_t hertz = 0;
    return readNumberUpTo(text, kCancellerHighest, hertz) && hertz >= kCancellerLowest &&
           hertz % kCancellerUnit == 0 && c.setValue(radio, ch, hertz);
}
void describeCancellerFrequency(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    rule.text = "a frequency in hertz from 300 to 3000, in steps of 10";
}
constexpr Codec kCancellerFrequencyCodec{formatCancellerFrequency, parseCancellerFrequency,
                                         describeCancellerFrequency};

constexpr CsvColumn kCells[] = {
    channelNumber(at(kFlags, kHidden)),
    hertz(Field::frequency, own(frequency, setFrequency)),
    hertz(Field::offset, own(offset, setOffset), "; at most 159.995 MHz"),
    named(Field::afFilter, at(kChannels, kAfFilter), kSwitchNames),
    named(Field::attenuator, at(kChannels, kAttenuator), kSwitchNames),
    named(Field::mode, at(kChannels, kMode), kModes),
    withCodec(kStepCodec, steps(Field::step, at(kChannels, kStep), icom::kSteps)),
    named(Field::duplex, at(kChannels, kDuplex), kDuplexNames),
    named(Field::toneMode, at(kChannels, kToneMode), kToneModes),
    tone(Field::tsqlTone, at(kChannels, kTsqlTone)),
    named(Field::dtcsPolarity, at(kChannels, kDtcsPolarity), kPolarities),
    dtcs(at(kChannels, kDtcsCode)),
    withCodec(kCancellerFrequencyCodec,
              number(Field::cancellerFrequency, own(cancellerFrequency, setCancellerFrequency), 0)),
    named(Field::vsc, at(kChannels, kVsc), kSwitchNames),
    named(Field::canceller, at(kChannels, kCanceller), kCancellers),
    withCodec(kNameCodec, sixBitName(at(kChannels, kName), {' ', '~'}, kNameCharacters)),
    skip(own(skipSetting, setSkipSetting)),
    withCodec(kBankGroupCodec, bankLetter(own(bankGroup, setBankGroup), 26, kNoBankCode)),
    withCodec(kBankChannelCodec, bankChannel(at(kFlags, kBankPosition))),
};
static_assert(fitsIcomTable(kCells));
constexpr auto kColumns = icomTable(kCells);

// The generic layout, code by code. A receiver: no transmit tone, one DTCS
// polarity (the receive one).
const std::optional<generic::Duplex> kGenericDuplexes[] = {
    generic::Duplex::simplex, generic::Duplex::minus, generic::Duplex::plus};
const char* const kGenericModes[] = {"FM", "WFM", "AM", "Auto"};
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {
    generic::kNoTone, generic::kTsql, generic::kTsqlR, generic::kDtcs, generic::kDtcsR};
constexpr generic::Mapping kGeneric{
    .duplexes = kGenericDuplexes,
    .modes = kGenericModes,
    .toneModes = kGenericToneModes,
    .dtcs = generic::DtcsKept::receivePolarity,
    .steps = true,
    .skipLevels = 3,
    .banks = true,
};

class IcR6 final : public Radio {
  public:
    using Radio::Radio;

    const char* getModelName(CommentBuffer& comment) const override {
        commentIn(kComment, comment);
        return kModelName;
    }
    const char* setComment(Comment comment) override {
        storeComment(kComment, comment);
        return kModelName;
    }
    uint32_t channelCount() const override { return 1300; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override { return kReceives; }
    const char* frequencyGrid() const override {
        return "a multiple of 5, 6.25 or 9 kHz (in the air band, 108-136.991666 MHz, of 5, "
               "6.25 or 8.333 kHz: 118.008333)";
    }
    std::span<const CsvColumn> columnTable() const override { return kColumns.view(); }
    const generic::Mapping* genericMapping() const override { return &kGeneric; }

    // A channel marked used starts as the factory's used channels; one marked
    // unused gets the factory's unused flags and keeps its record, which the
    // radio does not read while the channel is hidden.
    void setChannelUsed(uint32_t ch, bool used) override {
        if (used) {
            auto bytes = record(kChannels, ch).writable(0, kChannels.size);
            std::copy(std::begin(kFreshRecord), std::end(kFreshRecord), bytes.begin());
        }
        Record f = record(kFlags, ch);
        f.setByte(0, used ? kUsedFlags : kUnusedFlags);
        f.setByte(1, 0);
    }

    std::optional<HeldElsewhere> heldElsewhere(uint32_t ch) override;
};

// A bank position belongs to one used channel: a line that moves a channel
// to a position another channel holds is undone. Positions the line left as
// they were are not checked, so an image that arrives with two channels in
// one position still imports.
std::optional<HeldElsewhere> IcR6::heldElsewhere(uint32_t ch) {
    const RecordView f = record(kFlags, ch);
    const uint32_t code = f.get(kBankCode);
    const uint32_t position = f.get(kBankPosition);
    if (!isChannelUsed(ch) || code >= kBanks) return std::nullopt;
    const std::size_t at = kFlags.at(ch);
    const auto before = [&](BitField b) {
        return (byteBeforeLine(at + b.byte) >> b.shift()) & b.mask();
    };
    if (before(kHidden) == 0 && before(kBankCode) == code &&
        before(kBankPosition.bits()) == position)
        return std::nullopt;
    for (uint32_t other = 0; other < channelCount(); ++other) {
        const RecordView o = record(kFlags, other);
        if (other == ch || o.get(kHidden) != 0 || o.get(kBankCode) != code ||
            o.get(kBankPosition) != position)
            continue;
        char text[8];
        writeInteger(text, position, 2);
        return HeldElsewhere{std::string("bank position ") + kBankLetters[code] + text, other};
    }
    return std::nullopt;
}

// ---- Cable

// The radio keeps its region in the model answer (byte 22, and two flag bits
// in byte 24); its files hold them as "#EtcData=": region bits 4-2 in bits
// 9-7, bits 1-0 in bits 5-4, the flags in bits 2-1, and a 3-bit count of the
// one bits in bits 6, 3 and 0.
std::string etcDataOf(std::span<const unsigned char> answer) {
    if (answer.size() != 39) return {};
    const unsigned region = answer[22] & 0x1Fu;
    const unsigned flags = answer[24] & 0x03u;
    const unsigned check = static_cast<unsigned>(std::popcount(region) + std::popcount(flags)) & 7u;
    const unsigned value = (region >> 2) << 7 | (region & 3u) << 4 | flags << 1 |
                           (check >> 2) << 6 | ((check >> 1) & 1u) << 3 | (check & 1u);
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

constexpr clone::WriteRange kCableRanges[] = {{0x0000, 0x6E60, 32}};
// Cloned at the start speed: the high-speed request is not known to work on
// every IC-R6.
const clone::IcomModel kCable{kModelName,
                              clone::modelCodeBytes(kModelCode),
                              28256,
                              28256,
                              0xFF,
                              2,
                              clone::WireEncoding::hex,
                              9600,
                              kCableRanges,
                              "Icom Inc.73",
                              1,
                              "",
                              etcDataOf,
                              false};

}  // namespace

namespace models {
extern const ModelDescriptor icR6{
    .displayName = kModelName,
    .form = ImageForm::hexClone,
    .modelCode = kModelCode,
    .imageLength = 28256,
    .make = &makeModel<IcR6>,
    .cable = {.icom = &kCable},
    .columnReference = "docs/columns-IC-R6.md",
};
}  // namespace models

}  // namespace chanmill
