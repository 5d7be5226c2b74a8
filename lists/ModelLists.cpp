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

const ModelLists kModels[] = {
    {.model = "Icom ID-31",
     .repeaters = nullptr,
     .repeatersUnknown = "its repeater records are known, but not where it keeps their index, "
                         "group and RPT1USE tables (no ID-31 image holding a list has been seen)"},
    {.model = "Icom ID-51", .repeaters = &kId51Repeaters},
    {.model = "Icom ID-51+", .repeaters = &kId51PlusRepeaters},
    {.model = "Icom ID-51++", .repeaters = &kId51PlusRepeaters},
    {.model = "Icom ID-5100", .repeaters = &kId5100Repeaters},
    {.model = "Icom ID-880H", .repeaters = &kId880Repeaters},
    {.model = "Icom IC-80AD", .repeaters = &kId880Repeaters},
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
