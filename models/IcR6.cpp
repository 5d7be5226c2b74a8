#include "models/IcR6.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "csv/CsvText.h"
#include "models/Model.h"
#include "radio/Column.h"
#include "radio/FormatText.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// Image layout (28256 bytes). Everything outside the records, the flags and
// the comment (auto-write memories, scan edges, band and radio settings,
// bank and scan-link names, the footer) is carried through unchanged.
constexpr std::size_t kRecords = 0;  // 1300 records of 16 bytes
constexpr std::size_t kRecordSize = 16;
constexpr std::size_t kFlags = 0x5F80;  // 1300 entries of 2 bytes
constexpr std::size_t kFlagsSize = 2;
constexpr FixedText kComment{0x6D00, 16};

// Channel record (16 bytes). Counts are little-endian, unlike the other Icom maps.
constexpr LittleEndian kFrequencyCountLow{0, 2};  // count bits 15-0
constexpr BitField kOffsetUnit{2, 7, 2};
constexpr BitField kFrequencyUnit{2, 5, 2};
constexpr BitField kFrequencyCountHigh{2, 1, 2};  // count bits 17-16
constexpr BitField kAfFilter{3, 7, 1};
constexpr BitField kAttenuator{3, 6, 1};
constexpr BitField kMode{3, 5, 2};
constexpr BitField kStep{3, 3, 4};
constexpr BitField kDuplex{4, 5, 2};
constexpr BitField kToneMode{4, 2, 3};
constexpr LittleEndian kOffsetCount{5, 2};
constexpr BitField kTsqlTone{7, 5, 6};
constexpr BitField kDtcsPolarity{8, 7, 1};
constexpr BitField kDtcsCode{8, 6, 7};
constexpr BitField kCancellerFrequency{9, 7, 9};  // tens of hertz
constexpr BitField kVsc{10, 2, 1};
constexpr BitField kCanceller{10, 1, 2};
// Name: six 6-bit codes (character - 32) in bytes 11-15, read as one 40-bit
// big-endian number whose top 4 bits are unused and kept 0.
constexpr BitField kNameHigh{11, 7, 8};
constexpr BigEndian kNameLow{12, 4};
constexpr std::size_t kNameLength = 6;
constexpr unsigned kFrequencyCountBits = 18;
constexpr unsigned kOffsetCountBits = 16;

// A used channel as the radio's factory memory holds one: FM, 5 kHz step, no
// duplex, tone off (88.5 Hz), DTCS 023 normal, canceller off at 2280 Hz,
// blank name.
constexpr unsigned char kFreshRecord[kRecordSize] = {0, 0,    0, 0, 0, 0, 0, 0x08,
                                                     0, 0x72, 0, 0, 0, 0, 0, 0};

// Flags entry (2 bytes).
constexpr BitField kHidden{0, 7, 1};  // 1: the channel is not in use
constexpr BitField kSkip{0, 6, 2};    // programmed-skip selector and skip enable
constexpr BitField kBankCode{0, 4, 5};
constexpr BitField kBankPosition{1, 7, 8};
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

const double kSteps[] = {5, 6.25, 8.33, 9, 10, 12.5, 15, 20, 25, 30, 50, 100, 125, 200};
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

const char* const kModelName = "Icom IC-R6";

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

