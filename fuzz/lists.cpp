// The import of the radio's lists beside the channels, on every model that
// keeps them. The first byte chooses: bit 5 a list of slots (MY, UR,
// repeater calls, banks: the second byte says which) or else the repeater
// list, the model (bits 4-0), whether the list starts empty (as the maker's
// program leaves it) or as a blank memory of 0xFF bytes (bit 7), and
// --erase-missing (bit 6); the rest is the CSV. Afterwards the written image
// loads back to the same list, and that list's export imports back without
// a change; from an empty repeater list, also its tables agree with its
// records, and its export imported into the list emptied gives back the
// same image.

#include "lists/Lists.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_map>

#include "csv/CsvEngine.h"
#include "csv/CsvLines.h"
#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"
#include "lists/ModelLists.h"
#include "lists/RepeaterList.h"
#include "radio/Encodings.h"

using namespace chanmill;

namespace {

struct ListModel {
    const ModelDescriptor* model;
    const lists::RepeaterListMap* map;
};

const std::vector<ListModel>& listModels(bool repeaters) {
    static const auto found = [](bool withRepeaters) {
        std::vector<ListModel> models;
        for (const ModelDescriptor* model : registeredModels()) {
            const lists::ModelLists* lists = model->lists;
            if (lists != nullptr && (!withRepeaters || lists->repeaters != nullptr))
                models.push_back({model, lists->repeaters});
        }
        return models;
    };
    static const std::vector<ListModel> withRepeaters = found(true), all = found(false);
    return repeaters ? withRepeaters : all;
}

bool import(Radio& radio, ListKind kind, const std::string& csv, const ImportOptions& options) {
    std::istringstream in(csv);
    std::ostringstream err;
    CsvLines lines(in);
    std::string header;
    ListOutcome outcome;
    return readCsvHeader(lines, header, err) &&
           importList(radio, kind, header, lines, err, options, outcome);
}
bool import(Radio& radio, const std::string& csv, const ImportOptions& options) {
    return import(radio, ListKind::repeaters, csv, options);
}

std::string exported(Radio& radio, ListKind kind = ListKind::repeaters) {
    std::ostringstream out, err;
    exportList(radio, kind, out, err);
    return out.str();
}

std::unique_ptr<Radio> writtenAndLoaded(Radio& radio, const ModelDescriptor& model) {
    fuzz::StringSink sink;
    std::ostringstream err;
    fuzz::require(writeImage(radio, sink, model.form, std::nullopt, err), "write");
    std::istringstream again(sink.data);
    auto reloaded = loadImage(again, model.form, err);
    fuzz::require(reloaded != nullptr, "written image loads");
    return reloaded;
}

bool sameImage(const Radio& a, const Radio& b) {
    return std::equal(a.image().begin(), a.image().end(), b.image().begin(), b.image().end());
}

// A list of slots: from a blank memory, or with every slot cleared first.
void fuzzSlots(const ModelDescriptor& model, ListKind kind, bool blankMemory, bool eraseMissing,
               const std::string& csv) {
    auto radio = fuzz::buildModel(model, {});
    const std::string empty = exported(*radio, kind);
    if (empty.empty()) return;  // the model keeps no such list
    if (!blankMemory)
        import(*radio, kind, empty.substr(0, empty.find('\n') + 1), {.eraseMissing = true});
    if (!import(*radio, kind, csv, {.eraseMissing = eraseMissing})) return;
    const std::string list = exported(*radio, kind);
    auto reloaded = writtenAndLoaded(*radio, model);
    fuzz::require(exported(*reloaded, kind) == list, "written image holds the same list");
    import(*reloaded, kind, list, {});
    fuzz::require(sameImage(*reloaded, *radio), "an unchanged export changes nothing");
}

uint32_t u16(std::span<const unsigned char> image, std::size_t at) {
    return image[at] << 8 | image[at + 1];
}

// The tables agree with the records the list holds: records packed, unused
// slots empty, each group's start its first record, the index table 0 ...
// n-1, RPT1USE clear past the list, each gateway call stored once where it
// first occurs.
void requireConsistent(const Radio& radio, const lists::RepeaterListMap& map) {
    const auto image = radio.image();
    const auto& record = map.record;
    const auto slot = [&](uint32_t i) {
        return image.subspan(map.records + i * record.size, record.size);
    };
    uint32_t used = 0;
    while (used < map.capacity && lists::isUsedRecord(record, slot(used))) ++used;
    for (uint32_t i = used; i < map.capacity; ++i)
        fuzz::require(std::equal(slot(i).begin(), slot(i).end(), record.empty.begin()),
                      "unused slots empty");
    for (uint32_t i = 0; i < map.capacity; ++i)
        fuzz::require(u16(image, map.indexTable + 2 * i) == (i < used ? i : 0xFFFF), "index table");
    if (map.rpt1Use != 0) {
        for (uint32_t i = used; i < map.capacity; ++i)
            fuzz::require((image[map.rpt1Use + i / 8] >> i % 8 & 1) == 0, "RPT1USE past the list");
    }
    if (map.groups != 0) {
        uint32_t next = 0;
        for (uint32_t g = 0; g < map.groups; ++g) {
            const uint32_t start = u16(image, map.groupStarts + 2 * g);
            if (start == 0xFFFF) continue;
            fuzz::require(start == next && start < used, "group starts ascend from 0");
            next = start + 1;
            while (next < used) {
                bool begins = false;
                for (uint32_t h = g + 1; h < map.groups; ++h)
                    begins |= u16(image, map.groupStarts + 2 * h) == next;
                if (begins) break;
                ++next;
            }
        }
        fuzz::require(next == used, "groups cover the list");
    }
    if (record.gatewayIndex.size == 0) return;
    std::unordered_map<std::string, uint32_t> first;
    const PackedCallSign blank = packCallSign(kBlankCall);
    for (uint32_t i = 0; i < map.capacity; ++i) {
        const auto stored = image.subspan(map.gatewayCalls + 7 * i, 7);
        const uint32_t index = i < used ? getField(slot(i), record.gatewayIndex) : 0xFFFF;
        const bool isFirst = index == i;
        fuzz::require(index == 0xFFFF || index <= i, "a gateway index points back");
        if (!isFirst) {
            fuzz::require(std::equal(stored.begin(), stored.end(), blank.begin()),
                          "gateway slots blank");
            if (index != 0xFFFF) {
                const std::string call(
                    unpackCallSign(image.subspan(map.gatewayCalls + 7 * index, 7)).view());
                fuzz::require(first.count(call) == 1 && first[call] == index,
                              "a gateway's first slot");
            }
            continue;
        }
        const std::string call(unpackCallSign(stored).view());
        fuzz::require(first.emplace(call, i).second, "a gateway call stored once");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool blankMemory = (data[0] & 0x80) != 0;
    const bool eraseMissing = (data[0] & 0x40) != 0;
    if ((data[0] & 0x20) != 0) {
        if (size < 2) return 0;
        const auto& models = listModels(false);
        constexpr ListKind kKinds[] = {ListKind::myCalls, ListKind::urCalls, ListKind::rptCalls,
                                       ListKind::banks};
        fuzzSlots(*models[(data[0] & 0x1F) % models.size()].model, kKinds[data[1] % 4], blankMemory,
                  eraseMissing, std::string(reinterpret_cast<const char*>(data + 2), size - 2));
        return 0;
    }
    const auto& models = listModels(true);
    const ListModel& chosen = models[(data[0] & 0x1F) % models.size()];
    auto radio = fuzz::buildModel(*chosen.model, {});
    if (!blankMemory) {
        lists::RepeaterList empty;
        empty.groupNames.assign(chosen.map->groups, lists::GroupName{});
        lists::writeRepeaterList(*radio, *chosen.map, empty);
    }
    const std::string csv(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!import(*radio, csv, {.eraseMissing = eraseMissing})) return 0;
    // A blank memory is no list: what the CSV does not change stays as it was.
    if (!blankMemory) requireConsistent(*radio, *chosen.map);
    const std::string list = exported(*radio);

    auto reloaded = writtenAndLoaded(*radio, *chosen.model);
    fuzz::require(exported(*reloaded) == list, "written image holds the same list");
    if (blankMemory) return 0;

    const std::string header = list.substr(0, list.find('\n') + 1);
    fuzz::require(import(*reloaded, header, {.eraseMissing = true}), "the list empties");
    fuzz::require(import(*reloaded, list, {}), "its export imports");
    fuzz::require(sameImage(*reloaded, *radio), "the export gives back the image");
    return 0;
}
