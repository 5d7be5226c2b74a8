#include "models/Id800.h"

#include <algorithm>

#include "csv/CsvText.h"
#include "models/Model.h"
#include "radio/Column.h"
#include "radio/Encodings.h"
#include "radio/FormatText.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// Image layout (16384 bytes).
constexpr std::size_t kRecords = 32;  // 500 records of 22 bytes
constexpr std::size_t kRecordSize = 22;
constexpr std::size_t kFlagBytes = 11252;  // one byte per channel
// Call-sign lists: entry k (counted from 1) at base + 8 * k; index 0 in a
// record means "CQCQCQ" (your call) or the blank call sign (repeaters).
constexpr std::size_t kYourCallList = 12872;  // 99 entries from 12880
constexpr std::size_t kYourCallEntries = 99;
constexpr std::size_t kRepeaterCallList = 13672;  // 54 entries from 13680
constexpr std::size_t kRepeaterCallEntries = 54;
constexpr FixedText kComment{14504, 16};

// Channel record (22 bytes).
// Counts of 5 kHz or 6.25 kHz, the unit named by a flag (0 = 5 kHz).
constexpr UnitCodedValue kFrequency{BigEndian{0, 3}.bits(), {10, 7, 1}, UnitCoding::flag};
constexpr UnitCodedValue kOffset{BigEndian{3, 2}.bits(), {10, 6, 1}, UnitCoding::flag};
constexpr BitField kPower{5, 7, 2};
constexpr BitField kRepeaterTone{5, 5, 6};
constexpr BitField kDuplexCode{6, 7, 2};  // 0 and 1 off, 2 minus, 3 plus
constexpr BitField kTsqlTone{6, 5, 6};
constexpr BitField kDtcsCode{7, 6, 7};
constexpr BitField kStep{8, 7, 4};
constexpr std::size_t kMarkedByte = 9;  // 0xE4 whenever the channel is (re)marked
constexpr uint8_t kMarkedValue = 0xE4;
constexpr BitField kMarkedBits{10, 5, 4};  // 1100 whenever the channel is (re)marked
constexpr uint32_t kMarkedBitsValue = 0b1100;
constexpr BitField kToneMode{10, 1, 2};
constexpr BitField kDtcsPolarity{11, 7, 2};
constexpr BitField kRecordFlag{11, 5, 1};
constexpr std::size_t kPackedName = 11;  // 36 bits: byte 11 bits 3-0, bytes 12-15
constexpr BitField kDvCsqlCode{16, 6, 7};
constexpr BitField kDvSquelch{17, 6, 2};
constexpr BitField kGateway{17, 0, 1};  // your-call index names a repeater entry
constexpr BitField kYourCallIndex{18, 6, 7};
constexpr BitField kRpt1Index{19, 5, 6};
constexpr BitField kRpt2Index{20, 5, 6};
constexpr BitField kMode{21, 7, 4};

// Packed name, from record byte 11: six 6-bit codes (character - 32), first
// character in the top bits.
constexpr BitField kNameHigh{0, 3, 4};
constexpr BigEndian kNameLow{1, 4};
constexpr std::size_t kNameLength = 6;

// Channel flag byte: bits 3-0 bank-group code, bit 4 skip, bit 5 programmed
// skip, bit 6 empty; bit 7 is kept.
constexpr BitField kBankGroup{0, 3, 4};
constexpr BitField kSkipFlag{0, 4, 1};
constexpr BitField kPskipFlag{0, 5, 1};
constexpr BitField kEmptyFlag{0, 6, 1};
constexpr uint32_t kNoBankStored = 10;

constexpr FrequencyRange kReceives[] = {
    {118000000, 173995000}, {230000000, 549995000}, {810000000, 999990000}};

const char* const kModes[] = {"FM", "FM-N", "AM", "AM-N", "DV"};
const char* const kToneModes[] = {"OFF", "TONE", "TSQL", "DTCS"};
const double kSteps[] = {5, 10, 12.5, 15, 20, 25, 30, 50, 100, 200, 6.25};
const char* const kPowers[] = {"High", "Low", "Mid"};

// The generic layout, code by code.
const char* const kGenericModes[] = {"FM", "NFM", "AM", "NAM", "DV"};
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {generic::kNoTone, generic::kTxTone,
                                                                 generic::kTsql, generic::kDtcs};
