/*
 * Routes column queries, exports and imports of a list to the repeater-list code or the slot-list
 * code, according to the kind asked for. Each of these calls first looks up the model's map for
 * that kind; a null map means that the reason has already been written to the error stream, and
 * the call gives up with false or no columns. With a map in hand, the work and its result are
 * those of the called list code. The channels are not handled here: export and import assert that
 * they are not asked for.
 */
#include "lists/Lists.h"

#include <array>
#include <sstream>

#include "csv/CsvLines.h"
#include "diagnostics/Diagnostics.h"
#include "lists/ModelLists.h"
#include "lists/RepeaterColumns.h"
#include "lists/RepeaterCsv.h"
#include "lists/RepeaterRows.h"
#include "lists/SlotList.h"
#include "radio/Radio.h"

namespace chanmill {

namespace {

struct KindName {
    ListKind kind;
    const char* option;  // --list=...
    const char* words;   // in a message
};

// In the order of ListKind's values, because kindName indexes this table with the enum value. A
// new kind needs its row at the same position, or options and messages would name the wrong list.
constexpr std::array<KindName, 6> kKinds{{
    {ListKind::channels, "channels", "channels"},
    {ListKind::repeaters, "repeaters", "repeater list"},
    {ListKind::myCalls, "mycalls", "list of MY call signs"},
    {ListKind::urCalls, "urcalls", "list of UR call signs"},
    {ListKind::rptCalls, "rptcalls", "list of repeater call signs"},
    {ListKind::banks, "banks", "list of bank names"},
}};

const KindName& kindName(ListKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

const char* modelNameOf(const Radio& radio) {
    CommentBuffer comment{};
    return radio.getModelName(comment);
}

// The model's repeater list, or why there is none (said on `err`).
const lists::RepeaterListMap* repeatersOf(const Radio& radio, std::ostream& err) {
    const lists::ModelLists* lists = lists::listsOf(radio);
    if (lists != nullptr && lists->repeaters != nullptr) return lists->repeaters;
    // A recorded reason gives the more telling message. Without one, which includes a model that
    // has no lists at all, the repeater list is reported as not kept.
    if (lists != nullptr && lists->repeatersUnknown != nullptr) {
        diag::listUnknown(err, modelNameOf(radio), "repeater list", "read or written",
                          lists->repeatersUnknown);
    } else {
        diag::listNotKept(err, modelNameOf(radio), "repeater list");
    }
    return nullptr;
}

const lists::Slots* slotsOf(const lists::ModelLists& lists, ListKind kind) {
    switch (kind) {
        case ListKind::myCalls:
            return &lists.myCalls;
        case ListKind::urCalls:
            return &lists.urCalls;
        case ListKind::rptCalls:
            return &lists.rptCalls;
        case ListKind::banks:
            return &lists.banks;
        // Channels and repeaters have no slots. The null makes slotListOf report the list as not
        // kept.
        default:
            return nullptr;
    }
}

// The model's list of slots of that kind, or why there is none (said).
// `writing`: a list that is known but not to be written is refused too.
const lists::SlotListMap* slotListOf(const Radio& radio, ListKind kind, bool writing,
                                     std::ostream& err) {
    const lists::ModelLists* lists = lists::listsOf(radio);
    const lists::Slots* slots = lists != nullptr ? slotsOf(*lists, kind) : nullptr;
    // A map together with an `unknown` reason means a list that can be read but not written:
    // reading gets the map, writing falls through to the message.
    if (slots != nullptr && slots->map != nullptr && (!writing || slots->unknown == nullptr))
        return slots->map;
    if (slots != nullptr && slots->unknown != nullptr) {
        // If there is a map at this point, only the writing was refused, since a read would have
        // returned it above.
        diag::listUnknown(err, modelNameOf(radio), kindName(kind).words,
                          slots->map != nullptr ? "written" : "read or written", slots->unknown);
    } else {
        diag::listNotKept(err, modelNameOf(radio), kindName(kind).words);
    }
    return nullptr;
}

}  // namespace

std::optional<ListKind> listKindNamed(std::string_view name) {
    // The name must match exactly, letter case included.
    for (const KindName& kind : kKinds) {
        if (name == kind.option) return kind.kind;
    }
    return std::nullopt;
}

const char* listKindName(ListKind kind) { return kindName(kind).option; }

ListKind listOfHeader(std::string_view header) {
    // The repeater test comes first, so a header that passed both tests would count as a repeater
    // list. A header that passes neither falls back to the channels.
    if (lists::isRepeaterListHeader(header)) return ListKind::repeaters;
    if (lists::isUrListHeader(header)) return ListKind::urCalls;
    return ListKind::channels;
}

std::vector<ListColumn> listColumns(const Radio& radio, ListKind kind) {
    // A query is no failure to report: the reason for a missing list is dropped and the caller
    // just gets no columns.
    std::ostringstream ignored;
    if (kind == ListKind::repeaters) {
        const lists::RepeaterListMap* map = repeatersOf(radio, ignored);
        std::vector<ListColumn> columns;
        if (map == nullptr) return columns;
        for (const lists::RepeaterColumn* column : lists::keptColumns(*map))
            columns.push_back({column->name, column->describe(*map)});
        return columns;
    }
    // Asked as a read, so a list that may be read but not written still shows its columns.
    const lists::SlotListMap* map = slotListOf(radio, kind, false, ignored);
    return map == nullptr ? std::vector<ListColumn>() : lists::slotColumns(kind, *map);
}

bool exportList(const Radio& radio, ListKind kind, std::ostream& out, std::ostream& err) {
    CHANMILL_ASSERT(kind != ListKind::channels);
    if (kind == ListKind::repeaters) {
        const lists::RepeaterListMap* map = repeatersOf(radio, err);
        if (map == nullptr) return false;
        lists::exportRepeaters(radio, *map, out, err);
        return true;
    }
    const lists::SlotListMap* map = slotListOf(radio, kind, false, err);
    if (map == nullptr) return false;
    lists::exportSlots(radio, kind, *map, out, err);
    return true;
}

bool importList(Radio& radio, ListKind kind, std::string& line, CsvLines& lines, std::ostream& err,
                const ImportOptions& options, ListOutcome& outcome) {
    CHANMILL_ASSERT(kind != ListKind::channels);
    if (kind == ListKind::repeaters) {
        const lists::RepeaterListMap* map = repeatersOf(radio, err);
        if (map == nullptr) return false;
        return lists::importRepeaters(radio, *map, line, lines, err, options, outcome);
    }
    // Asked as a write: a list whose map is good for reading only is refused here, before a line
    // of the CSV is applied.
    const lists::SlotListMap* map = slotListOf(radio, kind, true, err);
    if (map == nullptr) return false;
    return lists::importSlots(radio, kind, *map, line, lines, err, options, outcome);
}

}  // namespace chanmill
