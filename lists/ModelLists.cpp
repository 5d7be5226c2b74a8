/*
 * Finds the model's descriptor by the radio's model name and returns its lists; an unregistered
 * name gives null.
 */
#include "lists/ModelLists.h"

#include "models/Registry.h"
#include "radio/Radio.h"

namespace chanmill::lists {

const ModelLists* listsOf(const Radio& radio) {
    CommentBuffer comment{};
    const ModelDescriptor* model = modelNamed(radio.getModelName(comment));
    return model != nullptr ? model->lists : nullptr;
}

}  // namespace chanmill::lists
