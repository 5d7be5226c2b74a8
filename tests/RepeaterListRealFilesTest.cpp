// The repeater list against the real files: the images the maker's program
// saved, the CSV files their author loaded into them, the maker's own
// exports and regional lists.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tests/RepeaterListTestSupport.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> hexCloneFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".icf") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::unique_ptr<Radio> load(const fs::path& file) {
    return loadBytes(readFile(file), ImageForm::hexClone);
}

std::vector<unsigned char> bytesOf(const Radio& radio) {
    return {radio.image().begin(), radio.image().end()};
}

// The offsets at which two images differ.
std::vector<std::size_t> differences(const Radio& a, const Radio& b) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < a.image().size(); ++i) {
        if (a.image()[i] != b.image()[i]) at.push_back(i);
    }
    return at;
}

// The CSV text without the rows of `groups`.
std::string withoutGroups(const std::string& csv, const std::set<std::string>& groups) {
    std::string kept;
    for (const std::string& line : listLines(csv)) {
        if (groups.count(listCells(line)[0]) == 0) kept += line + "\r\n";
    }
    return kept;
}

// The rows of several CSV files under the first one's header.
std::string concatenated(const std::vector<fs::path>& files) {
    std::string csv;
    for (const fs::path& file : files) {
        const auto lines = listLines(readFile(file));
        for (std::size_t i = csv.empty() ? 0 : 1; i < lines.size(); ++i) csv += lines[i] + "\n";
    }
    return csv;
}

// The CSV files of groups 3, 14, 22, 23 and 24 that the author loaded with
// the maker's program.
std::vector<fs::path> authorsCsvs(const fs::path& drlist, const fs::path& csv) {
    return {drlist / "vk2bv_20160407_icomg3.csv", csv / "g14_repeater_list.csv",
            drlist / "vk2bv_20160407_icomg22.csv", drlist / "vk2bv_20160407_icomg23.csv",
            drlist / "vk2bv_20160407_icomg24.csv"};
}

}  // namespace

// Exporting a list and importing that export into the same image emptied of
// its list (records, gateway calls, tables; the group names kept) gives back
// the image byte for byte: the tables are rebuilt as the maker's program
// builds them.
TEST(RepeaterListRealFiles, EveryListComesBackByteForByteIntoItsEmptiedList) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(icf, "icf");
    REQUIRE_SHARED(icfMore, "icf-more");
    REQUIRE_SHARED(newModels, "new-models");
    std::size_t images = 0, filled = 0;
    for (const fs::path& folder : {real, icf, icfMore, newModels}) {
        for (const fs::path& file : hexCloneFilesIn(folder)) {
            auto original = load(file);
            if (!original || lists::listsOf(*original) == nullptr ||
                lists::listsOf(*original)->repeaters == nullptr)
                continue;
            SCOPED_TRACE(file.filename().string());
            std::string err;
            const std::string csv = exportRepeaters(*original, &err);
            EXPECT_EQ(err, "");
            const auto rows = listLines(csv).size() - 1;
            auto radio = load(file);
            ASSERT_TRUE(
                importRepeaters(*radio, listLines(csv)[0] + "\r\n", &err, {.eraseMissing = true}))
                << err;
            ASSERT_EQ(listLines(exportRepeaters(*radio)).size(), 1u);
            EXPECT_EQ(differences(*radio, *original).empty(), rows == 0);
            ASSERT_TRUE(importRepeaters(*radio, csv, &err)) << err;
            EXPECT_EQ(err.find("***"), std::string::npos) << err;
            EXPECT_TRUE(differences(*radio, *original).empty());
            ASSERT_TRUE(importRepeaters(*original, csv, &err)) << err;
            EXPECT_TRUE(differences(*radio, *original).empty()) << "an unchanged import";
            ++images;
            filled += rows > 0;
        }
    }
    EXPECT_EQ(images, 28u);
    EXPECT_EQ(filled, 23u);
}

