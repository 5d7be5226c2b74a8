// The shipped samples are made by the converter itself: for each model the
// memory of a radio never programmed (as its descriptor makes it) with the
// channels of samples/<name>.csv imported, written as samples/<name>.<ICF|d74|img>.
// Every model's main columns and kinds of channel are in them, so that the
// tests of the installed program (the package's autopkgtest) cover each model
// without the real images. Run the tests with CHANMILL_REGENERATE_SAMPLE=1 to
// rewrite the images after a deliberate change.

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "models/Registry.h"
#include "tests/TestSupport.h"

namespace chanmill::test {
namespace {

const std::filesystem::path kSamples = std::filesystem::path(CHANMILL_SOURCE_DIR) / "samples";

struct Sample {
    const char* model;  // display name
    const char* file;   // in samples/, beside <stem>.csv
};

// clang-format off
const Sample kAll[] = {
    {"Icom ID-1", "ID-1.ICF"},
    {"Icom ID-800H", "ID-800H.ICF"},
    {"Icom IC-91A/D", "IC-91AD.ICF"},
    {"Icom IC-92AD", "IC-92AD.ICF"},
    {"Icom IC-80AD", "IC-80AD.ICF"},
    {"Icom ID-880H", "ID-880H.ICF"},
    {"Icom IC-2820H", "IC-2820H.ICF"},
    {"Icom ID-31", "ID-31.ICF"},
    {"Icom ID-51", "ID-51.ICF"},
    {"Icom ID-51+", "ID-51Plus.ICF"},
    {"Icom ID-51++", "ID-51Plus2.ICF"},
    {"Icom ID-5100", "ID-5100.ICF"},
    {"Icom ID-4100", "ID-4100.ICF"},
    {"Icom IC-R6", "IC-R6.ICF"},
    {"Icom IC-7300", "IC-7300.img"},
    {"Kenwood TH-D74", "TH-D74.d74"},
    {"Kenwood TH-D74 (SD card settings file)", "TH-D74-SD.d74"},
    {"Kenwood TH-D75", "TH-D75.d75"},
    {"Kenwood TH-D75 (SD card settings file)", "TH-D75-SD.d75"},
};
// clang-format on

// The model's never-programmed memory, loaded as its file would be (CR LF on
// every line of a hex clone file, as the makers' cloning software writes it).
std::unique_ptr<Radio> blankRadio(const ModelDescriptor& model) {
    const std::vector<unsigned char> image = blankImage(model);
    return loadBytes(model.form == ImageForm::hexClone ? hexClone(blankHeader(model), image)
                                                       : std::string(image.begin(), image.end()),
                     model.form);
}

class Samples : public testing::TestWithParam<Sample> {};

TEST_P(Samples, AreTheBlankImageWithTheSampleChannelsImported) {
    const Sample& sample = GetParam();
    const ModelDescriptor* model = modelNamed(sample.model);
    ASSERT_TRUE(model) << sample.model;
    auto radio = blankRadio(*model);
    ASSERT_TRUE(radio) << sample.model;
    const std::filesystem::path image = kSamples / sample.file;
    const std::string csv = readFile(std::filesystem::path(image).replace_extension(".csv"));
    const auto rows = std::count(csv.begin(), csv.end(), '\n') - 1;
    ASSERT_GT(rows, 0);
    std::string err;
    ASSERT_TRUE(importInto(*radio, csv, &err));
    EXPECT_EQ(err, "--- Lines loaded: " + std::to_string(rows) + " ---\n");
    const Comment comment = radio->refusesComment() ? std::nullopt : Comment("chanmill sample");
    const std::string made = writtenImage(*radio, model->form, comment);
    if (std::getenv("CHANMILL_REGENERATE_SAMPLE")) writeFile(image, made);
    EXPECT_EQ(readFile(image), made);

    const RunResult exported = runProgram({image.string()});
    EXPECT_EQ(exported.code, 0);
    EXPECT_EQ(withoutBanner(exported.err).rfind("=== " + std::string(sample.model), 0), 0)
        << exported.err;
    EXPECT_EQ(exported.out, csv);
}

std::string sampleName(const testing::TestParamInfo<Sample>& info) {
    std::string name = info.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Each, Samples, testing::ValuesIn(kAll), sampleName);

}  // namespace
}  // namespace chanmill::test