const generic::PowerLevel kGenericPowers[] = {{"50W", 50.0}, {"5.0W", 5.0}, {"15W", 15.0}};
const generic::Mapping kGeneric{
    .duplexes = generic::kOffMinusPlusRps,
    .modes = kGenericModes,
    .toneModes = kGenericToneModes,
    .dtcs = generic::DtcsKept::bothPolarities,
    .steps = true,
    .skipLevels = 3,
    .dstar = true,
    .banks = true,
    .powerLevels = kGenericPowers,
    // The layout's own program numbers the channels from 1 (and cannot reach 499).
    .listsFirstLocation = 1,
};

const char* const kModelName = "Icom ID-800H";

// Like the D-STAR table, with "Power" after "TS" and without "Bank Channel".
const CsvColumn kId800Columns[] = {
    column("CH No", Field::channel, &Radio::formatChannel, &Radio::parseChannel,
           &Radio::describeChannel),
    column("Frequency", Field::frequency, &Radio::formatFrequency, &Radio::parseFrequency,
           &Radio::describeFrequency),
    column("Dup", Field::duplex, &Radio::formatDuplex, &Radio::parseDuplex, &Radio::describeDuplex),
    column("Offset", Field::offset, &Radio::formatOffset, &Radio::parseOffset,
           &Radio::describeOffset),
    column("TS", Field::step, &Radio::formatStep, &Radio::parseStep, &Radio::describeStep),
    column("Power", Field::power, &Id800::formatPower, &Id800::parsePower, &Id800::describePower),
    column("Mode", Field::mode, &Radio::formatMode, &Radio::parseMode, &Radio::describeMode),
    column("Name", Field::name, &Radio::formatName, &Radio::parseName, &Radio::describeName,
           EmptyCell::text),
    column("SKIP", Field::skip, &Dstar::formatSkip, &Dstar::parseSkip, &Dstar::describeSkip),
    column("TONE", Field::toneMode, &Radio::formatToneMode, &Radio::parseToneMode,
           &Radio::describeToneMode),
    column("Repeater Tone", Field::repeaterTone, &Radio::formatRepeaterTone,
           &Radio::parseRepeaterTone, &Radio::describeTone),
    column("TSQL Frequency", Field::tsqlTone, &Radio::formatTsqlTone, &Radio::parseTsqlTone,
           &Radio::describeTone),
    column("DTCS Code", Field::dtcsCode, &Radio::formatDtcsCode, &Radio::parseDtcsCode,
           &Radio::describeDtcsCode),
    column("DTCS Polarity", Field::dtcsPolarity, &Radio::formatDtcsPolarity,
           &Radio::parseDtcsPolarity, &Radio::describeDtcsPolarity),
    column("DV SQL", Field::dvSquelch, &Dstar::formatDvSquelch, &Dstar::parseDvSquelch,
           &Dstar::describeDvSquelch),
    column("DV CSQL Code", Field::dvCsqlCode, &Dstar::formatDvCsqlCode, &Dstar::parseDvCsqlCode,
           &Dstar::describeDvCsqlCode),
    column("Your Call Sign", Field::yourCall, &Dstar::formatYourCall, &Dstar::parseYourCall,
           &Dstar::describeCallSign, EmptyCell::text),
    column("RPT1 Call Sign", Field::rpt1Call, &Dstar::formatRpt1Call, &Dstar::parseRpt1Call,
           &Dstar::describeCallSign, EmptyCell::text),
    column("RPT2 Call Sign", Field::rpt2Call, &Dstar::formatRpt2Call, &Dstar::parseRpt2Call,
           &Dstar::describeCallSign, EmptyCell::text),
    column("Bank Group", Field::bankGroup, &Dstar::formatBankGroup, &Dstar::parseBankGroup,
           &Dstar::describeBankGroup, EmptyCell::none),
};

}  // namespace

Id800::Id800(std::string_view header, ImageBytes image) : Dstar(header, std::move(image)) {}

Record Id800::channel(uint32_t ch) { return record(kRecords + kRecordSize * ch); }
Record Id800::flags(uint32_t ch) { return record(kFlagBytes + ch); }
Record Id800::packedName(uint32_t ch) { return record(kRecords + kRecordSize * ch + kPackedName); }

const char* Id800::getModelName(CommentBuffer& comment) {
    const auto text = record(0).text(kComment);
    std::copy(text.begin(), text.end(), comment.begin());
    comment[text.size()] = '\0';
    return kModelName;
}

const char* Id800::setComment(Comment comment) {
    if (comment) record(0).setText(kComment, *comment);
    return kModelName;
}

std::span<const CsvColumn> Id800::columnTable() const { return kId800Columns; }

