// A file kept loaded between runs (the page's open file) gives what the
// command line gives when it reads the file anew each time: the same exit
// codes, output, diagnostics and bytes written, after every kind of run.

#include <algorithm>
#include <map>
#include <sstream>

#include "csv/CsvEngine.h"
#include "driver/ImageSession.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

namespace fs = std::filesystem;

// The runs of a session, as (options, csv, comment) on the one file.
struct Step {
    std::vector<std::string> options;
    std::string csv;
    std::optional<std::string> comment;
    bool exports = false;
};

std::vector<Step> stepsFor(const std::string& exported) {
    std::istringstream lines(exported);
    std::string header, first, second;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    const std::string channel = header.substr(0, header.find(','));
    const std::string number = first.substr(0, first.find(','));
    // The first row with its second cell no value takes.
    std::string refused = first;
    const std::size_t cell = refused.find(',') + 1;
    refused.replace(cell, refused.find(',', cell) - cell, "abc");
    const Step exportAll{{}, "", std::nullopt, true};
    const std::string secondNumber = second.substr(0, second.find(','));
    // A dry run and a refusal under --strict change the loaded image but
    // write nothing: the export after each shows the file as it is.
    return {
        {{}, header + '\n' + refused + '\n', std::nullopt, false},
        {{"--strict"}, header + '\n' + secondNumber + '\n' + refused + '\n', std::nullopt, false},
        exportAll,
        {{"--dry-run"}, channel + '\n' + number + '\n', std::nullopt, false},
        exportAll,
        {{}, channel + '\n' + number + '\n', std::nullopt, false},
        {{}, header + '\n' + first + '\n', std::nullopt, false},
        {{}, channel + '\n', "kept loaded", false},
        {{"--erase-missing"}, header + '\n' + first + '\n' + second + '\n', std::nullopt, false},
        exportAll,
        {{"--format=chirp"}, "", std::nullopt, true},
    };
}

std::vector<std::string_view> argsOf(const Step& step, const std::string& file) {
    std::vector<std::string_view> args{"chanmill"};
    for (const std::string& option : step.options) args.push_back(option);
    args.push_back("--");
    args.push_back(file);
    if (step.exports) return args;
    args.push_back(file);
    if (step.comment) args.push_back(*step.comment);
    return args;
}

std::string named(std::string text, const std::string& path, const std::string& name) {
    for (std::size_t at; (at = text.find(path)) != std::string::npos;)
        text.replace(at, path.size(), name);
    return text;
}

void expectSameRuns(const fs::path& image) {
    SCOPED_TRACE(image.filename().string());
    TempDir dir;
    const std::string name = image.filename().string();
    const fs::path anew = dir / "anew";
    const fs::path kept = dir / "kept";
    fs::create_directories(anew);
    fs::create_directories(kept);
    fs::copy_file(image, anew / name);
    fs::copy_file(image, kept / name);
    const std::string anewFile = (anew / name).string();
    const std::string keptFile = (kept / name).string();

    ImageSession session;
    std::ostringstream opening;
    ASSERT_TRUE(session.open(keptFile, opening));
    const RunResult exported = runProgram({anewFile});
    ASSERT_EQ(exported.code, 0);
    int index = 0;
    for (const Step& step : stepsFor(exported.out)) {
        SCOPED_TRACE(index++);
        const auto anewArgs = argsOf(step, anewFile);
        std::istringstream anewIn(step.csv), keptIn(step.csv);
        std::ostringstream anewOut, anewErr, keptOut, keptErr;
        const int anewCode = run(anewArgs, anewIn, anewOut, anewErr);
        const int keptCode = session.run(argsOf(step, keptFile), keptIn, keptOut, keptErr);
        EXPECT_EQ(keptCode, anewCode);
        EXPECT_EQ(keptOut.str(), anewOut.str());
        EXPECT_EQ(named(keptErr.str(), keptFile, name), named(anewErr.str(), anewFile, name));
        EXPECT_TRUE(readFile(kept / name) == readFile(anew / name));
    }
}

// The export's rows by channel number.
std::map<std::string, std::string> rowsOf(const std::string& csv) {
    std::map<std::string, std::string> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) rows[line.substr(0, line.find(','))] = line;
    return rows;
}

std::string exportOf(ImageSession& session, const std::string& file) {
    const std::vector<std::string_view> args{"chanmill", file};
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(session.run(args, in, out, err), 0) << err.str();
    return out.str();
}

// After an import, the rows of the channels whose bytes it did not change
// are as they were, and each changed channel's row is exportRow's: the page
// exports only those.
void expectOnlyChangedRowsChange(ImageSession& session, const std::string& file,
                                 const std::string& csv) {
    SCOPED_TRACE(csv);
    const auto before = rowsOf(exportOf(session, file));
    const std::vector<std::string_view> args{"chanmill", file, file};
    std::istringstream in(csv);
    std::ostringstream out, err;
    ImportReport report;
    session.run(args, in, out, err, &report);
    const auto after = rowsOf(exportOf(session, file));
    Radio& radio = session.model();
    for (uint32_t ch = 0; ch < radio.channelCount(); ++ch) {
        const std::string number = std::to_string(ch + radio.firstChannelNumber());
        const auto was = before.find(number);
        const auto is = after.find(number);
        if (ch < report.changed.size() && report.changed[ch]) {
            std::string row;
            ASSERT_EQ(exportRow(radio, ch, row), is != after.end()) << number;
            if (is != after.end()) {
                EXPECT_EQ(row, is->second);
            }
            continue;
        }
        ASSERT_EQ(was != before.end(), is != after.end()) << number;
        if (is != after.end()) {
            EXPECT_EQ(was->second, is->second) << number;
        }
    }
}

}  // namespace

