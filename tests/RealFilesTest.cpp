// Every real file the makers' software or a radio wrote: an export imported
// back into the same file gives the same bytes, a partial CSV changes only its
// cells, and files of radios this program does not know are refused.

#include <algorithm>
#include <sstream>

#include "driver/Driver.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

namespace fs = std::filesystem;

// Takes every entry directly in `folder` but those two exceptions, whatever its extension, so a
// file added to a shared folder becomes a test image at once and changes the count the round-trip
// test expects.
std::vector<fs::path> imagesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The IC-7100 is not a model of this program.
        if (name != "README.md" && name.find("7100Se") == std::string::npos)
            files.push_back(entry.path());
    }
    // `directory_iterator` gives no fixed order; sorting keeps the numbered CSV names of
    // `comeBackThrough` the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Splits at every comma, even one between quotes, and leaves the quotes in the cells, so a name
// reads `"HOME    "` here. Good enough where two exports are cut the same way; `bankColumnsOf`
// needs a splitter that knows quotes.
std::vector<std::vector<std::string>> cellsOf(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        // `getline` reports no field after a final comma: `a,b,` would give two cells instead of
        // three, and the row would be shorter than the header.
        if (line.ends_with(',')) cells.emplace_back();  // an empty last cell
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

TEST(RealFiles, ComeBackByteForByteFromTheirOwnExport) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(icf, "icf");
    REQUIRE_SHARED(icfMore, "icf-more");
    REQUIRE_SHARED(icr6, "icr6");
    REQUIRE_SHARED(sdcard, "sdcard");
    REQUIRE_SHARED(newModels, "new-models");
    TempDir dir;
    std::size_t files = 0;
    for (const fs::path& folder : {real, icf, icfMore, icr6, sdcard, newModels}) {
        for (const fs::path& file : imagesIn(folder)) {
            SCOPED_TRACE(file.filename().string());
            const RunResult exported = runProgram({file.string()});
            ASSERT_EQ(exported.code, 0) << exported.err;
            // Files of one extension share this name, so each result is read back before the next
            // file's import.
            const fs::path written = dir / ("new" + file.extension().string());
            const RunResult imported = runProgram({file.string(), written.string()}, exported.out);
            ASSERT_EQ(imported.code, 0) << imported.err;
            // Messages between `***` report refusals; they are looked for separately, so that the
            // exit code is not the only evidence that every row was taken.
            EXPECT_EQ(imported.err.find("***"), std::string::npos) << imported.err;
            const std::string before = readFile(file), after = readFile(written);
            if (before.find("#CD=") == std::string::npos &&
                after.find("#CD=") != std::string::npos) {
                // A long-form file without its check line gains a correct one.
                EXPECT_EQ(after.substr(0, before.size()), before);
                // `rfind` with position 0 matches only at the very start, so the check line has to
                // follow the old text directly; the next check fixes the whole addition, `#CD=`
                // included, at 38 bytes.
                EXPECT_EQ(after.substr(before.size()).rfind("#CD=", 0), 0u);
                EXPECT_EQ(after.size(), before.size() + 38);
            } else {
                // Compared as a bool so that a failure prints the short message and not both
                // files.
                EXPECT_TRUE(before == after) << "the written file differs";
            }
            ++files;
        }
    }
    // Without the count, an empty folder would let the test pass with nothing checked. It has to
    // follow when image files are added to or removed from the six folders.
    EXPECT_EQ(files, 42u);
}

namespace {

// The export's first column and its Bank Group, as a user keeps them to
// edit the banks.
std::string bankColumnsOf(const std::string& csv) {
    const std::string header = csv.substr(0, csv.find('\n'));
    const auto at = header.find(",Bank Group");
    // An empty result tells the caller that this export has no bank column, and no `-banks` case
    // is made for it.
    if (at == std::string::npos) return "";
    std::string out;
    std::istringstream lines(csv);
    // The commas before the match number the columns in front of it, less one. For `CH
    // No,Name,Bank Group` the match is at 10 with one comma before it, so the index is 2.
    const std::size_t index =
        static_cast<std::size_t>(
            std::count(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(at), ',')) +
        1;
    for (std::string line; std::getline(lines, line);) {
        // Starts with one empty cell, so `cells.back()` and `cells[0]` exist even for an empty
        // line.
        std::vector<std::string> cells(1);
        bool quoted = false;
        for (char c : line) {
            // Quotes are kept in the cell and only switch the state; a doubled quote switches it
            // twice and so changes nothing. With index 2, `5,"A,B",C` becomes `5,C`.
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted) {
                cells.emplace_back();
            } else {
                cells.back() += c;
            }
        }
        out += cells[0] + "," + (index < cells.size() ? cells[index] : "") + "\n";
    }
    return out;
}

using Resave = bool (*)(const fs::path& dir, const std::vector<std::string>& names);

