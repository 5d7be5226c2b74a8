// Every way a user's edit could fail to land says so, where, and what would be
// right: the cases users met, each through the whole program.

#include <algorithm>
#include <regex>

#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF";

// The diagnostics after the banner and the "found" line.
std::string reportOf(const RunResult& run) {
    const std::string err = withoutBanner(run.err);
    return err.substr(err.find("===\n") + 4);
}

bool isUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

std::string utf16(const std::string& ascii, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

// The respellings a spreadsheet makes when it opens and saves a CSV with its
// default options: numbers lose trailing decimal zeros and leading zeros, texts
// their quotes.
std::string asASpreadsheetSavesIt(const std::string& csv) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = csv.substr(start, end - start);
        std::string cell, row;
        bool quoted = false;
        auto flush = [&] {
            static const std::regex decimal("^([0-9]+)\\.([0-9]*?)0*$");
            static const std::regex leadingZeros("^0+([0-9])");
            cell = std::regex_replace(cell, decimal, "$1.$2");
            if (!cell.empty() && cell.back() == '.') cell.pop_back();
            cell = std::regex_replace(cell, leadingZeros, "$1");
            row += (row.empty() && cell.empty() ? "" : "") + cell;
        };
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"' && (i == 0 || line[i - 1] != '\\')) {
                quoted = !quoted;
                continue;
            }
            if (c == ',' && !quoted) {
                flush();
                row += ',';
                cell.clear();
                continue;
            }
            cell += c;
        }
        flush();
        out += row + "\n";
    }
    return out;
}

}  // namespace

// A row whose name cell is blanks renames the channel to blanks; only a row of
// empty cells erases (the first case users met).
TEST(NoEditLost, ABlankTextIsContentAndAMissingCellIsNotGiven) {
    TempDir dir;
    const fs::path out = dir / "new.ICF";
    struct Case {
        const char* csv;
        const char* row;  // channel 0 after the import ("" when erased)
    };
    const Case cases[] = {
        {"CH No,Name\n0,   \n", "0,146.940000,DUP-,0.600000,10kHz,FM,\"        \","},
        {"CH No,Frequency,Name\n0,147\n", "0,147.000000,DUP-,0.600000,10kHz,FM,\"W1AW RPT\","},
        {"CH No,Frequency,Name\n0,147,\n", "0,147.000000,DUP-,0.600000,10kHz,FM,\"        \","},
        {"CH No,Frequency,Name\n0, ,\n", ""},  // blanks in a number cell are nothing
        {"CH No,Frequency,Name\n0,,\n", ""},
        {"CH No,Frequency,Name\n0, \n", ""},
        {"CH No,Frequency,Name\n0,,\" \"\n", "0,146.940000,DUP-,0.600000,10kHz,FM,\"        \","},
    };
    for (const Case& c : cases) {
        const RunResult run = runProgram({kSample.string(), out.string()}, c.csv);
        EXPECT_EQ(run.code, 0) << c.csv << run.err;
        EXPECT_EQ(exportedRow(out, 0).substr(0, std::string(c.row).size()), c.row) << c.csv;
    }
}

