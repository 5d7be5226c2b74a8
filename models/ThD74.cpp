#include "models/ThD74.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "csv/CsvText.h"
#include "models/Model.h"
#include "radio/Column.h"
#include "radio/FormatText.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// Image layout (500736 bytes: a 256-byte file header, then the memory).
constexpr FixedText kFileComment{64, 32};  // in the file header; written only
constexpr std::size_t kFlags = 8448;       // 1000 entries of 4 bytes
constexpr std::size_t kRecords = 16640;    // blocks of 256 bytes, six records each
constexpr std::size_t kBlockSize = 256;
constexpr std::size_t kRecordsPerBlock = 6;
constexpr std::size_t kRecordSize = 40;
constexpr std::size_t kNames = 65792;  // 1000 names of 16 bytes
constexpr FixedText kName{0, 16};
constexpr FixedText kComment{321792, 32};  // in the radio's memory; read and written
constexpr uint8_t kCommentFill = 0xFF;

// Flags entry (4 bytes).
constexpr std::size_t kBand = 0;  // band-table row of the frequency; 0xFF = unused
constexpr BitField kLockout{1, 7, 8};
constexpr BitField kGroup{2, 7, 8};
constexpr std::size_t kFlagsEnd = 3;  // 0xFF whenever the channel is (re)marked
constexpr uint8_t kUnused = 0xFF;
constexpr uint8_t kNoBandYet = 13;

// Channel record (40 bytes).
constexpr LittleEndian kFrequency{0, 4};
constexpr LittleEndian kOffset{4, 4};
constexpr BitField kStep{8, 7, 4};
constexpr BitField kTxStep{8, 3, 4};
constexpr BitField kMode{9, 7, 4};
constexpr BitField kNarrow{9, 3, 1};  // set exactly for NFM
constexpr BitField kFineStepEnable{9, 2, 1};
constexpr BitField kFineStep{9, 1, 2};
constexpr BitField kToneFlags{10, 7, 4};  // one-hot, see kToneFlagOf
constexpr BitField kShift{10, 1, 2};
constexpr BitField kRepeaterTone{11, 7, 8};
constexpr BitField kTsqlTone{12, 7, 8};
constexpr BitField kDtcsCode{13, 7, 8};
constexpr BitField kCrossTone{14, 5, 2};  // which cross mode, when the flags are 1
constexpr BitField kModeKind{14, 3, 2};   // 0 DV, 1 DR, 3 every other mode
constexpr BitField kDvSquelch{14, 1, 2};
constexpr FixedText kYourCall{15, 8};
constexpr FixedText kRpt1Call{23, 8};
constexpr FixedText kRpt2Call{31, 8};
constexpr BitField kDvCsqlCode{39, 7, 8};

// Tone modes 0 to 3 ("Off", "T", "CT", "DCS") each have their own flag;
// the four cross modes share flag 1 and are told apart by kCrossTone.
constexpr uint32_t kToneFlagOf[] = {0, 8, 4, 2};
constexpr uint32_t kCrossToneFlag = 1;
constexpr uint32_t kFirstCrossMode = 4;

constexpr uint32_t kModeDv = 1;
constexpr uint32_t kModeNfm = 6;
constexpr uint32_t kModeDr = 7;

// Receive frequency ranges of the bands, low <= f < high; rows 8 and 11 are empty.
struct Band {
    uint32_t low;
    uint32_t high;
};
constexpr Band kBands[] = {
    {136000000, 174000000}, {216000000, 260000000}, {410000000, 470000000},
    {100000, 1710000},      {1710000, 29700000},    {29700000, 76000000},
    {76000000, 108000000},  {108000000, 136000000}, {0, 0},
    {174000000, 216000000}, {260000000, 410000000}, {0, 0},
    {470000000, 524000000},
};

// Band A receives 136-174, 216-260 and 410-470 MHz; band B everything the
// band table covers.
constexpr FrequencyRange kReceives[] = {{100000, 524000000}};