// The CSV files the author loaded with the maker's program rebuild the
// lists it saved: into the image with those groups emptied, they give back
// every byte but the one row the maker's program changed (VK5RSC 2 stored
// with DUP- and 0.5 MHz) and, on the ID-51+, the RPT1USE bits of group 3
// that the author set afterwards.
TEST(RepeaterListRealFiles, TheAuthorsCsvsRebuildTheListsTheMakersProgramSaved) {
    REQUIRE_SHARED(icfMore, "icf-more");
    REQUIRE_SHARED(drlist, "drlist");
    REQUIRE_SHARED(csv, "csv");
    const std::vector<fs::path> all = authorsCsvs(drlist, csv);
    struct Case {
        const char* image;
        std::vector<fs::path> csvs;
        std::size_t rows;
        std::size_t vk5rscBytes;  // bytes of that record that differ
        std::size_t rpt1UseBytes;
    };
    const Case cases[] = {
        {"sgt_5100_12_VK2BV_2016-04-07.icf", all, 605, 3, 0},
        {"sgt_51P_AUS_VK2BV_2016-04-07.icf", all, 605, 3, 7},
        {"sgt_51_AUS_VK2BV_2016-04-15.icf", {all[0], all[1]}, 59, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const auto original = load(icfMore / c.image);
        const lists::RepeaterListMap& map = *lists::listsOf(*original)->repeaters;
        const std::string exported = exportRepeaters(*original);
        auto radio = load(icfMore / c.image);
        std::string err;
        ASSERT_TRUE(importRepeaters(*radio, withoutGroups(exported, {"3", "14", "22", "23", "24"}),
                                    &err, {.eraseMissing = true}));
        ListOutcome outcome;
        ASSERT_TRUE(importRepeaters(*radio, concatenated(c.csvs), &err, {}, &outcome)) << err;
        EXPECT_EQ(outcome.loaded, static_cast<int>(c.rows));
        EXPECT_EQ(outcome.refused, 0);
        const auto lines = listLines(exported);
        const auto vk5rsc = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return listCells(line)[4] == "VK5RSC 2";
        });
        const std::size_t record = map.records + (vk5rsc - lines.begin() - 1) * map.record.size;
        std::size_t inRecord = 0, inBitmap = 0;
        for (std::size_t at : differences(*radio, *original)) {
            if (at >= record && at < record + map.record.size) {
                ++inRecord;
            } else if (at >= map.rpt1Use && at < map.rpt1Use + (map.capacity + 7) / 8) {
                ++inBitmap;
            } else {
                ADD_FAILURE() << "byte " << at << " differs";
            }
        }
        EXPECT_EQ(inRecord, c.vk5rscBytes);
        EXPECT_EQ(inBitmap, c.rpt1UseBytes);
    }
}

