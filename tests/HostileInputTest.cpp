// Files from anywhere: every one ends in a diagnostic and an exit code, or in
// a correct result, and a failed import leaves no new file.

#include "driver/Loader.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

const std::filesystem::path kSample =
    std::filesystem::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF";

}  // namespace

TEST(HostileImages, TruncatedAndMisnamedImagesMatchNoModel) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty.ICF", ""},
        {"empty.img", ""},
        {"one.ICF", "2"},
        {"one.img", "\x20"},
        {"big.img", std::string(1048577, '\xFF')},
        {"sample-as-binary.img", readFile(kSample)},
    };
    for (const Recogniser& r : binaryRecognisers()) {
        cases.push_back(
            {std::string(r.displayName) + " short.bin", std::string(r.length - 1, ' ')});
    }
    for (const Recogniser& r : hexCloneRecognisers()) {
        const std::vector<unsigned char> image(r.length - 1, 0xFF);
        cases.push_back({std::string(r.displayName).substr(5) + " short.ICF",
                         hexClone(std::string(r.modelCode) + "\n", image)});
    }
    for (Case& c : cases) {
        std::replace(c.name.begin(), c.name.end(), '/', '-');
        writeFile(dir / c.name, c.bytes);
        const RunResult r =
            runProgram({(dir / c.name).string(), (dir / "new").string()}, "CH No\n");
        EXPECT_EQ(r.code, 2) << c.name;
        // A long-form image one byte short also ends in a line the loader rejects.
        EXPECT_EQ(withoutBanner(r.err).substr(0, 4), "*** ") << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "new")) << c.name;
    }
}

TEST(HostileImages, ABinaryImageNamedIcfIsRejectedAsHexText) {
    REQUIRE_SHARED(real, "real");
    TempDir dir;
    writeFile(dir / "d74.ICF", readFile(real / "TH-D74.d74"));
    const RunResult r = runProgram({(dir / "d74.ICF").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(withoutBanner(r.err).find("***"), std::string::npos);
}

TEST(HostileCsv, EveryInputEndsInADiagnosticOrACorrectResult) {
    TempDir dir;
    const std::string header = "CH No,Frequency,Name\n";
    std::string manyFields = "CH No,Frequency";
    for (int i = 0; i < 300; ++i) manyFields += ",Name";
    struct Case {
        const char* what;
        std::string csv;
        int code;
        std::string expectedRow;  // in the export after the import; empty: none checked
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + header + "7,145.5,\"BOM\"\n", 0, "7,145.500000,"},
        {"NUL bytes", header + std::string("7,145.5\0,\"X\"\n", 14), 5, ""},
        {"100,000-character line", header + "7,145.5,\"" + std::string(100000, 'N') + "\"\n", 0,
         "\"NNNNNNNN\""},
        {"300 header fields", manyFields + "\n7,145.5,\"A\",\"B\"\n", 0, "7,145.500000,"},
        {"only commas", std::string(5000, ',') + "\n", 2, ""},
        {"unclosed quotes", header + "7,\"145.5,\"open\n", 5, ""},
        {"no header", "", 2, ""},
        {"binary garbage", "\xff\xfe\x00\x01garbage\n", 2, ""},
    };
    for (const Case& c : cases) {
        const auto target = dir / "new.ICF";
        std::filesystem::remove(target);
        const RunResult r = runProgram({kSample.string(), target.string()}, c.csv);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
        EXPECT_EQ(std::filesystem::exists(target), c.code == 0 || c.code == 5) << c.what;
        if (c.code == 0 && !c.expectedRow.empty()) {
            const std::string csv = runProgram({target.string()}).out;
            EXPECT_NE(csv.find("\n" + std::string("7,")), std::string::npos) << c.what;
            EXPECT_NE(csv.find(c.expectedRow), std::string::npos) << c.what;
        }
    }
}

}  // namespace chanmill::test
