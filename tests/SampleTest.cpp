// The shipped sample image is made by the converter itself: a blank IC-2820H
// memory (a radio never programmed, as its descriptor makes it) with the
// channels of samples/IC-2820H.csv imported. Run the tests
// with CHANMILL_REGENERATE_SAMPLE=1 to rewrite it after a deliberate change.

#include <cstdlib>

#include "models/Registry.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

const std::filesystem::path kSamples = std::filesystem::path(CHANMILL_SOURCE_DIR) / "samples";

TEST(Sample, IsTheBlankImageWithTheSampleChannelsImported) {
    // CR LF on every line, as the makers' cloning software writes it.
    const ModelDescriptor& ic2820 = *modelNamed("Icom IC-2820H");
    auto radio = loadBytes(hexClone(blankHeader(ic2820), blankImage(ic2820)), ImageForm::hexClone);
    ASSERT_TRUE(radio);
    const std::string csv = readFile(kSamples / "IC-2820H.csv");
    std::string err;
    ASSERT_TRUE(importInto(*radio, csv, &err));
    EXPECT_EQ(err, "--- Lines loaded: 6 ---\n");
    const std::string made = writtenImage(*radio, ImageForm::hexClone, "chanmill sample");
    if (std::getenv("CHANMILL_REGENERATE_SAMPLE")) writeFile(kSamples / "IC-2820H.ICF", made);
    EXPECT_EQ(readFile(kSamples / "IC-2820H.ICF"), made);

    const RunResult exported = runProgram({(kSamples / "IC-2820H.ICF").string()});
    EXPECT_EQ(exported.code, 0);
    EXPECT_EQ(withoutBanner(exported.err), "=== Icom IC-2820H ('chanmill sample') found ===\n");
    EXPECT_EQ(exported.out, csv);
}

}  // namespace chanmill::test
