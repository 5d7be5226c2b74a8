// Icom ID-800H: 500 packed 22-byte records. Frequencies are counts of 5 kHz
// or 6.25 kHz, the name is six 6-bit characters, and the call signs are
// positions in two call-sign lists; the bank group and the flags share one
// byte per channel outside the records.

#include <algorithm>

#include "models/IcomTables.h"
#include "models/ListMaps.h"
#include "models/Model.h"
#include "radio/Codecs.h"

namespace chanmill {

namespace {

// ---- Memory map (16384 bytes)

constexpr Records kChannels{0x0020, 22};    // channels 0-499
constexpr Records kFlagBytes{0x2BF4, 1};    // channels 0-499
constexpr uint32_t kYourCallList = 0x3248;  // entry k (counted from 1) at + 8 k: 99 entries
constexpr uint32_t kYourCallEntries = 99;
constexpr uint32_t kRepeaterCallList = 0x3568;  // 54 entries likewise
constexpr uint32_t kRepeaterCallEntries = 54;
constexpr FixedText kComment{0x38A8, 16};

// Channel record (22 bytes). Counts of 5 kHz or 6.25 kHz, the unit named by
// a flag (0 = 5 kHz).
constexpr BigEndian kFrequencyCount{0x00, 3};
constexpr BigEndian kOffsetCount{0x03, 2};
constexpr BitField kPower{0x05, 7, 2};
constexpr BitField kRepeaterTone{0x05, 5, 6};
constexpr BitField kDuplexCode{0x06, 7, 2};  // 0 and 1 off, 2 minus, 3 plus
constexpr BitField kTsqlTone{0x06, 5, 6};
constexpr BitField kUnused07{0x07, 7, 1};
constexpr BitField kDtcsCode{0x07, 6, 7};
constexpr BitField kStep{0x08, 7, 4};
constexpr BitField kUnused08{0x08, 3, 4};
constexpr BigEndian kMarked{0x09, 1};  // 0xE4 whenever the channel is (re)marked
constexpr uint8_t kMarkedValue = 0xE4;
constexpr BitField kFrequencyUnit{0x0A, 7, 1};
constexpr BitField kOffsetUnit{0x0A, 6, 1};
constexpr BitField kMarkedBits{0x0A, 5, 4};  // 1100 whenever the channel is (re)marked
constexpr uint32_t kMarkedBitsValue = 0b1100;
constexpr BitField kToneMode{0x0A, 1, 2};
constexpr BitField kDtcsPolarity{0x0B, 7, 2};
constexpr BitField kRecordFlag{0x0B, 5, 1};  // no column reads it
constexpr BitField kUnused0B{0x0B, 4, 1};
constexpr BitField kName{0x0B, 3, 36};  // six 6-bit codes (character - 32), first on top
constexpr BitField kUnused10{0x10, 7, 1};
constexpr BitField kDvCsqlCode{0x10, 6, 7};
constexpr BitField kUnused11a{0x11, 7, 1};
constexpr BitField kDvSquelch{0x11, 6, 2};
constexpr BitField kUnused11b{0x11, 4, 4};
constexpr BitField kGateway{0x11, 0, 1};  // the your-call position is a repeater entry's
constexpr BitField kUnused12{0x12, 7, 1};
constexpr BitField kYourCallIndex{0x12, 6, 7};
constexpr BitField kUnused13{0x13, 7, 2};
constexpr BitField kRpt1Index{0x13, 5, 6};
constexpr BitField kUnused14{0x14, 7, 2};
constexpr BitField kRpt2Index{0x14, 5, 6};
constexpr BitField kMode{0x15, 7, 4};
constexpr BitField kUnused15{0x15, 3, 4};
static_assert(tiles(kChannels.size, kFrequencyCount, kOffsetCount, kPower, kRepeaterTone,
                    kDuplexCode, kTsqlTone, kUnused07, kDtcsCode, kStep, kUnused08, kMarked,
                    kFrequencyUnit, kOffsetUnit, kMarkedBits, kToneMode, kDtcsPolarity, kRecordFlag,
                    kUnused0B, kName, kUnused10, kDvCsqlCode, kUnused11a, kDvSquelch, kUnused11b,
                    kGateway, kUnused12, kYourCallIndex, kUnused13, kRpt1Index, kUnused14,
                    kRpt2Index, kMode, kUnused15));
constexpr UnitCodedValue kFrequency{kFrequencyCount.bits(), kFrequencyUnit, UnitCoding::flag};
constexpr UnitCodedValue kOffset{kOffsetCount.bits(), kOffsetUnit, UnitCoding::flag};

// Channel flag byte: bank-group code, skip, programmed skip, empty; bit 7 kept.
constexpr BitField kUnusedFlag{0x00, 7, 1};
constexpr BitField kEmptyFlag{0x00, 6, 1};
constexpr BitField kPskipFlag{0x00, 5, 1};
constexpr BitField kSkipFlag{0x00, 4, 1};
constexpr BitField kBankGroup{0x00, 3, 4};
static_assert(tiles(1, kUnusedFlag, kEmptyFlag, kPskipFlag, kSkipFlag, kBankGroup));
// Banks A to J, and code 10 (the letter K) for no bank.
constexpr uint32_t kNoBankStored = 10;

constexpr FrequencyRange kReceives[] = {
    {118000000, 173995000}, {230000000, 549995000}, {810000000, 999990000}};

const char* const kModes[] = {"FM", "FM-N", "AM", "AM-N", "DV"};
const char* const kToneModes[] = {"OFF", "TONE", "TSQL", "DTCS"};
const double kSteps[] = {5, 10, 12.5, 15, 20, 25, 30, 50, 100, 200, 6.25};
const char* const kPowers[] = {"High", "Low", "Mid"};

// ---- The fields no declaration fits

// The radio has no code for "RPS": it is stored as off.
uint32_t duplex(const Radio& radio, uint32_t ch) {
    const uint32_t code = radio.record(kChannels, ch).get(kDuplexCode);
    return code == 0 ? 0 : code - 1;
}
bool setDuplex(Radio& radio, uint32_t ch, uint32_t index) {
    return radio.record(kChannels, ch)
        .set(kDuplexCode, (index == 0 ? 0 : index + 1) & kDuplexCode.mask());
}

// 0 none, 1 skip, 2 programmed skip (both flags); another setting clears both.
uint32_t skipSetting(const Radio& radio, uint32_t ch) {
    const RecordView f = radio.record(kFlagBytes, ch);
    if (f.get(kPskipFlag) != 0) return 2;
    return f.get(kSkipFlag);
}
bool setSkipSetting(Radio& radio, uint32_t ch, uint32_t setting) {
    const bool known = setting <= 2;
    Record f = radio.record(kFlagBytes, ch);
    f.set(kPskipFlag, known && setting == 2);
    f.set(kSkipFlag, known && setting != 0);
    return known;
}

// Call signs live in the lists; a record holds their positions. Reading does
// not check a position against the list's length: a 6- or 7-bit index always
// lands inside the image.
CallSign listedCall(const Radio& radio, uint32_t list, uint32_t position) {
    return radio.record(list).callSign(FixedText{8 * position, 8});
}

// What a call sign takes besides its characters: a call new to the radio
// needs a free entry of its list (a refusal says so as what would be right).
constexpr CsvColumn listed(CsvColumn column, const char* list) {
    column.note = list;
    return column;
}
constexpr const char* kInYourCallList =
    "; one the UR list (--list=urcalls) does not hold yet needs a free slot of its 99";
constexpr const char* kInRepeaterCallList =
    "; one the repeater call-sign list (--list=rptcalls) does not hold yet needs a free slot "
    "of its 54";

// Index 0 stands for the excluded call sign. A call sign that finds no free
// entry in a full list is refused rather than silently stored as index 0.
bool storeCall(Radio& radio, uint32_t ch, BitField index, uint32_t list, uint32_t entries,
               const CallSign& excluded, const char* text) {
    const auto position = static_cast<uint32_t>(addToCallSignList(
        CallSign(text), excluded, radio.record(list).writable(8, 8 * entries), entries));
    if (position == 0 && CallSign(text) != excluded) return false;
    return radio.record(kChannels, ch).set(index, position);
}

CallSign yourCall(const Radio& radio, uint32_t ch) {
    const RecordView r = radio.record(kChannels, ch);
    const uint32_t index = r.get(kYourCallIndex);
    if (index == 0) return kCqCqCq;
    if (r.get(kGateway) == 0) return listedCall(radio, kYourCallList, index);
    // Gateway form: "/", the repeater's first six characters and its module
    // letter (the eighth).
    const auto repeater = listedCall(radio, kRepeaterCallList, index).chars();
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
bool setYourCall(Radio& radio, uint32_t ch, const char* text) {
    if (CallSign(text) == kBlankCall) return radio.record(kChannels, ch).set(kYourCallIndex, 0);
    return storeCall(radio, ch, kYourCallIndex, kYourCallList, kYourCallEntries, kCqCqCq, text);
}

template <const BitField& Index>
CallSign repeaterCall(const Radio& radio, uint32_t ch) {
    const uint32_t index = radio.record(kChannels, ch).get(Index);
    return index == 0 ? kBlankCall : listedCall(radio, kRepeaterCallList, index);
}
template <const BitField& Index>
bool setRepeaterCall(Radio& radio, uint32_t ch, const char* text) {
    return storeCall(radio, ch, Index, kRepeaterCallList, kRepeaterCallEntries, kBlankCall, text);
}

constexpr CsvColumn kCells[] = {
    channelNumber(at(kFlagBytes, kEmptyFlag)),
    hertz(Field::frequency, at(kChannels, kFrequency)),
    hertz(Field::offset, at(kChannels, kOffset)),
    named(Field::power, at(kChannels, kPower), kPowers),
    tone(Field::repeaterTone, at(kChannels, kRepeaterTone)),
    named(Field::duplex, own(duplex, setDuplex), forms::kDuplexNames),
    tone(Field::tsqlTone, at(kChannels, kTsqlTone)),
    dtcs(at(kChannels, kDtcsCode)),
    steps(Field::step, at(kChannels, kStep), kSteps),
    named(Field::toneMode, at(kChannels, kToneMode), kToneModes),
    named(Field::dtcsPolarity, at(kChannels, kDtcsPolarity), forms::kDtcsPolarityNames),
    // Six-bit codes of the characters from blank to underscore: no lower case.
    sixBitName(at(kChannels, kName), {' ', '_'}),
    number(Field::dvCsqlCode, at(kChannels, kDvCsqlCode), 99, 2),
    named(Field::dvSquelch, at(kChannels, kDvSquelch), forms::kDvSquelchNames),
    listed(callSign(Field::yourCall, ownCall(yourCall, setYourCall)), kInYourCallList),
    listed(
        callSign(Field::rpt1Call, ownCall(repeaterCall<kRpt1Index>, setRepeaterCall<kRpt1Index>)),
        kInRepeaterCallList),
    listed(
        callSign(Field::rpt2Call, ownCall(repeaterCall<kRpt2Index>, setRepeaterCall<kRpt2Index>)),
        kInRepeaterCallList),
    named(Field::mode, at(kChannels, kMode), kModes),
    skip(own(skipSetting, setSkipSetting)),
    // Codes 11 to 15 name no bank of this radio: exported as values without
    // text, as the import refuses their letters.
    bankLetter(at(kFlagBytes, kBankGroup), 11, kNoBankStored, true),
};
static_assert(fitsIcomTable(kCells));
constexpr auto kColumns = icomTable(kCells);

// The generic layout, code by code.
const char* const kGenericModes[] = {"FM", "NFM", "AM", "NAM", "DV"};
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {generic::kNoTone, generic::kTxTone,
                                                                 generic::kTsql, generic::kDtcs};
const generic::PowerLevel kGenericPowers[] = {{"50W", 50.0}, {"5.0W", 5.0}, {"15W", 15.0}};
constexpr generic::Mapping kGeneric = [] {
    generic::Mapping mapping = icom::dstarMapping(kGenericModes, kGenericToneModes);
    mapping.powerLevels = kGenericPowers;
    // The layout's own program numbers the channels from 1 (and cannot reach 499).
    mapping.listsFirstLocation = 1;
    return mapping;
}();

constexpr const char* kModelName = "Icom ID-800H";
constexpr const char* kModelCode = "27880200";

class Id800 final : public Radio {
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
    const char* frequencyGrid() const override { return "a multiple of 5 or 6.25 kHz"; }
    std::span<const CsvColumn> columnTable() const override { return kColumns.view(); }
    const generic::Mapping* genericMapping() const override { return &kGeneric; }

    // A channel marked used or unused gets its record filled with 0x00 or
    // 0xFF, its flag byte cleared, the radio's markers and a blank name; a
    // used one starts in no bank (the radio has no bank channel number).
    void setChannelUsed(uint32_t ch, bool used) override {
        Record r = record(kChannels, ch);
        Record f = record(kFlagBytes, ch);
        r.fill(0, kChannels.size, used ? 0x00 : 0xFF);
        f.setByte(0, 0);
        r.set(kMarked, kMarkedValue);
        r.set(kMarkedBits, kMarkedBitsValue);
        r.set(kName, 0);
        if (used) f.set(kBankGroup, kNoBankStored);
        f.set(kEmptyFlag, used ? 0 : 1);
    }
};

// A radio never programmed keeps a blank comment and blank call-sign lists
// (a blank entry is a free one).
void unprogrammed(std::span<unsigned char> image) {
    std::fill_n(image.begin() + kComment.byte, kComment.width, ' ');
    std::fill_n(image.begin() + kYourCallList + 8, 8 * kYourCallEntries, ' ');
    std::fill_n(image.begin() + kRepeaterCallList + 8, 8 * kRepeaterCallEntries, ' ');
}

// ---- Cable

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

// ---- Lists beside the channels

// Six MY calls without notes, up to the UR list; the channels keep the
// 1-based position of their calls in the UR and repeater lists.
constexpr lists::SlotListMap kMyCalls = lists::callsAt(0x3220, 6);
constexpr lists::SlotListMap kUrCalls = lists::callsAt(kYourCallList + 8, kYourCallEntries);
constexpr lists::SlotListMap kRptCalls =
    lists::callsAt(kRepeaterCallList + 8, kRepeaterCallEntries);
const lists::ModelLists kLists{
    .myCalls = {&kMyCalls}, .urCalls = {&kUrCalls}, .rptCalls = {&kRptCalls}};

}  // namespace

namespace models {
extern const ModelDescriptor id800{
    .displayName = kModelName,
    .form = ImageForm::hexClone,
    .modelCode = kModelCode,
    .imageLength = 16384,
    .make = &makeModel<Id800>,
    .unprogrammed = &unprogrammed,
    .cable = {.icom = &kCable},
    .lists = &kLists,
    .columnReference = "docs/columns-ID-800H.md",
};
}  // namespace models

}  // namespace chanmill
