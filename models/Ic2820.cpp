// Icom IC-2820H: 500 channels, frequencies in plain hertz, the used, skip
// and programmed-skip flags in bitmaps, a bank entry per channel, and two
// lists of 60 call signs that every call sign a channel uses enters.

#include <algorithm>

#include "models/ListMaps.h"
#include "models/Model.h"
#include "radio/Codecs.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// ---- Memory map (44224 bytes)

constexpr Records kChannels{0x0000, 48};  // channels 0-499
// Each of the three flag maps holds one bit a channel. 500 bits take 63 bytes, so this one ends at
// 0x621E, short of the skip map at 0x6222.
constexpr Bitmap kEmptyFlags{0x61E0};     // bit set: not in use
constexpr Bitmap kSkipFlags{0x6222};
constexpr Bitmap kPskipFlags{0x6263};
constexpr Records kBanks{0x62A4, 2};  // channels 0-499
constexpr FixedText kComment{0x6960, 16};
constexpr Records kYourCallList{0x69B8, 8};      // 60 call signs; blanks are free
// Starts exactly where the list above ends, 0x69B8 + 60 * 8 = 0x6B98. unprogrammed() blanks both
// lists in one run and depends on this.
constexpr Records kRepeaterCallList{0x6B98, 8};  // 60 call signs
constexpr uint32_t kCallListEntries = 60;

// Channel record (48 bytes).
constexpr BigEndian kFrequency{0x00, 4};  // hertz
constexpr BigEndian kOffset{0x04, 4};     // hertz
constexpr FixedText kYourCall{0x08, 8};
constexpr FixedText kRpt1Call{0x10, 8};
constexpr FixedText kRpt2Call{0x18, 8};
constexpr BigEndian kMarked{0x20, 1};  // 0xFF whenever the channel is (re)marked
constexpr BitField kUnused21a{0x21, 7, 1};
constexpr BitField kDuplex{0x21, 6, 2};
constexpr BitField kToneMode{0x21, 4, 3};
constexpr BitField kUnused21b{0x21, 1, 2};
constexpr BitField kTsqlTone{0x22, 7, 6};
// A bit field names its byte, its highest bit and its width, and may run on into the next byte.
// These six bits are bits 1-0 of byte 0x22 and then bits 7-4 of byte 0x23, which leaves bits 3-0
// there to kStep.
constexpr BitField kRepeaterTone{0x22, 1, 6};
constexpr BitField kStep{0x23, 3, 4};
constexpr BitField kDtcsCode{0x24, 7, 7};
// Also crosses a byte: bit 0 of 0x24, then bits 7-6 of 0x25.
constexpr BitField kMode{0x24, 0, 3};
constexpr BitField kUnused25{0x25, 5, 6};
constexpr BitField kDvCsqlCode{0x26, 7, 7};
constexpr BitField kDvSquelch{0x26, 0, 2};
constexpr BitField kUnused27a{0x27, 6, 1};
constexpr BitField kDtcsPolarity{0x27, 5, 2};
constexpr BitField kUnused27b{0x27, 3, 4};
constexpr FixedText kName{0x28, 8};
// The unused bits are declared as well, so that the widths add up to the full 48 bytes. Whoever
// moves or widens a field must adjust its neighbours to match.
static_assert(tiles(kChannels.size, kFrequency, kOffset, kYourCall, kRpt1Call, kRpt2Call, kMarked,
                    kUnused21a, kDuplex, kToneMode, kUnused21b, kTsqlTone, kRepeaterTone, kStep,
                    kDtcsCode, kMode, kUnused25, kDvCsqlCode, kDvSquelch, kUnused27a, kDtcsPolarity,
                    kUnused27b, kName));

// Bank entry (2 bytes).
constexpr BitField kUnusedBank{0x00, 7, 3};
constexpr BitField kBankGroup{0x00, 4, 5};
constexpr BigEndian kBankChannel{0x01, 1};
static_assert(tiles(kBanks.size, kUnusedBank, kBankGroup, kBankChannel));
// Codes 0-25 are the 26 bank letters, so 26 is the first value of the five-bit group that names no
// bank.
constexpr uint32_t kNoBankStored = 26;

