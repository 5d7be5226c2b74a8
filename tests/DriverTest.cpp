/*
 * Runs the program from its arguments to its exit code, mostly through runProgram and, except on
 * Windows, also as the built executable. The tests check exit code, diagnostics, CSV output and
 * the files left behind. Imports start from the sample image, and their result is usually loaded
 * again to see what was really stored. Tests that write files do so in a TempDir of their own,
 * which leaves the sample unchanged.
 */
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <sstream>

#include "diagnostics/Diagnostics.h"
#include "driver/Driver.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

// Compared as a whole, tabs included, by the tests of both runProgram and the executable, so a
// change to the usage text has to be repeated here.
const std::string kUsage =
    "  Usage:  Chanmill-x64  Radio-filein  [ Radio-fileout [ 'comment' ] ]\n"
    "    To export frequency memories (\"Channels\") to a CSV file:\n"
    "\tChanmill-x64  Radio-file  > CSV-file\n"
    "    To import frequency memories (\"Channels\") from a CSV file:\n"
    "\tChanmill-x64  Radio-oldfile  Radio-newfile  < CSV-file\n";

// Several tests depend on what this image holds: its comment 'chanmill sample', and six used
// channels that remain when channel 9 is imported.
const std::filesystem::path kSample =
    std::filesystem::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF";

// The version takes the last digit of the year, the month as one hex digit and the day in two
// places padded with a blank. March 7, 2019 at 09:05 gives 93 7.0905, and December 25, 2026 at
// 23:59 gives 6C25.2359.
TEST(Banner, IsBuiltFromTheBuildDateAndTime) {
    std::ostringstream err;
    diag::bannerFor(err, "Mar  7 2019", "09:05:00");
    EXPECT_EQ(err.str().substr(0, 29), "Chanmill-x64 v0.32.93 7.0905 ");
    EXPECT_EQ(err.str().substr(err.str().size() - 5), "2019\n");
    err.str("");
    diag::bannerFor(err, "Dec 25 2026", "23:59:59");
    EXPECT_EQ(err.str().substr(0, 29), "Chanmill-x64 v0.32.6C25.2359 ");
}