const char* const kShiftNames[] = {" ", "+", "-", "S", ""};  // "" is stored as " "
const double kSteps[] = {5.0, 6.25, 8.33, 9.0, 10.0, 12.5, 15.0, 20.0, 25.0, 30.0, 50.0, 100.0};
// Files written before codes 2 and 3 were named show them as "-2kHz" and "-3kHz".
const double kPlaceholderSteps[] = {5.0, 6.25, -2.0, -3.0};

// The step code of such a placeholder text, or -1.
int placeholderStep(const char* text) {
    const int index = lookupNearest(readDouble(text, nullptr), kPlaceholderSteps, 0.005);
    return index >= 2 ? index : -1;
}
const char* const kModes[] = {"FM", "DV", "AM", "LSB", "USB", "CW", "NFM", "DR", "WFM"};
const char* const kToneModes[] = {"Off", "T", "CT", "DCS", "D_O", "T_D", "D_C", "T_C"};
const char* const kSwitchNames[] = {"Off", "On"};
const uint16_t kFineSteps[] = {20, 100, 500, 1000};
constexpr uint32_t kMaxGroup = 29;
const char* const kNoPolarity = "----";

// The generic layout, code by code: a split keeps the transmit frequency in
// the offset field; DR is a DV channel through a repeater; DTCS always NN.
const std::optional<generic::Duplex> kGenericShifts[] = {
    generic::Duplex::simplex, generic::Duplex::plus, generic::Duplex::minus,
    generic::Duplex::split};
const char* const kGenericModes[] = {"FM", "DV", "AM", "LSB", "USB", "CW", "NFM", "DV", "WFM"};
constexpr int kDrMode = 7;
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {
    generic::kNoTone,
    generic::kTxTone,
    generic::kTsql,
    generic::kDtcs,
    generic::crossing(generic::Cross::dtcsOpen),
    generic::crossing(generic::Cross::toneDtcs),
    generic::crossing(generic::Cross::dtcsTone),
    generic::crossing(generic::Cross::toneTone)};
const generic::LeftOut kGenericLeftOut[] = {
    {"TH-D74 group not exported", Field::group},
    {"Fine step not exported", Field::fineStepEnable},
    {"Transmit step not exported", Field::txStep, Field::step},
};
const generic::Mapping kGeneric{
    .duplexes = kGenericShifts,
    .modes = kGenericModes,
    .repeaterMode = kDrMode,
    .toneModes = kGenericToneModes,
    .dtcs = generic::DtcsKept::normalOnly,
    .steps = true,
    .skipLevels = 2,
    .dstar = true,
    .leftOut = kGenericLeftOut,
};

const char* const kModelName = "Kenwood TH-D74";
const char* const kSdCardName = "Kenwood TH-D74 (SD card settings file)";
constexpr std::string_view kProgramText = "MCP-D74";
constexpr std::string_view kRadioText = "TH-D74";

bool formatSwitch(uint32_t value, TextOut out) {
    if (value < std::size(kSwitchNames)) return writeString(out, kSwitchNames[value]);
    writeInteger(out, static_cast<int>(value));
    return false;
}

