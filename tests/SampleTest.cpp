// The shipped sample image is made by the converter itself: a blank IC-2820H
// memory with the channels of samples/IC-2820H.csv imported. Run the tests
// with CHANMILL_REGENERATE_SAMPLE=1 to rewrite it after a deliberate change.

#include <cstdlib>

#include "tests/TestSupport.h"

namespace chanmill::test {

const std::filesystem::path kSamples = std::filesystem::path(CHANMILL_SOURCE_DIR) / "samples";

// A radio whose memory was never programmed: every channel empty, blank call
// sign lists and comment.
std::vector<unsigned char> blankIc2820() {
    std::vector<unsigned char> image(44224, 0xFF);
    std::fill(image.begin() + 26976, image.begin() + 26992, ' ');
    std::fill(image.begin() + 27064, image.begin() + 28024, ' ');
    return image;
}

TEST(Sample, IsTheBlankImageWithTheSampleChannelsImported) {
    // CR LF on every line, as the makers' cloning software writes it.
    auto radio =
        loadBytes(hexClone("29700001\r\n#Comment=\r\n", blankIc2820()), ImageForm::hexClone);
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
