#pragma once
// Every model on a built image: blank-filled, every channel erased, so that a
// test moves channels between models without the real images.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/Loader.h"
#include "radio/Radio.h"

namespace chanmill::test {

inline std::unique_ptr<Radio> builtModel(const Recogniser& r, bool binary) {
    std::vector<unsigned char> bytes(r.length, ' ');
    const std::string_view name = r.displayName;
    if (name == "Icom IC-7300") {  // the IC-7300 carries its length at offset 16
        bytes[16] = static_cast<unsigned char>(r.length);
        bytes[17] = static_cast<unsigned char>(r.length >> 8);
    } else if (name.starts_with("Kenwood TH-D74")) {  // and the TH-D74 a leading text
        std::copy_n("MCP-D74", 7, bytes.begin());
    }
    auto radio = r.make(binary ? "" : std::string(r.modelCode) + "\r\n#Comment=\r\n", bytes);
    for (uint32_t ch = 0; ch < radio->channelCount(); ++ch) radio->setChannelUsed(ch, false);
    return radio;
}

// Each model with whether its image is binary (else a hex clone file).
inline std::vector<std::pair<const Recogniser*, bool>> allModels() {
    std::vector<std::pair<const Recogniser*, bool>> models;
    for (const Recogniser& r : binaryRecognisers()) models.emplace_back(&r, true);
    for (const Recogniser& r : hexCloneRecognisers()) models.emplace_back(&r, false);
    return models;
}

// The model of that display name ("Icom ID-5100"), or null.
inline std::unique_ptr<Radio> builtModel(const std::string& name, bool* binary = nullptr) {
    for (const auto& [r, isBinary] : allModels()) {
        if (name != r->displayName) continue;
        if (binary != nullptr) *binary = isBinary;
        return builtModel(*r, isBinary);
    }
    return nullptr;
}

}  // namespace chanmill::test
