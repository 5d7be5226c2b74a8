/*
 * Writes radio images as hex clone text and as plain binary, then checks the bytes and reads the
 * hex clone files back. The format tests mostly wrap a header and made-up bytes in a TestRadio,
 * and load a real model where the result depends on it. The saving tests run the whole program on
 * a copy of a real image in a temporary folder, then look at the exit code, the messages, the old
 * file's bytes and the number of files left. Those that need devices, size limits or permission
 * bits are built only outside Windows.
 */
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <sstream>

#include "image/ImageWriter.h"
#include "image/Loader.h"
#include "platform/OutputFile.h"
#include "tests/TestRadio.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

// The second term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is 1.
// Lines that were swapped or written twice therefore show up in a comparison.
std::vector<unsigned char> patterned(std::size_t length) {
    std::vector<unsigned char> image(length);
    for (std::size_t i = 0; i < length; ++i) image[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return image;
}

// Only the line feed is removed; the carriage return stays, and the line end checks depend on
// that.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(HexCloneWriter, WritesLinesTheLoaderReadsBackForEveryEdgeLength) {
    struct Case {
        std::size_t length;
        std::size_t dataLines;
        // Address and byte count in hex: four digits and two up to 65536 bytes, eight and two
        // above. For 5039 bytes, 314 full lines of 16 reach address 13A0 and leave 15 bytes, hence
        // 13A00F.
        const char* firstPrefix;
        const char* lastPrefix;
        bool loadsBack;
    };
    // A last line of one byte has no prefix the loader's width rule can find
    // (12 characters); no radio has such an image length.
    const Case cases[] = {
        {5039, 315, "000010", "13A00F", true},
        {44224, 2764, "000010", "ACB010", true},
        {65536, 4096, "000010", "FFF010", true},
        {65537, 2049, "0000000020", "0001000001", false},
        {65544, 2049, "0000000020", "0001000008", true},
        {172928, 5404, "0000000020", "0002A36020", true},
    };
    const std::string header = "29700001\r\n#Comment=\r\n";
    for (const Case& c : cases) {
        const auto image = patterned(c.length);
        TestRadio radio(header, image);
        const std::string file = writtenImage(radio, ImageForm::hexClone);
        ASSERT_EQ(file.substr(0, header.size()), header);
        // Four hex digits address 65536 bytes at most, so one byte more changes the address width,
        // the bytes per line and the ending.
        const bool longForm = c.length > 65536;
        const auto lines = linesOf(file.substr(header.size()));
        // Must hold before the lines are indexed below; the long form has its check line after the
        // data.
        ASSERT_EQ(lines.size(), c.dataLines + (longForm ? 1 : 0)) << c.length;
        EXPECT_EQ(lines.front().substr(0, strlen(c.firstPrefix)), c.firstPrefix);
        EXPECT_EQ(lines[c.dataLines - 1].substr(0, strlen(c.lastPrefix)), c.lastPrefix);
        EXPECT_EQ(lines.back().substr(0, 4), longForm ? "#CD=" : lines.back().substr(0, 4));
        for (const std::string& line : lines)
            EXPECT_EQ(line.back(), '\r') << "CR LF, as the header";

        std::istringstream in(file);
        std::ostringstream err;
        std::string readHeader;
        std::vector<unsigned char> readImage;
        LoadReport ignored;
        // The case that cannot be read back is expected to fail here, and not merely left out.
        ASSERT_EQ(readHexClone(in, readHeader, readImage, err, ignored), c.loadsBack) << err.str();
        if (!c.loadsBack) continue;
        EXPECT_EQ(readHeader, header);
        EXPECT_EQ(readImage, image) << c.length;
    }
}

// A NUL ends a line's text but not the line: a header line cut short keeps its
// line end, or the first data line would be written onto it.
TEST(HexCloneWriter, AHeaderLineCutByANulIsWrittenBackAsALineOfItsOwn) {
    using namespace std::string_literals;
    // Both line ends are tried, since the one that follows a cut line has to be kept as it was.
    for (const std::string& eol : {"\n"s, "\r\n"s}) {
        // The s suffix keeps the NUL and the text behind it; a plain literal would end at the NUL.
        // Each data line holds 16 bytes, given as 32 digits.
        const std::string file = "29700001" + eol + "#Comment=ab\0cd"s + eol + "#\0"s + eol +
                                 "000010" + std::string(32, 'A') + "\0junk"s + eol + "001010" +
                                 std::string(32, 'B') + eol;
        std::string header;
        std::vector<unsigned char> image;
        std::ostringstream err;
        std::istringstream in(file);
        LoadReport ignored;
        ASSERT_TRUE(readHexClone(in, header, image, err, ignored)) << err.str();
        EXPECT_EQ(header, "29700001" + eol + "#Comment=ab" + eol + "#" + eol);
        // Two full lines: the text after the NUL in the first neither adds bytes nor swallows the
        // second. The next two checks look at either side of the boundary between them.
        ASSERT_EQ(image.size(), 32u);
        EXPECT_EQ(image[15], 0xAA);
        EXPECT_EQ(image[16], 0xBB);

        TestRadio radio(header, image);
        // The second pass writes what was read and reads it again, which would fail if a cut
        // header line had lost its line end.
        std::istringstream written(writtenImage(radio, ImageForm::hexClone));
        std::string header2;
        std::vector<unsigned char> image2;
        ASSERT_TRUE(readHexClone(written, header2, image2, err, ignored)) << err.str();
        EXPECT_EQ(header2, header);
        EXPECT_EQ(image2, image);
    }
}

