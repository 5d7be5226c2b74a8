// Real images of the ID-880H, IC-80AD, ID-31, ID-51 family and ID-5100, the
// maker's hex clone files, and CSV files written for the maker's software.

#include <sstream>

#include "driver/Platform.h"
#include "tests/UnitCodedFixtures.h"

namespace chanmill::test {

namespace {

// After an export and re-import a channel can be stored differently while it
// reads the same. These say where such bytes may lie.
bool inIdDrOffsetCoding(std::size_t at) {
    // Records of 49 bytes from 0 (1000 at most): byte 0 holds the offset unit,
    // bytes 3-4 its count. A 5 MHz offset the radio kept as 800 x 6.25 kHz is
    // written back as 1000 x 5 kHz, the first unit that holds it.
    return at < 49 * 1000 && (at % 49 == 0 || at % 49 == 3 || at % 49 == 4);
}

bool inId880BanksOrSkipFlags(std::size_t at) {
    // A bank entry of 0xFF (group 31, channel 255) exports as no bank, channel
    // 00, and is written back as group 26, channel 0. A channel with only its
    // programmed-skip flag set reads as PSkip, which sets both flags.
    const bool banks = at >= 44288 && at < 44288 + 2000;
    const bool skipFlags = at >= 43780 && at < 43780 + 125;
    return banks || skipFlags;
}

struct RealFile {
    const char* folder;
    const char* file;
    const char* found;  // the loader's report
    std::size_t rows;
    const char* importReport;
    std::size_t differingBytes;
    bool (*explained)(std::size_t);
    bool longForm;  // more than 64 KiB: written with a check line
};

void PrintTo(const RealFile& file, std::ostream* os) { *os << file.file; }

const char* const kId880Import =
    // Channel 6 holds step code 14 and DV squelch code 3, which have no text;
    // its row is refused and the channel keeps its bytes.
    "*** Channel 6, field 'TS': Invalid field contents '14'; line skipped ***\n"
    "--- Lines loaded: 6 ---\n";

const RealFile kRealFiles[] = {
    {"real", "ID-880H.ICF", "=== Icom ID-880H found ===\n", 7, kId880Import, 10,
     inId880BanksOrSkipFlags, false},
    {"real", "IC-80AD.ICF", "=== Icom IC-80AD found ===\n", 7, kId880Import, 10,
     inId880BanksOrSkipFlags, false},
    {"real", "ID-80H.ICF", "=== Icom IC-80AD found ===\n", 5, "--- Lines loaded: 5 ---\n", 5,
     inId880BanksOrSkipFlags, false},
    {"real", "ID-31.ICF", "=== Icom ID-31 found ===\n", 1, "--- Lines loaded: 1 ---\n", 0,
     inIdDrOffsetCoding, true},
    {"real", "ID-51.ICF", "=== Icom ID-51 ('2013-0208:19:30') found ===\n", 231,
     "--- Lines loaded: 231 ---\n", 10, inIdDrOffsetCoding, true},
    {"real", "ID-51Plus.ICF", "=== Icom ID-51+ found ===\n", 11, "--- Lines loaded: 11 ---\n", 0,
     inIdDrOffsetCoding, true},
    {"real", "ID-51Plus2.ICF", "=== Icom ID-51++ found ===\n", 2, "--- Lines loaded: 2 ---\n", 0,
     inIdDrOffsetCoding, true},
    {"real", "ID-5100.ICF", "=== Icom ID-5100 found ===\n", 2, "--- Lines loaded: 2 ---\n", 0,
     inIdDrOffsetCoding, true},
    {"icf", "51_AUS_VK2BV.icf", "=== Icom ID-51 ('Comment Field') found ===\n", 453,
     "--- Lines loaded: 453 ---\n", 67, inIdDrOffsetCoding, true},
    {"icf", "51_AUS_VK2Bx.icf", "=== Icom ID-51 ('Comment Field') found ===\n", 500,
     "--- Lines loaded: 500 ---\n", 161, inIdDrOffsetCoding, true},
    {"icf", "51P_AUS_VK2BV.icf", "=== Icom ID-51+ found ===\n", 386, "--- Lines loaded: 386 ---\n",
     10, inIdDrOffsetCoding, true},
    {"icf", "51P_AUS_VK2BVW.icf", "=== Icom ID-51+ found ===\n", 386, "--- Lines loaded: 386 ---\n",
     10, inIdDrOffsetCoding, true},
    {"icf", "5100_12_TMPL.icf", "=== Icom ID-5100 found ===\n", 0, "--- Lines loaded: 0 ---\n", 0,
     inIdDrOffsetCoding, true},
    {"icf", "5100_12_VK2BV.icf", "=== Icom ID-5100 found ===\n", 687, "--- Lines loaded: 687 ---\n",
     67, inIdDrOffsetCoding, true},
    {"icf", "5100_12_VK2BW.icf", "=== Icom ID-5100 found ===\n", 828, "--- Lines loaded: 828 ---\n",
     181, inIdDrOffsetCoding, true},
};

class UnitCodedRealFile : public testing::TestWithParam<RealFile> {};

std::string fileTestName(const testing::TestParamInfo<RealFile>& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, UnitCodedRealFile, testing::ValuesIn(kRealFiles), fileTestName);

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_P(UnitCodedRealFile, ExportImportExportKeepsEveryChannel) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(icf, "icf");
    const auto file = (GetParam().folder == std::string("real") ? real : icf) / GetParam().file;
    std::string found;
    ASSERT_NE(loadBytes(readFile(file), ImageForm::hexClone, &found), nullptr);
    EXPECT_EQ(found, GetParam().found);

