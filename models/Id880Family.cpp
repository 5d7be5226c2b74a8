// Icom ID-880H and IC-80AD: one memory of 1000 channels in 41-byte records,
// frequencies as counts of a frequency unit, packed call signs; used, skip
// and programmed-skip flags in bitmaps, a bank entry per channel. The IC-80AD
// (the ID-80H) is the ID-880H memory under its own model code.

#include "models/ListMaps.h"
#include "models/Model.h"
#include "models/UnitCodedRecord.h"
#include "text/CsvText.h"

namespace chanmill {

namespace {

// ---- Memory map (62976 bytes)

constexpr std::size_t kImageLength = 62976;
constexpr uint32_t kNameWidth = 8;
constexpr Records kChannels{0x0000, unitrecord::recordSize(kNameWidth)};  // channels 0-999
constexpr unitrecord::Flags kFlags{
    .empty = {0xAA80},
    .skip = {0xAB04},
    .pskip = {0xAB88},
    .banks = {0xAD00, 2},
    .noBank = 26,
    .bankMarked = true,
};
constexpr FixedText kComment{0xB540, 16};

// Mode code 2 is wide FM: the ID-80H keeps broadcast channels with it.
const char* const kModes[] = {"FM", "FM-N", "WFM", "AM", "AM-N", "DV", "?6?", "?7?"};

// Earlier exports wrote mode code 2 as "?2?": such a file still reads.
bool parseMode(const CsvColumn& c, Radio& radio, uint32_t ch, const char* text) {
    if (compareIgnoringCase(text, "?2?") == 0) return c.setValue(radio, ch, 2);
    return codec::parseNamed(c, radio, ch, text);
}
constexpr Codec kModeCodec{codec::formatNamed, parseMode, codec::describeNamed};

constexpr auto kColumns = icomTable(
    withCodec(unitrecord::columnsOf(kChannels, kNameWidth, kModes, icom::kToneModes, kFlags),
              Field::mode, kModeCodec));

const char* const kGenericModes[] = {"FM", "NFM", "WFM", "AM", "NAM", "DV", nullptr, nullptr};
constexpr generic::Mapping kGeneric = icom::dstarMapping(kGenericModes, icom::kGenericToneModes);

// What sets the two radios apart.
struct Variant {
    const char* name;
    std::span<const FrequencyRange> receives;
};

// The ID-880H receives the air band to 1 GHz with gaps; the IC-80AD (ID-80H)
// from the broadcast bands up, without gaps.
constexpr FrequencyRange kId880Receives[] = {
    {118000000, 173995000}, {230000000, 549995000}, {810000000, 999990000}};
constexpr FrequencyRange kIc80dReceives[] = {{495000, 999990000}};
constexpr Variant kId880{"Icom ID-880H", kId880Receives};
constexpr Variant kIc80d{"Icom IC-80AD", kIc80dReceives};

class Id880Family final : public Radio {
  public:
    Id880Family(std::string_view header, ImageBytes image, const Variant& variant)
        : Radio(header, std::move(image)), variant_(variant) {}

    const char* getModelName(CommentBuffer& comment) const override {
        commentIn(kComment, comment);
        return variant_.name;
    }
    const char* setComment(Comment comment) override {
        storeComment(kComment, comment);
        return variant_.name;
    }
    uint32_t channelCount() const override { return 1000; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override {
        return variant_.receives;
    }
    const char* frequencyGrid() const override { return unitrecord::kGrid; }
    std::span<const CsvColumn> columnTable() const override { return kColumns.view(); }
    const generic::Mapping* genericMapping() const override { return &kGeneric; }
    void setChannelUsed(uint32_t ch, bool used) override {
        unitrecord::markChannel(*this, kChannels, kNameWidth, kFlags, ch, used);
    }

  private:
    const Variant& variant_;
};

template <const Variant& V>
std::unique_ptr<Radio> make(std::string_view header, ImageBytes image) {
    return std::make_unique<Id880Family>(header, std::move(image), V);
}

// ---- Cable

constexpr clone::WriteRange kCableRanges[] = {
    {0x0000, 0xF5C0, 32}, {0xF5C0, 0xF5E0, 16}, {0xF5E0, 0xF600, 32}};
const clone::IcomModel kIc80dCable{kIc80d.name,
                                   clone::modelCodeBytes("31550001"),
                                   kImageLength,
                                   kImageLength,
                                   0xFF,
                                   2,
                                   clone::WireEncoding::hex,
                                   38400,
                                   kCableRanges,
                                   "Icom Inc.B1",
                                   1,
                                   "000000",
                                   nullptr,
                                   false};
const clone::IcomModel kId880Cable{kId880.name,
                                   clone::modelCodeBytes("31670001"),
                                   kImageLength,
                                   kImageLength,
                                   0xFF,
                                   2,
                                   clone::WireEncoding::hex,
                                   38400,
                                   kCableRanges,
                                   "Icom Inc.B1",
                                   1,
                                   "000000",
                                   nullptr,
                                   false};

// ---- Lists beside the channels

// ID-880H and IC-80AD: 300 records of 21 bytes and their index table; no
// groups, gateway calls or RPT1USE.
constexpr lists::RepeaterListMap kId880Repeaters{
    .record = lists::kRecord21,
    .records = 0xB8C0,
    .capacity = 300,
    .gatewayCalls = 0,
    .groups = 0,
    .groupNames = 0,
    .groupStarts = 0,
    .indexTable = 0xD15C,
    .rpt1Use = 0,
};

constexpr lists::SlotListMap kMyCalls = lists::myCallsAt(0xDE56);
constexpr lists::SlotListMap kUrCalls = lists::callsAt(0xDE9E, 60);
constexpr lists::SlotListMap kBanks = lists::bankNamesAt(0xB550, 6);

const lists::ModelLists kLists{
    .repeaters = &kId880Repeaters,
    .myCalls = {&kMyCalls},
    .urCalls = {&kUrCalls},
    .rptCalls = {nullptr,
                 "its repeater call signs are those of its repeater list "
                 "(--list=repeaters); no other list of them is known in its memory"},
    .banks = {&kBanks}};

}  // namespace

namespace models {
extern const ModelDescriptor ic80ad{
    .displayName = kIc80d.name,
    .form = ImageForm::hexClone,
    .modelCode = "31550001",
    .imageLength = kImageLength,
    .make = &make<kIc80d>,
    .cable = {.icom = &kIc80dCable},
    .lists = &kLists,
    .columnReference = "docs/columns-ID-880H.md",
};
extern const ModelDescriptor id880h{
    .displayName = kId880.name,
    .form = ImageForm::hexClone,
    .modelCode = "31670001",
    .imageLength = kImageLength,
    .make = &make<kId880>,
    .cable = {.icom = &kId880Cable},
    .lists = &kLists,
    .columnReference = "docs/columns-ID-880H.md",
};
}  // namespace models

}  // namespace chanmill