const CsvColumn kColumns[] = {
    column("Channel Number", Field::channel, &Radio::formatChannel, &Radio::parseChannel,
           &Radio::describeChannel),
    column("Receive Frequency", Field::frequency, &Radio::formatFrequency, &Radio::parseFrequency,
           &Radio::describeFrequency),
    column("Receive Step", Field::step, &Radio::formatStep, &Radio::parseStep,
           &Radio::describeStep),
    column("Offset Frequency", Field::offset, &Radio::formatOffset, &Radio::parseOffset,
           &Radio::describeOffset),
    column("T/CT/DCS", Field::toneMode, &Radio::formatToneMode, &Radio::parseToneMode,
           &Radio::describeToneMode),
    column("Tone", Field::repeaterTone, &Radio::formatRepeaterTone, &Radio::parseRepeaterTone,
           &Radio::describeTone),
    column("CTCSS", Field::tsqlTone, &Radio::formatTsqlTone, &Radio::parseTsqlTone,
           &Radio::describeTone),
    column("DCS", Field::dtcsCode, &Radio::formatDtcsCode, &Radio::parseDtcsCode,
           &Radio::describeDtcsCode),
    column("Shift/Split", Field::duplex, &Radio::formatDuplex, &Radio::parseDuplex,
           &Radio::describeDuplex, EmptyCell::none),
    column("Reverse", Field::dtcsPolarity, &Radio::formatDtcsPolarity, &Radio::parseDtcsPolarity,
           &Radio::describeDtcsPolarity),
    column("Lockout", Field::skip, &Dstar::formatSkip, &Dstar::parseSkip, &Dstar::describeSkip),
    column("Operating Mode", Field::mode, &Radio::formatMode, &Radio::parseMode,
           &Radio::describeMode),
    column("Transmit Frequency", Field::txFrequency, &Radio::formatTxFrequency,
           &Radio::parseTxFrequency, &Radio::describeTxFrequency),
    column("Transmit Step", Field::txStep, &Radio::formatTxStep, &Radio::parseTxStep,
           &Radio::describeStep),
    column("Name", Field::name, &Radio::formatName, &Radio::parseName, &Radio::describeName,
           EmptyCell::text),
    column("Fine Step Enable", Field::fineStepEnable, &ThD74::formatFineStepEnable,
           &ThD74::parseFineStepEnable, &ThD74::describeFineStepEnable),
    column("Fine Step", Field::fineStep, &ThD74::formatFineStep, &ThD74::parseFineStep,
           &ThD74::describeFineStep),
    column("Group", Field::group, &ThD74::formatGroup, &ThD74::parseGroup, &ThD74::describeGroup),
    column("Digital Squelch", Field::dvSquelch, &Dstar::formatDvSquelch, &Dstar::parseDvSquelch,
           &Dstar::describeDvSquelch),
    column("Digital Code", Field::dvCsqlCode, &Dstar::formatDvCsqlCode, &Dstar::parseDvCsqlCode,
           &Dstar::describeDvCsqlCode),
    column("Your Callsign", Field::yourCall, &Dstar::formatYourCall, &Dstar::parseYourCall,
           &Dstar::describeCallSign, EmptyCell::text),
    column("Rpt-1 Callsign", Field::rpt1Call, &Dstar::formatRpt1Call, &Dstar::parseRpt1Call,
           &Dstar::describeCallSign, EmptyCell::text),
    column("Rpt-2 Callsign", Field::rpt2Call, &Dstar::formatRpt2Call, &Dstar::parseRpt2Call,
           &Dstar::describeCallSign, EmptyCell::text),
};

}  // namespace

ThD74::ThD74(std::string_view header, ImageBytes image)
    : ThD74(header, std::move(image), kModelName) {}
ThD74::ThD74(std::string_view header, ImageBytes image, const char* modelName)
    : Dstar(header, std::move(image)), modelName_(modelName) {}

bool ThD74::recognises(std::span<const unsigned char> image) {
    const std::string_view text(reinterpret_cast<const char*>(image.data()), image.size());
    return text.starts_with(kProgramText) || text.starts_with(kRadioText);
}

Record ThD74::channelRecord(uint32_t ch) {
    return record(kRecords + kBlockSize * (ch / kRecordsPerBlock) +
                  kRecordSize * (ch % kRecordsPerBlock));
}
Record ThD74::flags(uint32_t ch) { return record(kFlags + 4 * ch); }
Record ThD74::name(uint32_t ch) { return record(kNames + kName.width * ch); }

const char* ThD74::getModelName(CommentBuffer& comment) {
    const auto text = record(0).text(kComment);
    const auto end = std::find_if(text.begin(), text.end(),
                                  [](unsigned char c) { return c == kCommentFill || c == 0; });
    std::copy(text.begin(), end, comment.begin());
    comment[static_cast<std::size_t>(end - text.begin())] = '\0';
    return modelName_;
}

