// CSV import into every model: the first byte chooses the model, the rest is
// the CSV, applied to a fixed image of that model. Afterwards export works and
// the written image loads back to the same bytes.

#include <sstream>

#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"

using namespace chanmill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const ModelDescriptor& model = fuzz::chooseModel(data[0]);
    auto radio = fuzz::buildModel(model, {});
    const std::string csv(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!fuzz::importInto(*radio, csv)) {
        return 0;
    }
    fuzz::exportOf(*radio);
    fuzz::StringSink sink;
    std::ostringstream err;
    fuzz::require(writeImage(*radio, sink, model.form, std::string_view("fuzz"), err), "write");
    std::istringstream again(sink.data);
    auto reloaded = loadImage(again, model.form, err);
    fuzz::require(reloaded != nullptr, "written image loads");
    fuzz::require(std::equal(reloaded->image().begin(), reloaded->image().end(),
                             radio->image().begin(), radio->image().end()),
                  "written image holds the imported bytes");
    return 0;
}