TEST(ImageSession, AnImportChangesTheRowsOfTheChannelsItChangesTheBytesOfAndNoOthers) {
    std::vector<fs::path> images{fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF"};
    if (const auto real = sharedTestData("real")) {
        for (const auto& entry : fs::directory_iterator(*real)) {
            if (entry.path().filename() != "README.md") images.push_back(entry.path());
        }
    }
    for (const fs::path& image : images) {
        SCOPED_TRACE(image.filename().string());
        TempDir dir;
        const std::string file = (dir / image.filename().string()).string();
        fs::copy_file(image, file);
        ImageSession session;
        std::ostringstream opening;
        ASSERT_TRUE(session.open(file, opening));
        const auto rows = rowsOf(exportOf(session, file));
        ASSERT_FALSE(rows.empty());
        const std::string first = rows.begin()->first;
        const std::string other = std::prev(rows.end())->first;
        Radio& radio = session.model();
        const auto table = radio.columnTable();
        // Each column of the first channel given the value another value of
        // its list, a short name, or the other channel's text.
        std::istringstream otherCells(rows.at(other));
        std::vector<std::string> cells;
        for (std::string cell; std::getline(otherCells, cell, ',');) cells.push_back(cell);
        for (std::size_t i = 1; i < table.size() && i < cells.size(); ++i) {
            const std::vector<std::string> values = radio.columnValues(table[i]);
            const std::string value = !values.empty()                         ? values.back()
                                      : table[i].rule(radio, 0).maxLength > 0 ? "\"ZZ\""
                                                                              : cells[i];
            expectOnlyChangedRowsChange(session, file,
                                        std::string(table[0].name) + ',' + table[i].name + '\n' +
                                            first + ',' + value + '\n');
        }
        // An erase, and an add of every field.
        expectOnlyChangedRowsChange(session, file,
                                    std::string(table[0].name) + '\n' + other + '\n');
        std::string header;
        for (const CsvColumn& column : table)
            header += std::string(header.empty() ? "" : ",") + column.name;
        expectOnlyChangedRowsChange(session, file, header + '\n' + rows.at(other) + '\n');
    }
}

TEST(ImageSession, RunsAsTheCommandLineRunsOnTheFileReadAnew) {
    expectSameRuns(fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF");
    REQUIRE_SHARED(real, "real");
    for (const auto& entry : fs::directory_iterator(real)) {
        if (entry.path().filename() != "README.md") expectSameRuns(entry.path());
    }
}

// A file that does not open says what it looks like, as the command line
// does: a CSV saved under an image's name reads as a damaged hex clone file.
TEST(ImageSession, ACsvUnderAnImagesNameIsNamed) {
    TempDir dir;
    const fs::path sample = fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF";
    writeFile(dir / "export.ICF", runProgram({sample.string()}).out);
    ImageSession session;
    std::ostringstream opening;
    EXPECT_FALSE(session.open((dir / "export.ICF").string(), opening));
    EXPECT_NE(
        opening.str().find("\n  This looks like a CSV table; to import it: chanmill OLD NEW < "),
        std::string::npos)
        << opening.str();
}

TEST(ImageSession, ADamagedFileIsSoundOnceWritten) {
    TempDir dir;
    std::string bytes = readFile(fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF");
    bytes[bytes.find('\n', 40) + 20] = 'Z';  // no hexadecimal digit
    writeFile(dir / "DAMAGED.ICF", bytes);
    const std::string file = (dir / "DAMAGED.ICF").string();
    ImageSession session;
    std::ostringstream opening;
    ASSERT_TRUE(session.open(file, opening));
    const auto strict = [&] {
        const std::vector<std::string_view> args{"chanmill", "--strict", file, file};
        std::istringstream in("CH No\n");
        std::ostringstream out, err;
        return session.run(args, in, out, err);
    };
    EXPECT_EQ(strict(), 2) << "a damaged file is refused under --strict";
    const std::vector<std::string_view> args{"chanmill", file, file};
    std::istringstream in("CH No\n");
    std::ostringstream out, err;
    ASSERT_EQ(session.run(args, in, out, err), 0) << err.str();
    EXPECT_EQ(strict(), 0) << "the file written is sound";
    EXPECT_EQ(runProgram({"--strict", file, file}, "CH No\n").code, 0);
    // What loading says of the damage, run after run until it is written.
    writeFile(dir / "DAMAGED.ICF", bytes);
    expectSameRuns(dir / "DAMAGED.ICF");
}

}  // namespace chanmill::test
