// Icom IC-7300: 99 HF channels numbered from 1 in an 8224-byte binary image
// with a 16-bit check sum. Every record keeps its mode, filter and tone
// settings twice, for receive and for transmit. No D-STAR.

#include <algorithm>

#include "models/Model.h"
#include "radio/Codecs.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// ---- Memory map (8224 bytes)

constexpr std::size_t kImageLength = 8224;
constexpr LittleEndian kLengthWord{0x0010, 2};  // holds 8224
constexpr std::size_t kSummedFirst = 0x0012;    // the check sum covers bytes 18 to 8219
constexpr std::size_t kSummedEnd = 0x201C;
constexpr LittleEndian kCheckSum{0x201C, 2};  // balances the covered bytes to 0 mod 65536
constexpr Records kChannels{0x0412, 32};      // channels 1-99
constexpr uint32_t kTemplate = 99;            // the record slot after the last channel
constexpr Bitmap kEmptyFlags{0x10B4};         // bit set: not in use
constexpr uint32_t kScanCodes = 0x10C1;       // 2 bits a channel, the lower pair first

// Channel record (32 bytes). Bytes 0x06-0x0D are the receive half, bytes
// 0x0E-0x15 the transmit half of the same shape: the settings bytes
// 0x0A-0x0D have their copies at 0x12-0x15, and both are written together.
constexpr BigEndian kUnused00{0x00, 2};
constexpr BitField kUnused02a{0x02, 7, 6};
constexpr BitField kSplit{0x02, 1, 1};  // a transmit frequency is stored
constexpr BitField kUnused02b{0x02, 0, 1};
constexpr BigEndian kUnused03{0x03, 3};
constexpr LittleEndian kFrequency{0x06, 4};
constexpr BitField kModeCode{0x0A, 7, 4};  // mode index / 2
constexpr BitField kFilter{0x0A, 3, 4};    // filter number - 1
constexpr BitField kUnused0B{0x0B, 7, 4};
constexpr BitField kToneMode{0x0B, 3, 2};
constexpr BitField kDataFlag{0x0B, 1, 2};  // mode index mod 2
constexpr BigEndian kRepeaterTone{0x0C, 1};
constexpr BigEndian kTsqlTone{0x0D, 1};
constexpr LittleEndian kTxFrequency{0x0E, 4};
constexpr BigEndian kTransmitSettings{0x12, 4};  // the copy of bytes 0x0A-0x0D
constexpr FixedText kName{0x16, 10};
static_assert(tiles(kChannels.size, kUnused00, kUnused02a, kSplit, kUnused02b, kUnused03,
                    kFrequency, kModeCode, kFilter, kUnused0B, kToneMode, kDataFlag, kRepeaterTone,
                    kTsqlTone, kTxFrequency, kTransmitSettings, kName));
constexpr uint32_t kTransmitCopy = 8;  // from a receive settings byte to its copy

constexpr FrequencyRange kReceives[] = {{30000, 74800000}};

// The index is twice the mode code plus the data flag, so RTTY at 8 is code 4 without data. Modes
// without a data variant still need their odd slot filled, or the later names would move to wrong
// codes.
const char* const kModes[] = {"LSB",  "LSB-D", "USB",    "USB-D", "CW", "?2?",  "CW-R", "?3",
                              "RTTY", "?4?",   "RTTY-R", "?5?",   "AM", "AM-D", "FM",   "FM-D"};
const char* const kToneModes[] = {"OFF", "TONE", "TSQL"};
constexpr uint32_t kMaxScan = 3;

constexpr const char* kModelName = "Icom IC-7300";

// Adds the bytes modulo 65536. The range stops before the check sum at 8220, so storing a new one
// does not change the sum it balances.
uint16_t sumOfCoveredBytes(std::span<const unsigned char> image) {
    uint16_t sum = 0;
    for (std::size_t i = kSummedFirst; i < kSummedEnd; ++i)
        sum = static_cast<uint16_t>(sum + image[i]);
    return sum;
}

// The further test of the recogniser: the length word reads 8224 and the
// check sum word balances the bytes it covers, so an inconsistent image is
// never converted.
bool recognises(std::span<const unsigned char> image) {
    if (image.size() != kImageLength) return false;
    if (readField(image, kLengthWord) != kImageLength) return false;
    return static_cast<uint16_t>(readField(image, kCheckSum) + sumOfCoveredBytes(image)) == 0;
}

// ---- The fields no declaration fits

// The scan pair of a channel within its byte of the scan area.
BitField scanPair(uint32_t ch) { return {ch / 4, static_cast<uint8_t>(2 * (ch % 4) + 1), 2}; }

uint32_t scanCode(const Radio& radio, uint32_t ch) {
    return radio.record(kScanCodes).get(scanPair(ch));
}
bool setScanCode(Radio& radio, uint32_t ch, uint32_t code) {
    return radio.record(kScanCodes).set(scanPair(ch), code);
}