// The makers' software ends every line alike: data lines and the check line
// follow the header's first line, whatever the lines after it use.
TEST(HexCloneWriter, DataLinesEndLikeTheFirstHeaderLine) {
    struct Case {
        std::string header;
        std::size_t length;
        std::size_t carriageReturns;  // in the data and check lines
    };
    // 32 bytes make two data lines, so the first two cases expect 2 and 0 returns, against the
    // line end of the second header line. The long case has 2049 data lines and one check line.
    const Case cases[] = {
        {"29700001\r\n#Comment=\n", 32, 2},
        {"29700001\n#Comment=\r\n", 32, 0},
        {"34840001\r\n", 65537, 2049 + 1},
    };
    for (const Case& c : cases) {
        TestRadio radio(c.header, patterned(c.length));
        const std::string file = writtenImage(radio, ImageForm::hexClone);
        // The header is left out so that its own carriage returns are not counted.
        const std::string lines = file.substr(c.header.size());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\r'), c.carriageReturns) << c.header;
        EXPECT_EQ(lines.back(), '\n');
    }
}

// With a comment argument the "#Comment=" line says what the image holds;
// every other header line, and the whole header without one, stays as read.
TEST(HexCloneWriter, TheCommentLineSaysWhatTheImageHolds) {
    struct Case {
        std::string header;
        std::vector<unsigned char> image;
        // nullopt stands for no comment argument and leaves the line alone, while an empty string
        // empties it.
        Comment comment;
        std::string written;
    };
    // Of the sizes of the two models, so that loadBytes can build them from the headers below.
    const std::vector<unsigned char> ic2820(44224, 0xFF), id1(5039, 0xFF);
    const Case cases[] = {
        // Cut to the IC-2820H's 16 characters; the line keeps its own line end.
        {"29700001\r\n#Comment=old\n#MapRev=1\r\n", ic2820, "A comment longer than sixteen",
         "29700001\r\n#Comment=A comment longer\n#MapRev=1\r\n"},
        {"29700001\r\n#Comment=old\r\n", ic2820, "", "29700001\r\n#Comment=\r\n"},
        {"29700001\r\n#Comment=old\r\n", ic2820, std::nullopt, "29700001\r\n#Comment=old\r\n"},
        {"29700001\r\n#MapRev=1\r\n", ic2820, "new", "29700001\r\n#MapRev=1\r\n"},
        // The ID-1 has no comment area: the line holds the text as given.
        {"25060000\r\n#Comment=\r\n", id1, "A comment longer than sixteen",
         "25060000\r\n#Comment=A comment longer than sixteen\r\n"},
    };
    for (const Case& c : cases) {
        // Loaded as a real model and not as a TestRadio, because the model decides where the
        // comment is cut.
        auto radio = loadBytes(hexClone(c.header, c.image), ImageForm::hexClone);
        ASSERT_TRUE(radio) << c.header;
        const std::string file = writtenImage(*radio, ImageForm::hexClone, c.comment);
        EXPECT_EQ(file.substr(0, c.written.size()), c.written);
        // The first data line, address 0000 with 16 bytes, has to follow at once, so no header
        // line was added or left behind.
        EXPECT_EQ(file.substr(c.written.size(), 6), "000010");
    }
}

// Compares with a fixed digest, so the result does not rest on a second computation in the tests.
// The input has no check line of its own.
TEST(HexCloneWriter, CheckLineMatchesTheMakersDigest) {
    const std::string lines =
        "0000000020015C70000020800000E400202020202020202020202020202020200040810204\n"
        "00000020200810204081020408102040810204081020015B9903E821700000E4284C614772\n";
    std::istringstream in("33220001\n" + lines);
    std::ostringstream err;
    std::string header;
    std::vector<unsigned char> image;
    LoadReport ignored;
    ASSERT_TRUE(readHexClone(in, header, image, err, ignored));
    EXPECT_EQ(checkLine(header, image), "#CD=9674E1C86BA17D36DB9D3D8A144F1081");
}

