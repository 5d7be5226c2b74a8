// An image of a chosen model made from the input bytes is exported; that CSV
// is imported into the same image and exported again: the CSV must not change.

#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"

using namespace chanmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fuzz::FuzzModel& model = fuzz::chooseModel(data[0]);
    auto radio = fuzz::buildModel(model, {data + 1, size - 1});
    const std::string first = fuzz::exportOf(*radio);
    fuzz::require(fuzz::importInto(*radio, first), "the exported header is usable");
    const std::string second = fuzz::exportOf(*radio);
    fuzz::require(first == second, "export, import, export keeps the CSV");
    return 0;
}
