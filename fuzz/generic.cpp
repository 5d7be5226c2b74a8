// Generic CSV import into every model: the first byte chooses the model, the
// rest are rows after the full generic header, applied to a fixed image of
// that model. An input the reader refuses whole (a line over the cap, binary
// data) is said to be no CSV table. Otherwise the generic export
// reads back into the same radio with no row refused and no byte changed, and
// the written image loads again.

#include <sstream>

#include "csv/CsvEngine.h"
#include "csv/GenericCsv.h"
#include "fuzz/FuzzModels.h"
#include "fuzz/FuzzSupport.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"

using namespace chanmill;

namespace {

const char* const kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const ModelDescriptor& model = fuzz::chooseModel(data[0]);
    auto radio = fuzz::buildModel(model, {});
    const std::string rows(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream in(kHeader + rows);
    std::ostringstream importErr;
    if (!importCsv(*radio, in, importErr)) {
        // Under a header that is always usable, only the input as a whole is refused.
        fuzz::require(
            importErr.str().find("standard input is not a CSV table ***") != std::string::npos,
            "a refused input is said to be no CSV table");
        return 0;
    }

    std::ostringstream exported, err;
    exportGenericCsv(*radio, exported, err);
    const std::vector<unsigned char> before(radio->image().begin(), radio->image().end());
    std::istringstream again(exported.str());
    std::ostringstream errAgain;
    fuzz::require(importCsv(*radio, again, errAgain), "generic export accepted");
    fuzz::require(errAgain.str().find("***") == std::string::npos, "generic export not refused");
    fuzz::require(
        std::equal(before.begin(), before.end(), radio->image().begin(), radio->image().end()),
        "generic export changes nothing");

    fuzz::StringSink sink;
    fuzz::require(writeImage(*radio, sink, model.form, std::string_view("fuzz"), err), "write");
    std::istringstream written(sink.data);
    fuzz::require(loadImage(written, model.form, err) != nullptr, "written image loads");
    return 0;
}