// The everyday loop through a spreadsheet: it opens the export with its
// default CSV options (numbers lose their trailing zeros, codes their leading
// ones, cells their quotes, or every text cell is quoted) and saves it;
// importing that changes no byte. So does the export's Bank Group column
// alone with the channel numbers, and a name that holds a quote.
void comeBackThrough(Resave resave, const std::string& folder) {
    // Skips and fatal assertions return from this function only, which must be void for them; the
    // tests therefore call it as their last statement.
    const auto real = sharedTestData("real");
    const auto icf = sharedTestData("icf");
    const auto icfMore = sharedTestData("icf-more");
    const auto newModels = sharedTestData("new-models");
    if (!real || !icf || !icfMore || !newModels)
        GTEST_SKIP() << "../shared/testdata is absent; skipped";
    TempDir dir;
    std::vector<fs::path> files;
    std::vector<std::string> names;
    std::size_t exports = 0;
    // `files[i]` is the image that `names[i]` is imported into, so both grow together. The running
    // number keeps names apart: an export and its banks become `0.csv` and `1-banks.csv`. The dash
    // in the suffix later tells these extra cases from whole exports.
    const auto add = [&](const fs::path& file, const std::string& csv, const std::string& what) {
        names.push_back(std::to_string(names.size()) + what + ".csv");
        files.push_back(file);
        writeFile(dir / names.back(), csv);
    };
    for (const fs::path& folder : {*real, *icf, *icfMore, *newModels}) {
        for (const fs::path& file : imagesIn(folder)) {
            const std::string csv = runProgram({file.string()}).out;
            add(file, csv, "");
            ++exports;
            if (const std::string banks = bankColumnsOf(csv); !banks.empty())
                add(file, banks, "-banks");
        }
    }
    // The CSV's `"6"" DISH"` stands for the name 6" DISH. The edited image, not the sample, is
    // then the one its export must leave unchanged.
    const fs::path quote = dir / "quote.ICF";
    const fs::path sample = fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF";
    ASSERT_EQ(runProgram({sample.string(), quote.string()}, "CH No,Name\n1,\"6\"\" DISH\"\n").code,
              0);
    add(quote, runProgram({quote.string()}).out, "-quote");
    // All files are converted in one call. The saved copies are expected under `dir / folder` with
    // the same names, so `folder` has to fit the `resave` passed with it.
    ASSERT_TRUE(resave(dir.path(), names));
    std::size_t rewritten = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string() + " " + names[i]);
        const std::string saved = readFile(dir / folder / names[i]);
        // Counts whole exports only, to be comparable with `exports` below.
        if (names[i].find('-') == std::string::npos) rewritten += saved != readFile(dir / names[i]);
        const fs::path written = dir / ("new" + files[i].extension().string());
        const RunResult run = runProgram({files[i].string(), written.string()}, saved);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err.find("***"), std::string::npos) << run.err;
        const ImageForm form = imageFormOf(files[i].string());
        const auto before = loadBytes(readFile(files[i]), form);
        const auto after = loadBytes(readFile(written), form);
        // Both are dereferenced next, so a file that does not load must end the test here.
        ASSERT_TRUE(before && after);
        // Compares the loaded images, not the files' text as the byte-for-byte test does.
        EXPECT_EQ(differingBytes({before->image().begin(), before->image().end()},
                                 {after->image().begin(), after->image().end()}),
                  0u);
    }
    // Guards the test itself: if the spreadsheet handed the files back untouched, the imports
    // above would prove nothing about its rewriting.
    EXPECT_GT(rewritten, exports / 2) << "the spreadsheet rewrote the texts of most exports";
}

}  // namespace