void Id800::setChannelUsed(uint32_t ch, bool used) {
    Record r = channel(ch);
    r.fill(0, kRecordSize, used ? 0x00 : 0xFF);
    flags(ch).setByte(0, 0);
    r.setByte(kMarkedByte, kMarkedValue);
    r.set(kMarkedBits, kMarkedBitsValue);
    setName(ch, "");
    if (used) setBankGroup(ch, kNoBank);  // the ID-800H has no bank channel number
    setChannelEmpty(ch, !used);
}

std::span<const FrequencyRange> Id800::receiveRanges(uint32_t) const { return kReceives; }
const char* Id800::frequencyGrid() const { return "a multiple of 5 or 6.25 kHz"; }

uint32_t Id800::getFrequency(uint32_t ch) { return channel(ch).get(kFrequency); }
bool Id800::setFrequency(uint32_t ch, uint32_t hertz) { return channel(ch).set(kFrequency, hertz); }
uint32_t Id800::getOffset(uint32_t ch) { return channel(ch).get(kOffset); }
bool Id800::setOffset(uint32_t ch, uint32_t hertz) { return channel(ch).set(kOffset, hertz); }

// The radio has no code for "RPS": it is stored as off.
uint32_t Id800::getDuplex(uint32_t ch) {
    const uint32_t code = channel(ch).get(kDuplexCode);
    return code == 0 ? 0 : code - 1;
}
bool Id800::setDuplex(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDuplexCode, (index == 0 ? 0 : index + 1) & kDuplexCode.mask());
}

uint32_t Id800::getStep(uint32_t ch) { return channel(ch).get(kStep); }
bool Id800::setStep(uint32_t ch, uint32_t index) { return channel(ch).set(kStep, index); }
Values Id800::stepTable() { return kSteps; }
uint32_t Id800::getMode(uint32_t ch) { return channel(ch).get(kMode); }
bool Id800::setMode(uint32_t ch, uint32_t index) { return channel(ch).set(kMode, index); }
Names Id800::modeNames() { return kModes; }
uint32_t Id800::getToneMode(uint32_t ch) { return channel(ch).get(kToneMode); }
bool Id800::setToneMode(uint32_t ch, uint32_t index) { return channel(ch).set(kToneMode, index); }
Names Id800::toneModeNames() { return kToneModes; }
uint32_t Id800::getRepeaterTone(uint32_t ch) { return channel(ch).get(kRepeaterTone); }
bool Id800::setRepeaterTone(uint32_t ch, uint32_t index) {
    return channel(ch).set(kRepeaterTone, index);
}
uint32_t Id800::getTsqlTone(uint32_t ch) { return channel(ch).get(kTsqlTone); }
bool Id800::setTsqlTone(uint32_t ch, uint32_t index) { return channel(ch).set(kTsqlTone, index); }
uint32_t Id800::getDtcsCode(uint32_t ch) { return channel(ch).get(kDtcsCode); }
bool Id800::setDtcsCode(uint32_t ch, uint32_t index) { return channel(ch).set(kDtcsCode, index); }
uint32_t Id800::getDtcsPolarity(uint32_t ch) { return channel(ch).get(kDtcsPolarity); }
bool Id800::setDtcsPolarity(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDtcsPolarity, index);
}

uint32_t Id800::getPower(uint32_t ch) { return channel(ch).get(kPower); }
bool Id800::setPower(uint32_t ch, uint32_t index) { return channel(ch).set(kPower, index); }
Names Id800::powerNames() { return kPowers; }

const generic::Mapping* Id800::genericMapping() const { return &kGeneric; }

bool Id800::formatPower(uint32_t ch, TextOut out) {
    const uint32_t index = getPower(ch);
    const Names names = powerNames();
    if (index < names.size()) return writeString(out, names[index]);
    writeInteger(out, static_cast<int>(index));
    return false;
}

void Id800::describePower(uint32_t, ColumnRule& rule) {
    const Names names = powerNames();
    rule.values.assign(names.begin(), names.end());
    rule.text = "one of: High, Low, Mid";
}

bool Id800::parsePower(uint32_t ch, const char* text) {
    const int index = lookupName(text, powerNames());
    return index >= 0 && setPower(ch, static_cast<uint32_t>(index));
}

uint32_t Id800::getRecordFlag(uint32_t ch) { return channel(ch).get(kRecordFlag); }
bool Id800::setRecordFlag(uint32_t ch, uint32_t value) {
    return channel(ch).set(kRecordFlag, value != 0 ? 1 : 0);
}

// The name has no plain byte form; formatName unpacks it instead.
std::span<const unsigned char> Id800::getName(uint32_t) { unsupported("false", __FILE__); }

