// What spreadsheets write when they save a CSV: empty cells, other separators
// and decimal commas, blanks, doubled quotes, blank lines, characters the
// radio cannot hold; and the import options that show or limit what changes.

#include <algorithm>
#include <cstdlib>

#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

const std::filesystem::path kSample =
    std::filesystem::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF";

std::unique_ptr<Radio> sample() { return loadBytes(readFile(kSample), ImageForm::hexClone); }

// The exported row of channel `number`, or "" when it is not used.
std::string rowOf(Radio& radio, int number) {
    const std::string csv = exportOf(radio);
    const std::string start = "\n" + std::to_string(number) + ",";
    const auto at = csv.find(start);
    if (at == std::string::npos) return "";
    return csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
}

std::string imported(const std::string& csv, int number, std::string* err = nullptr) {
    auto radio = sample();
    EXPECT_TRUE(importInto(*radio, csv, err)) << csv;
    return rowOf(*radio, number);
}

const char* const kEmptyIsNotGiven[] = {
    "Frequency",    "Dup",           "Offset",         "TS",        "Mode",          "SKIP",
    "TONE",         "Repeater Tone", "TSQL Frequency", "DTCS Code", "DTCS Polarity", "DV SQL",
    "DV CSQL Code", "Bank Channel"};

}  // namespace

// Adding a channel by typing its number, frequency and name into a full-table
// sheet: every other cell is empty and keeps the field as it is.
TEST(SpreadsheetImport, AnEmptyCellKeepsTheField) {
    for (const char* column : kEmptyIsNotGiven) {
        SCOPED_TRACE(column);
        const std::string header = std::string("CH No,") + column + ",Name\n";
        // A used channel keeps its value; only the name changes.
        const std::string used = imported(header + "5,,\"RENAMED\"\n", 5);
        EXPECT_EQ(used, imported("CH No,Name\n5,\"RENAMED\"\n", 5));
        // A new channel keeps the model's default.
        EXPECT_EQ(imported(header + "9, ,\"NEW\"\n", 9), imported("CH No,Name\n9,\"NEW\"\n", 9));
    }
}

TEST(SpreadsheetImport, WhereEmptyMeansSomethingItStillDoes) {
    struct Case {
        const char* csv;
        int channel;
        const char* row;
    };
    const Case cases[] = {
        {"CH No,Name,TS\n0,,10kHz\n", 0,
         "0,146.940000,DUP-,0.600000,10kHz,FM,\"        \",OFF,TONE,100.0Hz,88.5Hz,023,BOTH N,OFF,"
         "00,\"CQCQCQ  \",\"        \",\"        \",A,00"},
        {"CH No,RPT1 Call Sign,Bank Group,TS\n3,,,25kHz\n", 3,
         "3,442.100000,DUP+,5.000000,25kHz,DV,\"W1AW DV \",OFF,OFF,88.5Hz,88.5Hz,023,BOTH N,CSQL,"
         "07,\"CQCQCQ  \",\"        \",\"W1AW   G\", ,01"},
    };
    for (const Case& c : cases) EXPECT_EQ(imported(c.csv, c.channel), c.row) << c.csv;
}

TEST(SpreadsheetImport, SeparatorsBlanksQuotesAndBlankLines) {
    struct Case {
        std::string csv;
        std::string row;  // channel 9 after the import
    };
    // A new IC-2820H channel: tone index 0, call signs of zero bytes, no bank.
    const std::string tail = ",OFF,OFF,67.0Hz,67.0Hz,023,BOTH N,OFF,00,\"\",\"\",\"\", ,00";
    const Case cases[] = {
        {"CH No;Frequency;Name\n9;146,52;\"A;B\"\n",
         "9,146.520000,OFF,0.005000,5kHz,FM,\"A;B     \"" + tail},
        {"CH No\tFrequency\tName\n9\t146.52\tX\n",
         "9,146.520000,OFF,0.005000,5kHz,FM,\"X       \"" + tail},
        {" CH No , Frequency ,Name \n 9 , 146.52 , X \n",
         "9,146.520000,OFF,0.005000,5kHz,FM,\" X      \"" + tail},
        {"CH No,Frequency,Name\n9,146.52,\"6\"\" DISH\"\n",
         "9,146.520000,OFF,0.005000,5kHz,FM,\"6\"\" DISH \"" + tail},
        {"CH No,Frequency,Name\n\n   \n,,,\n9,146.52,X\n\n",
         "9,146.520000,OFF,0.005000,5kHz,FM,\"X       \"" + tail},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(imported(c.csv, 9, &err), c.row) << c.csv;
        EXPECT_EQ(err.substr(0, 24), "--- Lines loaded: 1 ---\n") << c.csv << err;
    }
}

