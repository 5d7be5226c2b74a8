// Real images of the ID-880H, IC-80AD, ID-31, ID-51 family and ID-5100, the
// maker's hex clone files, and CSV files written for the maker's software.

#include <optional>
#include <sstream>

#include "platform/Platform.h"
#include "tests/UnitCodedFixtures.h"

namespace chanmill::test {

namespace {

// One row of the table below, which drives two suites: the export and import round trip for each
// file, and the check line test for the long ones.
struct RealFile {
    const char* folder;
    const char* file;
    const char* found;  // the loader's report
    // Channel rows the export must have, without its header line; the import must report the same
    // number as loaded.
    std::size_t rows;
    bool longForm;  // more than 64 KiB: written with a check line
};

// googletest finds this overload by argument lookup and prints the file name in its messages;
// without it a failing case would show the bytes of the struct.
void PrintTo(const RealFile& file, std::ostream* os) { *os << file.file; }

// The found text is compared whole, with its line end. The model follows the content and not the
// file name: ID-80H.ICF is reported as an IC-80AD. File names must stay distinct once fileTestName
// has replaced their punctuation, because googletest rejects duplicate test names.
const RealFile kRealFiles[] = {
    {"real", "ID-880H.ICF", "=== Icom ID-880H found ===\n", 7, false},
    {"real", "IC-80AD.ICF", "=== Icom IC-80AD found ===\n", 7, false},
    {"real", "ID-80H.ICF", "=== Icom IC-80AD found ===\n", 5, false},
    {"real", "ID-31.ICF", "=== Icom ID-31 found ===\n", 1, true},
    {"real", "ID-51.ICF", "=== Icom ID-51 ('2013-0208:19:30') found ===\n", 231, true},
    {"real", "ID-51Plus.ICF", "=== Icom ID-51+ found ===\n", 11, true},
    {"real", "ID-51Plus2.ICF", "=== Icom ID-51++ found ===\n", 2, true},
    {"real", "ID-5100.ICF", "=== Icom ID-5100 found ===\n", 2, true},
    {"icf", "51_AUS_VK2BV.icf", "=== Icom ID-51 ('Comment Field') found ===\n", 453, true},
    {"icf", "51_AUS_VK2Bx.icf", "=== Icom ID-51 ('Comment Field') found ===\n", 500, true},
    {"icf", "51P_AUS_VK2BV.icf", "=== Icom ID-51+ found ===\n", 386, true},
    {"icf", "51P_AUS_VK2BVW.icf", "=== Icom ID-51+ found ===\n", 386, true},
    {"icf", "5100_12_TMPL.icf", "=== Icom ID-5100 found ===\n", 0, true},
    {"icf", "5100_12_VK2BV.icf", "=== Icom ID-5100 found ===\n", 687, true},
    {"icf", "5100_12_VK2BW.icf", "=== Icom ID-5100 found ===\n", 828, true},
    {"new-models", "ID-4100.ICF", "=== Icom ID-4100 found ===\n", 2, true},
};

// Tests only for the folder. An absent folder gives nullopt, which the callers turn into a skip,
// while a file missing from a folder that exists still yields a path and does not skip.
std::optional<std::filesystem::path> realFile(const RealFile& f) {
    const auto folder = sharedTestData(f.folder);
    if (!folder) return std::nullopt;
    return *folder / f.file;
}

class UnitCodedRealFile : public testing::TestWithParam<RealFile> {};

std::string fileTestName(const testing::TestParamInfo<RealFile>& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, UnitCodedRealFile, testing::ValuesIn(kRealFiles), fileTestName);

// Counts line feeds, so text after the last one is not counted as a line.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_P(UnitCodedRealFile, ExportImportExportKeepsEveryChannel) {
    const auto path = realFile(GetParam());
    if (!path) GTEST_SKIP() << "../shared/testdata/" << GetParam().folder << " is absent; skipped";
    const std::filesystem::path& file = *path;
    std::string found;
    // This first load is there for the loader's report; roundTrip starts from the file again.
    ASSERT_NE(loadBytes(readFile(file), ImageForm::hexClone, &found), nullptr);
    EXPECT_EQ(found, GetParam().found);

