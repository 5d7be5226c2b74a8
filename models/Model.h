#pragma once
// One descriptor per model, in the model's own file: its display name, what
// recognises its files, what makes its Radio, a blank image for tests, what
// the cable needs to reach it, where it keeps its lists and its column
// reference. The registry (models/Registry.h) lists them; the loader, the
// cable, the lists, the tests, the fuzzers and the benchmarks find a model
// there and nowhere else.

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "models/CableFacts.h"
#include "radio/Radio.h"

namespace chanmill {

namespace civ {
struct CivModel;
}
namespace lists {
struct ModelLists;
}

// How the cable reaches the radio's memory: one of the protocols, or not at
// all (and why).
struct CableAccess {
    const clone::IcomModel* icom = nullptr;        // Icom clone mode
    const clone::KenwoodModel* kenwood = nullptr;  // Kenwood programming mode
    const civ::CivModel* civ = nullptr;            // channel by channel over CI-V
    const clone::NoCloneModel* none = nullptr;     // not by cable
};

struct ModelDescriptor {
    const char* displayName = nullptr;     // "Icom IC-2820H"
    ImageForm form = ImageForm::hexClone;  // of the files the model is found in
    const char* modelCode = nullptr;       // hex clone files: the header's first eight characters
    std::size_t imageLength = 0;           // exact
    // A further test of the image's bytes (a leading text, a check sum); null: none.
    bool (*recognises)(std::span<const unsigned char> image) = nullptr;
    std::unique_ptr<Radio> (*make)(std::string_view header, ImageBytes image) = nullptr;
    // Makes any image of the model's length one that `recognises` accepts
    // (null: every one is).
    void (*makeRecognisable)(std::span<unsigned char> image) = nullptr;
    // Makes an image of 0xFF bytes what the memory of a radio that was never
    // programmed holds (blank call-sign lists, say); null: 0xFF is that.
    void (*unprogrammed)(std::span<unsigned char> image) = nullptr;
    CableAccess cable{};
    // Its lists beside the channels (models/ListMaps.h); null: none.
    const lists::ModelLists* lists = nullptr;
    const char* columnReference = nullptr;  // docs/columns-IC-2820H.md
};

template <class Model>
std::unique_ptr<Radio> makeModel(std::string_view header, ImageBytes image) {
    return std::make_unique<Model>(header, std::move(image));
}

// The header lines a hex clone file of the model begins with, as a test's
// or a fuzzer's image takes them; empty for a binary image.
std::string blankHeader(const ModelDescriptor& model);
// An image of the model's length filled with `fill`, that the model's
// recogniser accepts.
std::vector<unsigned char> recognisableImage(const ModelDescriptor& model,
                                             unsigned char fill = 0xFF);
// The memory of a radio that was never programmed: every channel empty.
std::vector<unsigned char> blankImage(const ModelDescriptor& model);

}  // namespace chanmill