// Name characters by their 6-bit code: blank ( ) * + - . / 0-9 : = A-Z.
constexpr std::array<bool, 64> kNameCode = [] {
    std::array<bool, 64> valid{};
    for (char c : std::string_view(" ()*+-./0123456789:=ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        valid[static_cast<std::size_t>(c - ' ')] = true;
    return valid;
}();

bool isNameCharacter(unsigned char c) { return c >= ' ' && c < ' ' + 64 && kNameCode[c - ' ']; }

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

bool formatNamed(uint32_t index, Names names, TextOut out) {
    if (index < names.size()) return writeString(out, names[index]);
    writeInteger(out, index);
    return false;
}

template <class Setter>
bool parseNamed(const char* text, Names names, Setter set) {
    const int index = lookupName(text, names);
    return index >= 0 && set(static_cast<uint32_t>(index));
}

const CsvColumn kColumns[] = {
    column("CH No", Field::channel, &Radio::formatChannel, &Radio::parseChannel,
           &Radio::describeChannel),
    column("Frequency", Field::frequency, &Radio::formatFrequency, &Radio::parseFrequency,
           &Radio::describeFrequency),
    column("Dup", Field::duplex, &Radio::formatDuplex, &Radio::parseDuplex, &Radio::describeDuplex),
    column("Offset", Field::offset, &Radio::formatOffset, &Radio::parseOffset,
           &Radio::describeOffset),
    column("TS", Field::step, &Radio::formatStep, &Radio::parseStep, &Radio::describeStep),
    column("Mode", Field::mode, &Radio::formatMode, &Radio::parseMode, &Radio::describeMode),
    column("Name", Field::name, &Radio::formatName, &Radio::parseName, &Radio::describeName,
           EmptyCell::text),
    column("SKIP", Field::skip, &Dstar::formatSkip, &Dstar::parseSkip, &Dstar::describeSkip),
    column("TONE", Field::toneMode, &Radio::formatToneMode, &Radio::parseToneMode,
           &Radio::describeToneMode),
    column("TSQL Frequency", Field::tsqlTone, &Radio::formatTsqlTone, &Radio::parseTsqlTone,
           &Radio::describeTone),
    column("DTCS Code", Field::dtcsCode, &Radio::formatDtcsCode, &Radio::parseDtcsCode,
           &Radio::describeDtcsCode),
    column("DTCS Polarity", Field::dtcsPolarity, &Radio::formatDtcsPolarity,
           &Radio::parseDtcsPolarity, &Radio::describeDtcsPolarity),
    column("ATT", Field::attenuator, &IcR6::formatAttenuator, &IcR6::parseAttenuator,
           &IcR6::describeSwitch),
    column("AF Filter", Field::afFilter, &IcR6::formatAfFilter, &IcR6::parseAfFilter,
           &IcR6::describeSwitch),
    column("VSC", Field::vsc, &IcR6::formatVsc, &IcR6::parseVsc, &IcR6::describeSwitch),
    column("Canceller", Field::canceller, &IcR6::formatCanceller, &IcR6::parseCanceller,
           &IcR6::describeCanceller),
    column("Canceller Freq", Field::cancellerFrequency, &IcR6::formatCancellerFrequency,
           &IcR6::parseCancellerFrequency, &IcR6::describeCancellerFrequency),
    column("Bank Group", Field::bankGroup, &Dstar::formatBankGroup, &Dstar::parseBankGroup,
           &Dstar::describeBankGroup, EmptyCell::none),
    column("Bank Channel", Field::bankChannel, &Dstar::formatBankChannel, &Dstar::parseBankChannel,
           &Dstar::describeBankChannel),
};

}  // namespace

IcR6::IcR6(std::string_view header, ImageBytes image) : Dstar(header, std::move(image)) {}

Record IcR6::channel(uint32_t ch) { return record(kRecords + kRecordSize * ch); }
Record IcR6::flags(uint32_t ch) { return record(kFlags + kFlagsSize * ch); }

const char* IcR6::getModelName(CommentBuffer& comment) {
    const auto text = record(0).text(kComment);
    std::copy(text.begin(), text.end(), comment.begin());
    comment[text.size()] = '\0';
    return kModelName;
}

const char* IcR6::setComment(Comment comment) {
    if (comment) record(0).setText(kComment, *comment);
    return kModelName;
}

// A channel marked used starts as the factory's used channels; one marked
// unused gets the factory's unused flags and keeps its record, which the
// radio does not read while the channel is hidden.
void IcR6::setChannelUsed(uint32_t ch, bool used) {
    if (used) {
        auto bytes = channel(ch).writable(0, kRecordSize);
        std::copy(std::begin(kFreshRecord), std::end(kFreshRecord), bytes.begin());
    }
    Record f = flags(ch);
    f.setByte(0, used ? kUsedFlags : kUnusedFlags);
    f.setByte(1, 0);
}

// A bank position belongs to one used channel: a line that moves a channel
// to a position another channel holds is undone. Positions the line left as
// they were are not checked, so an image that arrives with two channels in
// one position still imports.
std::optional<HeldElsewhere> IcR6::heldElsewhere(uint32_t ch) {
    const Record f = flags(ch);
    const uint32_t code = f.get(kBankCode);
    const uint32_t position = f.get(kBankPosition);
    if (!isChannelUsed(ch) || code >= kBanks) return std::nullopt;
    const std::size_t at = kFlags + kFlagsSize * ch;
    const auto before = [&](BitField f) {
        return (byteBeforeLine(at + f.byte) >> f.shift()) & f.mask();
    };
    if (before(kHidden) == 0 && before(kBankCode) == code && before(kBankPosition) == position)
        return std::nullopt;
    for (uint32_t other = 0; other < channelCount(); ++other) {
        const Record o = flags(other);
        if (other == ch || o.get(kHidden) != 0 || o.get(kBankCode) != code ||
            o.get(kBankPosition) != position)
            continue;
        char text[8];
        writeInteger(text, position, 2);
        return HeldElsewhere{std::string("bank position ") + kBankLetters[code] + text, other};
    }
    return std::nullopt;
}

uint32_t IcR6::getFrequency(uint32_t ch) {
    const Record r = channel(ch);
    return decode(r.get(kFrequencyUnit),
                  r.get(kFrequencyCountHigh) << 16 | r.get(kFrequencyCountLow));
}
uint32_t IcR6::getOffset(uint32_t ch) {
    const Record r = channel(ch);
    return decode(r.get(kOffsetUnit), r.get(kOffsetCount));
}

// The units of a frequency and its offset depend on both values, so setting
// either stores both. When the value kept from before fits no unit the radio
// would choose for the pair, it keeps its stored unit and count.
bool IcR6::storeFrequencies(uint32_t ch, uint32_t frequency, uint32_t offset, bool settingOffset) {
    const CodedPair pair = choose(frequency, offset);
    if (!(settingOffset ? pair.offset : pair.frequency)) return false;
    Record r = channel(ch);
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

bool IcR6::setFrequency(uint32_t ch, uint32_t hertz) {
    return storeFrequencies(ch, hertz, getOffset(ch), false);
}
bool IcR6::setOffset(uint32_t ch, uint32_t hertz) {
    return hertz <= kHighestOffset && storeFrequencies(ch, getFrequency(ch), hertz, true);
}
std::span<const FrequencyRange> IcR6::receiveRanges(uint32_t) const { return kReceives; }
const char* IcR6::frequencyGrid() const {
    return "a multiple of 5, 6.25 or 9 kHz (in the air band, 108-136.991666 MHz, of 5, 6.25 or "
           "8.333 kHz: 118.008333)";
}
void IcR6::describeOffset(uint32_t ch, ColumnRule& rule) {
    Radio::describeOffset(ch, rule);
    rule.text += "; at most 159.995 MHz";
}

// One line per accessor, as the memory map reads.
uint32_t IcR6::getDuplex(uint32_t ch) { return channel(ch).get(kDuplex); }
bool IcR6::setDuplex(uint32_t ch, uint32_t index) { return channel(ch).set(kDuplex, index); }
Names IcR6::duplexNames() { return kDuplexNames; }
uint32_t IcR6::getStep(uint32_t ch) { return channel(ch).get(kStep); }
bool IcR6::setStep(uint32_t ch, uint32_t index) { return channel(ch).set(kStep, index); }
Values IcR6::stepTable() { return kSteps; }
bool IcR6::formatStep(uint32_t ch, TextOut out) {
    return getStep(ch) == kAutoStep ? writeString(out, kAuto) : Radio::formatStep(ch, out);
}
bool IcR6::parseStep(uint32_t ch, const char* text) {
    return compareIgnoringCase(text, kAuto) == 0 ? setStep(ch, kAutoStep)
                                                 : Radio::parseStep(ch, text);
}
void IcR6::describeStep(uint32_t ch, ColumnRule& rule) {
    Radio::describeStep(ch, rule);
    rule.values.emplace_back(kAuto);
    rule.text += std::string(", ") + kAuto;
}
uint32_t IcR6::getMode(uint32_t ch) { return channel(ch).get(kMode); }
bool IcR6::setMode(uint32_t ch, uint32_t index) { return channel(ch).set(kMode, index); }
Names IcR6::modeNames() { return kModes; }
const generic::Mapping* IcR6::genericMapping() const { return &kGeneric; }
uint32_t IcR6::getToneMode(uint32_t ch) { return channel(ch).get(kToneMode); }
bool IcR6::setToneMode(uint32_t ch, uint32_t index) { return channel(ch).set(kToneMode, index); }
Names IcR6::toneModeNames() { return kToneModes; }
// A receiver has no repeater tone; its one tone is the squelch tone.
uint32_t IcR6::getRepeaterTone(uint32_t ch) { return getTsqlTone(ch); }
bool IcR6::setRepeaterTone(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t IcR6::getTsqlTone(uint32_t ch) { return channel(ch).get(kTsqlTone); }
bool IcR6::setTsqlTone(uint32_t ch, uint32_t index) { return channel(ch).set(kTsqlTone, index); }
uint32_t IcR6::getDtcsCode(uint32_t ch) { return channel(ch).get(kDtcsCode); }
bool IcR6::setDtcsCode(uint32_t ch, uint32_t index) { return channel(ch).set(kDtcsCode, index); }
uint32_t IcR6::getDtcsPolarity(uint32_t ch) { return channel(ch).get(kDtcsPolarity); }
bool IcR6::setDtcsPolarity(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDtcsPolarity, index);
}
Names IcR6::dtcsPolarityNames() { return kPolarities; }

std::span<const unsigned char> IcR6::getName(uint32_t ch) {
    const Record r = channel(ch);
    const uint64_t bits = uint64_t{r.get(kNameHigh)} << 32 | r.get(kNameLow);
    for (std::size_t i = 0; i < kNameLength; ++i)
        nameText_[i] = static_cast<unsigned char>(' ' + (bits >> 6 * (kNameLength - 1 - i) & 0x3F));
    return nameText_;
}

// Cut to six characters; a character without a code is stored as a blank
// (the CSV's parseName refuses it first).
bool IcR6::setName(uint32_t ch, const char* text) {
    uint64_t bits = 0;
    std::size_t i = 0;
    for (; i < kNameLength && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        bits = bits << 6 | (isNameCharacter(c) ? c - ' ' : 0u);
    }
    bits <<= 6 * (kNameLength - i);
    Record r = channel(ch);
    r.set(kNameHigh, static_cast<uint32_t>(bits >> 32));
    return r.set(kNameLow, static_cast<uint32_t>(bits));
}

// A code outside the character set is shown as the character it would be in
// ASCII, and reported.
bool IcR6::formatName(uint32_t ch, TextOut out) {
    const auto name = getName(ch);
    Radio::formatName(ch, out);
    return std::all_of(name.begin(), name.end(), isNameCharacter);
}

bool IcR6::parseName(uint32_t ch, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        if (!isNameCharacter(static_cast<unsigned char>(*c))) return false;
    }
    return setName(ch, text);
}

void IcR6::describeName(uint32_t, ColumnRule& rule) {
    rule.maxLength = kNameLength;
    rule.text = "at most 6 characters: A-Z, 0-9, blank and ( ) * + - . / : = (no lower case)";
}

bool IcR6::isChannelEmpty(uint32_t ch) { return flags(ch).get(kHidden) != 0; }
void IcR6::setChannelEmpty(uint32_t ch, bool empty) { flags(ch).set(kHidden, empty); }

uint32_t IcR6::getSkip(uint32_t ch) { return kSkipSettingOfCode[flags(ch).get(kSkip)]; }
bool IcR6::setSkip(uint32_t ch, uint32_t setting) {
    return setting < std::size(kSkipCodeOfSetting) &&
           flags(ch).set(kSkip, kSkipCodeOfSetting[setting]);
}

uint32_t IcR6::getBankGroup(uint32_t ch) {
    const uint32_t code = flags(ch).get(kBankCode);
    return code < kBanks ? static_cast<uint32_t>(kBankLetters[code] - 'A') : kNoBank;
}
// Letters S, V, X and Z name no bank of this radio: refused.
bool IcR6::setBankGroup(uint32_t ch, uint32_t index) {
    if (index == kNoBank) return flags(ch).set(kBankCode, kNoBankCode);
    const char* letter = std::find(kBankLetters, kBankLetters + kBanks, 'A' + index);
    if (letter == kBankLetters + kBanks) return false;
    return flags(ch).set(kBankCode, static_cast<uint32_t>(letter - kBankLetters));
}
// Codes 22 to 30 name no bank: exported as their number and reported.
bool IcR6::formatBankGroup(uint32_t ch, TextOut out) {
    const uint32_t code = flags(ch).get(kBankCode);
    if (code < kBanks || code == kNoBankCode) return Dstar::formatBankGroup(ch, out);
    writeInteger(out, code);
    return false;
}
void IcR6::describeBankGroup(uint32_t, ColumnRule& rule) {
    rule.values = {""};
    for (uint32_t code = 0; code < kBanks; ++code) rule.values.emplace_back(1, kBankLetters[code]);
    rule.text = "a bank letter A-R, T, U, W or Y (no S, V, X, Z), or empty for no bank";
}
uint32_t IcR6::getBankChannel(uint32_t ch) { return flags(ch).get(kBankPosition); }
bool IcR6::setBankChannel(uint32_t ch, uint32_t number) {
    return flags(ch).set(kBankPosition, number);
}
// Outside a bank the position means nothing and shows as an empty cell.
bool IcR6::formatBankChannel(uint32_t ch, TextOut out) {
    if (flags(ch).get(kBankCode) == kNoBankCode) return writeString(out, "");
    const uint32_t position = getBankChannel(ch);
    writeInteger(out, position, position <= kMaxPosition ? 2 : 0);
    return position <= kMaxPosition;
}

std::span<const CsvColumn> IcR6::columnTable() const { return kColumns; }

uint32_t IcR6::getAttenuator(uint32_t ch) { return channel(ch).get(kAttenuator); }
bool IcR6::setAttenuator(uint32_t ch, uint32_t value) {
    return channel(ch).set(kAttenuator, value);
}
bool IcR6::formatAttenuator(uint32_t ch, TextOut out) {
    return formatNamed(getAttenuator(ch), kSwitchNames, out);
}
bool IcR6::parseAttenuator(uint32_t ch, const char* text) {
    return parseNamed(text, kSwitchNames, [&](uint32_t v) { return setAttenuator(ch, v); });
}
uint32_t IcR6::getAfFilter(uint32_t ch) { return channel(ch).get(kAfFilter); }
bool IcR6::setAfFilter(uint32_t ch, uint32_t value) { return channel(ch).set(kAfFilter, value); }
bool IcR6::formatAfFilter(uint32_t ch, TextOut out) {
    return formatNamed(getAfFilter(ch), kSwitchNames, out);
}
bool IcR6::parseAfFilter(uint32_t ch, const char* text) {
    return parseNamed(text, kSwitchNames, [&](uint32_t v) { return setAfFilter(ch, v); });
}
uint32_t IcR6::getVsc(uint32_t ch) { return channel(ch).get(kVsc); }
bool IcR6::setVsc(uint32_t ch, uint32_t value) { return channel(ch).set(kVsc, value); }
bool IcR6::formatVsc(uint32_t ch, TextOut out) {
    return formatNamed(getVsc(ch), kSwitchNames, out);
}
bool IcR6::parseVsc(uint32_t ch, const char* text) {
    return parseNamed(text, kSwitchNames, [&](uint32_t v) { return setVsc(ch, v); });
}
void IcR6::describeSwitch(uint32_t, ColumnRule& rule) {
    rule.values.assign(std::begin(kSwitchNames), std::end(kSwitchNames));
    rule.text = "one of: OFF, ON";
}
uint32_t IcR6::getCanceller(uint32_t ch) { return channel(ch).get(kCanceller); }
bool IcR6::setCanceller(uint32_t ch, uint32_t index) { return channel(ch).set(kCanceller, index); }
bool IcR6::formatCanceller(uint32_t ch, TextOut out) {
    return formatNamed(getCanceller(ch), kCancellers, out);
}
bool IcR6::parseCanceller(uint32_t ch, const char* text) {
    return parseNamed(text, kCancellers, [&](uint32_t i) { return setCanceller(ch, i); });
}
void IcR6::describeCanceller(uint32_t, ColumnRule& rule) {
    rule.values.assign(std::begin(kCancellers), std::end(kCancellers));
    rule.text = "one of: OFF, TRAIN1, TRAIN2, MSK";
}

uint32_t IcR6::getCancellerFrequency(uint32_t ch) {
    return channel(ch).get(kCancellerFrequency) * kCancellerUnit;
}
bool IcR6::setCancellerFrequency(uint32_t ch, uint32_t hertz) {
    return channel(ch).set(kCancellerFrequency, hertz / kCancellerUnit);
}
bool IcR6::formatCancellerFrequency(uint32_t ch, TextOut out) {
    const uint32_t hertz = getCancellerFrequency(ch);
    writeInteger(out, hertz);
    return hertz >= kCancellerLowest && hertz <= kCancellerHighest;
}
void IcR6::describeCancellerFrequency(uint32_t, ColumnRule& rule) {
    rule.text = "a frequency in hertz from 300 to 3000, in steps of 10";
}
bool IcR6::parseCancellerFrequency(uint32_t ch, const char* text) {
    uint32_t hertz = 0;
    return readNumberUpTo(text, kCancellerHighest, hertz) && hertz >= kCancellerLowest &&
           hertz % kCancellerUnit == 0 && setCancellerFrequency(ch, hertz);
}

// Fields the receiver does not have; no column reaches them.
bool IcR6::getSkipFlag(uint32_t) { unsupported("false", __FILE__); }
void IcR6::setSkipFlag(uint32_t, bool) { unsupported("false", __FILE__); }
bool IcR6::getPskipFlag(uint32_t) { unsupported("false", __FILE__); }
void IcR6::setPskipFlag(uint32_t, bool) { unsupported("false", __FILE__); }
uint32_t IcR6::getDvSquelch(uint32_t) { unsupported("false", __FILE__); }
bool IcR6::setDvSquelch(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t IcR6::getDvCsqlCode(uint32_t) { unsupported("false", __FILE__); }
bool IcR6::setDvCsqlCode(uint32_t, uint32_t) { unsupported("false", __FILE__); }
CallSign IcR6::getYourCall(uint32_t) { unsupported("false", __FILE__); }
bool IcR6::setYourCall(uint32_t, const char*) { unsupported("false", __FILE__); }
CallSign IcR6::getRpt1Call(uint32_t) { unsupported("false", __FILE__); }
bool IcR6::setRpt1Call(uint32_t, const char*) { unsupported("false", __FILE__); }
CallSign IcR6::getRpt2Call(uint32_t) { unsupported("false", __FILE__); }
bool IcR6::setRpt2Call(uint32_t, const char*) { unsupported("false", __FILE__); }

// ---- The model

namespace {

constexpr const char* kModelCode = "32500001";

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