    const RoundTrip trip = roundTrip(file, ImageForm::hexClone);
    ASSERT_TRUE(trip.loaded);
    // One more than the channels for the CSV header: the 231 rows of ID-51.ICF make 232 lines, and
    // the template with 0 rows still gives one.
    EXPECT_EQ(lineCount(trip.first), GetParam().rows + 1);
    // Stored values without text (the ID-880H's step code 14), 6.25 kHz offset
    // units and bank entries of 0xFF all come back as they were.
    EXPECT_EQ(trip.importErrors, "--- Lines loaded: " + std::to_string(GetParam().rows) + " ---\n");
    EXPECT_EQ(trip.first, trip.second);
    EXPECT_EQ(trip.headerBefore, trip.headerAfter);
    // Equal CSV texts are not enough, since a byte that no column shows could change unnoticed;
    // the images are therefore compared as well.
    EXPECT_EQ(differingBytes(trip.before, trip.after), 0u);
}

// The check line of the long form: MD5 over six bytes made from the model code
// (AB CD gives AA BB CC DD AB CD) and every data line read as binary (address,
// count and data bytes).
std::string checkLineOf(const std::string& hexClone) {
    // The first line supplies the model code, so it is taken off before the loop that reads the
    // data lines.
    std::istringstream lines(hexClone);
    std::string line;
    std::getline(lines, line);
    auto nibble = [](char c) {
        // Converts a single hex digit; stoi throws on any other character, so a malformed line
        // ends the test with an exception.
        return static_cast<unsigned char>(std::stoi(std::string(1, c), nullptr, 16));
    };
    std::vector<unsigned char> bytes;
    // Multiplying by 0x11 repeats a digit in both halves of a byte. Model code 3866 gives 33 88 66
    // 66 here, and the two lines after the loop append 38 66.
    for (std::size_t i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(nibble(line[i]) * 0x11));
    bytes.push_back(static_cast<unsigned char>(nibble(line[0]) << 4 | nibble(line[1])));
    bytes.push_back(static_cast<unsigned char>(nibble(line[2]) << 4 | nibble(line[3])));
    while (std::getline(lines, line)) {
        // getline removes only the line feed, so the carriage return of a CR LF file has to go
        // before the digits are paired.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skips the comment lines of the header and also the check line itself, which cannot be
        // part of its own digest.
        if (line.empty() || line[0] == '#') continue;
        // Steps by pairs and stops before a lone last digit, so line[i + 1] stays inside the line.
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            bytes.push_back(static_cast<unsigned char>(nibble(line[i]) << 4 | nibble(line[i + 1])));
        }
    }
    platform::Md5 md5;
    md5.add(bytes.data(), bytes.size());
    platform::Md5::Digest digest;
    // This text can never equal a line starting with #CD=, so a failed digest shows up as a failed
    // comparison.
    if (!md5.finish(digest)) return "no MD5";
    std::string text = "#CD=";
    // Two digits and the terminating NUL that snprintf writes.
    char hex[3];
    for (unsigned char byte : digest) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
    }
    return text;
}

// Takes a copy because it trims the line ends from it.
std::string lastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Without a line feed rfind gives npos, and npos + 1 wraps to 0, so the whole text is
    // returned.
    return text.substr(text.rfind('\n') + 1);
}

// A fixture of its own, because a suite's parameters apply to all of its tests and only the long
// form has a check line.
class UnitCodedCheckLine : public testing::TestWithParam<RealFile> {};

std::vector<RealFile> longFormFiles() {
    std::vector<RealFile> files;
    std::copy_if(std::begin(kRealFiles), std::end(kRealFiles), std::back_inserter(files),
                 [](const RealFile& f) { return f.longForm; });
    return files;
}

INSTANTIATE_TEST_SUITE_P(Files, UnitCodedCheckLine, testing::ValuesIn(longFormFiles()),
                         fileTestName);

