#pragma once
// The models under the fuzzers: every recogniser that builds a model, with a
// fixed image of its length, made without the recogniser's further tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "driver/Loader.h"

namespace chanmill::fuzz {

struct FuzzModel {
    const Recogniser* recogniser;
    ImageForm form;
    std::string header;
};

// All buildable models, binary first, in recogniser order.
const std::vector<FuzzModel>& fuzzModels();

// The model chosen by a byte.
const FuzzModel& chooseModel(uint8_t selector);

// A model object whose image repeats `pattern` to the model's length (all
// 0xFF, a blank memory, for an empty pattern).
std::unique_ptr<Radio> buildModel(const FuzzModel& model, std::span<const uint8_t> pattern);

// Ends the run through the sanitizer's abort when a property fails.
void require(bool property, const char* what);

}  // namespace chanmill::fuzz