// A line that is refused is said so, where, and with what the column takes;
// the import that wrote without it ends with the count and exit code 5.
TEST(NoEditLost, RefusedLinesAreLocatedExplainedAndCounted) {
    TempDir dir;
    const fs::path out = dir / "new.ICF";
    struct Case {
        const char* csv;
        const char* report;
    };
    const Case cases[] = {
        {"CH No,Name\nfoo,X\n",
         "*** Channel foo: Invalid number; line skipped ***\n"
         "  Line 2, cell 'foo': a channel number from 0 to 499\n"},
        {"CH No,Name\n600,X\n",
         "*** Channel 600: Invalid number; line skipped ***\n"
         "  Line 2, cell '600': a channel number from 0 to 499\n"},
        {"CH No,Name\n-4294967295,X\n",
         "*** Channel -4294967295: Invalid number; line skipped ***\n"
         "  Line 2, cell '-4294967295': a channel number from 0 to 499\n"},
        {"CH No,Name\n1,\"Caf\xC3\xA9\"\n",
         "*** Channel 1, field 'Name': Invalid field contents 'Caf\xC3\xA9'; line skipped ***\n"
         "  Line 2, cell '\"Caf\xC3\xA9\"': at most 8 characters, printable ASCII (no accents)\n"},
        {"CH No;Frequency\n1;4441,487296\n",
         "*** Channel 1, field 'Frequency': Invalid field contents '4441.487296'; line skipped "
         "***\n"
         "  Line 2, cell '4441,487296': a frequency in MHz such as 146.520000; the radio "
         "receives 118-999.99 MHz\n"},
        {"CH No,TONE\n1,TONES\n",
         "*** Channel 1, field 'TONE': Invalid field contents 'TONES'; line skipped ***\n"
         "  Line 2, cell 'TONES': one of: OFF, TONE, TSQL(*), TSQL, TSQL-R, DTCS(*)"},
    };
    for (const Case& c : cases) {
        const RunResult run = runProgram({kSample.string(), out.string()}, c.csv);
        EXPECT_EQ(run.code, 5) << c.csv << run.err;
        const std::string report = reportOf(run);
        EXPECT_EQ(report.substr(0, std::string(c.report).size()), c.report) << run.err;
        EXPECT_TRUE(report.ends_with("--- Lines refused: 1 ---\n")) << run.err;
        const RunResult strict =
            runProgram({"--strict", kSample.string(), (dir / "strict.ICF").string()}, c.csv);
        EXPECT_EQ(strict.code, 4) << c.csv;
        EXPECT_FALSE(fs::exists(dir / "strict.ICF"));
    }
}

// A NUL byte or another control character refuses its line, with its number;
// the rest of the row is never silently dropped.
TEST(NoEditLost, AControlCharacterRefusesItsLine) {
    TempDir dir;
    const std::string csv = std::string("CH No,Frequency,Name\n1,145\0,X\n2,145,A\x01Z\n", 40);
    const RunResult run = runProgram({kSample.string(), (dir / "new.ICF").string()}, csv);
    EXPECT_EQ(run.code, 5);
    EXPECT_EQ(reportOf(run),
              "*** Line 2: control character \\x00 in the line; line skipped ***\n"
              "  Line 2, cell '145\\x00': printable characters (no control codes, no tab)\n"
              "*** Line 3: control character \\x01 in the line; line skipped ***\n"
              "  Line 3, cell 'A\\x01Z': printable characters (no control codes, no tab)\n"
              "--- Lines loaded: 0 ---\n"
              "--- Channels kept as they were (used, not in the CSV): 4 ---\n"
              "--- Icom IC-2820H updated ---\n"
              "--- Nothing changed ---\n"
              "--- Lines refused: 2 ---\n");
}

// A frequency no receive range holds is stored, located and counted; --strict
// refuses it.
TEST(NoEditLost, FrequenciesOutsideTheReceiveRangesAreReported) {
    TempDir dir;
    const std::string csv = "CH No,Frequency\n1,1293\n2,146.5\n";
    RunResult run = runProgram({kSample.string(), (dir / "new.ICF").string()}, csv);
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(reportOf(run).starts_with(
        "--- Line 2, channel 1: 1293.000000 MHz is outside the radio's receive ranges "
        "(118-999.99 MHz); stored ---\n"
        "--- Lines loaded: 2 ---\n"
        "--- Channels outside the radio's receive ranges: 1 ---\n"))
        << run.err;
    EXPECT_NE(exportedRow(dir / "new.ICF", 1).find(",1293.000000,"), std::string::npos);

    run = runProgram({"--strict", kSample.string(), (dir / "strict.ICF").string()}, csv);
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.err.find("*** Channel 1: 1293.000000 MHz is outside the radio's receive "
                           "ranges (118-999.99 MHz); line skipped (--strict) ***"),
              std::string::npos)
        << run.err;
}

// UTF-16 with its mark reads as the same text; what is plainly no CSV is
// named and refused.
TEST(NoEditLost, InputEncodingsAndFilesThatAreNoCsv) {
    TempDir dir;
    const std::string csv = "CH No,Name\r\n1,\"HOME\"\r\n";
    for (bool little : {true, false}) {
        const RunResult run =
            runProgram({kSample.string(), (dir / "new.ICF").string()}, utf16(csv, little));
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(exportedRow(dir / "new.ICF", 1).find(",\"HOME    \","), std::string::npos);
    }
    struct Case {
        std::string input;
        const char* looksLike;
    };
    const Case cases[] = {
        {std::string("PK\x03\x04\x14\0\x06\0", 8), "an .xlsx or .ods spreadsheet (a zip archive)"},
        {readFile(kSample), "a hex clone radio image (.ICF)"},
        {std::string("MCP-D74\0\0\0\xFF\xFF", 12), "binary data (a radio image?)"},
    };
    for (const Case& c : cases) {
        const RunResult run = runProgram({kSample.string(), (dir / "x.ICF").string()}, c.input);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(std::string("*** Standard input looks like ") + c.looksLike +
                               ", not a CSV table ***\n  Save it as CSV"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(dir / "x.ICF"));
    }
}