TEST(BinaryWriter, WritesTheImageByteForByte) {
    const auto image = patterned(8224);
    TestRadio radio("", image);
    const std::string file = writtenImage(radio, ImageForm::binary);
    // Compares the whole file, so anything written before or after the image fails as well.
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.end()), image);
}

// ---- Safe saving

class SafeSaving : public ::testing::Test {
  protected:
    // The program works on a copy in the temporary folder, so the shared image is never the target
    // of a save.
    void SetUp() override {
        REQUIRE_SHARED(real, "real");
        source = dir / "old.ICF";
        original = readFile(real / "IC-2820H.ICF");
        writeFile(source, original);
    }
    // Counts every entry, folders included. It is 1 after SetUp, so a temporary file left behind
    // by a failed save raises it.
    std::size_t filesInDir() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()));
    }
    TempDir dir;
    std::filesystem::path source;
    std::string original;
    // Changes one name, which is enough to make a saved image differ from the original.
    const std::string csv = "CH No,Name\n0,\"CHANGED\"\n";
};

#ifndef _WIN32
// Devices, file size limits and permission bits as POSIX has them.
TEST_F(SafeSaving, AFullDeviceGivesTheDiagnosticAndExitCode2) {
    // On Linux this device can be opened, but each write to it fails for lack of space.
    const RunResult r = runProgram({source, "/dev/full"}, csv);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("*** Unable to write file: '/dev/full' ***\n"), std::string::npos);
    // A failed save must not also report success.
    EXPECT_EQ(r.err.find("updated"), std::string::npos);
}

TEST_F(SafeSaving, ADeviceIsNeitherWrittenNorReplaced) {
    const RunResult r = runProgram({source, "/dev/null"}, csv);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("  It is a character device, not a file"), std::string::npos) << r.err;
    // Moving a finished file over the name would have put an ordinary file in the device's place.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(SafeSaving, AFailedWriteOverTheInputKeepsTheOldBytes) {
    // The size limit cannot be raised again without privileges, so it is set in a child and the
    // other tests keep theirs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process at the limit. Ignored, it lets the write fail
        // with an error the program can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Passes the program's exit code on to the parent without running the exit handlers and
        // buffer flushes inherited from it.
        _exit(runProgram({source, source}, csv).code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // False if a signal ended the child, in which case there would be no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(readFile(source), original);
    EXPECT_EQ(filesInDir(), 1u) << "no stray temporary file";
}

#endif

TEST_F(SafeSaving, AnUncreatableTargetGivesExitCode2AndNoFile) {
    // The parent folder does not exist, and the count below shows that the program does not create
    // it either.
    const auto target = dir / "missing" / "new.ICF";
    const RunResult r = runProgram({source.string(), target.string()}, csv);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("*** Unable to write file: '" + target.string() + "' ***\n"),
              std::string::npos);
    EXPECT_EQ(filesInDir(), 1u);
}

// File names are UTF-8 on every system (Windows converts them for its wide API).
TEST_F(SafeSaving, AFileNamedInUtf8IsWrittenAndReadBack) {
    // The literal is split because a hex escape takes in every hex digit after it, and the c of
    // "che" is one.
    const std::string name =
        "K\xC3\xBC"
        "che-\xCE\xB1\xCE\xB2.ICF";  // Küche-αβ.ICF
    // Joined as a string: on Windows a path built from a narrow string would be read in the
    // system's code page and not as UTF-8.
    const std::string target = dir.path().string() + "/" + name;
    RunResult r = runProgram({source.string(), target}, csv);
    ASSERT_EQ(r.code, 0) << r.err;
    r = runProgram({target});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\n0,"), std::string::npos);
    EXPECT_NE(r.out.find("\"CHANGED"), std::string::npos);
    // The source and the new file; a copy under a garbled name would make a third.
    EXPECT_EQ(filesInDir(), 2u);
}

#ifndef _WIN32
TEST_F(SafeSaving, AReadOnlyDirectoryGivesExitCode2AndNoStrayFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    // Read and search permission only: files can be opened and listed, but none can be created.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const RunResult r = runProgram({source, dir / "new.ICF"}, csv);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(SafeSaving, ReplacingKeepsThePermissionBitsOfTheTarget) {
    // Read and write for the owner and read for the group, unlike the 0644 a new file gets under
    // the usual umask of 022.
    std::filesystem::permissions(source, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    const RunResult r = runProgram({source, source}, csv);
    ASSERT_EQ(r.code, 0) << r.err;
    // Shows that the file really was replaced, since an untouched one would keep its bits anyway.
    EXPECT_NE(readFile(source), original);
    EXPECT_EQ(std::filesystem::status(source).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(filesInDir(), 1u);
}

#endif

}  // namespace chanmill::test