// A text the radio cannot hold refuses its line; nothing is stored mangled.
TEST(SpreadsheetImport, TextTheRadioCannotHoldRefusesTheLine) {
    const char* const columns[] = {"Name", "Your Call Sign", "RPT1 Call Sign", "RPT2 Call Sign"};
    const char* const texts[] = {"Z\xC3\xBCrich",
                                 "D\xC3\x96"
                                 "1AB",
                                 "A\x01"
                                 "B",
                                 "\xEF\xBF\xBD\xEF\xBF\xBD", "W1AW\tB"};
    for (const char* column : columns) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(column) + " " + text);
            auto radio = sample();
            const std::string before = exportOf(*radio);
            std::string err;
            ASSERT_TRUE(
                importInto(*radio, std::string("CH No,") + column + "\n3," + text + "\n", &err));
            EXPECT_EQ(exportOf(*radio), before);
            // A control character refuses the line before any field is read.
            const bool control = std::string(text).find_first_of("\x01\t") != std::string::npos;
            EXPECT_NE(err.find(control ? std::string("*** Line 2: control character")
                                       : "*** Channel 3, field '" + std::string(column) +
                                             "': Invalid field contents"),
                      std::string::npos)
                << err;
        }
    }
    // Call signs hold letters, digits, blanks and '/' only.
    auto radio = sample();
    EXPECT_TRUE(importInto(*radio, "CH No,Your Call Sign\n3,W1AW-1\n"));
    EXPECT_EQ(rowOf(*radio, 3), imported("CH No\n", 3));
}

// A call sign typed in lower case is the station in upper case: the IC-2820H
// list keeps CQCQCQ once.
TEST(SpreadsheetImport, CallSignsAreStoredUpperCase) {
    auto radio = sample();
    ASSERT_TRUE(
        importInto(*radio, "CH No,Your Call Sign,RPT1 Call Sign\n1,cqcqcq,w1aw   b\n2,w1aw/p,\n"));
    EXPECT_NE(rowOf(*radio, 1).find(",\"CQCQCQ  \",\"W1AW   B\","), std::string::npos);
    EXPECT_NE(rowOf(*radio, 2).find(",\"W1AW/P  \","), std::string::npos);
    const auto occurrences = [](Radio& r) {
        const std::string bytes(r.image().begin(), r.image().end());
        std::size_t count = 0;
        for (auto at = bytes.find("CQCQCQ  "); at != std::string::npos;
             at = bytes.find("CQCQCQ  ", at + 1))
            ++count;
        return count;
    };
    // Channel 2 calls W1AW/P now; channel 1's call found CQCQCQ, not a new entry.
    EXPECT_EQ(occurrences(*radio), occurrences(*sample()) - 1);
}