const char* ThD74::setComment(Comment comment) {
    if (comment) {
        record(0).setText(kComment, *comment, kCommentFill);
        record(0).setText(kFileComment, *comment, kCommentFill);
    }
    return modelName_;
}

bool ThD74::isChannelUsed(uint32_t ch) { return flags(ch).byte(kBand) != kUnused; }

void ThD74::setChannelUsed(uint32_t ch, bool used) {
    channelRecord(ch).fill(0, kRecordSize, used ? 0x00 : 0xFF);
    name(ch).fill(0, kName.width, used ? ' ' : 0x00);
    Record f = flags(ch);
    f.setByte(kBand, used ? kNoBandYet : kUnused);
    f.set(kLockout, 0);
    f.set(kGroup, 0);
    f.setByte(kFlagsEnd, 0xFF);
}

std::span<const FrequencyRange> ThD74::receiveRanges(uint32_t) const { return kReceives; }

uint32_t ThD74::getFrequency(uint32_t ch) { return channelRecord(ch).get(kFrequency); }
bool ThD74::setFrequency(uint32_t ch, uint32_t hertz) {
    const auto band = std::find_if(std::begin(kBands), std::end(kBands),
                                   [&](const Band& b) { return b.low <= hertz && hertz < b.high; });
    if (band != std::end(kBands)) flags(ch).setByte(kBand, static_cast<uint8_t>(band - kBands));
    channelRecord(ch).set(kFrequency, hertz);
    return true;
}
// The radio transmits on the receive frequency plus the shift; the column shows
// the receive frequency and its text is checked but not stored.
uint32_t ThD74::getTxFrequency(uint32_t ch) { return getFrequency(ch); }
bool ThD74::setTxFrequency(uint32_t, uint32_t) { return true; }

// One line per accessor, as the memory map reads.
uint32_t ThD74::getDuplex(uint32_t ch) { return channelRecord(ch).get(kShift); }
bool ThD74::setDuplex(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kShift, index & kShift.mask());
}
Names ThD74::duplexNames() { return kShiftNames; }
void ThD74::describeDuplex(uint32_t, ColumnRule& rule) {
    rule.values = {"", "+", "-", "S"};
    rule.text = "one of: +, -, S (split), or empty for simplex";
}
uint32_t ThD74::getOffset(uint32_t ch) { return channelRecord(ch).get(kOffset); }
bool ThD74::setOffset(uint32_t ch, uint32_t hertz) { return channelRecord(ch).set(kOffset, hertz); }

// The receive step sets the transmit step too; a "Transmit Step" column after
// it then stores its own value, so a channel whose two steps differ survives
// an export and import.
uint32_t ThD74::getStep(uint32_t ch) { return channelRecord(ch).get(kStep); }
bool ThD74::setStep(uint32_t ch, uint32_t index) {
    Record r = channelRecord(ch);
    r.set(kStep, index);
    r.set(kTxStep, index);
    return true;
}
Values ThD74::stepTable() { return kSteps; }
void ThD74::describeStep(uint32_t ch, ColumnRule& rule) {
    Radio::describeStep(ch, rule);
    rule.text += " (-2kHz and -3kHz read as 8.33kHz and 9kHz)";
}
bool ThD74::parseStep(uint32_t ch, const char* text) {
    const int code = placeholderStep(text);
    return code < 0 ? Radio::parseStep(ch, text) : setStep(ch, static_cast<uint32_t>(code));
}
bool ThD74::parseTxStep(uint32_t ch, const char* text) {
    const int code = placeholderStep(text);
    return code < 0 ? Radio::parseTxStep(ch, text) : setTxStep(ch, static_cast<uint32_t>(code));
}
uint32_t ThD74::getTxStep(uint32_t ch) { return channelRecord(ch).get(kTxStep); }
bool ThD74::setTxStep(uint32_t ch, uint32_t index) { return channelRecord(ch).set(kTxStep, index); }

