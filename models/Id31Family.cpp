// Icom ID-31, ID-51, ID-51+, ID-51++, ID-5100 and ID-4100: 49-byte channel records
// with frequencies as counts of a frequency unit and packed call signs; each
// memory places the flag bitmaps, the bank entries and the comment where it
// keeps them. The ID-51++ and the ID-5100 add the split tone modes.

#include "models/ListMaps.h"
#include "models/Model.h"
#include "models/UnitCodedRecord.h"

namespace chanmill {

namespace {

// ---- Memory maps

constexpr uint32_t kNameWidth = 16;
constexpr Records kChannels{0x0000, unitrecord::recordSize(kNameWidth)};

// The bank group keeps its low five bits: no bank is 31.
constexpr uint32_t kNoBankStored = 31;

// Where one memory keeps what lies outside the channel records.
struct Layout {
    uint32_t channels;
    unitrecord::Flags flags;
    FixedText comment;
    std::size_t imageLength;
};

constexpr Layout kId31Layout{
    .channels = 500,
    .flags = {.empty = {0x69C0},
              .skip = {0x6A06},
              .pskip = {0x6A4B},
              .banks = {0x6AC0, 2},
              .noBank = kNoBankStored},
    .comment = {0x6F40, 16},
    .imageLength = 87296,
};
constexpr Layout kId51Layout{
    .channels = 500,
    .flags = {.empty = {0x6A40},
              .skip = {0x6A86},
              .pskip = {0x6ACB},
              .banks = {0x6B40, 2},
              .noBank = kNoBankStored},
    .comment = {0x6FC0, 16},
    .imageLength = 129856,
};
constexpr Layout kId5100Layout{
    .channels = 1000,
    .flags = {.empty = {0xC040},
              .skip = {0xC0BE},
              .pskip = {0xC13B},
              .banks = {0xC1C0, 2},
              .noBank = kNoBankStored},
    .comment = {0xC9C0, 16},
    .imageLength = 172928,
};
// The ID-4100 keeps its channels, flags, banks and comment where the ID-5100
// does; its memory is 64 bytes longer in the settings behind them.
constexpr Layout kId4100Layout = [] {
    Layout layout = kId5100Layout;
    layout.imageLength = 172992;
    return layout;
}();

const char* const kModes[] = {"FM", "FM-N", "?2?", "AM", "?4?", "DV", "?6?", "?7?"};

constexpr auto kShortToneColumns = icomTable(unitrecord::columnsOf(
    kChannels, kNameWidth, kModes, icom::kShortToneModeNames, kId31Layout.flags));
constexpr auto kId51Columns = icomTable(unitrecord::columnsOf(
    kChannels, kNameWidth, kModes, icom::kShortToneModeNames, kId51Layout.flags));
constexpr auto kId51SplitToneColumns = icomTable(
    unitrecord::columnsOf(kChannels, kNameWidth, kModes, icom::kToneModes, kId51Layout.flags));
constexpr auto kId5100Columns = icomTable(
    unitrecord::columnsOf(kChannels, kNameWidth, kModes, icom::kToneModes, kId5100Layout.flags));

// The generic layout, code by code.
const char* const kGenericModes[] = {"FM", "NFM", nullptr, "AM", nullptr, "DV", nullptr, nullptr};
constexpr generic::Mapping kGeneric =
    icom::dstarMapping(kGenericModes, icom::kGenericShortToneModes);
constexpr generic::Mapping kGenericSplitTones =
    icom::dstarMapping(kGenericModes, icom::kGenericToneModes);

// The receive ranges: the ID-31 is a UHF radio; the ID-51's band B also
// takes the AM and FM broadcast bands.
constexpr FrequencyRange kId31Receives[] = {{400000000, 479000000}};
constexpr FrequencyRange kId51Receives[] = {
    {520000, 1710000}, {88000000, 174000000}, {380000000, 479000000}};
constexpr FrequencyRange kId5100Receives[] = {{118000000, 174000000}, {375000000, 550000000}};
// The maker's ID-4100 manual gives it the ID-5100's, on both bands.
constexpr FrequencyRange kId4100Receives[] = {{118000000, 174000000}, {375000000, 550000000}};

// One model of the family: its memory and what it adds to it.
struct Variant {
    const char* name;
    const Layout& layout;
    std::span<const CsvColumn> columns;
    const generic::Mapping& generic;
    std::span<const FrequencyRange> receives;
};

constexpr Variant kId31{"Icom ID-31", kId31Layout, kShortToneColumns.view(), kGeneric,
                        kId31Receives};
constexpr Variant kId51{"Icom ID-51", kId51Layout, kId51Columns.view(), kGeneric, kId51Receives};
constexpr Variant kId51Plus{"Icom ID-51+", kId51Layout, kId51Columns.view(), kGeneric,
                            kId51Receives};
constexpr Variant kId51PlusPlus{"Icom ID-51++", kId51Layout, kId51SplitToneColumns.view(),
                                kGenericSplitTones, kId51Receives};
constexpr Variant kId5100{"Icom ID-5100", kId5100Layout, kId5100Columns.view(), kGenericSplitTones,
                          kId5100Receives};
constexpr Variant kId4100{"Icom ID-4100", kId4100Layout, kId5100Columns.view(), kGenericSplitTones,
                          kId4100Receives};

class Id31Family final : public Radio {
  public:
    Id31Family(std::string_view header, ImageBytes image, const Variant& variant)
        : Radio(header, std::move(image)), variant_(variant) {}

