#pragma once
// The models under the fuzzers: every registered model, with a fixed image
// of its length that its recogniser accepts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "models/Registry.h"

namespace chanmill::fuzz {

// The model chosen by a byte, in registry order.
const ModelDescriptor& chooseModel(uint8_t selector);

// A model object whose image repeats `pattern` to the model's length (all
// 0xFF, a blank memory, for an empty pattern), made recognisable.
std::unique_ptr<Radio> buildModel(const ModelDescriptor& model, std::span<const uint8_t> pattern);

// Ends the run through the sanitizer's abort when a property fails.
void require(bool property, const char* what);

}  // namespace chanmill::fuzz