// A damaged hex clone file reads as before, but each fault is a warning with
// its line; --strict refuses the file.
TEST(NoEditLost, DamagedHexCloneFilesAreReported) {
    REQUIRE_SHARED(real, "real");
    TempDir dir;
    std::string file = readFile(real / "ID-51.ICF");
    // The sixth line's first data byte "XY" becomes "1Z": read as 01.
    std::size_t at = 0;
    for (int line = 0; line < 5; ++line) at = file.find('\n', at) + 1;
    file[at + 10] = '1';
    file[at + 11] = 'Z';
    writeFile(dir / "damaged.ICF", file);
    RunResult run = runProgram({(dir / "damaged.ICF").string()});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.err.find("--- Line 6: 'Z' is not a hexadecimal digit; read as 01 ---\n"
                           "--- The check line does not match the data: the file may be "
                           "damaged ---\n"),
              std::string::npos)
        << run.err;
    run = runProgram({(dir / "damaged.ICF").string(), (dir / "new.ICF").string()}, "CH No\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.err.find("--- The old file's check line did not match its data"),
              std::string::npos);
    run = runProgram({"--strict", (dir / "damaged.ICF").string()});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("*** The file is damaged; refused (--strict) ***"), std::string::npos);
}

// The export is UTF-8 and one row per channel whatever the image holds; what a
// spreadsheet makes of it (numbers respelt, quotes dropped, escapes kept)
// imports back without changing a byte, and an edit beside it lands.
TEST(NoEditLost, ExportsEveryReaderTakesComeBackThroughSpreadsheetsUnchanged) {
    REQUIRE_SHARED(real, "real");
    TempDir dir;
    for (const char* name : {"IC-2820H.ICF", "ID-51.ICF", "ID-5100.ICF", "ID-800H.ICF"}) {
        SCOPED_TRACE(name);
        const RunResult exported = runProgram({(real / name).string()});
        EXPECT_TRUE(isUtf8(exported.out));
        const std::string header = exported.out.substr(0, exported.out.find('\n'));
        const auto columns = std::count(header.begin(), header.end(), ',');
        std::size_t start = 0;
        for (std::size_t end; (end = exported.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            std::string row = exported.out.substr(start, end - start);
            std::erase_if(row, [](char c) { return c == '"'; });  // no comma inside
            EXPECT_EQ(std::count(row.begin(), row.end(), ','), columns) << row;
        }
        const std::string saved = asASpreadsheetSavesIt(exported.out);
        EXPECT_NE(saved, exported.out);
        const fs::path out = dir / "new.ICF";
        const RunResult run = runProgram({(real / name).string(), out.string()}, saved);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(readFile(out), readFile(real / name));
    }
    // The 42 rows whose call signs are 0xFF: a rename on one of them lands.
    const std::string saved =
        asASpreadsheetSavesIt(runProgram({(real / "IC-2820H.ICF").string()}).out);
    const auto at = saved.find("\n111,");
    ASSERT_NE(at, std::string::npos);
    std::string edited =
        saved.substr(0, saved.find('\n') + 1) + saved.substr(at + 1, saved.find('\n', at + 1) - at);
    const auto name = edited.find("FRS 1   ");
    ASSERT_NE(name, std::string::npos);
    edited.replace(name, 8, "RENAMED ");
    const RunResult run =
        runProgram({(real / "IC-2820H.ICF").string(), (dir / "r.ICF").string()}, edited);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(exportedRow(dir / "r.ICF", 111)
                  .find("\"RENAMED \",OFF,OFF,88.5Hz,88.5Hz,023,BOTH N,3,"
                        "127,\"\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\""),
              std::string::npos)
        << exportedRow(dir / "r.ICF", 111);
}

}  // namespace chanmill::test
