#include "lists/Lists.h"

#include <array>

#include "csv/CsvLines.h"
#include "lists/ModelLists.h"
#include "lists/RepeaterColumns.h"
#include "lists/RepeaterCsv.h"
#include "radio/Diagnostics.h"
#include "radio/Radio.h"

namespace chanmill {

namespace {

struct KindName {
    ListKind kind;
    const char* option;  // --list=...
    const char* words;   // in a message
};

constexpr std::array<KindName, 2> kKinds{{
    {ListKind::channels, "channels", "channels"},
    {ListKind::repeaters, "repeaters", "repeater list"},
}};

const KindName& kindName(ListKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

const char* modelNameOf(Radio& radio) {
    CommentBuffer comment{};
    return radio.getModelName(comment);
}

// The model's repeater list, or why there is none (said on `err`).
const lists::RepeaterListMap* repeatersOf(Radio& radio, std::ostream& err) {
    const lists::ModelLists* lists = lists::listsOf(radio);
    if (lists != nullptr && lists->repeaters != nullptr) return lists->repeaters;
    if (lists != nullptr && lists->repeatersUnknown != nullptr) {
        diag::listUnknown(err, modelNameOf(radio), "repeater list", lists->repeatersUnknown);
    } else {
        diag::listNotKept(err, modelNameOf(radio), "repeater list");
    }
    return nullptr;
}

}  // namespace

std::optional<ListKind> listKindNamed(std::string_view name) {
    for (const KindName& kind : kKinds) {
        if (name == kind.option) return kind.kind;
    }
    return std::nullopt;
}

const char* listKindName(ListKind kind) { return kindName(kind).option; }

ListKind listOfHeader(std::string_view header) {
    if (lists::isRepeaterListHeader(header)) return ListKind::repeaters;
    return ListKind::channels;
}

bool exportList(Radio& radio, ListKind kind, std::ostream& out, std::ostream& err) {
    CHANMILL_ASSERT(kind == ListKind::repeaters);
    const lists::RepeaterListMap* map = repeatersOf(radio, err);
    if (map == nullptr) return false;
    lists::exportRepeaters(radio, *map, out, err);
    return true;
}

bool importList(Radio& radio, ListKind kind, std::string& line, CsvLines& lines, std::ostream& err,
                const ImportOptions& options, ListOutcome& outcome) {
    CHANMILL_ASSERT(kind == ListKind::repeaters);
    const lists::RepeaterListMap* map = repeatersOf(radio, err);
    if (map == nullptr) return false;
    return lists::importRepeaters(radio, *map, line, lines, err, options, outcome);
}

}  // namespace chanmill
