#include "models/Ic7300.h"

#include <algorithm>

#include "csv/CsvText.h"
#include "models/Model.h"
#include "radio/Column.h"
#include "radio/Diagnostics.h"
#include "radio/FormatText.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// Image layout (8224 bytes).
constexpr std::size_t kImageLength = 8224;
constexpr LittleEndian kLengthWord{16, 2};  // holds 8224
constexpr std::size_t kSummedFirst = 18;    // the check sum covers bytes 18 to 8219
constexpr std::size_t kSummedEnd = 8220;
constexpr LittleEndian kCheckSum{8220, 2};  // balances the covered bytes to 0 mod 65536
constexpr std::size_t kRecords = 1042;      // 99 records of 32 bytes
constexpr std::size_t kRecordSize = 32;
constexpr std::size_t kTemplate = 4210;    // the record slot after the last channel
constexpr std::size_t kEmptyFlags = 4276;  // bitmap, bit set = unused
constexpr std::size_t kScanCodes = 4289;   // 2 bits per channel, lower pair first

// Channel record (32 bytes). Bytes 6-13 are the receive half, bytes 14-21
// the transmit half of the same shape: the settings bytes 10-13 have their
// copies at 18-21, and both are written together.
constexpr BitField kSplit{2, 1, 1};  // a transmit frequency is stored
constexpr LittleEndian kFrequency{6, 4};
constexpr BitField kModeCode{10, 7, 4};  // mode index / 2
constexpr BitField kFilter{10, 3, 4};    // filter number - 1
constexpr BitField kToneMode{11, 3, 2};
constexpr BitField kDataFlag{11, 1, 2};  // mode index mod 2
constexpr BitField kRepeaterTone{12, 7, 8};
constexpr BitField kTsqlTone{13, 7, 8};
constexpr LittleEndian kTxFrequency{14, 4};
constexpr uint32_t kTransmitCopy = 8;  // from a receive settings byte to its copy
constexpr FixedText kName{22, 10};

constexpr BitField transmitCopy(BitField f) { return {f.byte + kTransmitCopy, f.highBit, f.width}; }

// The scan pair of a channel within its byte of the scan area.
BitField scanPair(uint32_t ch) { return {ch / 4, static_cast<uint8_t>(2 * (ch % 4) + 1), 2}; }

constexpr FrequencyRange kReceives[] = {{30000, 74800000}};

const char* const kModes[] = {"LSB",  "LSB-D", "USB",    "USB-D", "CW", "?2?",  "CW-R", "?3",
                              "RTTY", "?4?",   "RTTY-R", "?5?",   "AM", "AM-D", "FM",   "FM-D"};
const char* const kToneModes[] = {"OFF", "TONE", "TSQL"};
constexpr uint32_t kMaxScan = 3;

// The generic layout, code by code: no data modes; a transmit frequency of
// its own; no DTCS, tuning step or skip.
const char* const kGenericModes[] = {"LSB", nullptr, "USB",  nullptr, "CW",    nullptr,
                                     "CWR", nullptr, "RTTY", nullptr, "RTTYR", nullptr,
                                     "AM",  nullptr, "FM",   nullptr};
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {generic::kNoTone, generic::kTxTone,
                                                                 generic::kTsql};
const generic::LeftOut kGenericLeftOut[] = {
    {"Filter not exported", Field::filter},
    {"Scan setting not exported", Field::scan},
};
const generic::Mapping kGeneric{
    .transmitFrequency = true,
    .modes = kGenericModes,
    .toneModes = kGenericToneModes,
    .leftOut = kGenericLeftOut,
};

const char* const kModelName = "Icom IC-7300";

uint16_t sumOfCoveredBytes(std::span<const unsigned char> image) {
    uint16_t sum = 0;
    for (std::size_t i = kSummedFirst; i < kSummedEnd; ++i)
        sum = static_cast<uint16_t>(sum + image[i]);
    return sum;
}

