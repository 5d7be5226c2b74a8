#include "models/Registry.h"

namespace chanmill {

namespace models {
// Each defined in the model's own file.
extern const ModelDescriptor ic7300, thD74, thD74SdCard, id1, id800, ic91ad, ic92ad, ic80ad, id880h,
    ic2820h, id31, id51, id51Plus, id51PlusPlus, id5100, icR6;
}  // namespace models

namespace {

const ModelDescriptor* const kModels[] = {
    &models::ic7300,   &models::thD74,        &models::thD74SdCard, &models::id1,
    &models::id800,    &models::ic91ad,       &models::ic92ad,      &models::ic80ad,
    &models::id880h,   &models::ic2820h,      &models::id31,        &models::id51,
    &models::id51Plus, &models::id51PlusPlus, &models::id5100,      &models::icR6,
};

const clone::NoCloneModel kThD75{"Kenwood TH-D75", "TH-D75", "chanmill has no TH-D75 image"};
const clone::NoCloneModel* const kWithoutModel[] = {&kThD75};

}  // namespace

std::span<const ModelDescriptor* const> registeredModels() { return kModels; }

const ModelDescriptor* modelNamed(std::string_view displayName) {
    for (const ModelDescriptor* m : kModels) {
        if (displayName == m->displayName) return m;
    }
    return nullptr;
}

std::span<const clone::NoCloneModel* const> radiosWithoutModel() { return kWithoutModel; }

}  // namespace chanmill
