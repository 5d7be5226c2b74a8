#pragma once
// Which of the radio's lists beside its channels its model keeps, and where:
// the descriptor's declarations (models/ListMaps.h).

#include "models/ListMaps.h"

namespace chanmill {
class Radio;
}

namespace chanmill::lists {

// The lists of the radio's model; null for a model that keeps none.
const ModelLists* listsOf(const Radio& radio);

}  // namespace chanmill::lists