uint32_t ThD74::getMode(uint32_t ch) { return channelRecord(ch).get(kMode); }
bool ThD74::setMode(uint32_t ch, uint32_t index) {
    Record r = channelRecord(ch);
    r.set(kMode, index);
    r.set(kNarrow, index == kModeNfm);
    r.set(kModeKind, index == kModeDv ? 0 : index == kModeDr ? 1 : 3);
    return true;
}
Names ThD74::modeNames() { return kModes; }

std::span<const unsigned char> ThD74::getName(uint32_t ch) {
    const auto stored = name(ch).text(kName);
    const auto end = std::find(stored.begin(), stored.end(), 0);
    nameText_.fill(' ');
    std::copy(stored.begin(), end, nameText_.begin());
    return nameText_;
}
bool ThD74::setName(uint32_t ch, const char* text) { return name(ch).setText(kName, text); }

uint32_t ThD74::getToneMode(uint32_t ch) {
    Record r = channelRecord(ch);
    const uint32_t flag = r.get(kToneFlags);
    const auto own = std::find(std::begin(kToneFlagOf), std::end(kToneFlagOf), flag);
    if (own != std::end(kToneFlagOf)) return static_cast<uint32_t>(own - kToneFlagOf);
    return kFirstCrossMode + r.get(kCrossTone);
}
bool ThD74::setToneMode(uint32_t ch, uint32_t index) {
    Record r = channelRecord(ch);
    const bool cross = index >= kFirstCrossMode;
    r.set(kToneFlags, cross ? kCrossToneFlag : kToneFlagOf[index]);
    r.set(kCrossTone, cross ? index - kFirstCrossMode : 0);
    return true;
}
Names ThD74::toneModeNames() { return kToneModes; }
uint32_t ThD74::getRepeaterTone(uint32_t ch) { return channelRecord(ch).get(kRepeaterTone); }
bool ThD74::setRepeaterTone(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kRepeaterTone, index);
}
uint32_t ThD74::getTsqlTone(uint32_t ch) { return channelRecord(ch).get(kTsqlTone); }
bool ThD74::setTsqlTone(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kTsqlTone, index);
}
uint32_t ThD74::getDtcsCode(uint32_t ch) { return channelRecord(ch).get(kDtcsCode); }
bool ThD74::setDtcsCode(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kDtcsCode, index);
}

// The radio has no DCS polarity; the "Reverse" column is always "----".
bool ThD74::formatDtcsPolarity(uint32_t, TextOut out) { return writeString(out, kNoPolarity); }
void ThD74::describeDtcsPolarity(uint32_t, ColumnRule& rule) {
    rule.values = {kNoPolarity};
    rule.text = std::string("only ") + kNoPolarity + " (the radio keeps no DCS polarity)";
}
bool ThD74::parseDtcsPolarity(uint32_t, const char* text) {
    return std::strcmp(text, kNoPolarity) == 0;
}

// Lockout is a byte of the flags entry, 0 off and 1 on.
uint32_t ThD74::getSkip(uint32_t ch) { return flags(ch).get(kLockout); }
bool ThD74::setSkip(uint32_t ch, uint32_t setting) { return flags(ch).set(kLockout, setting); }
bool ThD74::formatSkip(uint32_t ch, TextOut out) { return formatSwitch(getSkip(ch), out); }
void ThD74::describeSkip(uint32_t, ColumnRule& rule) {
    rule.values.assign(std::begin(kSwitchNames), std::end(kSwitchNames));
    rule.text = "one of: Off, On";
}
bool ThD74::parseSkip(uint32_t ch, const char* text) {
    const int index = lookupName(text, kSwitchNames);
    setSkip(ch, index < 0 ? 0 : static_cast<uint32_t>(index));
    return index >= 0;
}

uint32_t ThD74::getDvSquelch(uint32_t ch) { return channelRecord(ch).get(kDvSquelch); }
bool ThD74::setDvSquelch(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kDvSquelch, index);
}
uint32_t ThD74::getDvCsqlCode(uint32_t ch) { return channelRecord(ch).get(kDvCsqlCode); }
bool ThD74::setDvCsqlCode(uint32_t ch, uint32_t code) {
    return channelRecord(ch).set(kDvCsqlCode, code);
}

