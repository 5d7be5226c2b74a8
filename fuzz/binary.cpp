// Any bytes as a binary image. A first byte below 2 * (binary models) chooses
// a model's length for the rest (and, from the second half, makes it one its
// recogniser accepts), so that the recognisers' further tests are reached;
// any other input is the image as it stands.

#include <sstream>
#include <vector>

#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"

using namespace chanmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<const ModelDescriptor*> binaries;
    for (const ModelDescriptor* m : registeredModels()) {
        if (m->form == ImageForm::binary) binaries.push_back(m);
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (data[0] < 2 * binaries.size()) {
        bytes.erase(0, 1);
        const ModelDescriptor& m = *binaries[data[0] % binaries.size()];
        bytes.resize(m.imageLength, '\xFF');
        if (data[0] >= binaries.size() && m.makeRecognisable != nullptr)
            m.makeRecognisable(
                std::span(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
    }
    std::istringstream in(bytes);
    std::ostringstream err;
    auto radio = loadImage(in, ImageForm::binary, err);
    if (!radio) return 0;
    fuzz::exportOf(*radio);
    fuzz::StringSink sink;
    fuzz::require(writeImage(*radio, sink, ImageForm::binary, std::nullopt, err), "write");
    fuzz::require(sink.data.size() == bytes.size(), "binary image keeps its length");
    std::istringstream again(sink.data);
    fuzz::require(loadImage(again, ImageForm::binary, err) != nullptr, "written image loads");
    return 0;
}