// Lies below the 118 MHz where kReceives begins, so a freshly marked channel holds a placeholder
// and not a frequency the radio receives.
constexpr uint32_t kDefaultHertz = 5000;
constexpr FrequencyRange kReceives[] = {{118000000, 999990000}};

// The stored three-bit code is the index, so the order is part of the image format. Codes 5-7 get
// marked names of their own to fill all eight places.
const char* const kModes[] = {"FM", "FM-N", "AM", "AM-N", "DV", "?5?", "?6?", "?7?"};
const char* const kToneModes[] = {"OFF",    "TONE",    "TSQL(*)", "TSQL",
                                  "TSQL-R", "DTCS(*)", "DTCS",    "DTCS-R"};
// In kHz, indexed by the four-bit code. From code 9 on an entry is minus its own index (code 12
// gives -12), so no two codes share a value and none of these can be taken for a real step.
const double kSteps[] = {5, 6.25, 10, 12.5, 15, 20, 25, 30, 50, -9, -10, -11, -12, -13, -14, -15};

// Ties each column to the place its value is stored, so that most fields need no getter or setter
// in the class below. Both repeater columns enter their call signs in the one repeater list.
constexpr CsvColumn kCells[] = {
    channelNumber(flag(kEmptyFlags)),
    hertz(Field::frequency, at(kChannels, kFrequency)),
    hertz(Field::offset, at(kChannels, kOffset)),
    listedCallSign(Field::yourCall, at(kChannels, kYourCall), kYourCallList, kCallListEntries,
                   &kCqCqCq),
    listedCallSign(Field::rpt1Call, at(kChannels, kRpt1Call), kRepeaterCallList, kCallListEntries,
                   &kBlankCall),
    listedCallSign(Field::rpt2Call, at(kChannels, kRpt2Call), kRepeaterCallList, kCallListEntries,
                   &kBlankCall),
    named(Field::duplex, at(kChannels, kDuplex), forms::kDuplexNames),
    named(Field::toneMode, at(kChannels, kToneMode), kToneModes),
    tone(Field::tsqlTone, at(kChannels, kTsqlTone)),
    tone(Field::repeaterTone, at(kChannels, kRepeaterTone)),
    steps(Field::step, at(kChannels, kStep), kSteps),
    dtcs(at(kChannels, kDtcsCode)),
    named(Field::mode, at(kChannels, kMode), kModes),
    number(Field::dvCsqlCode, at(kChannels, kDvCsqlCode), 99, 2),
    named(Field::dvSquelch, at(kChannels, kDvSquelch), forms::kDvSquelchNames),
    named(Field::dtcsPolarity, at(kChannels, kDtcsPolarity), forms::kDtcsPolarityNames),
    text(at(kChannels, kName)),
    skip(flags(kSkipFlags, kPskipFlags)),
    bankLetter(at(kBanks, kBankGroup), 26, kNoBankStored),
    bankChannel(at(kBanks, kBankChannel)),
};
static_assert(fitsIcomTable(kCells));
constexpr auto kColumns = icomTable(kCells);

// The generic layout, code by code.
const char* const kGenericModes[] = {"FM", "NFM", "AM", "NAM", "DV", nullptr, nullptr, nullptr};
// Runs parallel to kToneModes: entry n is the generic meaning of stored code n, so a change of
// order in one table must be made in the other.
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {
    generic::kNoTone, generic::kTxTone,   generic::kTsqlBeep, generic::kTsql,
    generic::kTsqlR,  generic::kDtcsBeep, generic::kDtcs,     generic::kDtcsR};
const generic::Mapping kGeneric{
    .duplexes = generic::kOffMinusPlusRps,
    .modes = kGenericModes,
    .toneModes = kGenericToneModes,
    .dtcs = generic::DtcsKept::bothPolarities,
    .steps = true,
    .skipLevels = 3,
    .dstar = true,
    .banks = true,
};

const char* const kModelName = "Icom IC-2820H";
constexpr const char* kModelCode = "29700001";