// No argument gives the usage and code 1, and four give code 3. The banner goes to the error
// stream, so standard output stays empty.
TEST(Driver, ArgumentCounts) {
    RunResult r = runProgram({});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(withoutBanner(r.err), kUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, 13), "Chanmill-x64 ");

    r = runProgram({"a", "b", "c", "d"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(withoutBanner(r.err),
              "*** Parameter error;  too many parameters ***\n"
              "  Usage: chanmill [options] Radio-file [Radio-newfile [comment]]  (at most three; "
              "chanmill --help tells more)\n");

    std::istringstream in;
    std::ostringstream out, err;
    // An empty vector passed straight to run gives 3, whereas runProgram with no arguments gives
    // 1, so the two calls are not interchangeable.
    EXPECT_EQ(run({}, in, out, err), 3);
}

TEST(Driver, AMissingInputFileIsReported) {
    const RunResult r = runProgram({"no-such-file.ICF"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(withoutBanner(r.err), "*** File not found: 'no-such-file.ICF' ***\n");
}

TEST(Driver, TheNameDecidesTheImageForm) {
    struct Case {
        const char* name;
        ImageForm form;
    };
    // The end of the name counts, in either case of letters: x.ICF.bak is binary although it
    // contains .ICF. The short name a.b and the empty name come out as hexClone.
    const Case cases[] = {
        {"x.icf", ImageForm::hexClone},     {"x.Icf", ImageForm::hexClone},
        {"dir/x.ICF", ImageForm::hexClone}, {"a.b", ImageForm::hexClone},
        {".ICF", ImageForm::hexClone},      {"", ImageForm::hexClone},
        {"x.ICF.bak", ImageForm::binary},   {"x.img", ImageForm::binary},
        {"x.icfx", ImageForm::binary},      {"ab.d74", ImageForm::binary},
    };
    for (const Case& c : cases) EXPECT_EQ(imageFormOf(c.name), c.form) << c.name;

    TempDir dir;
    // These are the bytes of a good image under another name. The refusal shows that the form is
    // taken from the name and not from the content.
    writeFile(dir / "copy.img", readFile(kSample));
    EXPECT_EQ(runProgram({(dir / "copy.img").string()}).code, 2) << "read as a binary image";
}

TEST(Driver, ImportWritesTheNewImageAndKeepsOrSetsTheComment) {
    TempDir dir;
    const std::string csv = "CH No,Frequency\n9,145.500000\n";
    // Without a third argument the image keeps its comment. Further down, an empty third argument
    // sets an empty comment, so absent and empty must be kept apart.
    RunResult r = runProgram({kSample.string(), (dir / "kept.ICF").string()}, csv);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(withoutBanner(r.err),
              "=== Icom IC-2820H ('chanmill sample') found ===\n--- Lines loaded: 1 ---\n"
              "--- Channels kept as they were (used, not in the CSV): 6 ---\n"
              "--- Icom IC-2820H updated ---\n");
    r = runProgram({(dir / "kept.ICF").string()});
    EXPECT_NE(r.out.find("\n9,145.500000,"), std::string::npos);
    EXPECT_NE(r.err.find("('chanmill sample')"), std::string::npos);

    r = runProgram({kSample.string(), (dir / "empty.ICF").string(), ""}, csv);
    EXPECT_NE(r.err.find("--- Icom IC-2820H ('') updated ---\n"), std::string::npos);
    r = runProgram({(dir / "empty.ICF").string()});
    // An image with an empty comment is announced without the brackets, unlike the update message
    // above, which shows ('').
    EXPECT_NE(r.err.find("=== Icom IC-2820H found ===\n"), std::string::npos);
}

TEST(Driver, ImportOverTheInputReplacesIt) {
    TempDir dir;
    const auto file = dir / "radio.ICF";
    writeFile(file, readFile(kSample));
    // Input and output are the same path, so the image must be read before the file is replaced.
    // The row has a channel number and nothing else, and this removes channel 0 from the next
    // export.
    const RunResult r = runProgram({file.string(), file.string(), "new"}, "CH No\n0\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const RunResult after = runProgram({file.string()});
    EXPECT_EQ(after.out.find("\n0,"), std::string::npos);
    EXPECT_NE(after.err.find("('new')"), std::string::npos);
}

TEST(Driver, AFailedImportOrLoadCreatesNoFile) {
    TempDir dir;
    const auto target = dir / "new.ICF";
    // The image loads but standard input is empty. The failure must come before the new file is
    // created.
    RunResult r = runProgram({kSample.string(), target.string()}, "");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(withoutBanner(r.err),
              "=== Icom IC-2820H ('chanmill sample') found ===\n*** Missing CSV data ***\n"
              "*** Unable to load file 'stdin' ***\n");
    EXPECT_FALSE(std::filesystem::exists(target));

    writeFile(dir / "bad.ICF", "12345678\n");
    // Here the image itself is bad while there is CSV input, which covers the other way to fail
    // before writing.
    r = runProgram({(dir / "bad.ICF").string(), target.string()}, "CH No\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(Driver, HostileImagesEndInADiagnosticAndExitCode2) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::string err;
    };
    const std::string noMatch = "*** File does not match any known radio ***\n";
    // Quoted input is cut after 80 characters and marked with an ellipsis, and bytes that are no
    // UTF-8 appear as \xHH. The nul-byte case passes its length of 13, since the string would
    // otherwise end at the first zero. The last case is one byte longer than 1 MiB.
    const Case cases[] = {
        {"empty.ICF", "", noMatch},
        {"model-line.ICF", "29700001\r\n", noMatch},
        {"empty.img", "", noMatch},
        {"long-line.ICF", "29700001\n" + std::string(5000, '0') + "\n",
         "*** Invalid input file data line format ***\n  " + std::string(80, '0') +
             "\xE2\x80\xA6\n  1023 15 0 "},
        {"nul-byte.ICF", std::string("29700001\n\0\0\0\n", 13),
         "*** Invalid input file data line format ***\n  \n  0 6 0 "},
        {"garbage.ICF", "\x7f\x45\x4c\x46\x02\x01\x01\n\xff\xfe\x01\x02\x03\n",
         "*** Invalid input file data line format ***\n  \\xFF\\xFE\n  2 6 0 "},
        {"near-end.ICF", "m\n000FFFF808" + std::string(16, 'A') + "\n",
         "*** Input file too large ***\n  000FFFF808" + std::string(16, 'A')},
        {"huge.img", std::string(1048577, '\xFF'), noMatch},
    };
    for (const Case& c : cases) {
        writeFile(dir / c.name, c.bytes);
        const RunResult r = runProgram({(dir / c.name).string()});
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(withoutBanner(r.err), c.err) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
    }
}

#ifndef _WIN32
// The real executable, as a user runs it (on Windows, CI runs it under wine).
RunResult runExecutable(const std::string& arguments, const std::string& input = "/dev/null") {
    // The shell splits the arguments at blanks, so "1 2 3 4" arrives as four, and paths given here
    // must hold no blanks or shell characters. Input comes from /dev/null by default, so the
    // program cannot wait for a terminal.
    TempDir dir;
    const std::string command = std::string(CHANMILL_EXECUTABLE) + " " + arguments + " <" + input +
                                " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code. A program ended by a signal gives -1, which
    // matches none of the expected codes. Both output files are read before dir goes out of scope.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "out"),
            readFile(dir / "err")};
}

// The export must equal the stored CSV file in full, not just contain certain lines.
TEST(Executable, ExportsTheSampleAndShowsUsage) {
    RunResult r = runExecutable("");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(withoutBanner(r.err), kUsage);
    r = runExecutable(kSample.string());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              readFile(std::filesystem::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.csv"));
    r = runExecutable("1 2 3 4");
    EXPECT_EQ(r.code, 3);
}

TEST(Executable, ImportsFromStandardInput) {
    TempDir dir;
    // The row names channel 7 but has no frequency column. The channel is still exported, with
    // 0.005000 behind its number.
    writeFile(dir / "in.csv", "CH No,Name\r\n7,\"NEW\"\r\n");
    const auto target = dir / "new.ICF";
    const RunResult r =
        runExecutable(kSample.string() + " " + target.string(), (dir / "in.csv").string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(runExecutable(target.string()).out.find("\n7,0.005000,OFF,0.005000,"),
              std::string::npos);
}
#endif

}  // namespace chanmill::test

namespace chanmill::test {

// Tried with an .ICF name and with another ending, because the name decides how the input is read.
// The wording of the message is left open: some *** line, code 2 and no new file are enough.
TEST(Driver, ADirectoryAsInputEndsInADiagnosticNotACrash) {
    TempDir dir;
    for (const char* name : {"images.bin", "images.ICF"}) {
        std::filesystem::create_directory(dir / name);
        const RunResult r = runProgram({(dir / name).string(), (dir / "new").string()}, "CH No\n");
        EXPECT_EQ(r.code, 2) << name;
        EXPECT_NE(withoutBanner(r.err).find("***"), std::string::npos) << name;
        EXPECT_FALSE(std::filesystem::exists(dir / "new")) << name;
    }
}

}  // namespace chanmill::test
