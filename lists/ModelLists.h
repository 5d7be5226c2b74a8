#pragma once
// Which of the radio's lists beside its channels each model keeps, and where:
// one table of declarations, looked up by the model's name.

#include <string_view>

#include "lists/RepeaterList.h"
#include "lists/SlotList.h"

namespace chanmill {
class Radio;
}

namespace chanmill::lists {

// A list of slots of a model, or why a list the model is known to have
// cannot be written (`unknown`; it is not exported either when `map` is null).
struct Slots {
    const SlotListMap* map = nullptr;
    const char* unknown = nullptr;
};

struct ModelLists {
    const char* model;  // as the model names itself ("Icom ID-51")
    const RepeaterListMap* repeaters = nullptr;
    // Why the list cannot be read or written, for a model known to have one.
    const char* repeatersUnknown = nullptr;
    Slots myCalls{}, urCalls{}, rptCalls{}, banks{};
};

// The lists of the radio's model; null for a model that keeps none.
const ModelLists* listsOf(Radio& radio);
// The same by the model's name.
const ModelLists* listsOfModel(std::string_view model);

}  // namespace chanmill::lists
