/*
 * Builds radios from fuzzer bytes and aborts when a checked property fails.
 */
#include "fuzz/FuzzModels.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace chanmill::fuzz {

const ModelDescriptor& chooseModel(uint8_t selector) {
    const auto models = registeredModels();
    // Wraps round the registry: with 20 models, selector 45 gives index 5.
    return *models[selector % models.size()];
}

std::unique_ptr<Radio> buildModel(const ModelDescriptor& model, std::span<const uint8_t> pattern) {
    std::vector<unsigned char> bytes(model.imageLength, 0xFF);
    // An empty pattern keeps the 0xFF fill; the modulo below would divide by zero.
    if (!pattern.empty()) {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = pattern[i % pattern.size()];
    }
    // So that a written image loads again.
    if (model.makeRecognisable != nullptr) model.makeRecognisable(bytes);
    return model.make(blankHeader(model), bytes);
}

void require(bool property, const char* what) {
    if (property) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

}  // namespace chanmill::fuzz