bool Id800::setName(uint32_t ch, const char* text) {
    uint64_t bits = 0;
    std::size_t i = 0;
    for (; i < kNameLength && text[i] != '\0'; ++i) {
        bits = (bits << 6) | ((static_cast<unsigned char>(text[i]) - 32u) & 0x3Fu);
    }
    bits <<= 6 * (kNameLength - i);  // spaces (code 0) after the text
    Record name = packedName(ch);
    name.set(kNameHigh, static_cast<uint32_t>(bits >> 32));
    name.set(kNameLow, static_cast<uint32_t>(bits));
    return true;
}

bool Id800::formatName(uint32_t ch, TextOut out) {
    const Record name = packedName(ch);
    const uint64_t bits = (uint64_t{name.get(kNameHigh)} << 32) | name.get(kNameLow);
    unsigned char text[kNameLength];
    for (std::size_t i = 0; i < kNameLength; ++i) {
        text[i] = static_cast<unsigned char>(((bits >> (6 * (kNameLength - 1 - i))) & 0x3Fu) + 32u);
    }
    CHANMILL_ASSERT(out.size() >= 4 * kNameLength + 3);
    return quoteCsv(out.data(), text, kNameLength);
}

void Id800::describeName(uint32_t, ColumnRule& rule) {
    rule.maxLength = kNameLength;
    rule.text = "at most 6 characters, ASCII from ' ' to '_' (no lower case)";
}

bool Id800::isChannelEmpty(uint32_t ch) { return flags(ch).get(kEmptyFlag) != 0; }
void Id800::setChannelEmpty(uint32_t ch, bool empty) { flags(ch).set(kEmptyFlag, empty); }
bool Id800::getSkipFlag(uint32_t ch) { return flags(ch).get(kSkipFlag) != 0; }
void Id800::setSkipFlag(uint32_t ch, bool value) { flags(ch).set(kSkipFlag, value); }
bool Id800::getPskipFlag(uint32_t ch) { return flags(ch).get(kPskipFlag) != 0; }
void Id800::setPskipFlag(uint32_t ch, bool value) { flags(ch).set(kPskipFlag, value); }

uint32_t Id800::getDvSquelch(uint32_t ch) { return channel(ch).get(kDvSquelch); }
bool Id800::setDvSquelch(uint32_t ch, uint32_t index) { return channel(ch).set(kDvSquelch, index); }
uint32_t Id800::getDvCsqlCode(uint32_t ch) { return channel(ch).get(kDvCsqlCode); }
bool Id800::setDvCsqlCode(uint32_t ch, uint32_t code) { return channel(ch).set(kDvCsqlCode, code); }

// Call signs live in the lists; a record holds their positions. Reading does
// not check a position against the list's length: a 6- or 7-bit index always
// lands inside the image.
CallSign Id800::listedCall(std::size_t list, uint32_t position) {
    return record(list).callSign(FixedText{8 * position, 8});
}

uint32_t Id800::enterCall(std::size_t list, std::size_t entries, const CallSign& excluded,
                          const char* text) {
    return static_cast<uint32_t>(addToCallSignList(CallSign(text), excluded,
                                                   record(list).writable(8, 8 * entries), entries));
}

// Index 0 stands for the excluded call sign. A call sign that finds no free
// entry in a full list is refused rather than silently stored as index 0.
bool Id800::storeCall(uint32_t ch, BitField index, std::size_t list, std::size_t entries,
                      const CallSign& excluded, const char* text) {
    const uint32_t position = enterCall(list, entries, excluded, text);
    if (position == 0 && CallSign(text) != excluded) return false;
    return channel(ch).set(index, position);
}

CallSign Id800::getYourCall(uint32_t ch) {
    const Record r = channel(ch);
    const uint32_t index = r.get(kYourCallIndex);
    if (index == 0) return kCqCqCq;
    if (r.get(kGateway) == 0) return listedCall(kYourCallList, index);
    // Gateway form: "/", the repeater's first six characters and its module
    // letter (the eighth).
    const auto repeater = listedCall(kRepeaterCallList, index).chars();
    char text[8] = {'/'};
    std::copy(repeater.begin(), repeater.begin() + 6, text + 1);
    text[7] = repeater[7];
    return CallSign(std::string_view(text, 8));
}

// A full list is no error: the channel then gets index 0. The gateway flag
// is only ever read; a your call in gateway form is listed like any other.
// A blank your call is stored as index 0, the radio's own default
// ("CQCQCQ"): pointing at a free list entry would let the next new call sign
// fill that entry and so change this channel too.
bool Id800::setYourCall(uint32_t ch, const char* text) {
    if (CallSign(text) == kBlankCall) return channel(ch).set(kYourCallIndex, 0);
    return storeCall(ch, kYourCallIndex, kYourCallList, kYourCallEntries, kCqCqCq, text);
}

