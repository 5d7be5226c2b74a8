#include "models/Id1.h"

#include "models/Model.h"
#include "radio/Column.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// Image layout (5039 bytes): 100 records of 48 bytes, then 239 bytes the
// converter carries through.
constexpr std::size_t kRecordSize = 48;

// Channel record (48 bytes). The call signs lie in the order RPT2, RPT1,
// your call: the reverse of their columns.
constexpr LittleEndian kFrequency{0, 4};
constexpr LittleEndian kOffset{4, 4};
constexpr BitField kMode{8, 7, 2};
constexpr BitField kToneMode{8, 5, 2};
constexpr BitField kDuplex{8, 3, 2};
constexpr BitField kSkip{9, 7, 1};
constexpr BitField kDvSquelch{9, 2, 2};
constexpr BitField kRepeaterTone{10, 5, 6};
constexpr BitField kTsqlTone{11, 5, 6};
constexpr FixedText kRpt2Call{12, 8};
constexpr FixedText kRpt1Call{20, 8};
constexpr FixedText kYourCall{28, 8};
constexpr BitField kDvCsqlCode{36, 6, 7};
constexpr FixedText kName{38, 10};

// The ID-1 names no mode 0 and no tone mode 2; their placeholders are
// ordinary names, exported and imported like the others.
constexpr FrequencyRange kReceives[] = {{1240000000, 1300000000}};

const char* const kModes[] = {"?0?", "FM", "DV", "DD"};
const char* const kToneModes[] = {"OFF", "TONE", "?2?", "TSQL"};

// The generic layout, code by code: DD has no generic mode; one skip bit.
const char* const kGenericModes[] = {nullptr, "FM", "DV", nullptr};
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {generic::kNoTone, generic::kTxTone,
                                                                 std::nullopt, generic::kTsql};
const generic::Mapping kGeneric{
    .duplexes = generic::kOffMinusPlusRps,
    .modes = kGenericModes,
    .toneModes = kGenericToneModes,
    .skipLevels = 2,
    .dstar = true,
};

const char* const kModelName = "Icom ID-1";

// No tuning step, DTCS or bank columns: the record has none of them.
const CsvColumn kId1Columns[] = {
    column("CH No", Field::channel, &Radio::formatChannel, &Radio::parseChannel,
           &Radio::describeChannel),
    column("Frequency", Field::frequency, &Radio::formatFrequency, &Radio::parseFrequency,
           &Radio::describeFrequency),
    column("Dup", Field::duplex, &Radio::formatDuplex, &Radio::parseDuplex, &Radio::describeDuplex),
    column("Offset", Field::offset, &Radio::formatOffset, &Radio::parseOffset,
           &Radio::describeOffset),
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
};

}  // namespace

Id1::Id1(std::string_view header, ImageBytes image) : Dstar(header, std::move(image)) {}

Record Id1::channel(uint32_t ch) { return record(kRecordSize * ch); }

const char* Id1::getModelName(CommentBuffer& comment) {
    comment[0] = '\0';
    return kModelName;
}

const char* Id1::setComment(Comment) { return kModelName; }

std::span<const CsvColumn> Id1::columnTable() const { return kId1Columns; }
const generic::Mapping* Id1::genericMapping() const { return &kGeneric; }

// An unused record is filled like the other Icom models' (0xFF) but keeps a
// zero frequency, which is what marks it unused.
void Id1::setChannelUsed(uint32_t ch, bool used) {
    Record r = channel(ch);
    r.fill(0, kRecordSize, used ? 0x00 : 0xFF);
    r.set(kFrequency, 0);
    setName(ch, "");
}

std::span<const FrequencyRange> Id1::receiveRanges(uint32_t) const { return kReceives; }

uint32_t Id1::getFrequency(uint32_t ch) { return channel(ch).get(kFrequency); }
bool Id1::setFrequency(uint32_t ch, uint32_t hertz) { return channel(ch).set(kFrequency, hertz); }
uint32_t Id1::getDuplex(uint32_t ch) { return channel(ch).get(kDuplex); }
bool Id1::setDuplex(uint32_t ch, uint32_t index) { return channel(ch).set(kDuplex, index); }
uint32_t Id1::getOffset(uint32_t ch) { return channel(ch).get(kOffset); }
bool Id1::setOffset(uint32_t ch, uint32_t hertz) { return channel(ch).set(kOffset, hertz); }
uint32_t Id1::getMode(uint32_t ch) { return channel(ch).get(kMode); }
bool Id1::setMode(uint32_t ch, uint32_t index) { return channel(ch).set(kMode, index); }
Names Id1::modeNames() { return kModes; }
std::span<const unsigned char> Id1::getName(uint32_t ch) { return channel(ch).text(kName); }
bool Id1::setName(uint32_t ch, const char* text) { return channel(ch).setText(kName, text); }
uint32_t Id1::getToneMode(uint32_t ch) { return channel(ch).get(kToneMode); }
bool Id1::setToneMode(uint32_t ch, uint32_t index) { return channel(ch).set(kToneMode, index); }
Names Id1::toneModeNames() { return kToneModes; }
uint32_t Id1::getRepeaterTone(uint32_t ch) { return channel(ch).get(kRepeaterTone); }
bool Id1::setRepeaterTone(uint32_t ch, uint32_t index) {
    return channel(ch).set(kRepeaterTone, index);
}
uint32_t Id1::getTsqlTone(uint32_t ch) { return channel(ch).get(kTsqlTone); }
bool Id1::setTsqlTone(uint32_t ch, uint32_t index) { return channel(ch).set(kTsqlTone, index); }

