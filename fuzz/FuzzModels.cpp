#include "fuzz/FuzzModels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace chanmill::fuzz {

const std::vector<FuzzModel>& fuzzModels() {
    static const std::vector<FuzzModel> models = [] {
        std::vector<FuzzModel> list;
        for (const Recogniser& r : binaryRecognisers()) {
            if (r.make) list.push_back({&r, ImageForm::binary, ""});
        }
        for (const Recogniser& r : hexCloneRecognisers()) {
            if (r.make)
                list.push_back(
                    {&r, ImageForm::hexClone, std::string(r.modelCode) + "\r\n#Comment=\r\n"});
        }
        return list;
    }();
    return models;
}

const FuzzModel& chooseModel(uint8_t selector) {
    const auto& models = fuzzModels();
    return models[selector % models.size()];
}

std::unique_ptr<Radio> buildModel(const FuzzModel& model, std::span<const uint8_t> pattern) {
    std::vector<unsigned char> bytes(model.recogniser->length, 0xFF);
    if (!pattern.empty()) {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = pattern[i % pattern.size()];
    }
    // An IC-7300 image carries its own length as a little-endian word at
    // offset 16; without it a written image would not load again.
    if (model.form == ImageForm::binary && model.recogniser->furtherTest && bytes.size() > 17) {
        bytes[16] = static_cast<unsigned char>(bytes.size());
        bytes[17] = static_cast<unsigned char>(bytes.size() >> 8);
    }
    return model.recogniser->make(model.header, bytes);
}

void require(bool property, const char* what) {
    if (property) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

}  // namespace chanmill::fuzz
