// Any bytes as a binary image. A first byte below 2 * (binary models) chooses
// a model's length for the rest (and, from the second half, the IC-7300's word
// at offset 16), so that the recognisers' further tests are reached; any
// other input is the image as it stands.

#include <sstream>

#include "driver/Loader.h"
#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"

using namespace chanmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto binaries = binaryRecognisers();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (data[0] < 2 * binaries.size()) {
        bytes.erase(0, 1);
        const Recogniser& r = binaries[data[0] % binaries.size()];
        if (data[0] >= binaries.size()) {
            // The word at offset 16 that an IC-7300 image carries.
            bytes.resize(std::max<std::size_t>(bytes.size(), 18), '\xFF');
            bytes[16] = bytes[17] = 0x20;
        }
        bytes.resize(r.length, '\xFF');
    }
    std::istringstream in(bytes);
    std::ostringstream err;
    auto radio = loadImage(in, ImageForm::binary, err);
    if (!radio) return 0;
    fuzz::exportOf(*radio);
    fuzz::StringSink sink;
    fuzz::require(radio->writeImage(sink, ImageForm::binary, std::nullopt, err), "write");
    fuzz::require(sink.data.size() == bytes.size(), "binary image keeps its length");
    std::istringstream again(sink.data);
    fuzz::require(loadImage(again, ImageForm::binary, err) != nullptr, "written image loads");
    return 0;
}