// The radio ends a call sign with zero bytes; it reads as the text before
// the first of them, padded with blanks.
CallSign ThD74::storedCall(uint32_t ch, FixedText field) {
    const auto bytes = channelRecord(ch).text(field);
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    return CallSign(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<std::size_t>(end - bytes.begin())));
}

// A repeater call sign of DIRECT means none: it reads as the blank call sign,
// and the blank call sign is stored as DIRECT.
CallSign ThD74::repeaterCall(uint32_t ch, FixedText field) {
    const CallSign call = storedCall(ch, field);
    return call == kDirect ? kBlankCall : call;
}
bool ThD74::setRepeaterCall(uint32_t ch, FixedText field, const char* text) {
    const CallSign call(text);
    channelRecord(ch).setText(field, (call == kBlankCall ? kDirect : call).view());
    return true;
}

CallSign ThD74::getYourCall(uint32_t ch) { return storedCall(ch, kYourCall); }
bool ThD74::setYourCall(uint32_t ch, const char* text) {
    return channelRecord(ch).setText(kYourCall, CallSign(text).view());
}
CallSign ThD74::getRpt1Call(uint32_t ch) { return repeaterCall(ch, kRpt1Call); }
bool ThD74::setRpt1Call(uint32_t ch, const char* text) {
    return setRepeaterCall(ch, kRpt1Call, text);
}
CallSign ThD74::getRpt2Call(uint32_t ch) { return repeaterCall(ch, kRpt2Call); }
bool ThD74::setRpt2Call(uint32_t ch, const char* text) {
    return setRepeaterCall(ch, kRpt2Call, text);
}

// Fields the TH-D74 memory does not have; no column reaches them.
uint32_t ThD74::getDtcsPolarity(uint32_t) { unsupported("false", __FILE__); }
bool ThD74::setDtcsPolarity(uint32_t, uint32_t) { unsupported("false", __FILE__); }
bool ThD74::isChannelEmpty(uint32_t) { unsupported("false", __FILE__); }
void ThD74::setChannelEmpty(uint32_t, bool) { unsupported("false", __FILE__); }
bool ThD74::getSkipFlag(uint32_t) { unsupported("false", __FILE__); }
void ThD74::setSkipFlag(uint32_t, bool) { unsupported("false", __FILE__); }
bool ThD74::getPskipFlag(uint32_t) { unsupported("false", __FILE__); }
void ThD74::setPskipFlag(uint32_t, bool) { unsupported("false", __FILE__); }
uint32_t ThD74::getBankGroup(uint32_t) { unsupported("false", __FILE__); }
bool ThD74::setBankGroup(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t ThD74::getBankChannel(uint32_t) { unsupported("false", __FILE__); }
bool ThD74::setBankChannel(uint32_t, uint32_t) { unsupported("false", __FILE__); }

std::span<const CsvColumn> ThD74::columnTable() const { return kColumns; }
const generic::Mapping* ThD74::genericMapping() const { return &kGeneric; }

ThD74SdCard::ThD74SdCard(std::string_view header, ImageBytes image)
    : ThD74SdCard(header, std::move(image), kSdCardName) {}
ThD74SdCard::ThD74SdCard(std::string_view header, ImageBytes image, const char* modelName)
    : ThD74(header, std::move(image), modelName) {}

const char* ThD74SdCard::getModelName(CommentBuffer& comment) {
    comment[0] = '\0';
    return modelName();
}

const char* ThD74SdCard::setComment(Comment) { return modelName(); }

uint32_t ThD74::getFineStepEnable(uint32_t ch) { return channelRecord(ch).get(kFineStepEnable); }
bool ThD74::setFineStepEnable(uint32_t ch, uint32_t value) {
    return channelRecord(ch).set(kFineStepEnable, value);
}
bool ThD74::formatFineStepEnable(uint32_t ch, TextOut out) {
    return formatSwitch(getFineStepEnable(ch), out);
}
void ThD74::describeFineStepEnable(uint32_t ch, ColumnRule& rule) { describeSkip(ch, rule); }
bool ThD74::parseFineStepEnable(uint32_t ch, const char* text) {
    const int index = lookupName(text, kSwitchNames);
    setFineStepEnable(ch, index < 0 ? 0 : static_cast<uint32_t>(index));
    return index >= 0;
}

uint32_t ThD74::getFineStep(uint32_t ch) { return channelRecord(ch).get(kFineStep); }
bool ThD74::setFineStep(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kFineStep, index);
}
bool ThD74::formatFineStep(uint32_t ch, TextOut out) {
    const uint32_t index = getFineStep(ch);
    if (index < std::size(kFineSteps)) return writeInteger(out, kFineSteps[index]);
    writeInteger(out, static_cast<int>(index));
    return false;
}
void ThD74::describeFineStep(uint32_t, ColumnRule& rule) {
    rule.values = {"20", "100", "500", "1000"};
    rule.text = "one of: 20, 100, 500, 1000 (hertz)";
}
bool ThD74::parseFineStep(uint32_t ch, const char* text) {
    uint32_t hertz = 0;
    if (!readNumberUpTo(text, kFineSteps[std::size(kFineSteps) - 1], hertz)) return false;
    const int index = lookupCode(hertz, kFineSteps);
    return index >= 0 && setFineStep(ch, static_cast<uint32_t>(index));
}