namespace {

// A row of a repeater-list CSV in values, as the maker's program reads it:
// numbers as numbers, an empty tone 88.5 Hz, `123Hz` 123.0 Hz, `+09:30` nine
// and a half hours, an empty coordinate 0, trailing blanks of a text not
// stored, an FM simplex row's call sign not stored.
struct RowValues {
    std::vector<std::string> texts;  // the text columns
    double frequency = 0, offset = 0, tone = 88.5, latitude = 0, longitude = 0;
    int utcMinutes = 0;
    std::string duplex, mode, toneMode, rpt1Use, position;
};

double numberOf(const std::string& text, double empty = 0) {
    return text.empty() ? empty : std::stod(text);
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

RowValues valuesOf(const std::vector<std::string>& c) {
    RowValues v;
    const bool fmSimplex = c[7] == "OFF" && c[9] == "FM";
    for (int i : {0, 1, 2, 3, 4, 5})
        v.texts.push_back(i == 4 && fmSimplex ? "" : withoutTrailingBlanks(c[i]));
    v.frequency = numberOf(c[6]);
    v.duplex = c[7];
    v.offset = numberOf(c[8]);
    v.mode = c[9];
    v.toneMode = c[10];
    std::string tone = c[11];
    if (tone.ends_with("Hz")) tone.resize(tone.size() - 2);
    v.tone = numberOf(tone, 88.5);
    v.rpt1Use = c[12];
    v.position = c[13];
    v.latitude = numberOf(c[14]);
    v.longitude = numberOf(c[15]);
    const std::string& utc = c[16];
    if (utc == "--:--") {
        v.utcMinutes = 0x7FFF;
        return v;
    }
    const std::size_t colon = utc.find(':');
    const int hours = std::abs(std::stoi(utc.substr(0, colon)));
    v.utcMinutes = (hours * 60 + std::stoi(utc.substr(colon + 1))) * (utc[0] == '-' ? -1 : 1);
    return v;
}

// The columns in which two rows differ.
std::vector<std::string> differingColumns(const RowValues& a, const RowValues& b) {
    std::vector<std::string> columns;
    const auto near = [](double x, double y, double within) { return std::abs(x - y) <= within; };
    if (a.texts != b.texts) columns.push_back("texts");
    if (!near(a.frequency, b.frequency, 1e-7)) columns.push_back("Frequency");
    if (a.duplex != b.duplex) columns.push_back("Dup");
    if (!near(a.offset, b.offset, 1e-7)) columns.push_back("Offset");
    if (a.mode != b.mode || a.toneMode != b.toneMode || !near(a.tone, b.tone, 1e-9))
        columns.push_back("tone");
    if (a.rpt1Use != b.rpt1Use) columns.push_back("RPT1USE");
    if (a.position != b.position) columns.push_back("Position");
    if (!near(a.latitude, b.latitude, 1.0 / 60000) || !near(a.longitude, b.longitude, 1.0 / 60000))
        columns.push_back("coordinates");
    if (a.utcMinutes != b.utcMinutes) columns.push_back("UTC Offset");
    return columns;
}

}  // namespace

// The export of each image holds, row for row, what the CSV files loaded
// into it say (the maker's program stored VK5RSC 2 as DUP- 0.5 MHz; the
// author set RPT1USE of 45 rows of group 3 in the ID-51+ afterwards).
TEST(RepeaterListRealFiles, ExportsEqualTheCsvsLoadedIntoTheImages) {
    REQUIRE_SHARED(icfMore, "icf-more");
    REQUIRE_SHARED(drlist, "drlist");
    REQUIRE_SHARED(csv, "csv");
    const std::vector<fs::path> all = authorsCsvs(drlist, csv);
    struct Case {
        const char* image;
        std::vector<fs::path> csvs;
        std::size_t rows;
        std::size_t rpt1UseDiffering;
    };
    const Case cases[] = {
        {"sgt_5100_12_VK2BV_2016-04-07.icf", all, 605, 0},
        {"sgt_51P_AUS_VK2BV_2016-04-07.icf", all, 605, 45},
        {"sgt_51_AUS_VK2BV_2016-04-15.icf", {all[0], all[1]}, 59, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const auto radio = load(icfMore / c.image);
        std::map<std::string, std::vector<std::vector<std::string>>> exported;  // by group
        for (const std::string& line : listLines(exportRepeaters(*radio)))
            exported[listCells(line)[0]].push_back(listCells(line));
        std::size_t rows = 0, rpt1Use = 0;
        for (const fs::path& file : c.csvs) {
            const auto lines = listLines(readFile(file));
            const std::string group = listCells(lines[1])[0];
            ASSERT_EQ(exported[group].size(), lines.size() - 1) << group;
            for (std::size_t i = 1; i < lines.size(); ++i) {
                auto given = listCells(lines[i]);
                if (given[4] == "VK5RSC 2") {
                    given[7] = "DUP-";
                    given[8] = "0.5";
                }
                const auto columns =
                    differingColumns(valuesOf(given), valuesOf(exported[group][i - 1]));
                for (const std::string& column : columns) {
                    if (column == "RPT1USE" && group == "3") {
                        ++rpt1Use;
                    } else {
                        ADD_FAILURE() << lines[i] << ": " << column;
                    }
                }
                ++rows;
            }
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(rpt1Use, c.rpt1UseDiffering);
    }
}

// Group 14 of every image of the author's that carries it exports as the
// maker's program exported it, byte for byte with its CR LF line ends; in
// two the author changed Kapiti's RPT1USE to NO.
TEST(RepeaterListRealFiles, GroupFourteenExportsAsTheMakersOwnFile) {
    REQUIRE_SHARED(icf, "icf");
    REQUIRE_SHARED(icfMore, "icf-more");
    REQUIRE_SHARED(csv, "csv");
    const std::string made = readFile(csv / "g14_repeater_list.csv");
    std::size_t same = 0;
    for (const fs::path& folder : {icf, icfMore}) {
        for (const fs::path& file : hexCloneFilesIn(folder)) {
            const auto radio = load(file);
            if (!radio || lists::listsOf(*radio) == nullptr || !lists::listsOf(*radio)->repeaters)
                continue;
            SCOPED_TRACE(file.filename().string());
            const auto lines = listLines(exportRepeaters(*radio));
            std::string group = lines[0] + "\r\n";
            for (const std::string& line : lines) {
                if (line.starts_with("14,")) group += line + "\r\n";
            }
            const std::string name = file.filename().string();
            if (name == "5100_12_VK2BV.icf" || name == "5100_12_VK2BW.icf") {
                std::string kapitiNo = made;
                const std::size_t kapiti = kapitiNo.find("Kapiti");
                kapitiNo.replace(kapitiNo.find(",YES,", kapiti), 5, ",NO,");
                EXPECT_EQ(group, kapitiNo);
            } else {
                EXPECT_EQ(group, made);
                ++same;
            }
        }
    }
    EXPECT_EQ(same, 18u);
}

// CHIRP's ID-51 image holds a world list: 744 rows in 19 groups, with DV
// repeaters on the 6.25 kHz step.
TEST(RepeaterListRealFiles, ChirpsId51HoldsTheWorldList) {
    REQUIRE_SHARED(real, "real");
    const auto radio = load(real / "ID-51.ICF");
    const auto lines = listLines(exportRepeaters(*radio));
    ASSERT_EQ(lines.size(), 745u);
    EXPECT_EQ(lines[1],
              "1,Africa,Windhoek,Namibia,V53W   C,V53W   G,145.700000,DUP-,0.600000,DV,OFF,88.5Hz,"
              "NO,Approximate,-22.650500,17.179333,+1:00");
    std::vector<std::string> groups;
    bool zs6pta = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto cells = listCells(lines[i]);
        if (groups.empty() || groups.back() != cells[1]) groups.push_back(cells[1]);
        zs6pta |= cells[4] == "ZS6PTA C" && cells[6] == "145.712500";
    }
    EXPECT_EQ(groups.size(), 19u);
    EXPECT_EQ(groups.front(), "Africa");
    EXPECT_EQ(groups.back(), "USA West");
    EXPECT_TRUE(zs6pta);
}

// Lists made elsewhere: PP5PK's (";", decimal commas) loads whole into the
// ID-51+ and ID-5100 and exports as the same values; on the ID-51, which
// keeps DV repeaters in 25 groups, each FM row and each row of a group above
// 25 is refused with its line, and every group holding one is kept as it was.
TEST(RepeaterListRealFiles, ADecimalCommaListLoadsAndEveryRefusalIsLocated) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(drlist, "drlist");
    const std::string list = readFile(drlist / "pp5pk_Repeater_list.csv");
    for (const char* image : {"ID-51Plus.ICF", "ID-5100.ICF"}) {
        SCOPED_TRACE(image);
        auto radio = load(real / image);
        std::string err;
        ListOutcome outcome;
        ASSERT_TRUE(importRepeaters(*radio, list, &err, {}, &outcome)) << err;
        EXPECT_EQ(outcome.loaded, 586);
        EXPECT_EQ(outcome.refused, 0);
        // Rows of a group keep the file's order; groups come in their order.
        std::map<int, std::vector<std::vector<std::string>>> given;
        for (const std::string& line : listLines(list)) {
            std::string point = line;
            std::replace(point.begin(), point.end(), ',', '.');
            const auto cells = listCells(point, ';');
            if (cells[0] != "Group No") given[std::stoi(cells[0])].push_back(cells);
        }
        const auto exported = listLines(exportRepeaters(*radio));
        ASSERT_EQ(exported.size(), 587u);
        std::size_t row = 1;
        for (const auto& [group, rows] : given) {
            for (const auto& cells : rows) {
                const auto columns =
                    differingColumns(valuesOf(cells), valuesOf(listCells(exported[row++])));
                EXPECT_TRUE(columns.empty()) << exported[row - 1];
            }
        }
    }
    auto id51 = load(real / "ID-51.ICF");
    std::string err;
    ListOutcome outcome;
    const auto before = bytesOf(*id51);
    ASSERT_TRUE(importRepeaters(*id51, list, &err, {}, &outcome, true));
    EXPECT_EQ(outcome.loaded, 0);
    EXPECT_EQ(outcome.refused, 586);
    EXPECT_EQ(bytesOf(*id51), before);
    const auto messages = listLines(err);
    std::size_t refusals = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (!messages[i].starts_with("*** ")) continue;
        ++refusals;
        ASSERT_LT(i + 1, messages.size());
        EXPECT_TRUE(messages[i + 1].starts_with("  Line ")) << messages[i];
    }
    EXPECT_EQ(refusals, 546u);
}