    const RoundTrip trip = roundTrip(file, ImageForm::hexClone);
    ASSERT_TRUE(trip.loaded);
    EXPECT_EQ(lineCount(trip.first), GetParam().rows + 1);
    EXPECT_EQ(trip.importErrors, GetParam().importReport);
    EXPECT_EQ(trip.first, trip.second);
    EXPECT_EQ(trip.headerBefore, trip.headerAfter);
    EXPECT_EQ(differingBytes(trip.before, trip.after), GetParam().differingBytes);
    for (std::size_t at = 0; at < trip.before.size(); ++at) {
        if (trip.before[at] != trip.after[at]) {
            EXPECT_TRUE(GetParam().explained(at)) << "byte " << at;
        }
    }
}

// The check line of the long form: MD5 over six bytes made from the model code
// (AB CD gives AA BB CC DD AB CD) and every data line read as binary (address,
// count and data bytes).
std::string checkLineOf(const std::string& hexClone) {
    std::istringstream lines(hexClone);
    std::string line;
    std::getline(lines, line);
    auto nibble = [](char c) {
        return static_cast<unsigned char>(std::stoi(std::string(1, c), nullptr, 16));
    };
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(nibble(line[i]) * 0x11));
    bytes.push_back(static_cast<unsigned char>(nibble(line[0]) << 4 | nibble(line[1])));
    bytes.push_back(static_cast<unsigned char>(nibble(line[2]) << 4 | nibble(line[3])));
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            bytes.push_back(static_cast<unsigned char>(nibble(line[i]) << 4 | nibble(line[i + 1])));
        }
    }
    platform::Md5 md5;
    md5.add(bytes.data(), bytes.size());
    platform::Md5::Digest digest;
    if (!md5.finish(digest)) return "no MD5";
    std::string text = "#CD=";
    char hex[3];
    for (unsigned char byte : digest) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
    }
    return text;
}

std::string lastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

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
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(icf, "icf");
    const auto file = (GetParam().folder == std::string("real") ? real : icf) / GetParam().file;
    const std::string original = readFile(file);
    auto radio = loadBytes(original, ImageForm::hexClone);
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(checkLineOf(original), lastLine(original)) << "the check computed here is wrong";

    importInto(*radio, exportOf(*radio));
    ASSERT_TRUE(radio->parseName(0, "Changed"));  // so the written image surely differs
    const std::string written = writtenImage(*radio, ImageForm::hexClone);
    EXPECT_TRUE(written.starts_with(std::string(radio->headerText())));
    EXPECT_EQ(lastLine(written), checkLineOf(written));
    EXPECT_NE(lastLine(written), lastLine(original));
}

TEST(UnitCodedRealFiles, AnIc7100FileMatchesNoRadio) {
    REQUIRE_SHARED(icf, "icf");
    std::string err;
    EXPECT_EQ(loadBytes(readFile(icf / "7100SeVK2RBV.icf"), ImageForm::hexClone, &err), nullptr);
    EXPECT_EQ(err, "*** File does not match any known radio ***\n");
}

// ---- CSV files made for the maker's software, imported into a real ID-51.

std::string unquoted(std::string field) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    while (!field.empty() && field.back() == ' ') field.pop_back();
    return field;
}

bool sameValue(const std::string& imported, const std::string& exported) {
    const std::string a = unquoted(imported), b = unquoted(exported);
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
                             return file.substr(0, file.find('.'));
                         });

TEST_P(MakersCsv, ImportsIntoAnId51WithEveryChannelRowLoaded) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(csvFolder, "csv");
    const std::string csv = readFile(csvFolder / GetParam());
    TempDir dir;
    const RunResult import =
        runProgram({(real / "ID-51.ICF").string(), (dir / "out.icf").string()}, csv);
    ASSERT_EQ(import.code, 0) << import.err;

    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    const auto header = fieldsOf(unquoted(line.substr(0, line.find('\r'))));
    std::vector<std::vector<std::string>> rows;
    std::size_t channelRows = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(fieldsOf(line));
        channelRows += line.find_first_not_of(',', line.find(',')) != std::string::npos;
    }
    EXPECT_EQ(withoutBanner(import.err),
              "=== Icom ID-51 ('2013-0208:19:30') found ===\n--- Lines loaded: " +
                  std::to_string(channelRows) + " ---\n--- Icom ID-51 updated ---\n");

    const RunResult again = runProgram({(dir / "out.icf").string()});
    ASSERT_EQ(again.code, 0) << again.err;
    const auto exportedHeader = fieldsOf(again.out.substr(0, again.out.find('\n')));
    for (const auto& row : rows) {
        const uint32_t number = static_cast<uint32_t>(std::stoul(row[0]));
        SCOPED_TRACE("channel " + row[0]);
        const std::string exported = rowOf(again.out, number);
        const bool used =
            std::any_of(row.begin() + 1, row.end(), [](const auto& f) { return !f.empty(); });
        if (!used) {
            EXPECT_EQ(exported, "");
            continue;
        }
        const auto fields = fieldsOf(exported);
        ASSERT_EQ(fields.size(), exportedHeader.size());
        for (std::size_t i = 0; i < header.size() && i < row.size(); ++i) {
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