// Supplies what the column table cannot express: the comment, the channel count, the receive
// ranges and the reset of a whole channel.
class Ic2820 final : public Radio {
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
    uint32_t channelCount() const override { return 500; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override { return kReceives; }
    std::span<const CsvColumn> columnTable() const override { return kColumns.view(); }
    const generic::Mapping* genericMapping() const override { return &kGeneric; }

    // A channel marked used or unused gets its record filled with 0x00 or
    // 0xFF, 5 kHz in both frequencies, a blank name, no skip and duplex off;
    // a used one starts in no bank.
    void setChannelUsed(uint32_t ch, bool used) override {
        // The fill overwrites all 48 bytes, so it has to come before the single fields are set.
        Record r = record(kChannels, ch);
        r.fill(0, kChannels.size, used ? 0x00 : 0xFF);
        r.set(kFrequency, kDefaultHertz);
        r.set(kOffset, kDefaultHertz);
        r.setText(kName, "");
        // The skip flags live in bitmaps outside the record, where the fill does not reach them.
        setValue(Field::skip, ch, 0);
        // Needed after the 0x00 fill of a used channel, which would otherwise leave this byte
        // zero.
        r.set(kMarked, 0xFF);
        // Needed after the 0xFF fill of an unused channel, which leaves 3 in this two-bit field.
        r.set(kDuplex, 0);
        if (used) {
            // Bank entries are stored apart from the records. Group 26 is written explicitly
            // because a zero group would put the channel in the first bank.
            Record bank = record(kBanks, ch);
            bank.set(kBankGroup, kNoBankStored);
            bank.set(kBankChannel, 0);
        }
        // The stored flag has the opposite sense to the argument: 1 means not in use.
        setValue(Field::channel, ch, used ? 0 : 1);
    }
};

// A radio never programmed keeps a blank comment and blank call-sign lists.
void unprogrammed(std::span<unsigned char> image) {
    std::fill_n(image.begin() + kComment.byte, kComment.width, ' ');
    // Covers 2 * 60 * 8 = 960 bytes, from 0x69B8 up to 0x6D78, which is both call-sign lists,
    // since they adjoin.
    std::fill_n(image.begin() + kYourCallList.base, 2 * kCallListEntries * 8, ' ');
}

// ---- Cable

constexpr clone::WriteRange kCableRanges[] = {{0x0000, 0x6960, 32},
                                              {0x6960, 0x6980, 16},
                                              {0x6980, 0x7160, 32},
                                              {0x7160, 0x7180, 16},
                                              {0x7180, 0xACC0, 32}};
// The write ranges above follow one another without a gap and end at 0xACC0, which is 44224, the
// image length given here. A change of length has to be made in both places and in the descriptor
// below.
const clone::IcomModel kCable{kModelName,
                              clone::modelCodeBytes(kModelCode),
                              44224,
                              44224,
                              0xFF,
                              2,
                              clone::WireEncoding::hex,
                              38400,
                              kCableRanges,
                              "Icom Inc.68",
                              1,
                              "000000",
                              nullptr,
                              false};

// ---- Lists beside the channels

constexpr lists::SlotListMap kMyCalls = lists::myCallsAt(0x6970);
// Covers the same slots that the call-sign columns fill, so an edit of the list and an import of
// channels work on the same bytes.
constexpr lists::SlotListMap kUrCalls = lists::callsAt(kYourCallList.base, kCallListEntries);
constexpr lists::SlotListMap kRptCalls = lists::callsAt(kRepeaterCallList.base, kCallListEntries);
constexpr lists::SlotListMap kBankNames = lists::bankNamesAt(0x66C0, 8);
const lists::ModelLists kLists{.myCalls = {&kMyCalls},
                               .urCalls = {&kUrCalls},
                               .rptCalls = {&kRptCalls},
                               .banks = {&kBankNames}};

}  // namespace

namespace models {
// The extern is required: a const object at namespace scope has internal linkage by default and
// could not be reached from other source files.
extern const ModelDescriptor ic2820h{
    .displayName = kModelName,
    .form = ImageForm::hexClone,
    .modelCode = kModelCode,
    .imageLength = 44224,
    .make = &makeModel<Ic2820>,
    .unprogrammed = &unprogrammed,
    .cable = {.icom = &kCable},
    .lists = &kLists,
    .columnReference = "docs/columns-IC-2820H.md",
};
}  // namespace models

}  // namespace chanmill