const CsvColumn kColumns[] = {
    column("CH No", Field::channel, &Radio::formatChannel, &Radio::parseChannel,
           &Radio::describeChannel),
    column("Name", Field::name, &Radio::formatName, &Radio::parseName, &Radio::describeName,
           EmptyCell::text),
    column("Scan", Field::scan, &Ic7300::formatScan, &Ic7300::parseScan, &Ic7300::describeScan),
    column("Rx Freq", Field::frequency, &Radio::formatFrequency, &Radio::parseFrequency,
           &Radio::describeFrequency),
    column("Modulation", Field::mode, &Radio::formatMode, &Radio::parseMode, &Radio::describeMode),
    column("Filter", Field::filter, &Radio::formatFilter, &Radio::parseFilter,
           &Radio::describeFilter),
    column("CTCSS Mode", Field::toneMode, &Radio::formatToneMode, &Radio::parseToneMode,
           &Radio::describeToneMode),
    column("Tone Encode", Field::repeaterTone, &Radio::formatRepeaterTone,
           &Radio::parseRepeaterTone, &Radio::describeTone),
    column("TSQL Decode", Field::tsqlTone, &Radio::formatTsqlTone, &Radio::parseTsqlTone,
           &Radio::describeTone),
    column("Tx Freq", Field::txFrequency, &Radio::formatTxFrequency, &Radio::parseTxFrequency,
           &Radio::describeTxFrequency),
};

}  // namespace

Ic7300::Ic7300(std::string_view header, ImageBytes image) : Radio(header, std::move(image)) {}

bool Ic7300::recognises(std::span<const unsigned char> image) {
    if (image.size() != kImageLength) return false;
    if (readField(image, kLengthWord) != kImageLength) return false;
    return static_cast<uint16_t>(readField(image, kCheckSum) + sumOfCoveredBytes(image)) == 0;
}

Record Ic7300::channel(uint32_t ch) { return record(kRecords + kRecordSize * ch); }

void Ic7300::setBothHalves(uint32_t ch, BitField field, uint32_t value) {
    Record r = channel(ch);
    r.set(field, value);
    r.set(transmitCopy(field), value);
}

const char* Ic7300::getModelName(CommentBuffer& comment) {
    comment[0] = '\0';
    return kModelName;
}

// The image has no comment area.
const char* Ic7300::setComment(Comment) { return kModelName; }

bool Ic7300::isChannelUsed(uint32_t ch) { return !getBit(kEmptyFlags, ch); }

void Ic7300::setChannelUsed(uint32_t ch, bool used) {
    setBit(kEmptyFlags, ch, !used);
    const auto blank = record(kTemplate).bytes(0, kRecordSize);
    auto target = channel(ch).writable(0, kRecordSize);
    std::copy(blank.begin(), blank.end(), target.begin());
    setName(ch, "");
}

// One line per accessor, as the memory map reads.
std::span<const FrequencyRange> Ic7300::receiveRanges(uint32_t) const { return kReceives; }

uint32_t Ic7300::getFrequency(uint32_t ch) { return channel(ch).get(kFrequency); }
bool Ic7300::setFrequency(uint32_t ch, uint32_t hertz) {
    return channel(ch).set(kFrequency, hertz);
}

uint32_t Ic7300::getTxFrequency(uint32_t ch) {
    Record r = channel(ch);
    return r.get(kSplit) ? r.get(kTxFrequency) : 0;
}
bool Ic7300::setTxFrequency(uint32_t ch, uint32_t hertz) {
    Record r = channel(ch);
    r.set(kSplit, hertz != 0);
    r.set(kTxFrequency, hertz);
    return true;
}

uint32_t Ic7300::getMode(uint32_t ch) {
    Record r = channel(ch);
    return 2 * r.get(kModeCode) + r.get(kDataFlag);
}
bool Ic7300::setMode(uint32_t ch, uint32_t index) {
    setBothHalves(ch, kModeCode, index / 2);
    setBothHalves(ch, kDataFlag, index % 2);
    return true;
}
Names Ic7300::modeNames() { return kModes; }

std::span<const unsigned char> Ic7300::getName(uint32_t ch) { return channel(ch).text(kName); }
bool Ic7300::setName(uint32_t ch, const char* text) { return channel(ch).setText(kName, text); }

uint32_t Ic7300::getFilter(uint32_t ch) { return channel(ch).get(kFilter) + 1; }
bool Ic7300::setFilter(uint32_t ch, uint32_t filter) {
    setBothHalves(ch, kFilter, (filter - 1) & kFilter.mask());
    return true;
}

uint32_t Ic7300::getToneMode(uint32_t ch) { return channel(ch).get(kToneMode); }
bool Ic7300::setToneMode(uint32_t ch, uint32_t index) {
    setBothHalves(ch, kToneMode, index);
    return true;
}
Names Ic7300::toneModeNames() { return kToneModes; }
uint32_t Ic7300::getRepeaterTone(uint32_t ch) { return channel(ch).get(kRepeaterTone); }
bool Ic7300::setRepeaterTone(uint32_t ch, uint32_t index) {
    setBothHalves(ch, kRepeaterTone, index);
    return true;
}
uint32_t Ic7300::getTsqlTone(uint32_t ch) { return channel(ch).get(kTsqlTone); }
bool Ic7300::setTsqlTone(uint32_t ch, uint32_t index) {
    setBothHalves(ch, kTsqlTone, index);
    return true;
}