uint32_t modeIndex(const Radio& radio, uint32_t ch) {
    const RecordView r = radio.record(kChannels, ch);
    return 2 * r.get(kModeCode) + r.get(kDataFlag);
}
bool setModeIndex(Radio& radio, uint32_t ch, uint32_t index) {
    Record r = radio.record(kChannels, ch);
    for (const uint32_t copy : {0u, kTransmitCopy}) {
        r.set(BitField{kModeCode.byte + copy, kModeCode.highBit, kModeCode.width}, index / 2);
        r.set(BitField{kDataFlag.byte + copy, kDataFlag.highBit, kDataFlag.width}, index % 2);
    }
    return true;
}

uint32_t filterNumber(const Radio& radio, uint32_t ch) {
    return radio.record(kChannels, ch).get(kFilter) + 1;
}
bool setFilterNumber(Radio& radio, uint32_t ch, uint32_t filter) {
    Record r = radio.record(kChannels, ch);
    for (const uint32_t copy : {0u, kTransmitCopy})
        r.set(BitField{kFilter.byte + copy, kFilter.highBit, kFilter.width},
              (filter - 1) & kFilter.mask());
    return true;
}

uint32_t txFrequency(const Radio& radio, uint32_t ch) {
    const RecordView r = radio.record(kChannels, ch);
    return r.get(kSplit) ? r.get(kTxFrequency) : 0;
}
bool setTxFrequency(Radio& radio, uint32_t ch, uint32_t hertz) {
    Record r = radio.record(kChannels, ch);
    r.set(kSplit, hertz != 0);
    r.set(kTxFrequency, hertz);
    return true;
}

const CsvColumn kColumns[] = {
    under("CH No", channelNumber(flag(kEmptyFlags))),
    under("Name", text(at(kChannels, kName))),
    under("Scan", numberList(Field::scan, own(scanCode, setScanCode), kMaxScan)),
    under("Rx Freq", hertz(Field::frequency, at(kChannels, kFrequency))),
    under("Modulation", named(Field::mode, own(modeIndex, setModeIndex), kModes)),
    under("Filter", filter(own(filterNumber, setFilterNumber))),
    under("CTCSS Mode",
          named(Field::toneMode, at(kChannels, kToneMode).alsoAt(kTransmitCopy), kToneModes)),
    under("Tone Encode",
          tone(Field::repeaterTone, at(kChannels, kRepeaterTone).alsoAt(kTransmitCopy))),
    under("TSQL Decode", tone(Field::tsqlTone, at(kChannels, kTsqlTone).alsoAt(kTransmitCopy))),
    under("Tx Freq", hertz(Field::txFrequency, own(txFrequency, setTxFrequency))),
};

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
// No duplexes, steps or DTCS are named here, which matters because those accessors end in
// unsupported for this model.
const generic::Mapping kGeneric{
    .transmitFrequency = true,
    .modes = kGenericModes,
    .toneModes = kGenericToneModes,
    .leftOut = kGenericLeftOut,
};

class Ic7300 final : public Radio {
  public:
    using Radio::Radio;

    const char* getModelName(CommentBuffer& comment) const override {
        comment[0] = '\0';
        return kModelName;
    }
    // The image has no comment area.
    const char* setComment(Comment) override { return kModelName; }
    bool hasCommentArea() const override { return false; }
    uint32_t channelCount() const override { return 99; }
    uint32_t firstChannelNumber() const override { return 1; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override { return kReceives; }
    std::span<const CsvColumn> columnTable() const override { return kColumns; }
    const generic::Mapping* genericMapping() const override { return &kGeneric; }

    // A channel marked used or unused takes the template record's bytes.
    void setChannelUsed(uint32_t ch, bool used) override {
        setValue(Field::channel, ch, used ? 0 : 1);
        const auto blank = record(kChannels, kTemplate).bytes(0, kChannels.size);
        auto target = record(kChannels, ch).writable(0, kChannels.size);
        std::copy(blank.begin(), blank.end(), target.begin());
        record(kChannels, ch).setText(kName, "");
    }

    // The word that balances the bytes the check sum covers; the raw image,
    // whatever the form asked.
    ImageForm sealImage(ImageForm) override {
        const auto balance = static_cast<uint16_t>(0x10000 - sumOfCoveredBytes(image()));
        record(0).set(kCheckSum, balance);
        return ImageForm::binary;
    }
};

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
    .recognises = &recognises,
    .make = &makeModel<Ic7300>,
    .makeRecognisable = &makeRecognisable,
    .cable = {.none = &kCable},
    .columnReference = "docs/columns-IC-7300.md",
};
}  // namespace models

}  // namespace chanmill
