// Nothing changes, and nothing is lost, without a word: the paths where a
// spreadsheet's cell, a quote or a short header once changed bytes or lost
// text with exit code 0, each through the whole program.

#include <algorithm>
#include <sstream>

#include "driver/ChangeReport.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF";

// Imports `csv` into the sample with `options`, writing `out`.
RunResult importSample(std::vector<std::string> options, const std::string& csv,
                       const fs::path& out) {
    options.insert(options.end(), {kSample.string(), out.string()});
    return runProgram(options, csv);
}

// Runs the import of `csv` into the sample, once as a dry run and once
// writing `out`.
struct Both {
    RunResult dry, written;
};
Both importBoth(const std::string& csv, const fs::path& out) {
    return {runProgram({"--dry-run", kSample.string(), out.string()}, csv),
            runProgram({kSample.string(), out.string()}, csv)};
}

std::size_t linesWith(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

// Cells a spreadsheet writes for what the export wrote (a blank bank quoted,
// or trimmed to nothing) and rows of a few columns change no byte; nor does a
// refused line's channel go with --erase-missing.
TEST(SilentPaths, CellsThatGiveNothingChangeNoByte) {
    const struct {
        std::vector<std::string> options;
        const char* csv;
    } cases[] = {
        // Gnumeric, or Calc quoting every text cell: a bank of no bank is " ".
        {{}, "CH No,Bank Group,Name\n4,\" \",\"NOAA WX \"\n"},
        // A few columns left blank are a row of only a number.
        {{}, "CH No,Bank Group\n2, \n"},
        // Calc trimming blanks: no bank is an empty cell, where it is no bank already.
        {{}, "CH No,Bank Group\n4,\n"},
        // The export's own two columns, and a row a user left blank in them.
        {{}, "CH No,Bank Group\n0,A\n4, \n5,\n"},
        // A number cell of blanks is not given either.
        {{}, "CH No,Frequency,TS,Dup,DTCS Code\n5, ,\"  \",OFF, \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        TempDir dir;
        const RunResult run = importSample(c.options, c.csv, dir / "new.ICF");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(readFile(dir / "new.ICF"), readFile(kSample));
    }
}

// The line's text as the radio stores it: quotes and backslashes read as the
// export writes them and as spreadsheets write them, or the line is refused.
TEST(SilentPaths, QuotesAndBackslashesReadAsWrittenOrRefuseTheLine) {
    const struct {
        std::vector<std::string> options;
        std::string csv;
        int code;
        int channel;
        std::string row;  // a part of the channel's exported row afterwards
        std::string err;  // a part of the diagnostics
    } cases[] = {
        {{},
         "CH No,Name\n1,\"AB\"CD\n",
         5,
         1,
         ",\"CALLING \",",
         "*** Channel 1, field 'Name': text after the closing quote; line skipped ***\n"
         "  Line 2, cell '\"AB\"CD': a quote inside a text is written \"\" or \\\"\n"},
        // Calc's reading of the export's "6\" DISH", saved again.
        {{},
         "CH No,Name\n1,\"6\\\"\" DISH \"\n",
         5,
         1,
         ",\"CALLING \",",
         "text after the closing quote"},
        {{}, "CH No,Name\n1,\"6\"\" DISH\"\n2,\"6\\\" DISH\"\n", 0, 2, ",\"6\"\" DISH \",", ""},
        {{}, "CH No,Name\n1,\"A\\B\"\n2,A\\B\n", 0, 1, ",\"A\\\\B     \",", ""},
        {{}, "CH No,Name\n1,\"A\\B\"\n2,A\\B\n", 0, 2, ",\"A\\\\B     \",", ""},
        // A backslash at the very end of the input, inside an open quote.
        {{}, "CH No,Name\n1,\"AB\\", 0, 1, ",\"AB      \",", "--- Lines loaded: 1 ---"},
        // Blanks around a quoted cell are no part of it.
        {{},
         "CH No,Your Call Sign,Name\n1, \"W1AW    \" , \"X\" \n",
         0,
         1,
         ",\"X       \",OFF,OFF,88.5Hz,88.5Hz,023,BOTH N,OFF,00,\"W1AW    \",",
         ""},
        // A refused line keeps its channel, whatever refused it.
        {{"--erase-missing"},
         "CH No,Name\n1,A\x01"
         "B\n",
         5,
         1,
         ",\"CALLING \",",
         "--- Channels erased (used, not in the CSV): 5 ---"},
        // The number cell read as every line's is, blanks and all.
        {{"--erase-missing"},
         "CH No,Name\n1 ,A\x01"
         "B\n",
         5,
         1,
         ",\"CALLING \",",
         "--- Channels erased (used, not in the CSV): 5 ---"},
        {{"--erase-missing"},
         "Location,Name,Frequency\n 1 ,A\x01"
         "B,146.52\n",
         5,
         1,
         ",\"CALLING \",",
         "--- Channels erased (used, not in the CSV): 5 ---"},
        {{"--erase-missing"},
         "CH No,Name\n1,\"AB\"CD\n",
         5,
         1,
         ",\"CALLING \",",
         "--- Channels erased (used, not in the CSV): 5 ---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        TempDir dir;
        const RunResult run = importSample(c.options, c.csv, dir / "new.ICF");
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(exportedRow(dir / "new.ICF", c.channel).find(c.row), std::string::npos)
            << exportedRow(dir / "new.ICF", c.channel);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// A text longer than its field is stored cut and said, and counted; with
// --strict it refuses its line. The generic layout says the same.
TEST(SilentPaths, ATextCutToTheRadiosLengthIsSaid) {
    TempDir dir;
    const std::string out = (dir / "new.ICF").string();
    RunResult run = runProgram({kSample.string(), out},
                               "CH No,Name,RPT1 Call Sign\n1,SIXTEEN CHARS 16,W1AW   BXY\n"
                               "2,\"EIGHT CH        \"\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("--- Line 2, channel 1: name 'SIXTEEN CHARS 16' cut to 'SIXTEEN ' "
                           "(the radio holds 8 characters) ---\n"
                           "--- Line 2, channel 1: RPT1 Call Sign 'W1AW   BXY' cut to "
                           "'W1AW   B' (the radio holds 8 characters) ---\n"
                           "--- Lines loaded: 2 ---\n"
                           "--- Names cut to the radio's length: 1 ---\n"
                           "--- Call signs cut to the radio's length: 1 ---\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(exportedRow(out, 1).find(",\"SIXTEEN \","), std::string::npos);

    for (const char* csv : {"CH No,Name\n1,SIXTEEN CHARS 16\n",
                            "Location,Name,Frequency\n1,SIXTEEN CHARS 16,146.52\n"}) {
        run = runProgram({"--strict", kSample.string(), out}, csv);
        EXPECT_EQ(run.code, 4);
        EXPECT_NE(run.err.find("*** Line 2, channel 1: name 'SIXTEEN CHARS 16' is longer than the "
                               "radio's 8 characters; line skipped (--strict) ***\n"
                               "  Line 2, cell 'SIXTEEN CHARS 16': at most 8 characters"),
                  std::string::npos)
            << run.err;
    }
    run =
        runProgram({kSample.string(), out}, "Location,Name,Frequency\n1,SIXTEEN CHARS 16,146.52\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("--- Line 2, channel 1: name 'SIXTEEN CHARS 16' cut to 'SIXTEEN ' (the "
                           "radio holds 8 characters) ---\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("--- Names cut to the radio's length: 1 ---\n"), std::string::npos);
    EXPECT_EQ(run.err.find("Names changed"), std::string::npos) << run.err;
}

// The dry run lists a channel exactly when the import changes its bytes: the
// report comes from the bytes, not from the texts of the exports.
TEST(SilentPaths, TheDryRunListsWhatTheBytesSay) {
    TempDir dir;
    const struct {
        const char* csv;
        const char* listed;  // the report's lines of changed channels
    } cases[] = {
        {"CH No,Bank Group,Name\n4,\" \",\"NOAA WX \"\n", ""},
        {"CH No,Bank Group\n0,A\n4, \n5,\n", ""},
        // Blanks in a list cell mean what an empty cell means: here, no bank.
        {"CH No,Bank Group,Name\n0,\" \",\"W1AW RPT\"\n2, ,\"DV SMPLX\"\n",
         "Channel 0: changed\n  Bank Group: A ->  \nChannel 2: changed\n  Bank Group: B ->  \n"},
        {"CH No,Name\n4,\"NOAA    \"\n",
         "Channel 4: changed\n  Name: \"NOAA WX \" -> \"NOAA    \"\n"},
        // A channel changed and changed back by a later line is unchanged,
        // whatever the lines between change.
        {"CH No,Name\n4,FOO\n4,\"NOAA WX \"\n", ""},
        {"CH No,Name\n4,FOO\n0,\"W1AW X  \"\n4,\"NOAA WX \"\n",
         "Channel 0: changed\n  Name: \"W1AW RPT\" -> \"W1AW X  \"\n"},
        {"Location,Name,Frequency,Mode,TStep,Skip\n4,FOO,162.4,FM,25.00,\n"
         "4,NOAA WX,162.550000,NFM,25.00,S\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        const Both run = importBoth(c.csv, dir / "new.ICF");
        ASSERT_EQ(run.written.code, 0) << run.written.err;
        const std::string report = run.dry.out.substr(0, run.dry.out.find("Changed: "));
        EXPECT_EQ(report, c.listed);
        EXPECT_EQ(readFile(dir / "new.ICF") == readFile(kSample), report.empty());
        EXPECT_EQ(run.written.err.find("--- Nothing changed ---\n") != std::string::npos,
                  report.empty())
            << run.written.err;
    }
}

// What changes the file beside the channels is said too: a comment by the dry
// run, a check line the old file lacked after an import that changed nothing.
TEST(SilentPaths, TheCommentAndANewCheckLineAreSaid) {
    TempDir dir;
    const fs::path id51 = fs::path(CHANMILL_SOURCE_DIR) / "samples" / "ID-51.ICF";
    const std::string target = (dir / "new.ICF").string();
    RunResult run = runProgram({"--dry-run", id51.string(), target, "hello"}, "CH No\n");
    EXPECT_NE(run.out.find("Comment: 'chanmill sample' -> 'hello'\n"), std::string::npos)
        << run.out;
    run = runProgram({"--dry-run", id51.string(), target, "chanmill sample"}, "CH No\n");
    EXPECT_EQ(run.out.find("Comment:"), std::string::npos) << run.out;

    std::string file = readFile(id51);
    const std::size_t check = file.find("#CD=");
    ASSERT_NE(check, std::string::npos);
    file.erase(check, file.find('\n', check) + 1 - check);
    writeFile(dir / "old.ICF", file);
    run = runProgram({(dir / "old.ICF").string(), target}, "CH No\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("--- Nothing changed ---\n--- The new file carries the check line "
                           "(#CD=) that the old one lacked ---\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readFile(target), readFile(id51));
}

// A channel whose bytes changed where no column shows it is listed all the same.
TEST(SilentPaths, AChangeNoColumnShowsIsListed) {
    const std::string csv = "CH No,Name\n3,\"X\"\n";
    ImportReport report;
    report.named = {false, false, false, true};
    report.changed = {false, false, false, true};
    std::ostringstream out;
    reportChanges(out, csv, csv, report, 0);
    EXPECT_EQ(out.str(),
              "Channel 3: changed\n"
              "  (bytes that no column shows)\n"
              "Changed: 1, added: 0, erased: 0, unchanged: 0, refused lines: 0\n"
              "Kept (used, not in the CSV): none\n");
}

// The new image replaces an image, or nothing; a CSV, a text or anything
// else is the user's file and stays, unless --force says otherwise.
TEST(SilentPaths, TheNewImageReplacesOnlyAnImage) {
    TempDir dir;
    const std::string exported = runProgram({kSample.string()}).out;
    const struct {
        std::string existing;  // the target's bytes before ("" : none)
        std::vector<std::string> options;
        int code;
        std::string err;
    } cases[] = {
        {exported,
         {},
         2,
         "*** '" + (dir / "target.ICF").string() +
             "' is not a radio image: it looks like a CSV table; nothing written ***\n"
             "  To export the channels into it: chanmill " +
             kSample.string() + " > " + (dir / "target.ICF").string() +
             "\n"
             "  To replace it with the new image all the same: add --force\n"},
        {"notes about the club net\n", {}, 2, "it looks like a text file; nothing written"},
        {std::string("\x7F"
                     "ELF\x02\x01",
                     6),
         {},
         2,
         "it looks like a file that chanmill does not read as a radio image"},
        {exported, {"--force"}, 0, "--- Icom IC-2820H updated ---"},
        {exported, {"--dry-run"}, 0, "--- Dry run: nothing written ---"},
        {readFile(kSample), {}, 0, "--- Icom IC-2820H updated ---"},
        {"", {}, 0, "--- Icom IC-2820H updated ---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing.substr(0, 20));
        const fs::path target = dir / "target.ICF";
        writeFile(target, c.existing);
        const RunResult run = importSample(c.options, "CH No,Name\n1,\"HOME    \"\n", target);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.code != 0 || c.options == std::vector<std::string>{"--dry-run"}) {
            EXPECT_EQ(readFile(target), c.existing);
        } else {
            EXPECT_NE(exportedRow(target, 1).find("\"HOME    \""), std::string::npos);
        }
    }
    // The old image as the new one.
    writeFile(dir / "old.ICF", readFile(kSample));
    EXPECT_EQ(runProgram({(dir / "old.ICF").string(), (dir / "old.ICF").string()}, "CH No\n").code,
              0);
}

// A CSV or a text given as the image is named, with the command that imports it:
// also a CSV saved under an image's name (typing '>' for '<'), which reads as a
// damaged hex clone file, and one in UTF-16 (PowerShell's '>').
TEST(SilentPaths, ACsvGivenAsTheImageIsNamed) {
    TempDir dir;
    const std::string csv = runProgram({kSample.string()}).out;
    std::string utf16 = "\xFF\xFE";
    for (char c : csv) utf16 += std::string{c, '\0'};
    writeFile(dir / "mine.csv", csv);
    writeFile(dir / "mine.ICF", csv);
    writeFile(dir / "utf16.csv", utf16);
    writeFile(dir / "notes.txt", "club net on Thursday\n");
    const std::string noMatch = "*** File does not match any known radio ***\n";
    const std::string asCsv = "  This looks like a CSV table; to import it: chanmill OLD NEW < ";
    const struct {
        const char* name;
        std::string error;
        std::string hint;
    } cases[] = {
        {"mine.csv", noMatch, asCsv},
        {"mine.ICF", "*** Invalid input file data line format ***\n", "\n" + asCsv},
        {"utf16.csv", noMatch, asCsv},
        {"notes.txt", noMatch, "looks like a text file, not a radio image"},
    };
    for (const auto& c : cases) {
        const RunResult run = runProgram({(dir / c.name).string()});
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.hint), std::string::npos) << run.err;
    }
}

// The lines that say what went well give way to --quiet; what went wrong stays.
TEST(SilentPaths, QuietKeepsOnlyWhatWentWrong) {
    TempDir dir;
    RunResult run = runProgram({"-q", kSample.string(), (dir / "new.ICF").string()},
                               "CH No,Name\n1,\"HOME\"\n2,\"A\"B\n3,SIXTEEN CHARS 16\n");
    EXPECT_EQ(run.code, 5);
    EXPECT_EQ(run.err,
              "*** Channel 2, field 'Name': text after the closing quote; line skipped ***\n"
              "  Line 3, cell '\"A\"B': a quote inside a text is written \"\" or \\\"\n"
              "--- Line 4, channel 3: name 'SIXTEEN CHARS 16' cut to 'SIXTEEN ' (the radio holds 8 "
              "characters) ---\n"
              "--- Names cut to the radio's length: 1 ---\n"
              "--- Lines refused: 1 ---\n");
    run = runProgram({"--quiet", kSample.string()});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, readFile(fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.csv"));
}

// An export that leaves a channel out says how many, and exit code 5 says so
// to a script.
TEST(SilentPaths, AGenericExportThatLeavesAChannelOutSaysSo) {
    TempDir dir;
    const fs::path image = dir / "rps.ICF";
    ASSERT_EQ(runProgram({kSample.string(), image.string()}, "CH No,Dup\n1,RPS\n").code, 0);
    const RunResult run = runProgram({"--format=chirp", image.string()});
    EXPECT_EQ(run.code, 5);
    EXPECT_NE(run.err.find("*** Channel 1: Duplex 'RPS'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--- Channels not exported: 1 ---\n"), std::string::npos) << run.err;
    EXPECT_EQ(linesWith(run.out, "\r\n"), 6u);  // the header and five channels
}

// A value without a name in many channels is said for its first channel,
// then counted; --verbose says every one.
TEST(SilentPaths, AValueWithoutANameIsSaidOnceAColumn) {
    REQUIRE_SHARED(real, "real");
    const std::string image = (real / "IC-2820H.ICF").string();
    RunResult run = runProgram({image});
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(linesWith(run.err, "Unknown field value"), 2u) << run.err;
    EXPECT_NE(run.err.find("*** Channel 111, field 'DV SQL': Unknown field value '3' ***\n"
                           "*** Channel 111, field 'DV CSQL Code': Unknown field value '127' ***\n"
                           "--- Fields with a value that has no name: DV SQL 42, DV CSQL Code 42 "
                           "(exported as numbers) ---\n"),
              std::string::npos)
        << run.err;
    run = runProgram({"--verbose", image});
    EXPECT_EQ(linesWith(run.err, "Unknown field value"), 84u);
    // The ID-80H's broadcast channel is wide FM in both layouts.
    const std::string id80 = (real / "ID-80H.ICF").string();
    EXPECT_NE(runProgram({id80}).out.find(",WFM,"), std::string::npos);
    EXPECT_EQ(runProgram({id80}).out.find("?2?"), std::string::npos);
    EXPECT_NE(runProgram({"--format=chirp", id80}).out.find(",WFM,"), std::string::npos);
}

}  // namespace chanmill::test