uint32_t ThD74::getGroup(uint32_t ch) { return flags(ch).get(kGroup); }
bool ThD74::setGroup(uint32_t ch, uint32_t number) { return flags(ch).set(kGroup, number); }
bool ThD74::formatGroup(uint32_t ch, TextOut out) {
    const uint32_t group = getGroup(ch);
    writeInteger(out, static_cast<int>(group), 2);
    return group <= kMaxGroup;
}
void ThD74::describeGroup(uint32_t, ColumnRule& rule) {
    rule.text = "a number from 00 to " + std::to_string(kMaxGroup);
}
bool ThD74::parseGroup(uint32_t ch, const char* text) {
    uint32_t group = 0;
    return readNumberUpTo(text, kMaxGroup, group) && setGroup(ch, group);
}

uint32_t ThD74::virtualValue(Field field, uint32_t ch) {
    CHANMILL_ASSERT(field == Field::group || field == Field::fineStepEnable);
    return field == Field::group ? getGroup(ch) : getFineStepEnable(ch);
}

// ---- The models

namespace {

void makeRecognisable(std::span<unsigned char> image) {
    std::copy(kProgramText.begin(), kProgramText.end(), image.begin());
}

// The TH-D75 has the TH-D74's memory; its files are told apart by the text
// they begin with. No source shows the header that the maker's program
// MCP-D75 saves: it is taken to be the TH-D74's with the TH-D75's name, and a
// file beginning as the TH-D74's radio file does with that name is taken too.
// One source describes the radio's own SD-card file: "Data For TH-D75" (then
// "A", "E" or a zero byte), then the whole memory.
const char* const kThD75Name = "Kenwood TH-D75";
const char* const kThD75SdCardName = "Kenwood TH-D75 (SD card settings file)";
constexpr std::string_view kThD75ProgramText = "MCP-D75";
constexpr std::string_view kThD75RadioText = "TH-D75";
constexpr std::string_view kThD75SdCardText = "Data For TH-D75";

std::string_view leadingText(std::span<const unsigned char> image) {
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}
bool recognisesThD75(std::span<const unsigned char> image) {
    return leadingText(image).starts_with(kThD75ProgramText) ||
           leadingText(image).starts_with(kThD75RadioText);
}
bool recognisesThD75SdCard(std::span<const unsigned char> image) {
    return leadingText(image).starts_with(kThD75SdCardText);
}
void makeThD75Recognisable(std::span<unsigned char> image) {
    std::copy(kThD75ProgramText.begin(), kThD75ProgramText.end(), image.begin());
}
void makeThD75SdCardRecognisable(std::span<unsigned char> image) {
    constexpr std::string_view kText = "Data For TH-D75A";
    std::copy(kText.begin(), kText.end(), image.begin());
}
std::unique_ptr<Radio> makeThD75(std::string_view header, ImageBytes image) {
    return std::make_unique<ThD74>(header, std::move(image), kThD75Name);
}
std::unique_ptr<Radio> makeThD75SdCard(std::string_view header, ImageBytes image) {
    return std::make_unique<ThD74SdCard>(header, std::move(image), kThD75SdCardName);
}

constexpr uint32_t kCableBauds[] = {9600, 19200, 38400, 57600};

// The header in front of the memory in the file of the maker's program:
// its name at 0, "V1.03" at 8, the radio's at 16, a zero at 32, "K2" at 128;
// FF elsewhere.
constexpr std::array<unsigned char, 256> fileHeader(const char* program, const char* radio) {
    std::array<unsigned char, 256> header{};
    for (auto& b : header) b = 0xFF;
    auto put = [&header](std::size_t at, const char* text) {
        for (; *text != '\0'; ++text) header[at++] = static_cast<unsigned char>(*text);
    };
    put(0, program);
    put(8, "V1.03");
    put(16, radio);
    header[32] = 0x00;
    put(128, "K2");
    return header;
}
constexpr auto kFileHeader = fileHeader("MCP-D74", "TH-D74");
constexpr auto kThD75FileHeader = fileHeader("MCP-D75", "TH-D75");

// The last two blocks are never written (on the TH-D75 they hold the radio's
// calibration). The TH-D74 is switched to 57600 baud for programming; of the
// TH-D75's sources, one switches it as the TH-D74, the others keep 9600 and
// say the switch puts the radio into an error state: it stays at its speed.
const clone::KenwoodModel kCable{kModelName, "TH-D74",    1955, 1953,    kCableBauds,
                                 57600,      kFileHeader, 64,   0x4E800, 32};
const clone::KenwoodModel kThD75Cable{
    kThD75Name,       "TH-D75", 1955,    1953, kCableBauds, clone::kStaysAtItsSpeed,
    kThD75FileHeader, 64,       0x4E800, 32};

}  // namespace

