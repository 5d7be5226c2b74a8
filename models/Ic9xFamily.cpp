// Icom IC-91A/D and IC-92AD: 1200 channels in two regions. Channels 0-799
// (band A) have 20-byte records without D-STAR fields, channels 800-1199
// (band B) 45-byte records with them; flags and banks are kept per region.
// Frequencies and offsets are counts of 5 kHz or 6.25 kHz, chosen by a unit
// flag. Neither radio keeps a comment in its image.

#include "models/IcomTables.h"
#include "models/ListMaps.h"
#include "models/Model.h"
#include "radio/Codecs.h"

namespace chanmill {

namespace {

// ---- Memory map: the first 42988 bytes are the memory both radios share;
// the rest (1956 or 4612 bytes) is carried through.

constexpr uint32_t kUpperFirst = 800;
constexpr Records kUpperChannels{
    .base = 0x4268, .size = 45, .first = kUpperFirst};  // channels 800-1199
constexpr Records kChannels{
    .base = 0x0000, .size = 20, .then = &kUpperChannels};  // channels 0-799, then those
constexpr Bitmap kUpperEmpty{0x952F, kUpperFirst};         // bit set: not in use
constexpr Bitmap kEmpty{.base = 0x93EE, .then = &kUpperEmpty};
constexpr Bitmap kUpperSkip{0x9568, kUpperFirst};
constexpr Bitmap kSkip{.base = 0x9459, .then = &kUpperSkip};
constexpr Bitmap kUpperPskip{0x95A1, kUpperFirst};
constexpr Bitmap kPskip{.base = 0x94C4, .then = &kUpperPskip};
constexpr Records kUpperBanks{.base = 0x9C90, .size = 2, .first = kUpperFirst};
constexpr Records kBanks{.base = 0x95EC, .size = 2, .then = &kUpperBanks};
constexpr Records kYourCallList{0xA42C, 8};      // 60 call signs; blanks are free
constexpr Records kRepeaterCallList{0xA60C, 8};  // 60 call signs
constexpr uint32_t kCallListEntries = 60;

// Channel record: bytes 0x00-0x13 in both regions, 0x14-0x2C in the upper
// one only. Counts of 5 kHz or 6.25 kHz, the unit named by a flag (0 = 5 kHz).
constexpr BigEndian kFrequencyCount{0x00, 3};
constexpr BigEndian kOffsetCount{0x03, 2};
constexpr BitField kRepeaterTone{0x05, 7, 6};
constexpr BitField kTsqlTone{0x05, 1, 6};
constexpr BitField kUnused06{0x06, 3, 1};
constexpr BitField kMode{0x06, 2, 3};
constexpr BitField kUnused07{0x07, 7, 1};
constexpr BitField kDtcsCode{0x07, 6, 7};
constexpr BitField kStep{0x08, 7, 4};
constexpr BitField kDvSquelch{0x08, 3, 2};  // upper region only
constexpr BitField kUnused08{0x08, 1, 2};
constexpr BigEndian kMarked{0x09, 1};  // 0xE4 whenever the channel is (re)marked
constexpr uint8_t kMarkedValue = 0xE4;
constexpr BitField kUnused0Aa{0x0A, 7, 3};
constexpr BitField kFrequencyUnit{0x0A, 4, 1};
constexpr BitField kUnused0Ab{0x0A, 3, 3};
constexpr BitField kOffsetUnit{0x0A, 0, 1};
constexpr BitField kToneMode{0x0B, 7, 4};
constexpr BitField kDuplex{0x0B, 3, 2};
constexpr BitField kDtcsPolarity{0x0B, 1, 2};
constexpr FixedText kName{0x0C, 8};
constexpr BigEndian kDvCsqlCode{0x14, 1};
constexpr FixedText kYourCall{0x15, 8};
constexpr FixedText kRpt1Call{0x1D, 8};
constexpr FixedText kRpt2Call{0x25, 8};
static_assert(tiles(kChannels.size, kFrequencyCount, kOffsetCount, kRepeaterTone, kTsqlTone,
                    kUnused06, kMode, kUnused07, kDtcsCode, kStep, kDvSquelch, kUnused08, kMarked,
                    kUnused0Aa, kFrequencyUnit, kUnused0Ab, kOffsetUnit, kToneMode, kDuplex,
                    kDtcsPolarity, kName));
static_assert(tiles(kUpperChannels.size - kChannels.size, BigEndian{0x00, 1}, FixedText{0x01, 8},
                    FixedText{0x09, 8}, FixedText{0x11, 8}));
constexpr UnitCodedValue kFrequency{kFrequencyCount.bits(), kFrequencyUnit, UnitCoding::flag};
constexpr UnitCodedValue kOffset{kOffsetCount.bits(), kOffsetUnit, UnitCoding::flag};

// Bank entry (2 bytes).
constexpr BitField kUnusedBank{0x00, 7, 3};
constexpr BitField kBankGroup{0x00, 4, 5};
constexpr BigEndian kBankChannel{0x01, 1};
static_assert(tiles(kBanks.size, kUnusedBank, kBankGroup, kBankChannel));
constexpr uint32_t kNoBankStored = 26;

// Mode codes 5-7, tone-mode codes 12-15 and step codes 14-15 have no name.
const char* const kModes[] = {"FM", "FM-N", "WFM", "AM", "DV"};

// The D-STAR fields of the lower region read as the radio's defaults, and
// values given for them are accepted and dropped.
constexpr CsvColumn kCells[] = {
    channelNumber(flag(kEmpty)),
    hertz(Field::frequency, at(kChannels, kFrequency)),
    hertz(Field::offset, at(kChannels, kOffset)),
    tone(Field::repeaterTone, at(kChannels, kRepeaterTone)),
    tone(Field::tsqlTone, at(kChannels, kTsqlTone)),
    named(Field::mode, at(kChannels, kMode), kModes),
    dtcs(at(kChannels, kDtcsCode)),
    steps(Field::step, at(kChannels, kStep), icom::kSteps),
    named(Field::dvSquelch, at(kUpperChannels, kDvSquelch), forms::kDvSquelchNames),
    named(Field::toneMode, at(kChannels, kToneMode), icom::kToneModes),
    named(Field::duplex, at(kChannels, kDuplex), forms::kDuplexNames),
    named(Field::dtcsPolarity, at(kChannels, kDtcsPolarity), forms::kDtcsPolarityNames),
    text(at(kChannels, kName)),
    number(Field::dvCsqlCode, at(kUpperChannels, kDvCsqlCode), 99, 2),
    // Every call sign an upper channel uses is listed, "CQCQCQ" excepted.
    listedCallSign(Field::yourCall, at(kUpperChannels, kYourCall), kYourCallList, kCallListEntries,
                   &kCqCqCq, &kCqCqCq),
    listedCallSign(Field::rpt1Call, at(kUpperChannels, kRpt1Call), kRepeaterCallList,
                   kCallListEntries, &kCqCqCq),
    listedCallSign(Field::rpt2Call, at(kUpperChannels, kRpt2Call), kRepeaterCallList,
                   kCallListEntries, &kCqCqCq),
    skip(flags(kSkip, kPskip)),
    bankLetter(at(kBanks, kBankGroup), 26, kNoBankStored),
    bankChannel(at(kBanks, kBankChannel)),
};
static_assert(fitsIcomTable(kCells));
constexpr auto kColumns = icomTable(kCells);

const char* const kGenericModes[] = {"FM", "NFM", "WFM", "AM", "DV"};
constexpr generic::Mapping kGeneric = icom::dstarMapping(kGenericModes, icom::kGenericToneModes);

// Band A receives its ranges, band B its own.
constexpr FrequencyRange kBandAReceives[] = {{495000, 999990000}};
constexpr FrequencyRange kBandBReceives[] = {{118000000, 174000000}, {350000000, 470000000}};

class Ic9xFamily final : public Radio {
  public:
    Ic9xFamily(std::string_view header, ImageBytes image, const char* name)
        : Radio(header, std::move(image)), name_(name) {}

