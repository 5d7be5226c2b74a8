/*
 * Turns the recogniser tables into one list of models that a fuzzer can choose from by a byte and
 * build from any pattern. The list is made on the first call and keeps pointers into those tables,
 * so they must outlive it. A property that fails aborts the process, which a fuzzer reports as a
 * crash.
 */
#include "fuzz/FuzzModels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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
    // The remainder brings every byte into the list: with 16 models, selector 18 chooses index 2.
    return models[selector % models.size()];
}

std::unique_ptr<Radio> buildModel(const FuzzModel& model, std::span<const uint8_t> pattern) {
    std::vector<unsigned char> bytes(model.recogniser->length, 0xFF);
    if (!pattern.empty()) {
        // A short pattern wraps: with 3 bytes, image byte 4 takes pattern byte 1.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = pattern[i % pattern.size()];
    }
    // What the binary recognisers' further tests look for, so that a written
    // image loads again: the IC-7300's length as a little-endian word at
    // offset 16, the TH-D74's leading text.
    const std::string_view name = model.recogniser->displayName;
    if (name == "Icom IC-7300") {
        // Low byte first: 8224 is 0x2020, so both bytes become 0x20.
        bytes[16] = static_cast<unsigned char>(bytes.size());
        bytes[17] = static_cast<unsigned char>(bytes.size() >> 8);
    } else if (name.starts_with("Kenwood TH-D74")) {
        constexpr std::string_view kText = "MCP-D74";
        std::copy(kText.begin(), kText.end(), bytes.begin());
    }
    return model.recogniser->make(model.header, bytes);
}

void require(bool property, const char* what) {
    if (property) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

}  // namespace chanmill::fuzz
