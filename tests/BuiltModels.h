#pragma once
// Every model on a built image: blank-filled, every channel erased, so that a
// test moves channels between models without the real images.

#include <memory>
#include <string>

#include "models/Registry.h"
#include "radio/Radio.h"

namespace chanmill::test {

inline std::unique_ptr<Radio> builtModel(const ModelDescriptor& m) {
    auto radio = m.make(blankHeader(m), recognisableImage(m, ' '));
    for (uint32_t ch = 0; ch < radio->channelCount(); ++ch) radio->setChannelUsed(ch, false);
    return radio;
}

// The model of that display name ("Icom ID-5100"), or null.
inline std::unique_ptr<Radio> builtModel(const std::string& name, bool* binary = nullptr) {
    const ModelDescriptor* m = modelNamed(name);
    if (m == nullptr) return nullptr;
    if (binary != nullptr) *binary = m->form == ImageForm::binary;
    return builtModel(*m);
}

}  // namespace chanmill::test