TEST(RealFiles, ComeBackUnchangedThroughCalc) {
    if (!haveCalc()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; skipped";
    comeBackThrough(
        [](const fs::path& dir, const std::vector<std::string>& names) {
            // `Resave` is a pointer to a function of two parameters, while this helper also takes
            // a third. A lambda without captures converts to such a pointer.
            return resaveThroughCalc(dir, names);
        },
        "calc");
}

TEST(RealFiles, ComeBackUnchangedThroughCalcQuotingEveryText) {
    if (!haveCalc()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; skipped";
    comeBackThrough(
        [](const fs::path& dir, const std::vector<std::string>& names) {
            return resaveThroughCalc(dir, names, true);
        },
        "calc-quoted");
}

TEST(RealFiles, ComeBackUnchangedThroughGnumeric) {
    if (!haveGnumeric()) GTEST_SKIP() << "Gnumeric (ssconvert) is not installed; skipped";
    comeBackThrough(resaveThroughGnumeric, "gnumeric");
}

TEST(RealFiles, FilesOfOtherRadiosAreRefused) {
    REQUIRE_SHARED(negative, "negative");
    TempDir dir;
    for (const fs::path& file : imagesIn(negative)) {
        SCOPED_TRACE(file.filename().string());
        // Each file is tried as an export and as an import.
        for (const auto& args : {std::vector<std::string>{file.string()},
                                 std::vector<std::string>{file.string(), (dir / "x").string()}}) {
            const RunResult run = runProgram(args, "CH No\n");
            EXPECT_EQ(run.code, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("*** File does not match any known radio ***"),
                      std::string::npos)
                << run.err;
        }
        // Only the import names `x`; a refused import must not leave even an empty file there.
        EXPECT_FALSE(fs::exists(dir / "x"));
    }
}

// A CSV of a few columns changes those cells of the channels it names and no
// other cell of the export.
TEST(RealFiles, APartialCsvChangesOnlyItsCells) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(icr6, "icr6");
    REQUIRE_SHARED(sdcard, "sdcard");
    REQUIRE_SHARED(newModels, "new-models");
    // `values` has no entry for the channel number, the header's first field: field i belongs to
    // `values[i - 1]`. Values are written just as the export prints them, because they are
    // compared as text.
    struct Case {
        std::string header;
        std::vector<std::string> values;
    };
    const std::vector<Case> dstar = {
        {"CH No,Name", {"\"HOME\""}},
        {"CH No,Frequency", {"146.520000"}},
        {"CH No,TONE,Repeater Tone", {"TONE", "100.0Hz"}},
    };
    const std::vector<Case> icR6 = {
        {"CH No,Name", {"\"HOME\""}},
        {"CH No,Frequency", {"146.520000"}},
        {"CH No,TONE,TSQL Frequency", {"TSQL", "100.0Hz"}},
    };
    // The TH-D74's transmit frequency column shows the receive frequency.
    const std::vector<Case> thd74 = {
        {"Channel Number,Name", {"\"HOME\""}},
        {"Channel Number,Receive Frequency,Transmit Frequency", {"146.520000", "146.520000"}},
        {"Channel Number,T/CT/DCS,Tone", {"T", "100.0Hz"}},
    };
    const struct {
        fs::path file;
        ImageForm form;
        const std::vector<Case>& cases;
    } files[] = {
        {real / "IC-2820H.ICF", ImageForm::hexClone, dstar},
        {real / "ID-51.ICF", ImageForm::hexClone, dstar},
        {icr6 / "chirp_fork_IC-R6_converted.icf", ImageForm::hexClone, icR6},
        {sdcard / "kitchen_09292018_213745.d74", ImageForm::binary, thd74},
        {newModels / "TH-D75.d75", ImageForm::binary, thd74},
    };
    for (const auto& [file, form, cases] : files) {
        const std::string image = readFile(file);
        for (const Case& c : cases) {
            SCOPED_TRACE(file.filename().string() + ": " + c.header);
            // Loaded anew for each case, so that the edits of one case are not in the `before` of
            // the next.
            auto radio = loadBytes(image, form);
            ASSERT_TRUE(radio);
            const auto before = cellsOf(exportOf(*radio));
            const auto& columns = before[0];
            std::vector<std::size_t> named;  // export columns of the CSV's fields
            const auto header = cellsOf(c.header);
            for (const auto& field : header[0]) {
                // Finds whole cells only, so a case's header must spell each field exactly as the
                // export does.
                named.push_back(static_cast<std::size_t>(
                    std::find(columns.begin(), columns.end(), field) - columns.begin()));
            }
            std::string csv = c.header + "\n";
            // Edits the export's first three channels, taking their numbers from its own first
            // column.
            for (std::size_t row = 1; row <= 3; ++row) {
                csv += before[row][0];
                for (const auto& value : c.values) csv += "," + value;
                csv += "\n";
            }
            ASSERT_TRUE(importInto(*radio, csv));
            const auto after = cellsOf(exportOf(*radio));
            // Rows are compared by position below, which holds only if the import added and
            // dropped none.
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t row = 1; row < before.size(); ++row) {
                ASSERT_EQ(after[row].size(), columns.size()) << "row " << row;
                for (std::size_t col = 0; col < columns.size(); ++col) {
                    const auto at = std::find(named.begin(), named.end(), col);
                    // `named.begin()` is the channel number, which must stay as it was and so goes
                    // to the other branch, like unnamed columns and rows after the third.
                    if (row <= 3 && at != named.begin() && at != named.end()) {
                        // In `CH No,TONE,Repeater Tone` the last field is `named[2]`, and its
                        // value `100.0Hz` is `values[1]`.
                        const std::string& value =
                            c.values[static_cast<std::size_t>(at - named.begin() - 1)];
                        // The export pads names with blanks inside the quotes, so only the start
                        // is compared; the blank after HOME rules out a longer word.
                        if (value != "\"HOME\"")
                            EXPECT_EQ(after[row][col], value);
                        else
                            EXPECT_EQ(after[row][col].rfind("\"HOME ", 0), 0u);
                    } else {
                        EXPECT_EQ(after[row][col], before[row][col]) << row << "," << col;
                    }
                }
            }
        }
    }
}

}  // namespace chanmill::test