    const char* getModelName(CommentBuffer& comment) const override {
        comment[0] = '\0';
        return name_;
    }
    const char* setComment(Comment) override { return name_; }
    bool hasCommentArea() const override { return false; }
    uint32_t channelCount() const override { return 1200; }
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override {
        if (ch >= kUpperFirst) return kBandBReceives;
        return kBandAReceives;
    }
    const char* frequencyGrid() const override { return "a multiple of 5 or 6.25 kHz"; }
    std::span<const CsvColumn> columnTable() const override { return kColumns.view(); }
    const generic::Mapping* genericMapping() const override { return &kGeneric; }

    // A channel marked used or unused gets its record and bank entry filled
    // with 0x00 or 0xFF, a blank name, no skip and the radio's marker; a used
    // one starts in no bank.
    void setChannelUsed(uint32_t ch, bool used) override {
        const uint8_t fill = used ? 0x00 : 0xFF;
        const Records& run = *kChannels.holding(ch);
        Record r = record(run, ch);
        Record bank = record(*kBanks.holding(ch), ch);
        r.fill(0, run.size, fill);
        bank.fill(0, kBanks.size, fill);
        r.setText(kName, "");
        setValue(Field::skip, ch, 0);
        r.set(kMarked, kMarkedValue);
        if (used) {
            bank.set(kBankGroup, kNoBankStored);
            bank.set(kBankChannel, 0);
        }
        setValue(Field::channel, ch, used ? 0 : 1);
    }

  private:
    const char* name_;
};

template <const char* Name>
std::unique_ptr<Radio> make(std::string_view header, ImageBytes image) {
    return std::make_unique<Ic9xFamily>(header, std::move(image), Name);
}

constexpr char kIc91dName[] = "Icom IC-91A/D";
constexpr char kIc92dName[] = "Icom IC-92AD";

const clone::NoCloneModel kIc91dCable{kIc91dName, "28880000",
                                      "no source documents its clone protocol"};
const clone::NoCloneModel kIc92dCable{kIc92dName, "30660000",
                                      "no source documents its clone protocol"};

// ---- Lists beside the channels: those its channels' call signs are entered in

constexpr lists::SlotListMap kUrCalls = lists::callsAt(kYourCallList.base, kCallListEntries);
constexpr lists::SlotListMap kRptCalls = lists::callsAt(kRepeaterCallList.base, kCallListEntries);
const lists::ModelLists kLists{.urCalls = {&kUrCalls}, .rptCalls = {&kRptCalls}};

}  // namespace

namespace models {
extern const ModelDescriptor ic91ad{
    .displayName = kIc91dName,
    .form = ImageForm::hexClone,
    .modelCode = "28880000",
    .imageLength = 44944,
    .make = &make<kIc91dName>,
    .cable = {.none = &kIc91dCable},
    .lists = &kLists,
    .columnReference = "docs/columns-IC-91AD-IC-92AD.md",
};
extern const ModelDescriptor ic92ad{
    .displayName = kIc92dName,
    .form = ImageForm::hexClone,
    .modelCode = "30660000",
    .imageLength = 47600,
    .make = &make<kIc92dName>,
    .cable = {.none = &kIc92dCable},
    .lists = &kLists,
    .columnReference = "docs/columns-IC-91AD-IC-92AD.md",
};
}  // namespace models

}  // namespace chanmill
