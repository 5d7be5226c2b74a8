#pragma once
// Every model chanmill converts, one descriptor each (models/Model.h), and
// the radios the cable may meet that it has no model for.

#include <span>
#include <string_view>

#include "models/Model.h"

namespace chanmill {

// In the order the loader tries them: binary images first.
std::span<const ModelDescriptor* const> registeredModels();

// The model of that display name ("Icom ID-5100"), or null.
const ModelDescriptor* modelNamed(std::string_view displayName);

// Radios without a model here that a cable may find at its end.
std::span<const clone::NoCloneModel* const> radiosWithoutModel();

}  // namespace chanmill