// One skip bit: "PSkip" is stored as its lowest bit, that is as no skip.
uint32_t Id1::getSkip(uint32_t ch) { return channel(ch).get(kSkip); }
bool Id1::setSkip(uint32_t ch, uint32_t setting) {
    return channel(ch).set(kSkip, setting & kSkip.mask());
}
uint32_t Id1::getDvSquelch(uint32_t ch) { return channel(ch).get(kDvSquelch); }
bool Id1::setDvSquelch(uint32_t ch, uint32_t index) { return channel(ch).set(kDvSquelch, index); }
uint32_t Id1::getDvCsqlCode(uint32_t ch) { return channel(ch).get(kDvCsqlCode); }
bool Id1::setDvCsqlCode(uint32_t ch, uint32_t code) { return channel(ch).set(kDvCsqlCode, code); }

// A call sign of zero bytes (a freshly marked channel) exports as the empty
// text; reading that text back keeps the bytes, so an export imports unchanged.
bool Id1::setCall(uint32_t ch, FixedText field, const char* text) {
    Record r = channel(ch);
    if (*text != '\0' || r.byte(field.byte) != 0) r.setText(field, text);
    return true;
}

CallSign Id1::getYourCall(uint32_t ch) { return channel(ch).callSign(kYourCall); }
bool Id1::setYourCall(uint32_t ch, const char* text) { return setCall(ch, kYourCall, text); }
CallSign Id1::getRpt1Call(uint32_t ch) { return channel(ch).callSign(kRpt1Call); }
bool Id1::setRpt1Call(uint32_t ch, const char* text) { return setCall(ch, kRpt1Call, text); }
CallSign Id1::getRpt2Call(uint32_t ch) { return channel(ch).callSign(kRpt2Call); }
bool Id1::setRpt2Call(uint32_t ch, const char* text) { return setCall(ch, kRpt2Call, text); }

// Fields the ID-1 does not have; no column of its table reaches them.
uint32_t Id1::getStep(uint32_t) { unsupported("false", __FILE__); }
bool Id1::setStep(uint32_t, uint32_t) { unsupported("false", __FILE__); }
Values Id1::stepTable() { unsupported("false", __FILE__); }
uint32_t Id1::getDtcsCode(uint32_t) { unsupported("false", __FILE__); }
bool Id1::setDtcsCode(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t Id1::getDtcsPolarity(uint32_t) { unsupported("false", __FILE__); }
bool Id1::setDtcsPolarity(uint32_t, uint32_t) { unsupported("false", __FILE__); }
bool Id1::isChannelEmpty(uint32_t) { unsupported("false", __FILE__); }
void Id1::setChannelEmpty(uint32_t, bool) { unsupported("false", __FILE__); }
bool Id1::getSkipFlag(uint32_t) { unsupported("false", __FILE__); }
void Id1::setSkipFlag(uint32_t, bool) { unsupported("false", __FILE__); }
bool Id1::getPskipFlag(uint32_t) { unsupported("false", __FILE__); }
void Id1::setPskipFlag(uint32_t, bool) { unsupported("false", __FILE__); }
uint32_t Id1::getBankGroup(uint32_t) { unsupported("false", __FILE__); }
bool Id1::setBankGroup(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t Id1::getBankChannel(uint32_t) { unsupported("false", __FILE__); }
bool Id1::setBankChannel(uint32_t, uint32_t) { unsupported("false", __FILE__); }

// ---- The model

namespace {

constexpr const char* kModelCode = "25060000";
const clone::NoCloneModel kCable{kModelName, kModelCode, "no source documents its clone protocol"};

}  // namespace

namespace models {
extern const ModelDescriptor id1{
    .displayName = kModelName,
    .form = ImageForm::hexClone,
    .modelCode = kModelCode,
    .imageLength = 5039,
    .make = &makeModel<Id1>,
    .cable = {.none = &kCable},
    .columnReference = "docs/columns-ID-1.md",
};
}  // namespace models

}  // namespace chanmill