TEST_P(UnitCodedCheckLine, FileWrittenAfterAnImportEndsWithItsCheckLine) {
    const auto path = realFile(GetParam());
    if (!path) GTEST_SKIP() << "../shared/testdata/" << GetParam().folder << " is absent; skipped";
    const std::filesystem::path& file = *path;
    const std::string original = readFile(file);
    auto radio = loadBytes(original, ImageForm::hexClone);
    ASSERT_NE(radio, nullptr);
    // Proves checkLineOf against a line the maker wrote. Only then does its result mean anything
    // for the file written below.
    ASSERT_EQ(checkLineOf(original), lastLine(original)) << "the check computed here is wrong";

    // Importing the radio's own export sends the image through the import code before it is
    // written.
    importInto(*radio, exportOf(*radio));
    ASSERT_TRUE(radio->parse(Field::name, 0, "Changed"));  // so the written image surely differs
    const std::string written = writtenImage(*radio, ImageForm::hexClone);
    EXPECT_TRUE(written.starts_with(std::string(radio->headerText())));
    EXPECT_EQ(lastLine(written), checkLineOf(written));
    // Shows that the line was computed anew and not carried over from the file that was read.
    EXPECT_NE(lastLine(written), lastLine(original));
}

// The ID-4100 has the ID-5100's channel map in a memory 64 bytes longer: an
// import changes the places of the channels it names and nothing else, neither
// the header lines nor the settings behind the map nor the footer.
TEST(UnitCodedRealFiles, AnId4100ImportChangesOnlyItsChannels) {
    REQUIRE_SHARED(newModels, "new-models");
    const std::string original = readFile(newModels / "ID-4100.ICF");
    auto radio = loadBytes(original, ImageForm::hexClone);
    ASSERT_NE(radio, nullptr);
    // A copy taken before the import, which changes this same radio.
    const std::vector<unsigned char> before(radio->image().begin(), radio->image().end());
    std::string err;
    ASSERT_TRUE(importInto(*radio,
                           "CH No,Frequency,Name,SKIP\n0,145.500000,\"HOME\",Skip\n"
                           "500,439.000000,\"NEW\",PSkip\n",
                           &err))
        << err;
    const std::string written = writtenImage(*radio, ImageForm::hexClone);
    // The checks below use the file as read back, so they cover the writer as well as the import.
    auto again = loadBytes(written, ImageForm::hexClone);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->headerText(), "38660001\r\n#Comment=\r\n#MapRev=1\r\n#EtcData=400001\r\n");
    const auto image = again->image();
    ASSERT_EQ(image.size(), 172992u);
    // A channel's record, its bits in the empty, skip and programmed-skip flags
    // and its bank entry.
    const auto inChannel = [](std::size_t at, std::size_t ch) {
        return (at >= 49 * ch && at < 49 * ch + 49) || at == 49216 + ch / 8 ||
               at == 49342 + ch / 8 || at == 49467 + ch / 8 || at / 2 == 24800 + ch;
    };
    std::size_t changed = 0;
    for (std::size_t at = 0; at < image.size(); ++at) {
        if (image[at] == before[at]) continue;
        ++changed;
        EXPECT_TRUE(inChannel(at, 0) || inChannel(at, 500)) << "byte " << at;
    }
    // Without this the loop would also pass if the import had written nothing at all.
    EXPECT_GT(changed, 0u);
    // The footer is the last 16 bytes of the image.
    EXPECT_EQ(std::string(image.end() - 16, image.end()), "IcomCloneFormat3");
    const std::string csv = exportOf(*again);
    // The leading line feed ties the match to the start of a row; otherwise "0," would also be
    // found at the end of another number such as 10. The name comes back padded with spaces.
    EXPECT_NE(csv.find("\n0,145.500000,OFF,0.600000,5kHz,FM,\"HOME            \",Skip,"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\n500,439.000000,OFF,0.000000,"), std::string::npos) << csv;
}

TEST(UnitCodedRealFiles, AnIc7100FileMatchesNoRadio) {
    REQUIRE_SHARED(icf, "icf");
    std::string err;
    EXPECT_EQ(loadBytes(readFile(icf / "7100SeVK2RBV.icf"), ImageForm::hexClone, &err), nullptr);
    // The whole error text is compared, so a second message would fail the test too.
    EXPECT_EQ(err, "*** File does not match any known radio ***\n");
}

// ---- CSV files made for the maker's software, imported into a real ID-51.

std::string unquoted(std::string field) {
    // The length test keeps a lone quote, which is both front and back, from making size() - 2
    // wrap around. Quotes go first so that the padding inside them can be trimmed next.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    while (!field.empty() && field.back() == ' ') field.pop_back();
    return field;
}

// Compares whole numbers by value, so 07 equals 7. Anything with another character, such as a
// decimal point, must match as text once quotes and trailing spaces are gone.
bool sameValue(const std::string& imported, const std::string& exported) {
    const std::string a = unquoted(imported), b = unquoted(exported);
    // The empty tests are needed: find_first_not_of finds nothing in an empty string either, and
    // stoul would throw on it.
    const bool numbers = !a.empty() && !b.empty() &&
                         a.find_first_not_of("0123456789") == std::string::npos &&
                         b.find_first_not_of("0123456789") == std::string::npos;
    return numbers ? std::stoul(a) == std::stoul(b) : a == b;
}

class MakersCsv : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Files, MakersCsv,
                         testing::Values("icomcall.csv", "calling.csv", "marinemem400.csv"),
                         [](const auto& info) {
                             const std::string file = info.param;
                             // Cut at the dot, which a test name may not contain.
                             return file.substr(0, file.find('.'));
                         });

