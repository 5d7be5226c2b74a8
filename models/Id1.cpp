// Icom ID-1: 100 flat 48-byte records in little-endian hertz, no flag
// bitmaps, banks, tuning steps, DTCS or comment; a channel is in use when
// its frequency is not 0.

#include <algorithm>

#include "models/Model.h"
#include "radio/Codecs.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// ---- Memory map (5039 bytes: the records, then 239 bytes carried through)

constexpr Records kChannels{0x0000, 48};  // channels 0-99

// Channel record (48 bytes). The call signs lie in the order RPT2, RPT1,
// your call: the reverse of their columns.
constexpr LittleEndian kFrequency{0x00, 4};
constexpr LittleEndian kOffset{0x04, 4};
constexpr BitField kMode{0x08, 7, 2};
constexpr BitField kToneMode{0x08, 5, 2};
constexpr BitField kDuplex{0x08, 3, 2};
constexpr BitField kUnused08{0x08, 1, 2};
constexpr BitField kSkip{0x09, 7, 1};
constexpr BitField kUnused09a{0x09, 6, 4};
constexpr BitField kDvSquelch{0x09, 2, 2};
constexpr BitField kUnused09b{0x09, 0, 1};
constexpr BitField kUnused0A{0x0A, 7, 2};
constexpr BitField kRepeaterTone{0x0A, 5, 6};
constexpr BitField kUnused0B{0x0B, 7, 2};
constexpr BitField kTsqlTone{0x0B, 5, 6};
constexpr FixedText kRpt2Call{0x0C, 8};
constexpr FixedText kRpt1Call{0x14, 8};
constexpr FixedText kYourCall{0x1C, 8};
constexpr BitField kUnused24{0x24, 7, 1};
constexpr BitField kDvCsqlCode{0x24, 6, 7};
constexpr BigEndian kUnused25{0x25, 1};
constexpr FixedText kName{0x26, 10};
static_assert(tiles(kChannels.size, kFrequency, kOffset, kMode, kToneMode, kDuplex, kUnused08,
                    kSkip, kUnused09a, kDvSquelch, kUnused09b, kUnused0A, kRepeaterTone, kUnused0B,
                    kTsqlTone, kRpt2Call, kRpt1Call, kYourCall, kUnused24, kDvCsqlCode, kUnused25,
                    kName));

constexpr FrequencyRange kReceives[] = {{1240000000, 1300000000}};

// The ID-1 names no mode 0 and no tone mode 2; their placeholders are
// ordinary names, exported and imported like the others.
const char* const kModes[] = {"?0?", "FM", "DV", "DD"};
const char* const kToneModes[] = {"OFF", "TONE", "?2?", "TSQL"};

// A channel is in use while its frequency is not 0.
uint32_t unused(const Radio& radio, uint32_t ch) {
    return radio.record(kChannels, ch).get(kFrequency) == 0 ? 1 : 0;
}
bool markUnused(Radio&, uint32_t, uint32_t) { return false; }

// One skip bit: "PSkip" is stored as its lowest bit, that is as no skip.
uint32_t skipSetting(const Radio& radio, uint32_t ch) {
    return radio.record(kChannels, ch).get(kSkip);
}
bool setSkipSetting(Radio& radio, uint32_t ch, uint32_t setting) {
    return radio.record(kChannels, ch).set(kSkip, setting & kSkip.mask());
}

constexpr CsvColumn kCells[] = {
    channelNumber(own(unused, markUnused)),
    hertz(Field::frequency, at(kChannels, kFrequency)),
    hertz(Field::offset, at(kChannels, kOffset)),
    named(Field::mode, at(kChannels, kMode), kModes),
    named(Field::toneMode, at(kChannels, kToneMode), kToneModes),
    named(Field::duplex, at(kChannels, kDuplex), forms::kDuplexNames),
    skip(own(skipSetting, setSkipSetting)),
    named(Field::dvSquelch, at(kChannels, kDvSquelch), forms::kDvSquelchNames),
    tone(Field::repeaterTone, at(kChannels, kRepeaterTone)),
    tone(Field::tsqlTone, at(kChannels, kTsqlTone)),
    callSign(Field::rpt2Call, at(kChannels, kRpt2Call)),
    callSign(Field::rpt1Call, at(kChannels, kRpt1Call)),
    callSign(Field::yourCall, at(kChannels, kYourCall)),
    number(Field::dvCsqlCode, at(kChannels, kDvCsqlCode), 99, 2),
    text(at(kChannels, kName)),
};
static_assert(fitsIcomTable(kCells));
constexpr auto kColumns = icomTable(kCells);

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

constexpr const char* kModelName = "Icom ID-1";
constexpr const char* kModelCode = "25060000";

class Id1 final : public Radio {
  public:
    using Radio::Radio;

    const char* getModelName(CommentBuffer& comment) const override {
        comment[0] = '\0';
        return kModelName;
    }
    const char* setComment(Comment) override { return kModelName; }
    bool hasCommentArea() const override { return false; }
    uint32_t channelCount() const override { return 100; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override { return kReceives; }
    std::span<const CsvColumn> columnTable() const override { return kColumns.view(); }
    const generic::Mapping* genericMapping() const override { return &kGeneric; }

    // An unused record is filled like the other Icom models' (0xFF) but
    // keeps a zero frequency, which is what marks it unused.
    void setChannelUsed(uint32_t ch, bool used) override {
        Record r = record(kChannels, ch);
        r.fill(0, kChannels.size, used ? 0x00 : 0xFF);
        r.set(kFrequency, 0);
        r.setText(kName, "");
    }
};

// A radio never programmed: every record as marking it unused leaves it
// (0xFF, a zero frequency, a blank name).
void unprogrammed(std::span<unsigned char> image) {
    for (uint32_t ch = 0; ch < 100; ++ch) {
        const auto record = image.begin() + kChannels.base + ch * kChannels.size;
        std::fill_n(record + kFrequency.byte, kFrequency.size, 0x00);
        std::fill_n(record + kName.byte, kName.width, ' ');
    }
}

const clone::NoCloneModel kCable{kModelName, kModelCode, "no source documents its clone protocol"};

}  // namespace

namespace models {
extern const ModelDescriptor id1{
    .displayName = kModelName,
    .form = ImageForm::hexClone,
    .modelCode = kModelCode,
    .imageLength = 5039,
    .make = &makeModel<Id1>,
    .unprogrammed = &unprogrammed,
    .cable = {.none = &kCable},
    .columnReference = "docs/columns-ID-1.md",
};
}  // namespace models

}  // namespace chanmill
