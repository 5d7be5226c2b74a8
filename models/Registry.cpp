/*
 * Gathers the descriptors defined in the model files into one constant table, which
 * registeredModels exposes as a span and modelNamed searches in order.
 */
#include "models/Registry.h"

namespace chanmill {

namespace models {
// Each defined in the model's own file.
extern const ModelDescriptor ic7300, thD74, thD74SdCard, thD75, thD75SdCard, id1, id800, ic91ad,
    ic92ad, ic80ad, id880h, ic2820h, id31, id51, id51Plus, id51PlusPlus, id5100, id4100, icR6,
    ic9700Civ, ic9700Satellite, ic7100Civ, ic7300Civ;
}  // namespace models

namespace {

// Holds addresses only, so it does not depend on when the descriptors are initialised. thD74 and
// thD74SdCard share a recogniser and differ by imageLength (500736 against 327936); the two TH-D75
// entries share a length and differ by leading text.
const ModelDescriptor* const kModels[] = {
    &models::ic7300,       &models::thD74,       &models::thD74SdCard,
    &models::thD75,        &models::thD75SdCard, &models::id1,
    &models::id800,        &models::ic91ad,      &models::ic92ad,
    &models::ic80ad,       &models::id880h,      &models::ic2820h,
    &models::id31,         &models::id51,        &models::id51Plus,
    &models::id51PlusPlus, &models::id5100,      &models::id4100,
    &models::icR6,         &models::ic9700Civ,   &models::ic9700Satellite,
    &models::ic7100Civ,    &models::ic7300Civ,
};

}  // namespace

std::span<const ModelDescriptor* const> registeredModels() { return kModels; }

const ModelDescriptor* modelNamed(std::string_view displayName) {
    for (const ModelDescriptor* m : kModels) {
        // Matches the whole text, case included; a null displayName must not reach this
        // comparison.
        if (displayName == m->displayName) return m;
    }
    return nullptr;
}

std::span<const clone::NoCloneModel* const> radiosWithoutModel() { return {}; }

}  // namespace chanmill