// A radio's own export (an ID-52's 2,185 rows) is more than the ID-51 and
// even the ID-5100 hold: refused whole with the numbers, nothing changed.
// Its groups 1-14 fit the ID-5100; the one row whose frequency lies on the
// 6.25 kHz step and whose offset does not (no encoding of it is known) is
// refused with its line and keeps its group as it was; the rest exports as
// the file has it.
TEST(RepeaterListRealFiles, ARadiosExportTooLongIsRefusedWholeAndItsGroupsFit) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(csvMore, "csv-more");
    const std::string list = readFile(csvMore / "icomrpt_Exported_20220102_01.csv");
    for (const char* image : {"ID-51.ICF", "ID-5100.ICF"}) {
        auto radio = load(real / image);
        const auto before = bytesOf(*radio);
        std::string err;
        EXPECT_FALSE(importRepeaters(*radio, list, &err));
        const bool id51 = std::string(image) == "ID-51.ICF";
        const std::string holds =
            id51 ? "Icom ID-51 holds at most 750" : "Icom ID-5100 holds at most 1500";
        // The rows that can be stored, and the groups kept for a refused row.
        const std::string entries = id51 ? "2073" : "2071";
        EXPECT_NE(err.find("*** The repeater list would hold " + entries + " entries; the " +
                           holds + ": nothing imported ***"),
                  std::string::npos)
            << err;
        EXPECT_EQ(bytesOf(*radio), before);
    }
    auto radio = load(real / "ID-5100.ICF");
    // Group 11, which holds the refused row, stays as the image has it.
    const auto groupOf = [](const std::string& line) {
        const std::string group = listCells(line)[0];
        return group == "Group No" ? 0 : std::stoi(group);
    };
    const auto oldRows = listLines(exportRepeaters(*radio));
    std::string fits, expected;
    for (int group = 0; group <= 14; ++group) {
        for (const std::string& line : group == 11 ? oldRows : listLines(list)) {
            if (groupOf(line) != group) continue;
            expected += line + "\r\n";
        }
    }
    for (const std::string& line : listLines(list)) {
        if (groupOf(line) <= 14) fits += line + "\r\n";
    }
    std::string err;
    ListOutcome outcome;
    ASSERT_TRUE(importRepeaters(*radio, fits, &err, {}, &outcome));
    EXPECT_EQ(outcome.loaded, 980);
    EXPECT_EQ(outcome.refused, 114);
    EXPECT_NE(err.find("*** Group 11, field 'Offset': Invalid field contents '1.980000'; line "
                       "skipped ***\n  Line 742, cell '1.980000': an offset in MHz"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("--- Group 11 kept as it was: its line 742 is refused; its 113 other lines "
                       "are not applied ---"),
              std::string::npos)
        << err;
    EXPECT_EQ(exportRepeaters(*radio), expected);
}