TEST(ImportOptions, DryRunShowsWhatWouldChangeAndWritesNothing) {
    TempDir dir;
    const std::string out = (dir / "new.ICF").string();
    const RunResult run =
        runProgram({"--dry-run", kSample.string(), out},
                   "CH No,Frequency,Name\n1,146.550000,\"CALLING \"\n2\n9,145.5,\"NEW\"\n7x\n"
                   "0,146.940000,\"W1AW RPT\"\n");
    EXPECT_EQ(run.code, 5) << "a line would be refused\n" << run.err;
    EXPECT_EQ(run.out,
              "Channel 1: changed\n"
              "  Frequency: 146.520000 -> 146.550000\n"
              "Channel 2: erased\n"
              "Channel 9: added\n"
              "Changed: 1, added: 1, erased: 1, unchanged: 1, refused lines: 1\n"
              "Kept (used, not in the CSV): 3-5\n");
    EXPECT_NE(run.err.find("--- Dry run: nothing written ---\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(ImportOptions, StrictWritesNothingWhenALineIsRefused) {
    TempDir dir;
    const std::string out = (dir / "new.ICF").string();
    RunResult run = runProgram({"--strict", kSample.string(), out}, "CH No,TS\n1,7kHz\n2,5kHz\n");
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.err.find("*** 1 line refused; nothing written (--strict) ***\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    run = runProgram({"--strict", kSample.string(), out}, "CH No,TS\n2,5kHz\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(out));
}

TEST(ImportOptions, EraseMissingMakesTheCsvTheWholeMemory) {
    TempDir dir;
    const std::string out = (dir / "new.ICF").string();
    const RunResult run = runProgram({"--erase-missing", kSample.string(), out},
                                     "CH No,Name\n1,\"CALLING \"\n4,\"WX\"\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("--- Channels erased (used, not in the CSV): 4 ---\n"),
              std::string::npos)
        << run.err;
    const RunResult exported = runProgram({out});
    EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 3);
}

}  // namespace chanmill::test

namespace chanmill::test {

// The everyday loop through a real spreadsheet, where LibreOffice is installed:
// an export with a few edits, saved again by Calc as CSV, imports
// with those edits and nothing else.
TEST(SpreadsheetImport, LibreOfficeRoundTrip) {
    if (!haveCalc()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; skipped";
    TempDir dir;
    std::string csv = runProgram({kSample.string()}).out;
    const auto at = csv.find("\"CALLING \"");
    ASSERT_NE(at, std::string::npos);
    csv.replace(at, 10, "\"HOME    \"");
    writeFile(dir / "edited.csv", csv);
    ASSERT_TRUE(resaveThroughCalc(dir.path(), {"edited.csv"}));
    const std::string saved = readFile(dir / "calc" / "edited.csv");
    const RunResult run = runProgram({kSample.string(), (dir / "new.ICF").string()}, saved);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("***"), std::string::npos) << run.err;
    EXPECT_EQ(runProgram({(dir / "new.ICF").string()}).out, csv);
}

}  // namespace chanmill::test

namespace chanmill::test {

TEST(ImportDiagnostics, SayWhatTheUserCanActOn) {
#ifdef _WIN32
    const std::string kNoSuchFolder;  // the system's words, in the system's language
#else
    const std::string kNoSuchFolder = "No such file or directory\n";
#endif
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string line;  // a line of the diagnostics
    };
    const Case cases[] = {
        {{kSample.string(), (dir / "new.bin").string()},
         0,
         "--- Note: '" + (dir / "new.bin").string() +
             "' holds a hex clone image; chanmill reads it back only under a name ending in "
             ".ICF ---\n"},
        {{kSample.string(), (dir / "no" / "such.ICF").string()},
         2,
         "*** Unable to write file: '" + (dir / "no" / "such.ICF").string() +
             "' ***\n  No new file can be made in the folder '" + (dir / "no").string() +
             "': " + kNoSuchFolder},
        {{kSample.string(), (dir / "c.ICF").string(), "Z\xC3\xBCrich"},
         2,
         "*** Comment 'Z\xC3\xBCrich': only printable ASCII characters can be stored ***\n"},
    };
    for (const Case& c : cases) {
        const RunResult run = runProgram(c.args, "CH No,Name\n1,X\n");
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "c.ICF"));

    // A channel on two lines: the later applies over the earlier, and says so.
    std::string err;
    EXPECT_NE(imported("CH No,Name\n1,A\n1,B\n", 1, &err).find(",\"B       \","),
              std::string::npos);
    EXPECT_NE(
        err.find("--- Channel 1 is on more than one line; the later line applies over it ---\n"),
        std::string::npos)
        << err;
}

}  // namespace chanmill::test
