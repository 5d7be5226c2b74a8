/*
 * Turns the bytes of a stored repeater list into grouped entries and writes such a list back.
 * Reading takes records from the first slot up to the first unused one, works out the group of
 * each from the table of group starts, and adds the gateway call and RPT1USE flag that lie outside
 * the record. Writing rebuilds those tables from the entries, so an entry may move to another slot
 * between the two. Tables a model does not have are marked by a zero in its map and passed over.
 */
#include "lists/RepeaterList.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "radio/Encodings.h"
#include "radio/Radio.h"

namespace chanmill::lists {

namespace {

// Marks a group without entries in the start table, and an unused place in the index table.
constexpr uint32_t kNoStart = 0xFFFF;
constexpr BigEndian kU16{0, 2};

uint32_t u16At(std::span<const unsigned char> image, uint32_t offset) {
    return getField(image.subspan(offset, 2), kU16);
}

std::span<const unsigned char> recordAt(std::span<const unsigned char> image,
                                        const RepeaterListMap& map, uint32_t slot) {
    return image.subspan(map.records + slot * map.record.size, map.record.size);
}

// The group each record position falls in: the group with the greatest
// start at or before it (a later group where two start alike, the earlier
// then holding none). Records before every start go to the first group that
// starts; a table without starts puts everything in the first group.
std::vector<uint32_t> groupsOfRecords(std::span<const unsigned char> image,
                                      const RepeaterListMap& map, uint32_t used) {
    std::vector<uint32_t> groups(used, 0);
    if (map.groups == 0) return groups;
    std::vector<std::pair<uint32_t, uint32_t>> starts;  // (start, group)
    for (uint32_t g = 0; g < map.groups; ++g) {
        const uint32_t start = u16At(image, map.groupStarts + 2 * g);
        if (start != kNoStart) starts.emplace_back(start, g);
    }
    if (starts.empty()) return groups;
    // Pairs sort by start, then by group, so of two groups that start alike the higher comes last
    // and wins. With starts 0, 3 and 3 for groups 0, 1 and 2, records 0 to 2 fall in group 0 and
    // the rest in group 2.
    std::sort(starts.begin(), starts.end());
    std::size_t at = 0;
    for (uint32_t i = 0; i < used; ++i) {
        while (at + 1 < starts.size() && starts[at + 1].first <= i) ++at;
        groups[i] = starts[at].second;
    }
    return groups;
}

bool bitAt(std::span<const unsigned char> image, uint32_t bitmap, uint32_t bit) {
    return (image[bitmap + bit / 8] >> (bit % 8) & 1) != 0;
}

// A call sign's eight characters as one number.
uint64_t keyOf(const CallSign& call) {
    // Copied in the machine's own byte order: good for telling calls apart in a map, not for
    // storing or sorting.
    uint64_t key = 0;
    std::memcpy(&key, call.chars().data(), sizeof key);
    return key;
}

void fillU16(std::span<unsigned char> area, uint32_t value) {
    for (std::size_t i = 0; i + 1 < area.size(); i += 2) setField(area.subspan(i, 2), kU16, value);
}

}  // namespace

RepeaterList readRepeaterList(std::span<const unsigned char> image, const RepeaterListMap& map) {
    RepeaterList list;
    uint32_t used = 0;
    while (used < map.capacity && isUsedRecord(map.record, recordAt(image, map, used))) ++used;
    const std::vector<uint32_t> groups = groupsOfRecords(image, map, used);
    list.entries.resize(used);
    for (uint32_t i = 0; i < used; ++i) {
        ListedRepeater& listed = list.entries[i];
        const auto record = recordAt(image, map, i);
        // The raw bytes stay with the decoded entry because the writer copies `record`, not
        // `entry`; a changed entry has to be encoded into `record` before it is written.
        std::copy(record.begin(), record.end(), listed.record.begin());
        listed.group = groups[i];
        listed.entry = decodeRepeater(map.record, record);
        if (map.rpt1Use != 0) listed.entry.rpt1Use = bitAt(image, map.rpt1Use, i);
        if (map.record.gatewayIndex.size == 0) continue;
        const uint32_t slot = getField(record, map.record.gatewayIndex);
        // An index outside the table of calls means no gateway, and is not followed into the
        // image.
        if (slot >= map.capacity) continue;
        listed.entry.hasGateway = true;
        listed.entry.gateway =
            unpackCallSign(image.subspan(map.gatewayCalls + slot * kPackedCall, kPackedCall));
    }
    // Entries stay in stored order; a table out of order leaves them so.
    list.groupNames.resize(map.groups);
    for (uint32_t g = 0; g < map.groups; ++g) {
        const auto name = image.subspan(map.groupNames + g * kGroupNameWidth, kGroupNameWidth);
        std::copy(name.begin(), name.end(), list.groupNames[g].begin());
    }
    return list;
}

void writeRepeaterList(Radio& radio, const RepeaterListMap& map, const RepeaterList& list) {
    const auto used = static_cast<uint32_t>(list.entries.size());
    CHANMILL_ASSERT(used <= map.capacity);
    const uint32_t size = map.record.size;
    auto records = Record(radio, map.records).writable(0, std::size_t{map.capacity} * size);
    const bool gateways = map.record.gatewayIndex.size != 0;
    std::span<unsigned char> calls;
    if (gateways) {
        calls =
            Record(radio, map.gatewayCalls).writable(0, std::size_t{map.capacity} * kPackedCall);
        // Blanking the whole table first leaves no call behind in a slot that no entry owns any
        // more.
        const PackedCallSign blank = packCallSign(kBlankCall);
        for (uint32_t i = 0; i < map.capacity; ++i)
            std::copy(blank.begin(), blank.end(), calls.begin() + i * kPackedCall);
    }
    std::unordered_map<uint64_t, uint32_t> firstSlots;  // gateway call, its slot
    for (uint32_t i = 0; i < map.capacity; ++i) {
        const auto record = records.subspan(i * size, size);
        if (i >= used) {
            std::copy_n(map.record.empty.begin(), size, record.begin());
            continue;
        }
        const ListedRepeater& listed = list.entries[i];
        std::copy_n(listed.record.begin(), size, record.begin());
        if (!gateways) continue;
        uint32_t slot = kNoGateway;
        if (listed.entry.hasGateway) {
            // A call is stored once, in the slot of the first entry that uses it. Gateways A, B, A
            // in entries 0, 1, 2 give the indexes 0, 1, 0, and call slot 2 stays blank.
            const auto [first, isNew] = firstSlots.try_emplace(keyOf(listed.entry.gateway), i);
            slot = first->second;
            if (isNew) {
                const PackedCallSign packed = packCallSign(listed.entry.gateway);
                std::copy(packed.begin(), packed.end(), calls.begin() + i * kPackedCall);
            }
        }
        // Set after the record is copied, whose own index may point to a slot of the earlier
        // layout.
        setField(record, map.record.gatewayIndex, slot);
    }
    if (map.indexTable != 0) {
        auto table = Record(radio, map.indexTable).writable(0, std::size_t{map.capacity} * 2);
        fillU16(table, kNoStart);
        for (uint32_t i = 0; i < used; ++i) setField(table.subspan(2 * i, 2), kU16, i);
    }
    if (map.rpt1Use != 0) {
        // Bits past the last slot in the last byte are not the list's.
        auto bits = Record(radio, map.rpt1Use).writable(0, (map.capacity + 7) / 8);
        for (uint32_t i = 0; i < map.capacity; ++i) {
            const auto bit = static_cast<unsigned char>(1 << i % 8);
            const bool set = i < used && list.entries[i].entry.rpt1Use;
            bits[i / 8] = static_cast<unsigned char>(set ? bits[i / 8] | bit : bits[i / 8] & ~bit);
        }
    }
    if (map.groups == 0) return;
    auto starts = Record(radio, map.groupStarts).writable(0, std::size_t{map.groups} * 2);
    fillU16(starts, kNoStart);
    // Going backwards, the last write for a group is its lowest position. Entries in groups 0, 0
    // and 2 give the starts 0, none and 2.
    for (uint32_t i = used; i-- > 0;)
        setField(starts.subspan(2 * list.entries[i].group, 2), kU16, i);
    auto names =
        Record(radio, map.groupNames).writable(0, std::size_t{map.groups} * kGroupNameWidth);
    for (uint32_t g = 0; g < map.groups; ++g)
        std::copy(list.groupNames[g].begin(), list.groupNames[g].end(),
                  names.begin() + g * kGroupNameWidth);
}

}  // namespace chanmill::lists