// Through a spreadsheet: Calc opens each export with its default options
// (numbers lose their trailing zeros, -0.000000 becomes 0) and saves it;
// importing that changes no byte of the image.
TEST(RepeaterListRealFiles, ComeBackUnchangedThroughASpreadsheet) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(icf, "icf");
    if (!haveCalc()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; skipped";
    const std::vector<fs::path> files = {real / "ID-51.ICF", real / "ID-880H.ICF",
                                         icf / "5100_12_TMPL.icf", icf / "51P_AUS_VK2BVW.icf"};
    TempDir dir;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        names.push_back(std::to_string(i) + ".csv");
        writeFile(dir / names.back(), exportRepeaters(*load(files[i])));
    }
    ASSERT_TRUE(resaveThroughCalc(dir.path(), names));
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const std::string saved = readFile(dir / "calc" / names[i]);
        EXPECT_NE(saved, readFile(dir / names[i]));
        auto radio = load(files[i]);
        const auto before = bytesOf(*radio);
        std::string err;
        ListOutcome outcome;
        ASSERT_TRUE(importRepeaters(*radio, saved, &err, {}, &outcome)) << err;
        EXPECT_EQ(outcome.refused, 0) << err;
        EXPECT_EQ(bytesOf(*radio), before);
    }
}

}  // namespace chanmill::test