    const char* getModelName(CommentBuffer& comment) const override {
        commentIn(variant_.layout.comment, comment);
        return variant_.name;
    }
    const char* setComment(Comment comment) override {
        storeComment(variant_.layout.comment, comment);
        return variant_.name;
    }
    uint32_t channelCount() const override { return variant_.layout.channels; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override {
        return variant_.receives;
    }
    const char* frequencyGrid() const override { return unitrecord::kGrid; }
    std::span<const CsvColumn> columnTable() const override { return variant_.columns; }
    const generic::Mapping* genericMapping() const override { return &variant_.generic; }
    void setChannelUsed(uint32_t ch, bool used) override {
        unitrecord::markChannel(*this, kChannels, kNameWidth, variant_.layout.flags, ch, used);
    }

  private:
    const Variant& variant_;
};

template <const Variant& V>
std::unique_ptr<Radio> make(std::string_view header, ImageBytes image) {
    return std::make_unique<Id31Family>(header, std::move(image), V);
}

// ---- Lists beside the channels

using lists::bankNamesAt;
using lists::kDrRecord49;
using lists::kDrRecord50;
using lists::ModelLists;
using lists::myCallsAt;
using lists::RepeaterListMap;
using lists::SlotListMap;
using lists::urCallsAt;

// ID-31: 700 records of 49 bytes at 74C0, the gateway calls at FABC; its
// index, group start and RPT1USE tables are not known.
// ID-51: 750 records of 49 bytes, 25 groups.
constexpr RepeaterListMap kId51Repeaters{
    .record = kDrRecord49,
    .records = 0xA8C0,
    .capacity = 750,
    .gatewayCalls = 0x1384E,
    .groups = 25,
    .groupNames = 0x14CD0,
    .groupStarts = 0x19BDC,
    .indexTable = 0x19600,
    .rpt1Use = 0x19E09,
};

// ID-51+ and ID-51++: 750 records of 50 bytes, 30 groups.
constexpr RepeaterListMap kId51PlusRepeaters{
    .record = kDrRecord50,
    .records = 0xA8C0,
    .capacity = 750,
    .gatewayCalls = 0x13B3C,
    .groups = 30,
    .groupNames = 0x14FBE,
    .groupStarts = 0x1A7DC,
    .indexTable = 0x1A200,
    .rpt1Use = 0x1AA22,
};

// ID-5100: 1500 records of 50 bytes, 50 groups.
constexpr RepeaterListMap kId5100Repeaters{
    .record = kDrRecord50,
    .records = 0xD040,
    .capacity = 1500,
    .gatewayCalls = 0x1F538,
    .groups = 50,
    .groupNames = 0x21E3C,
    .groupStarts = 0x29438,
    .indexTable = 0x28880,
    .rpt1Use = 0x299E1,
};

constexpr SlotListMap kId31MyCalls = myCallsAt(0x10F20);
constexpr SlotListMap kId31UrCalls = urCallsAt(0x10F68, 0x115A8, 200, 0, 0);
constexpr SlotListMap kId31Banks = bankNamesAt(0x6F50, 16);
constexpr SlotListMap kId51MyCalls = myCallsAt(0x14E60);
constexpr SlotListMap kId51UrCalls = urCallsAt(0x14EA8, 0x154E8, 200, 0x19C0E, 1);
constexpr SlotListMap kId51Banks = bankNamesAt(0x6FD0, 16);
constexpr SlotListMap kId51PlusMyCalls = myCallsAt(0x1519E);
constexpr SlotListMap kId51PlusUrCalls = urCallsAt(0x151E6, 0x15826, 200, 0x1A818, 1);
constexpr SlotListMap kId5100MyCalls = myCallsAt(0x2215C);
constexpr SlotListMap kId5100UrCalls = urCallsAt(0x221A4, 0x22B04, 300, 0x2949C, 2);
constexpr SlotListMap kId5100Banks = bankNamesAt(0xC9D0, 16);

const ModelLists kId31Lists{
    .repeaters = nullptr,
    .repeatersUnknown =
        "its repeater records are known, but not where it keeps their index, "
        "group and RPT1USE tables (no ID-31 image holding a list has been seen)",
    .myCalls = {&kId31MyCalls},
    .urCalls = {&kId31UrCalls,
                "the table that orders its UR list is not known (no ID-31 image "
                "with a filled UR list has been seen)"},
    .banks = {&kId31Banks}};
const ModelLists kId51Lists{.repeaters = &kId51Repeaters,
                            .myCalls = {&kId51MyCalls},
                            .urCalls = {&kId51UrCalls},
                            .banks = {&kId51Banks}};
// The ID-51+ and ID-51++.
const ModelLists kId51PlusLists{.repeaters = &kId51PlusRepeaters,
                                .myCalls = {&kId51PlusMyCalls},
                                .urCalls = {&kId51PlusUrCalls},
                                .banks = {&kId51Banks}};
// The ID-5100, and the ID-4100, whose lists are taken to lie where the
// ID-5100's do: the one image of each holds the same bytes there (their
// repeater records differ only in the longitude's hemisphere, at the same
// place in each).
const ModelLists kId5100Lists{.repeaters = &kId5100Repeaters,
                              .myCalls = {&kId5100MyCalls},
                              .urCalls = {&kId5100UrCalls},
                              .banks = {&kId5100Banks}};

// ---- Cable

constexpr clone::WriteRange kId31Ranges[] = {{0x00000, 0x15500, 32}};
constexpr clone::WriteRange kId51Ranges[] = {{0x00000, 0x1FB40, 32}};
constexpr clone::WriteRange kId5100Ranges[] = {{0x00000, 0x2A380, 64}};
constexpr clone::WriteRange kId4100Ranges[] = {{0x00000, 0x2A3C0, 64}};
constexpr auto hex = clone::WireEncoding::hex;
constexpr auto raw = clone::WireEncoding::raw;

// clang-format off
const clone::IcomModel kId31Cable{kId31.name, clone::modelCodeBytes("33220001"), 87296, 87296, 0xFF, 4, hex, 38400, kId31Ranges, "Icom Inc.A8", 1, "000005", nullptr, false};
const clone::IcomModel kId51Cable{kId51.name, clone::modelCodeBytes("33900001"), 129856, 129856, 0xFF, 4, hex, 38400, kId51Ranges, "Icom Inc.DA", 1, "000005", nullptr, false};
const clone::IcomModel kId51PlusCable{kId51Plus.name, clone::modelCodeBytes("33900002"), 129856, 129856, 0xFF, 4, hex, 38400, kId51Ranges, "Icom Inc.DA", 1, "000005", nullptr, false};
const clone::IcomModel kId51PlusPlusCable{kId51PlusPlus.name, clone::modelCodeBytes("33900003"), 129856, 129856, 0xFF, 4, raw, 38400, kId51Ranges, "Icom Inc.DA", 1, "400001", nullptr, false};
// Memory layout 3; the layouts 1 (260928 bytes, "Icom Inc.EE") and 2
// (148160, "Icom Inc.0C") of other firmware have no chanmill image.
const clone::IcomModel kId5100Cable{kId5100.name, clone::modelCodeBytes("34840001"), 172928, 172928, 0xFF, 4, raw, 38400, kId5100Ranges, "Icom Inc.8E", 3, "400001", nullptr, true};
// As the ID-5100, with its own code, size and end text; its memory revision
// is the one its only known files carry, and no firmware is known to change
// its memory's size.
const clone::IcomModel kId4100Cable{kId4100.name, clone::modelCodeBytes("38660001"), 172992, 172992, 0xFF, 4, raw, 38400, kId4100Ranges, "Icom Inc.8F", 1, "400001", nullptr, false};
// clang-format on

constexpr ModelDescriptor descriptorOf(const Variant& v, const char* code,
                                       std::unique_ptr<Radio> (*make)(std::string_view, ImageBytes),
                                       const clone::IcomModel& cable, const ModelLists& lists) {
    return {
        .displayName = v.name,
        .form = ImageForm::hexClone,
        .modelCode = code,
        .imageLength = v.layout.imageLength,
        .make = make,
        .cable = {.icom = &cable},
        .lists = &lists,
        .columnReference = "docs/columns-ID-51.md",
    };
}

}  // namespace

namespace models {
extern const ModelDescriptor id31 =
    descriptorOf(kId31, "33220001", &make<kId31>, kId31Cable, kId31Lists);
extern const ModelDescriptor id51 =
    descriptorOf(kId51, "33900001", &make<kId51>, kId51Cable, kId51Lists);
extern const ModelDescriptor id51Plus =
    descriptorOf(kId51Plus, "33900002", &make<kId51Plus>, kId51PlusCable, kId51PlusLists);
extern const ModelDescriptor id51PlusPlus = descriptorOf(
    kId51PlusPlus, "33900003", &make<kId51PlusPlus>, kId51PlusPlusCable, kId51PlusLists);
extern const ModelDescriptor id5100 =
    descriptorOf(kId5100, "34840001", &make<kId5100>, kId5100Cable, kId5100Lists);
extern const ModelDescriptor id4100 =
    descriptorOf(kId4100, "38660001", &make<kId4100>, kId4100Cable, kId5100Lists);
}  // namespace models

}  // namespace chanmill