TEST_P(MakersCsv, ImportsIntoAnId51WithEveryChannelRowLoaded) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(csvFolder, "csv");
    const std::string csv = readFile(csvFolder / GetParam());
    TempDir dir;
    // The image to read, the image to write, and the CSV on standard input.
    const RunResult import =
        runProgram({(real / "ID-51.ICF").string(), (dir / "out.icf").string()}, csv);
    ASSERT_EQ(import.code, 0) << import.err;

    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    // Cuts the carriage return, if there is one, and trailing spaces, so that the last column's
    // name can be found in the exported header.
    const auto header = fieldsOf(unquoted(line.substr(0, line.find('\r'))));
    std::vector<std::vector<std::string>> rows;
    std::size_t channelRows = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(fieldsOf(line));
        // Counts a row only if something other than commas follows its number: "12,,," adds 0 and
        // "12,145.5," adds 1. Both kinds stay in rows for the comparison below.
        channelRows += line.find_first_not_of(',', line.find(',')) != std::string::npos;
    }
    const std::string report = withoutBanner(import.err);
    const std::string loaded = "=== Icom ID-51 ('2013-0208:19:30') found ===\n--- Lines loaded: " +
                               std::to_string(channelRows) + " ---\n";
    // Only the start is compared, since the report goes on with the channels that were kept.
    EXPECT_EQ(report.substr(0, loaded.size()), loaded);
    EXPECT_EQ(report.find("***"), std::string::npos) << report;
    EXPECT_NE(report.find("--- Channels kept as they were (used, not in the CSV): "),
              std::string::npos);

    // With a single argument the program writes the channels of that image as CSV to standard
    // output.
    const RunResult again = runProgram({(dir / "out.icf").string()});
    ASSERT_EQ(again.code, 0) << again.err;
    const auto exportedHeader = fieldsOf(again.out.substr(0, again.out.find('\n')));
    for (const auto& row : rows) {
        const uint32_t number = static_cast<uint32_t>(std::stoul(row[0]));
        SCOPED_TRACE("channel " + row[0]);
        const std::string exported = rowOf(again.out, number);
        // The same distinction as in channelRows, now on the split fields.
        const bool used =
            std::any_of(row.begin() + 1, row.end(), [](const auto& f) { return !f.empty(); });
        if (!used) {
            // A row with nothing but a number must leave its channel empty, and an empty channel
            // has no row in the export.
            EXPECT_EQ(exported, "");
            continue;
        }
        const auto fields = fieldsOf(exported);
        // Makes every position found in the exported header a valid index into this row.
        ASSERT_EQ(fields.size(), exportedHeader.size());
        for (std::size_t i = 0; i < header.size() && i < row.size(); ++i) {
            // Columns are matched by name, so the two files may order them differently and the
            // export may have more.
            const auto column = std::find(exportedHeader.begin(), exportedHeader.end(), header[i]);
            ASSERT_NE(column, exportedHeader.end()) << header[i];
            EXPECT_TRUE(sameValue(
                row[i], fields[static_cast<std::size_t>(column - exportedHeader.begin())]))
                << header[i] << ": " << row[i] << " exported as "
                << fields[static_cast<std::size_t>(column - exportedHeader.begin())];
        }
    }
}

}  // namespace

}  // namespace chanmill::test