namespace models {
extern const ModelDescriptor thD74{
    .displayName = kModelName,
    .form = ImageForm::binary,
    .imageLength = 500736,
    .recognises = &ThD74::recognises,
    .make = &makeModel<ThD74>,
    .makeRecognisable = &makeRecognisable,
    .cable = {.kenwood = &kCable},
    .columnReference = "docs/columns-TH-D74.md",
};
extern const ModelDescriptor thD74SdCard{
    .displayName = kSdCardName,
    .form = ImageForm::binary,
    .imageLength = 327936,
    .recognises = &ThD74::recognises,
    .make = &makeModel<ThD74SdCard>,
    .makeRecognisable = &makeRecognisable,
    .cable = {},
    .columnReference = "docs/columns-TH-D74.md",
};
extern const ModelDescriptor thD75{
    .displayName = kThD75Name,
    .form = ImageForm::binary,
    .imageLength = 500736,
    .recognises = &recognisesThD75,
    .make = &makeThD75,
    .makeRecognisable = &makeThD75Recognisable,
    .cable = {.kenwood = &kThD75Cable},
    .columnReference = "docs/columns-TH-D74.md",
};
extern const ModelDescriptor thD75SdCard{
    .displayName = kThD75SdCardName,
    .form = ImageForm::binary,
    .imageLength = 500736,
    .recognises = &recognisesThD75SdCard,
    .make = &makeThD75SdCard,
    .makeRecognisable = &makeThD75SdCardRecognisable,
    .cable = {},
    .columnReference = "docs/columns-TH-D74.md",
};
}  // namespace models

}  // namespace chanmill
