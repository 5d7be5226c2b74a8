// The Kenwood TH-D75: the TH-D74's memory map behind its own file header, its
// real image decoded against an independent check of its bytes, the band byte
// an import writes, and its comment (its file forms: ThD74Test).

#include <map>
#include <sstream>

#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

constexpr std::size_t kLength = 500736;
constexpr std::size_t kFlags = 8448;  // 4 bytes a channel; byte 0 the band-table row
constexpr std::size_t kComment = 321792;
constexpr std::size_t kFileComment = 64;

struct Exported {
    std::vector<std::string> header;
    std::map<int, std::vector<std::string>> rows;  // by channel number
};

Exported exported(const std::string& csv) {
    Exported e;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    e.header = csvCells(line);
    while (std::getline(lines, line)) {
        const auto cells = csvCells(line);
        e.rows[std::stoi(cells[0])] = cells;
    }
    return e;
}

// How often each text stands in the column.
std::map<std::string, int> tally(const Exported& e, const std::string& column) {
    const auto at = static_cast<std::size_t>(std::find(e.header.begin(), e.header.end(), column) -
                                             e.header.begin());
    std::map<std::string, int> counts;
    for (const auto& [ch, cells] : e.rows) ++counts[cells.at(at)];
    return counts;
}

}  // namespace

// What a throwaway decoder of the file's bytes found, independently of this
// program: 286 channels from 144.39 to 449.85 MHz, 11 of them in the TH-D75A's
// 220 MHz band, all FM, names of printable ASCII padded with blanks.
TEST(ThD75RealImage, ItsChannelsAreWhatTheBytesHold) {
    REQUIRE_SHARED(newModels, "new-models");
    const RunResult run = runProgram({(newModels / "TH-D75.d75").string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(withoutBanner(run.err), "=== Kenwood TH-D75 ('CHIRP TH-D75 test image') found ===\n");
    const Exported e = exported(run.out);
    ASSERT_EQ(e.rows.size(), 286u);
    EXPECT_EQ(e.header.size(), 23u);  // the TH-D74's columns
    std::vector<int> first;
    for (const auto& [ch, cells] : e.rows)
        if (first.size() < 5) first.push_back(ch);
    EXPECT_EQ(first, (std::vector<int>{99, 101, 102, 103, 111}));

    double lowest = 1e9, highest = 0;
    std::map<int, std::string> band220;  // channel: frequency, offset, shift, mode
    for (const auto& [ch, cells] : e.rows) {
        const double mhz = std::stod(cells[1]);
        lowest = std::min(lowest, mhz);
        highest = std::max(highest, mhz);
        EXPECT_TRUE((mhz >= 136 && mhz < 174) || (mhz >= 216 && mhz < 260) ||
                    (mhz >= 410 && mhz < 470))
            << ch << ": " << cells[1] << " is on no row of band A";
        if (mhz >= 216 && mhz < 260)
            band220[ch] = cells[1] + " " + cells[3] + " '" + cells[8] + "' " + cells[11];
        const std::string& name = cells[14];
        EXPECT_EQ(name.size(), 16u) << ch;
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return c >= ' ' && c <= '~';
        })) << ch;
    }
    EXPECT_EQ(lowest, 144.39);
    EXPECT_EQ(highest, 449.85);
    const std::map<int, std::string> expected220 = {
        {199, "223.500000 1.600000 ' ' FM"}, {299, "223.500000 1.600000 ' ' FM"},
        {608, "222.840000 1.600000 '+' FM"}, {705, "223.500000 1.600000 ' ' FM"},
        {742, "223.420000 1.600000 ' ' FM"}, {743, "223.440000 1.600000 ' ' FM"},
        {744, "223.460000 1.600000 ' ' FM"}, {745, "223.480000 1.600000 ' ' FM"},
        {746, "223.520000 1.600000 ' ' FM"}, {892, "224.900000 1.600000 '-' FM"},
        {955, "224.780000 1.600000 ' ' FM"},
    };
    EXPECT_EQ(band220, expected220);

    using Counts = std::map<std::string, int>;
    EXPECT_EQ(tally(e, "Operating Mode"), (Counts{{"FM", 286}}));
    EXPECT_EQ(tally(e, "T/CT/DCS"), (Counts{{"Off", 153}, {"T", 132}, {"DCS", 1}}));
    EXPECT_EQ(tally(e, "Receive Step"),
              (Counts{{"5kHz", 174}, {"12.5kHz", 4}, {"20kHz", 11}, {"25kHz", 97}}));
    EXPECT_EQ(tally(e, "Transmit Step"), (Counts{{"5kHz", 286}}));
    EXPECT_EQ(tally(e, "Group"), (Counts{{"00", 257}, {"04", 29}}));
    EXPECT_EQ(tally(e, "Lockout"), (Counts{{"Off", 286}}));
    EXPECT_EQ(tally(e, "Fine Step Enable"), (Counts{{"Off", 286}}));
}

// The radio keeps the row of its band table that holds the receive frequency
// (rows 0-2 band A, the others band B). Four channels of the real image hold
// 1 where that row is 0, as another program writes: 0 below 150 MHz, 1 below
// 400, 2 above. They keep their byte while their frequency stays; a frequency
// the import writes gets the table's row.
TEST(ThD75Bands, AnImportWritesTheRowOfTheRadiosBandTable) {
    REQUIRE_SHARED(newModels, "new-models");
    const std::string file = readFile(newModels / "TH-D75.d75");
    for (const uint32_t ch : {928u, 962u, 963u, 964u}) EXPECT_EQ(file[kFlags + 4 * ch], 1) << ch;
    auto radio = loadBytes(file, ImageForm::binary);
    ASSERT_TRUE(radio);
    const struct {
        uint32_t ch;
        const char* frequency;
        int row;  // the other program's rule would give the second number
    } cases[] = {
        {928, "162.550000", 1},  // as it was: not written
        {962, "162.400000", 0},  // 1
        {963, "50.000000", 5},   // 0
        {964, "223.500000", 1},  // 1
        {0, "1.000000", 3},      // 0; channels the import adds
        {1, "300.000000", 10},   // 1
        {2, "440.000000", 2},    // 2
    };
    std::string csv = "Channel Number,Receive Frequency\n";
    for (const auto& c : cases) csv += std::to_string(c.ch) + "," + c.frequency + "\n";
    std::string err;
    ASSERT_TRUE(importInto(*radio, csv, &err)) << err;
    const auto image = radio->image();
    for (const auto& c : cases) EXPECT_EQ(image[kFlags + 4 * c.ch], c.row) << c.frequency;
}

// A comment goes into both of the file's places, as on the TH-D74, and the
// program names the model it wrote.
TEST(ThD75RealImage, ACommentIsStoredInBothPlaces) {
    REQUIRE_SHARED(newModels, "new-models");
    TempDir dir;
    const RunResult run =
        runProgram({(newModels / "TH-D75.d75").string(), (dir / "new.d75").string(), "Field day"},
                   "Channel Number,Name\n99,\"APRS 2\"\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("--- Kenwood TH-D75 ('Field day') updated ---\n"), std::string::npos)
        << run.err;
    const std::string written = readFile(dir / "new.d75");
    ASSERT_EQ(written.size(), kLength);
    const std::string stored = "Field day" + std::string(23, '\xFF');
    EXPECT_EQ(written.substr(kComment, 32), stored);
    EXPECT_EQ(written.substr(kFileComment, 32), stored);
    EXPECT_EQ(written.substr(0, 7), "MCP-D75");
}

}  // namespace chanmill::test
