#include "lists/ModelLists.h"

#include <iterator>

#include "radio/Radio.h"

namespace chanmill::lists {

namespace {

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

// ID-880H and IC-80AD: 300 records of 21 bytes and their index table; no
// groups, gateway calls or RPT1USE.
constexpr RepeaterListMap kId880Repeaters{
    .record = kRecord21,
    .records = 0xB8C0,
    .capacity = 300,
    .gatewayCalls = 0,
    .groups = 0,
    .groupNames = 0,
    .groupStarts = 0,
    .indexTable = 0xD15C,
    .rpt1Use = 0,
};

// The radio's own call signs: six, each an 8-character call and a
// 4-character note, in 12 bytes.
constexpr SlotListMap myCallsAt(uint32_t at) {
    return {.slots = 6, .call = {at, 12, 8}, .note = {at + 8, 12, 4}, .name = {}};
}
// A list of 8-character call signs, unused slots blank.
constexpr SlotListMap callsAt(uint32_t at, uint32_t slots) {
    return {.slots = slots, .call = {at, 8, 8}, .note = {}, .name = {}};
}
// The DR radios' UR list: the calls, then a 16-character name for each; an
// unused slot holds "CALLSIGN"; the order table lists the used slots.
constexpr SlotListMap urCallsAt(uint32_t calls, uint32_t names, uint32_t slots, uint32_t order,
                                uint32_t orderSize) {
    return {.slots = slots,
            .call = {calls, 8, 8},
            .note = {},
            .name = {names, 16, 16},
            .unusedIsCallsign = true,
            .order = order,
            .orderSize = orderSize};
}
// The 26 bank names (banks A to Z).
constexpr SlotListMap bankNamesAt(uint32_t at, uint32_t width) {
    return {.slots = 26, .call = {}, .note = {}, .name = {at, width, width}};
}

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
constexpr SlotListMap kId880MyCalls = myCallsAt(0xDE56);
constexpr SlotListMap kId880UrCalls = callsAt(0xDE9E, 60);
constexpr SlotListMap kId880Banks = bankNamesAt(0xB550, 6);
constexpr SlotListMap kIc2820MyCalls = myCallsAt(0x6970);
constexpr SlotListMap kIc2820UrCalls = callsAt(0x69B8, 60);
constexpr SlotListMap kIc2820RptCalls = callsAt(0x6B98, 60);
constexpr SlotListMap kIc2820Banks = bankNamesAt(0x66C0, 8);
// ID-800H: six MY calls without notes, up to the UR list; the channels keep
// the 1-based position of their calls in the UR and repeater lists.
constexpr SlotListMap kId800MyCalls = callsAt(0x3220, 6);
constexpr SlotListMap kId800UrCalls = callsAt(0x3250, 99);
constexpr SlotListMap kId800RptCalls = callsAt(0x3570, 54);
// IC-91A/D, IC-92AD: the lists its channels' call signs are entered in.
constexpr SlotListMap kIc9xUrCalls = callsAt(42028, 60);
constexpr SlotListMap kIc9xRptCalls = callsAt(42508, 60);

// The Kenwood D-STAR radios keep a DR repeater list, MY call signs and a
// list of UR call signs too; where in their memory is not known.
constexpr const char* kKenwoodUnknown = "where the radio keeps it in its memory is not known";

constexpr const char* kId31UrOrder =
    "the table that orders its UR list is not known (no ID-31 image with a filled UR list has "
    "been seen)";
constexpr const char* kId880RptCalls =
    "its repeater call signs are those of its repeater list (--list=repeaters); no other list "
    "of them is known in its memory";

const ModelLists kModels[] = {
    {.model = "Icom ID-31",
     .repeaters = nullptr,
     .repeatersUnknown = "its repeater records are known, but not where it keeps their index, "
                         "group and RPT1USE tables (no ID-31 image holding a list has been seen)",
     .myCalls = {&kId31MyCalls},
     .urCalls = {&kId31UrCalls, kId31UrOrder},
     .banks = {&kId31Banks}},
    {.model = "Icom ID-51",
     .repeaters = &kId51Repeaters,
     .myCalls = {&kId51MyCalls},
     .urCalls = {&kId51UrCalls},
     .banks = {&kId51Banks}},
    {.model = "Icom ID-51+",
     .repeaters = &kId51PlusRepeaters,
     .myCalls = {&kId51PlusMyCalls},
     .urCalls = {&kId51PlusUrCalls},
     .banks = {&kId51Banks}},
    {.model = "Icom ID-51++",
     .repeaters = &kId51PlusRepeaters,
     .myCalls = {&kId51PlusMyCalls},
     .urCalls = {&kId51PlusUrCalls},
     .banks = {&kId51Banks}},
    {.model = "Icom ID-5100",
     .repeaters = &kId5100Repeaters,
     .myCalls = {&kId5100MyCalls},
     .urCalls = {&kId5100UrCalls},
     .banks = {&kId5100Banks}},
    // Its lists are taken to lie where the ID-5100's do: the one image of each
    // holds the same bytes there (their repeater records differ only in the
    // longitude's hemisphere, at the same place in each).
    {.model = "Icom ID-4100",
     .repeaters = &kId5100Repeaters,
     .myCalls = {&kId5100MyCalls},
     .urCalls = {&kId5100UrCalls},
     .banks = {&kId5100Banks}},
    {.model = "Icom ID-880H",
     .repeaters = &kId880Repeaters,
     .myCalls = {&kId880MyCalls},
     .urCalls = {&kId880UrCalls},
     .rptCalls = {nullptr, kId880RptCalls},
     .banks = {&kId880Banks}},
    {.model = "Icom IC-80AD",
     .repeaters = &kId880Repeaters,
     .myCalls = {&kId880MyCalls},
     .urCalls = {&kId880UrCalls},
     .rptCalls = {nullptr, kId880RptCalls},
     .banks = {&kId880Banks}},
    {.model = "Icom IC-2820H",
     .myCalls = {&kIc2820MyCalls},
     .urCalls = {&kIc2820UrCalls},
     .rptCalls = {&kIc2820RptCalls},
     .banks = {&kIc2820Banks}},
    {.model = "Icom ID-800H",
     .myCalls = {&kId800MyCalls},
     .urCalls = {&kId800UrCalls},
     .rptCalls = {&kId800RptCalls}},
    {.model = "Icom IC-91A/D", .urCalls = {&kIc9xUrCalls}, .rptCalls = {&kIc9xRptCalls}},
    {.model = "Icom IC-92AD", .urCalls = {&kIc9xUrCalls}, .rptCalls = {&kIc9xRptCalls}},
    {.model = "Kenwood TH-D74",
     .repeatersUnknown = kKenwoodUnknown,
     .myCalls = {nullptr, kKenwoodUnknown},
     .urCalls = {nullptr, kKenwoodUnknown}},
    {.model = "Kenwood TH-D74 (SD card settings file)",
     .repeatersUnknown = kKenwoodUnknown,
     .myCalls = {nullptr, kKenwoodUnknown},
     .urCalls = {nullptr, kKenwoodUnknown}},
    {.model = "Kenwood TH-D75",
     .repeatersUnknown = kKenwoodUnknown,
     .myCalls = {nullptr, kKenwoodUnknown},
     .urCalls = {nullptr, kKenwoodUnknown}},
    {.model = "Kenwood TH-D75 (SD card settings file)",
     .repeatersUnknown = kKenwoodUnknown,
     .myCalls = {nullptr, kKenwoodUnknown},
     .urCalls = {nullptr, kKenwoodUnknown}},
};

}  // namespace

const ModelLists* listsOfModel(std::string_view model) {
    for (const ModelLists& lists : kModels) {
        if (model == lists.model) return &lists;
    }
    return nullptr;
}

const ModelLists* listsOf(Radio& radio) {
    CommentBuffer comment{};
    return listsOfModel(radio.getModelName(comment));
}

}  // namespace chanmill::lists