// The IC-7300 record has no duplex, step, DTCS or offset field; no column reaches these.
uint32_t Ic7300::getDuplex(uint32_t) { unsupported("false", __FILE__); }
bool Ic7300::setDuplex(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t Ic7300::getStep(uint32_t) { unsupported("false", __FILE__); }
bool Ic7300::setStep(uint32_t, uint32_t) { unsupported("false", __FILE__); }
Values Ic7300::stepTable() { unsupported("false", __FILE__); }
uint32_t Ic7300::getDtcsCode(uint32_t) { unsupported("false", __FILE__); }
bool Ic7300::setDtcsCode(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t Ic7300::getDtcsPolarity(uint32_t) { unsupported("false", __FILE__); }
bool Ic7300::setDtcsPolarity(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t Ic7300::getOffset(uint32_t) { unsupported("false", __FILE__); }
bool Ic7300::setOffset(uint32_t, uint32_t) { unsupported("false", __FILE__); }
uint32_t Ic7300::getTxStep(uint32_t) { unsupported("false", __FILE__); }
bool Ic7300::setTxStep(uint32_t, uint32_t) { unsupported("false", __FILE__); }

std::span<const CsvColumn> Ic7300::columnTable() const { return kColumns; }
const generic::Mapping* Ic7300::genericMapping() const { return &kGeneric; }

bool Ic7300::writeImage(ImageSink& sink, ImageForm, Comment comment, std::ostream& err) {
    const char* name = setComment(comment);
    const auto balance = static_cast<uint16_t>(0x10000 - sumOfCoveredBytes(image()));
    record(0).set(kCheckSum, balance);
    const auto bytes = image();
    if (!sink.write(bytes.data(), bytes.size()) || !sink.finish()) return false;
    diag::updated(err, name, nullptr);
    if (comment) diag::commentNotStored(err);
    return true;
}

uint32_t Ic7300::getScan(uint32_t ch) { return record(kScanCodes).get(scanPair(ch)); }
bool Ic7300::setScan(uint32_t ch, uint32_t code) {
    return record(kScanCodes).set(scanPair(ch), code);
}

bool Ic7300::formatScan(uint32_t ch, TextOut out) {
    const uint32_t code = getScan(ch);
    writeInteger(out, static_cast<int>(code));
    return code <= kMaxScan;
}

void Ic7300::describeScan(uint32_t, ColumnRule& rule) {
    rule.values = {"0", "1", "2", "3"};
    rule.text = "one of: 0, 1, 2, 3";
}

bool Ic7300::parseScan(uint32_t ch, const char* text) {
    uint32_t code = 0;
    return readNumberUpTo(text, kMaxScan, code) && setScan(ch, code);
}

uint32_t Ic7300::virtualValue(Field field, uint32_t ch) {
    CHANMILL_ASSERT(field == Field::scan);
    return getScan(ch);
}
bool Ic7300::setVirtualValue(Field field, uint32_t ch, uint32_t value) {
    CHANMILL_ASSERT(field == Field::scan);
    return setScan(ch, value);
}

// ---- The model

namespace {

// Its length word, and the word that balances the bytes it covers.
void makeRecognisable(std::span<unsigned char> image) {
    image[kLengthWord.byte] = static_cast<unsigned char>(kImageLength);
    image[kLengthWord.byte + 1] = static_cast<unsigned char>(kImageLength >> 8);
    const auto balance = static_cast<uint16_t>(0x10000 - sumOfCoveredBytes(image));
    image[kCheckSum.byte] = static_cast<unsigned char>(balance);
    image[kCheckSum.byte + 1] = static_cast<unsigned char>(balance >> 8);
}

const clone::NoCloneModel kCable{
    kModelName, "", "it has no clone mode (its memories are reached one at a time over CI-V)"};

}  // namespace

namespace models {
extern const ModelDescriptor ic7300{
    .displayName = kModelName,
    .form = ImageForm::binary,
    .imageLength = kImageLength,
    .recognises = &Ic7300::recognises,
    .make = &makeModel<Ic7300>,
    .makeRecognisable = &makeRecognisable,
    .cable = {.none = &kCable},
    .columnReference = "docs/columns-IC-7300.md",
};
}  // namespace models

}  // namespace chanmill
