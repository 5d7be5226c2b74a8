// Any bytes as a hex clone file: the loader reports or recognises, never
// crashes; a recognised image exports, and writes back to what it read.

#include <sstream>

#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"

using namespace chanmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream err;
    std::string header;
    std::vector<unsigned char> image;
    LoadReport ignored;
    if (!readHexClone(in, header, image, err, ignored)) return 0;
    auto radio = recognise(header, image, ImageForm::hexClone, err);
    if (!radio) return 0;
    fuzz::exportOf(*radio);
    fuzz::StringSink sink;
    fuzz::require(writeImage(*radio, sink, ImageForm::hexClone, std::nullopt, err), "write");
    std::istringstream again(sink.data);
    std::string header2;
    std::vector<unsigned char> image2;
    fuzz::require(readHexClone(again, header2, image2, err, ignored), "written file loads");
    fuzz::require(header2 == header && image2 == image, "written file holds the same image");
    return 0;
}