CallSign Id800::getRpt1Call(uint32_t ch) {
    const uint32_t index = channel(ch).get(kRpt1Index);
    return index == 0 ? kBlankCall : listedCall(kRepeaterCallList, index);
}
bool Id800::setRpt1Call(uint32_t ch, const char* text) {
    return storeCall(ch, kRpt1Index, kRepeaterCallList, kRepeaterCallEntries, kBlankCall, text);
}
CallSign Id800::getRpt2Call(uint32_t ch) {
    const uint32_t index = channel(ch).get(kRpt2Index);
    return index == 0 ? kBlankCall : listedCall(kRepeaterCallList, index);
}
bool Id800::setRpt2Call(uint32_t ch, const char* text) {
    return storeCall(ch, kRpt2Index, kRepeaterCallList, kRepeaterCallEntries, kBlankCall, text);
}

uint32_t Id800::getBankGroup(uint32_t ch) { return flags(ch).get(kBankGroup); }
// Codes 11 to 15 name no bank of this radio: exported as stored values
// without text, as the import refuses their letters.
bool Id800::formatBankGroup(uint32_t ch, TextOut out) {
    const uint32_t code = getBankGroup(ch);
    if (code <= kNoBankStored) return Dstar::formatBankGroup(ch, out);
    writeInteger(out, static_cast<int>(code));
    return false;
}
// Banks A to J, and code 10 for no bank. A letter beyond K names no bank of
// this radio: refused rather than silently stored as no bank.
bool Id800::setBankGroup(uint32_t ch, uint32_t index) {
    if (index > kNoBankStored && index != kNoBank) return false;
    flags(ch).set(kBankGroup, std::min(index, kNoBankStored));
    return true;
}

// The ID-800H has no bank channel number; no column reaches these.
uint32_t Id800::getBankChannel(uint32_t) { unsupported("false", __FILE__); }
bool Id800::setBankChannel(uint32_t, uint32_t) { unsupported("false", __FILE__); }

uint32_t Id800::virtualValue(Field field, uint32_t ch) {
    CHANMILL_ASSERT(field == Field::power);
    return getPower(ch);
}
bool Id800::setVirtualValue(Field field, uint32_t ch, uint32_t value) {
    CHANMILL_ASSERT(field == Field::power);
    return setPower(ch, value);
}

// ---- The model

namespace {

constexpr const char* kModelCode = "27880200";

// Areas outside the write ranges are never written: the radio's own
// software leaves them alone, and nothing says what they hold.
constexpr clone::WriteRange kCableRanges[] = {
    {0x0020, 0x2B18, 32}, {0x2B18, 0x2B20, 8},  {0x2B20, 0x2BE0, 32}, {0x2BE0, 0x2BF4, 20},
    {0x2BF4, 0x2C00, 12}, {0x2C00, 0x2DE0, 32}, {0x2DE0, 0x2DF4, 20}, {0x2DF4, 0x2E00, 12},
    {0x2E00, 0x2E20, 32}, {0x2F00, 0x3070, 32}, {0x30D0, 0x30E0, 16}, {0x30E0, 0x3160, 32},
    {0x3160, 0x3180, 16}, {0x3180, 0x31A0, 32}, {0x31A0, 0x31B0, 16}, {0x3220, 0x3240, 32},
    {0x3240, 0x3260, 16}, {0x3260, 0x3560, 32}, {0x3560, 0x3580, 16}, {0x3580, 0x3720, 32},
    {0x3720, 0x3780, 8},  {0x3798, 0x37A0, 8},  {0x37A0, 0x37B0, 16}, {0x37B0, 0x37B1, 1},
    {0x37D8, 0x37E0, 8},  {0x37E0, 0x3898, 32}, {0x3898, 0x389A, 2},  {0x38A8, 0x38C0, 16},
};
// The radio sends less memory than its files hold; the rest is FF.
const clone::IcomModel kCable{kModelName,
                              clone::modelCodeBytes(kModelCode),
                              16384,
                              14528,
                              0xFF,
                              2,
                              clone::WireEncoding::hex,
                              38400,
                              kCableRanges,
                              "Icom Inc.CB",
                              1,
                              "000000",
                              nullptr,
                              false};

}  // namespace

namespace models {
extern const ModelDescriptor id800{
    .displayName = kModelName,
    .form = ImageForm::hexClone,
    .modelCode = kModelCode,
    .imageLength = 16384,
    .make = &makeModel<Id800>,
    .cable = {.icom = &kCable},
    .columnReference = "docs/columns-ID-800H.md",
};
}  // namespace models

}  // namespace chanmill
