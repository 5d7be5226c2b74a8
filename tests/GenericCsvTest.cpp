// The generic channel CSV: real channel lists into real images, the generic
// export of every real image as a fixed point, channels moved between every
// pair of models, and the traps other programs fall into.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "csv/GenericCsv.h"
#include "driver/Driver.h"
#include "image/Loader.h"
#include "tests/BuiltModels.h"
#include "tests/TestSupport.h"
#include "tests/UnitCodedFixtures.h"

namespace chanmill::test {
namespace {

// Holds the 21 columns in export order. The fixed-point test addresses cells by position (12 is
// Mode, 17 to 20 are the D-STAR cells) and compares an export's first line with this text, so a
// column added or moved here also shifts those indexes and the row literals written under this
// header.
const char* const kFullHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// ---- Reading the layout independently of the converter

using Row = std::map<std::string, std::string>;

// Rows stay in file order, and two rows with the same Location both remain. Callers that want one
// row per channel go through byLocation.
struct Table {
    std::vector<std::string> header;
    // The number counts text lines from 1 with the header included, so the first data row is 2.
    // The import's "*** Line N" messages count the same way, which is what lets tests match a
    // refusal to its row.
    std::vector<std::pair<int, Row>> rows;  // line number, row
};

// Splits at line ends before it looks at cells, so it suits CSV text in which no quoted cell
// contains a line end. The multi-line name in the header test is therefore checked through the
// import's messages and not by reading that input here.
Table tableOf(const std::string& csv) {
    Table table;
    std::istringstream lines(csv);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (number == 1) {
            // Left in place, the three mark bytes would become part of the first column's name,
            // and a later lookup of "Location" would not find it.
            if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
            table.header = csvCells(line);
            continue;
        }
        // Comment lines, empty lines and lines of nothing but commas give no row, but they were
        // counted above, so the numbers of the rows after them still agree with the import's
        // messages.
        if (line.starts_with("#") || line.find_first_not_of(",\r") == std::string::npos) continue;
        const auto cells = csvCells(line);
        Row row;
        // The header decides the width: a short row gets empty text for its missing cells, and
        // surplus cells are dropped. With five columns, "2,146.54" yields two filled cells and
        // three empty ones, so at() on a header column does not throw.
        for (std::size_t i = 0; i < table.header.size(); ++i)
            row[table.header[i]] = i < cells.size() ? cells[i] : "";
        table.rows.emplace_back(number, row);
    }
    return table;
}

// Rounds to whole hertz because a decimal such as 146.52 has no exact binary form, and truncating
// its product could land one hertz low. An empty cell counts as 0; text that is not a number makes
// stod throw and fails the test.
long long hertzOf(const std::string& megahertz) {
    return megahertz.empty() ? 0 : std::llround(std::stod(megahertz) * 1e6);
}

std::string upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for the negative values a
    // plain char can hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Cuts blanks at the end only. Leading blanks carry meaning in a call sign: seven blanks and an E
// must not turn into a lone E.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// What a row means on the air, in one comparable text: frequencies, the
// active tone columns only, the mode, and the D-STAR cells of a DV row that
// `given` fills (an empty cell leaves the channel's call).
std::string onAir(Row r, Row given) {
    // Both rows come in by value, so operator[] may add an empty cell for a column the file lacks,
    // such as RxDtcsCode in a short layout, without changing the caller's const row.
    const long long rx = hertzOf(r["Frequency"]);
    const std::string duplex = r["Duplex"];
    const long long offset = hertzOf(r["Offset"]);
    // For split, the Offset cell is the transmit frequency itself. So 146.94 split 147.54 and
    // 146.94 + 0.6 both give 147540000 and compare equal, which allows a radio to store one form
    // as the other. Other text, such as "off", gives -1 and cannot equal a channel that transmits.
    const long long tx = duplex.empty()      ? rx
                         : duplex == "+"     ? rx + offset
                         : duplex == "-"     ? rx - offset
                         : duplex == "split" ? offset
                                             : -1;
    std::string tone = upper(r["Tone"]);
    std::string cross = tone == "CROSS" ? r["CrossMode"] : "";
    // A cross mode with only a transmit tone is the same signal as plain Tone, so both must give
    // the same key. Clearing the cross text also keeps the tone from being written twice under
    // different labels.
    if (cross == "Tone->") tone = "TONE", cross.clear();
    // Tones are compared as whole tenths, so "100" and "100.0" both become 1000 and the spelling
    // of a cell does not matter. An empty cell would throw, hence this is called only for columns
    // the tone mode uses.
    const auto tenths = [&](const char* column) {
        return std::to_string(std::lround(std::stod(r[column]) * 10));
    };
    // Reads the digits as a decimal number, so "023" and "23" both become 23. This is only a
    // comparison key, not the octal value of the code.
    const auto code = [&](const char* column) { return std::to_string(std::stoi(r[column])); };
    std::ostringstream key;
    key << rx << ' ' << tx << ' ' << tone << ' ' << cross << ' ';
    // These flags pick the columns that are in use; the others are placeholders and stay out of
    // the key. TSQL, for instance, takes cToneFreq alone, so two rows with different rToneFreq
    // cells still compare equal.
    const bool txTone = tone == "TONE" || cross.starts_with("Tone->");
    const bool rxTone = tone == "TSQL" || tone == "TSQL-R" || cross.ends_with("->Tone");
    const bool bothCode = tone == "DTCS" || tone == "DTCS-R";
    const bool txCode = cross.starts_with("DTCS->");
    const bool rxCode = cross.ends_with("->DTCS");
    if (txTone) key << "r" << tenths("rToneFreq") << ' ';
    if (rxTone) key << "c" << tenths("cToneFreq") << ' ';
    // The first polarity letter belongs to transmit and the second to receive, and only the halves
    // in use enter the key. DTCS->DTCS with codes 023 and 047 and polarity NN gives "d23N x47N",
    // while plain DTCS 047 with RN gives "d47R N".
    if (bothCode || txCode) key << "d" << code("DtcsCode") << r["DtcsPolarity"].substr(0, 1) << ' ';
    if (bothCode) key << r["DtcsPolarity"].substr(1, 1) << ' ';
    if (rxCode) key << "x" << code("RxDtcsCode") << r["DtcsPolarity"].substr(1, 1) << ' ';
    const std::string mode = upper(r["Mode"]);
    key << mode;
    if (mode == "DV") {
        for (const char* column : {"URCALL", "RPT1CALL", "RPT2CALL"}) {
            // The test is made on `given` and not on `r`, so when both sides of a comparison are
            // passed the same `given`, their keys contain the same calls. A call the radio filled
            // in by itself then causes no difference.
            if (given[column].empty()) continue;
            // A call sign has eight characters; text beyond that is cut, case is levelled and
            // padding is removed before comparing, since none of these change the call.
            std::string call = trimmed(upper(r[column].substr(0, 8)));
            // DIRECT in a repeater column means no repeater, the same as an empty cell. The first
            // letter tells RPT1CALL and RPT2CALL from URCALL, where the word is left as it stands.
            if (call == "DIRECT" && column[0] == 'R') call.clear();
            key << " [" << call << "]";
        }
    }
    return key.str();
}

std::string genericExportOf(Radio& radio, std::string* err = nullptr) {
    std::ostringstream out, errors;
    exportGenericCsv(radio, out, errors);
    // Replaces what `err` held, so a test can reuse one string for several radios without finding
    // messages of the one before.
    if (err != nullptr) *err = errors.str();
    return out.str();
}

// Line numbers of the rows an import refused.
std::vector<int> refusedLines(const std::string& err) {
    std::vector<int> lines;
    std::istringstream text(err);
    for (std::string line; std::getline(text, line);) {
        if (line.starts_with("*** Line ")) lines.push_back(std::stoi(line.substr(9)));
    }
    return lines;
}

std::map<std::string, Row> byLocation(const Table& table) {
    std::map<std::string, Row> rows;
    // A later row replaces an earlier one with the same Location, so for a file with repeated
    // channels this holds the last one, refused or not.
    for (const auto& [line, row] : table.rows) rows[row.at("Location")] = row;
    return rows;
}

// The file name decides in which form the bytes are read. The result is null for a file that is
// not a radio image of a known model, so callers test it before use.
std::unique_ptr<Radio> loadFile(const std::filesystem::path& file) {
    return loadBytes(readFile(file), imageFormOf(file.string()));
}

// ---- Real channel lists into real images

struct RealCase {
    // A channel list from the "generic" folder, the image from the "real" folder that receives it,
    // and the two numbers expected in the import's closing summary.
    const char* file;
    const char* image;
    int stored;
    int refused;
};

// The test framework finds this by argument-dependent lookup, so it must stay in the namespace of
// RealCase; without it a failure would show the struct as raw bytes.
void PrintTo(const RealCase& c, std::ostream* os) { *os << c.file << " into " << c.image; }

class RealLists : public testing::TestWithParam<RealCase> {};

// Every row is stored or refused with a reason; every stored row reads back
// with what it means on the air.
TEST_P(RealLists, EveryRowIsStoredOrRefusedWithAReason) {
    REQUIRE_SHARED(generic, "generic");
    REQUIRE_SHARED(real, "real");
    const RealCase c = GetParam();
    auto radio = loadFile(real / c.image);
    ASSERT_TRUE(radio);
    const std::string csv = readFile(generic / c.file);
    std::string err;
    // The return value speaks for the file and not for its rows: the import still succeeds when
    // every row is refused, as in the cases that expect 0 stored and 6 refused.
    ASSERT_TRUE(importInto(*radio, csv, &err, true)) << err;
    const std::vector<int> refused = refusedLines(err);
    // The refusals are counted twice on purpose: once from the separate line messages, once from
    // the summary below. A row dropped without its own message would make the two disagree.
    EXPECT_EQ(static_cast<int>(refused.size()), c.refused) << err;
    EXPECT_NE(err.find("--- Generic channels stored: " + std::to_string(c.stored) +
                       ", rows refused: " + std::to_string(c.refused) + " ---"),
              std::string::npos)
        << err;

    // No row overwrites another without a word.
    std::map<unsigned long, int> named;
    int repeated = 0;
    for (const auto& [line, row] : tableOf(csv).rows) {
        const std::string& location = row.at("Location");
        // Nine digits at most keeps stoul below one thousand million, which fits even a 32-bit
        // unsigned long, so it can neither overflow nor meet a non-digit.
        if (location.empty() || location.size() > 9 ||
            location.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const unsigned long number = std::stoul(location);
        const uint32_t first = radio->firstChannelNumber();
        // The lower bound is tested first because the subtraction is unsigned and would wrap for a
        // smaller number. Comparing with exactly 2 counts a channel once however often it recurs:
        // a Location on three lines adds 1, not 2. Numbers outside the radio never reach the
        // counter.
        if (number >= first && number - first < radio->channelCount() && ++named[number] == 2)
            ++repeated;
    }
    if (repeated > 0) {
        EXPECT_NE(
            err.find("--- Channels on more than one line: " + std::to_string(repeated) + " ---"),
            std::string::npos)
            << err;
    } else {
        // The message must also be absent when nothing is repeated, so the check works in both
        // directions.
        EXPECT_EQ(err.find("more than one line"), std::string::npos) << err;
    }

    const auto exported = byLocation(tableOf(genericExportOf(*radio)));
    // What a channel must hold at the end is the last row that was accepted for it. A refused row
    // is left out here, so an earlier accepted row for the same Location remains the expected one.
    std::map<std::string, Row> last;
    for (const auto& [line, row] : tableOf(csv).rows) {
        const bool wasRefused = std::find(refused.begin(), refused.end(), line) != refused.end();
        if (!wasRefused) last[row.at("Location")] = row;
    }
    for (const auto& [location, row] : last) {
        ASSERT_TRUE(exported.contains(location)) << c.file << " location " << location;
        // The same row is passed as `given` on both sides, so the calls it leaves empty are
        // ignored in both keys. Channels the image held before and the file does not name are not
        // looked at.
        EXPECT_EQ(onAir(exported.at(location), row), onAir(row, row))
            << c.file << " location " << location;
    }
}

// The counts of each file in each of five images. Rows are refused for modes
// the radio lacks (P25, DIG, Auto, USB on the Icom handhelds), Duplex 'off',
// frequencies outside the radio's grid and Locations beyond its channels.
const RealCase kRealCases[] = {
    {"chirp_King_County.csv", "ID-51.ICF", 113, 11},
    {"chirp_SJACS_ic7100.csv", "ID-51.ICF", 97, 0},
    {"chirp_SJACS_marinevhf.csv", "ID-51.ICF", 60, 0},
    {"chirp_SJACS_master.csv", "ID-51.ICF", 97, 12},
    {"chirp_SeattleACS_2m.csv", "ID-51.ICF", 46, 0},
    {"chirp_VK2BV_chirpx_171019.csv", "ID-51.ICF", 500, 261},
    {"chirp_VU-Repeaters-master.csv", "ID-51.ICF", 52, 0},
    {"chirp_bc_VHF_UHF_ragged.csv", "ID-51.ICF", 0, 6},
    {"chirp_rr_frequencies.csv", "ID-51.ICF", 149, 2},
    {"chirp_stock_US60m_center_16col.csv", "ID-51.ICF", 0, 5},
    {"chirp_stock_US_FRS_GMRS_power.csv", "ID-51.ICF", 52, 0},
    {"chirp_tests_Generic_CSV_bank.csv", "ID-51.ICF", 101, 2},
    {"chirp_King_County.csv", "ID-5100.ICF", 113, 11},
    {"chirp_SJACS_ic7100.csv", "ID-5100.ICF", 97, 0},
    {"chirp_SJACS_marinevhf.csv", "ID-5100.ICF", 60, 0},
    {"chirp_SJACS_master.csv", "ID-5100.ICF", 97, 12},
    {"chirp_SeattleACS_2m.csv", "ID-5100.ICF", 46, 0},
    {"chirp_VK2BV_chirpx_171019.csv", "ID-5100.ICF", 761, 0},
    {"chirp_VU-Repeaters-master.csv", "ID-5100.ICF", 52, 0},
    {"chirp_bc_VHF_UHF_ragged.csv", "ID-5100.ICF", 0, 6},
    {"chirp_rr_frequencies.csv", "ID-5100.ICF", 149, 2},
    {"chirp_stock_US60m_center_16col.csv", "ID-5100.ICF", 0, 5},
    {"chirp_stock_US_FRS_GMRS_power.csv", "ID-5100.ICF", 52, 0},
    {"chirp_tests_Generic_CSV_bank.csv", "ID-5100.ICF", 101, 2},
    {"chirp_King_County.csv", "IC-2820H.ICF", 113, 11},
    {"chirp_SJACS_ic7100.csv", "IC-2820H.ICF", 97, 0},
    {"chirp_SJACS_marinevhf.csv", "IC-2820H.ICF", 60, 0},
    {"chirp_SJACS_master.csv", "IC-2820H.ICF", 97, 12},
    {"chirp_SeattleACS_2m.csv", "IC-2820H.ICF", 46, 0},
    {"chirp_VK2BV_chirpx_171019.csv", "IC-2820H.ICF", 500, 261},
    {"chirp_VU-Repeaters-master.csv", "IC-2820H.ICF", 52, 0},
    {"chirp_bc_VHF_UHF_ragged.csv", "IC-2820H.ICF", 0, 6},
    {"chirp_rr_frequencies.csv", "IC-2820H.ICF", 151, 0},
    {"chirp_stock_US60m_center_16col.csv", "IC-2820H.ICF", 0, 5},
    {"chirp_stock_US_FRS_GMRS_power.csv", "IC-2820H.ICF", 52, 0},
    {"chirp_tests_Generic_CSV_bank.csv", "IC-2820H.ICF", 103, 0},
    {"chirp_King_County.csv", "ID-800H.ICF", 113, 11},
    {"chirp_SJACS_ic7100.csv", "ID-800H.ICF", 97, 0},
    {"chirp_SJACS_marinevhf.csv", "ID-800H.ICF", 60, 0},
    {"chirp_SJACS_master.csv", "ID-800H.ICF", 97, 12},
    {"chirp_SeattleACS_2m.csv", "ID-800H.ICF", 46, 0},
    {"chirp_VK2BV_chirpx_171019.csv", "ID-800H.ICF", 449, 312},
    {"chirp_VU-Repeaters-master.csv", "ID-800H.ICF", 52, 0},
    {"chirp_bc_VHF_UHF_ragged.csv", "ID-800H.ICF", 0, 6},
    {"chirp_rr_frequencies.csv", "ID-800H.ICF", 149, 2},
    {"chirp_stock_US60m_center_16col.csv", "ID-800H.ICF", 0, 5},
    {"chirp_stock_US_FRS_GMRS_power.csv", "ID-800H.ICF", 52, 0},
    {"chirp_tests_Generic_CSV_bank.csv", "ID-800H.ICF", 101, 2},
    {"chirp_King_County.csv", "TH-D74.d74", 113, 11},
    {"chirp_SJACS_ic7100.csv", "TH-D74.d74", 97, 0},
    {"chirp_SJACS_marinevhf.csv", "TH-D74.d74", 60, 0},
    {"chirp_SJACS_master.csv", "TH-D74.d74", 97, 12},
    {"chirp_SeattleACS_2m.csv", "TH-D74.d74", 46, 0},
    {"chirp_VK2BV_chirpx_171019.csv", "TH-D74.d74", 761, 0},
    {"chirp_VU-Repeaters-master.csv", "TH-D74.d74", 52, 0},
    {"chirp_bc_VHF_UHF_ragged.csv", "TH-D74.d74", 0, 6},
    {"chirp_rr_frequencies.csv", "TH-D74.d74", 151, 0},
    {"chirp_stock_US60m_center_16col.csv", "TH-D74.d74", 5, 0},
    {"chirp_stock_US_FRS_GMRS_power.csv", "TH-D74.d74", 52, 0},
    {"chirp_tests_Generic_CSV_bank.csv", "TH-D74.d74", 103, 0},
};

INSTANTIATE_TEST_SUITE_P(Files, RealLists, testing::ValuesIn(kRealCases),
                         [](const testing::TestParamInfo<RealCase>& info) {
                             // Parameterised test names may contain only letters, digits and
                             // underscores and must be unique, so file and image are joined and
                             // all else is replaced: "chirp_King_County.csv" with "ID-51.ICF"
                             // becomes "chirp_King_County_csv_ID_51_ICF".
                             std::string name =
                                 std::string(info.param.file) + "_" + info.param.image;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// A few rows field by field against their files.
TEST(RealListRows, PlaceholdersAreIgnoredAndCallsKeepTheirBlanks) {
    REQUIRE_SHARED(generic, "generic");
    REQUIRE_SHARED(real, "real");
    auto id51 = loadFile(real / "ID-51.ICF");
    ASSERT_TRUE(importInto(*id51, readFile(generic / "chirp_King_County.csv")));
    // 1,KC7SAR,145.110000,-,0.600000,Tone,123.0,88.5,023,NN,FM,5.00,,Skykomish,,,,
    EXPECT_EQ(id51->value(Field::frequency, 1), 145110000u);
    // A stored value is an index into the model's own list of names, so the test compares the text
    // and not the code. The second argument of value() is a channel index, which equals the
    // Location only on a radio whose first channel number is 0.
    EXPECT_STREQ(id51->names(Field::duplex)[id51->value(Field::duplex, 1)], "DUP-");
    EXPECT_EQ(id51->value(Field::offset, 1), 600000u);
    EXPECT_STREQ(id51->names(Field::toneMode)[id51->value(Field::toneMode, 1)], "TONE");
    // The repeater tone is looked up in the list of the tsqlTone field, as its stored value is an
    // index into the same tones. 123.0 comes from rToneFreq; the 88.5 in cToneFreq is a
    // placeholder in a Tone row.
    EXPECT_DOUBLE_EQ(id51->values(Field::tsqlTone)[id51->value(Field::repeaterTone, 1)], 123.0);
    EXPECT_STREQ(id51->names(Field::mode)[id51->value(Field::mode, 1)], "FM");

    auto thd74 = loadFile(real / "TH-D74.d74");
    ASSERT_TRUE(importInto(*thd74, readFile(generic / "chirp_VK2BV_chirpx_171019.csv")));
    // 1,VK2RBV B Echo,438.7750,-,5.000,,88.5,88.5,023,NN,DV,5.00,,...,       E,VK2RBV B,VK2RBV G
    EXPECT_EQ(thd74->value(Field::frequency, 1), 438775000u);
    EXPECT_EQ(thd74->value(Field::offset, 1), 5000000u);
    // The seven leading blanks are part of the call: the E has to stay in the eighth position, so
    // neither the reader nor the import may trim the cell from the left.
    EXPECT_EQ(thd74->callSign(Field::yourCall, 1).view(), "       E");
    EXPECT_EQ(thd74->callSign(Field::rpt1Call, 1).view(), "VK2RBV B");
    EXPECT_EQ(thd74->callSign(Field::rpt2Call, 1).view(), "VK2RBV G");
    EXPECT_STREQ(thd74->names(Field::mode)[thd74->value(Field::mode, 1)],
                 "DR");  // RPT1 names a repeater
}

TEST(RealListRows, ARefusedRowLeavesTheChannelAsItWas) {
    REQUIRE_SHARED(generic, "generic");
    REQUIRE_SHARED(real, "real");
    auto radio = loadFile(real / "ID-51.ICF");
    const auto before = radio->image();
    // The bytes are copied into a vector of their own so that the later comparison does not look
    // at memory the import has worked on.
    const std::vector<unsigned char> image(before.begin(), before.end());
    std::string err;
    // Only the refused rows of the file: Duplex 'off' (receive-only channels).
    std::string csv =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
        "DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\n";
    // Builds a file in which every row should be refused, so that any changed byte must come from
    // a refused row. The original file also has rows that are stored, which would hide such a
    // change.
    for (const auto& [line, row] : tableOf(readFile(generic / "chirp_SJACS_master.csv")).rows) {
        if (row.at("Duplex") != "off") continue;
        // Fills the 17 columns of the header above; the five closing commas leave Skip, Comment
        // and the three calls empty. Name is pasted without quotes, so this depends on names that
        // contain no comma.
        csv += row.at("Location") + "," + row.at("Name") + "," + row.at("Frequency") +
               ",off,0,,88.5,88.5,023,NN,FM,5.00,,,,,\n";
    }
    ASSERT_TRUE(importInto(*radio, csv, &err));
    EXPECT_NE(err.find("Duplex 'off': a receive-only channel, and this radio cannot inhibit "
                       "transmit on a channel; row skipped ***\n"
                       "  Line 2, cell 'off': one of: (empty), +, -, split\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::vector<unsigned char>(radio->image().begin(), radio->image().end()), image);
}

TEST(RealListRows, Id800PowerIsRoundedToALevelAndCounted) {
    REQUIRE_SHARED(generic, "generic");
    REQUIRE_SHARED(real, "real");
    auto radio = loadFile(real / "ID-800H.ICF");
    std::string err;
    ASSERT_TRUE(importInto(*radio, readFile(generic / "chirp_stock_US_FRS_GMRS_power.csv"), &err));
    const auto rows = byLocation(tableOf(genericExportOf(*radio)));
    // The comments give the power asked for in the file. The radio has no 2W level, so the export
    // shows the level that was chosen, and the summary must own up to the change.
    EXPECT_EQ(rows.at("1").at("Power"), "5.0W");   // 2W
    EXPECT_EQ(rows.at("15").at("Power"), "5.0W");  // FRS 15 at 2W
    EXPECT_NE(err.find("--- Power rounded to a power level: 29 ---"), std::string::npos) << err;
}

// ---- The generic export of every real image

TEST(GenericExport, EveryRealImageIsAFixedPoint) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(newModels, "new-models");
    // The list is gathered from both folders before testing; .md files are skipped because they
    // are notes and would fail the load check below.
    std::vector<std::filesystem::path> files;
    for (const auto& folder : {real, newModels}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() != ".md") files.push_back(entry.path());
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        auto radio = loadFile(file);
        ASSERT_TRUE(radio);
        // Taken before the first export and import, so the byte comparison further down covers the
        // whole round trip.
        const std::vector<unsigned char> image(radio->image().begin(), radio->image().end());
        const std::string first = genericExportOf(*radio);
        std::string err;
        ASSERT_TRUE(importInto(*radio, first, &err));
        // Three stars mark a refusal, so their absence means that the radio accepted every row it
        // had written itself. Counted notes start with dashes and are allowed here.
        EXPECT_EQ(err.find("***"), std::string::npos) << err;
        EXPECT_EQ(genericExportOf(*radio), first);
        // The import changed no byte.
        EXPECT_TRUE(
            std::equal(image.begin(), image.end(), radio->image().begin(), radio->image().end()));

        EXPECT_TRUE(first.starts_with(std::string(kFullHeader) + "\r\n"));
        std::istringstream lines(first);
        std::string line;
        std::getline(lines, line);
        // getline removes only the line feed, so the carriage return must still be at the end of
        // the line. A bare line feed from the export would show up here.
        while (std::getline(lines, line)) {
            ASSERT_TRUE(line.ends_with("\r")) << line;
            const auto cells = csvCells(line);
            ASSERT_EQ(cells.size(), 21u) << line;
            // These columns must be filled even when they are not in use, such as a tone on a
            // channel without tone. Name, Duplex, Tone, Skip, Comment and the D-STAR cells are
            // missing from the list because empty is a valid value for them.
            for (std::size_t i : {0, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15})
                EXPECT_FALSE(cells[i].empty()) << "column " << i << ": " << line;
            const bool dv = cells[12] == "DV";
            for (std::size_t i : {17, 18, 19, 20}) {
                // On an analogue channel a call or code would have no meaning, so the D-STAR cells
                // must be empty there. DV rows are not tested, since they may leave some of them
                // empty.
                if (!dv) {
                    EXPECT_TRUE(cells[i].empty()) << line;
                }
            }
        }
    }
}

TEST(GenericExport, ValuesWithoutAGenericFormAreNotExportedAndLossesAreCounted) {
    REQUIRE_SHARED(real, "real");
    std::string err;
    auto ic2820 = loadFile(real / "IC-2820H.ICF");
    const std::string csv = genericExportOf(*ic2820, &err);
    EXPECT_NE(err.find("*** Channel 5: Duplex 'RPS': no generic form; channel not exported ***"),
              std::string::npos);
    // The channel has to be missing as a whole: written with another duplex, it would arrive in
    // the next radio as a different channel.
    EXPECT_EQ(byLocation(tableOf(csv)).count("5"), 0u);
    EXPECT_NE(err.find("--- Bank group and bank channel not exported: 52 ---"), std::string::npos);
    EXPECT_NE(err.find("--- DV SQL not exported: 42 ---"), std::string::npos);

    auto thd74 = loadFile(real / "TH-D74.d74");
    // The helper replaces `err`, so the messages searched from here on belong to the TH-D74 alone.
    // The counts are properties of the image files and change if a file is replaced.
    genericExportOf(*thd74, &err);
    EXPECT_NE(err.find("--- Fine step not exported: 3 ---"), std::string::npos) << err;
    EXPECT_NE(err.find("--- Transmit step not exported: 9 ---"), std::string::npos) << err;
}

// ---- Moving channels between every pair of models

const char* const kRepresentative =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n"
    "1,ABCDEFGHIJKLMNOP,146.520000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
    "2,PLUS,146.940000,+,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
    "3,MINUS,443.100000,-,5.000000,TSQL,88.5,123.0,023,NN,023,Tone->Tone,NFM,12.50,,50W,,,,,\n"
    "4,SPLIT,146.940000,split,147.540000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
    "5,RXONLY,162.550000,off,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,50W,,,,,\n"
    "6,DTCS,146.580000,,0.600000,DTCS,88.5,88.5,047,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
    "7,DTCSRN,146.580000,,0.600000,DTCS,88.5,88.5,047,RN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
    "8,TSQLR,146.580000,,0.600000,TSQL-R,88.5,151.4,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
    "9,DTCSR,146.580000,,0.600000,DTCS-R,88.5,88.5,054,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
    "10,TT,146.600000,,0.600000,Cross,100.0,123.0,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n"
    "11,TD,146.600000,,0.600000,Cross,100.0,88.5,023,NN,065,Tone->DTCS,FM,5.00,,50W,,,,,\n"
    "12,DT,146.600000,,0.600000,Cross,88.5,123.0,071,NN,023,DTCS->Tone,FM,5.00,,50W,,,,,\n"
    "13,DD,146.600000,,0.600000,Cross,88.5,88.5,023,NN,047,DTCS->DTCS,FM,5.00,,50W,,,,,\n"
    "14,DO,146.600000,,0.600000,Cross,88.5,88.5,025,NN,023,DTCS->,FM,5.00,,50W,,,,,\n"
    "15,OD,146.600000,,0.600000,Cross,88.5,88.5,023,NN,031,->DTCS,FM,5.00,,50W,,,,,\n"
    "16,OT,146.600000,,0.600000,Cross,88.5,131.8,023,NN,023,->Tone,FM,5.00,,50W,,,,,\n"
    "17,AIR,121.500000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,50W,,,,,\n"
    "18,NAM,121.500000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,NAM,25.00,,50W,,,,,\n"
    "19,WFM,98.100000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,WFM,100.00,,50W,,,,,\n"
    "20,DVRPT,145.375000,-,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,DV,12.50,,50W,,CQCQCQ,"
    "W7ABC  B,W7ABC  G,5\n"
    "21,DVSMPL,145.670000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,50W,,CQCQCQ,,,0\n"
    "22,USB,14.250000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,50W,,,,,\n"
    "23,LSB,7.200000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,LSB,5.00,,50W,,,,,\n"
    "24,CW,7.030000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,CW,5.00,,50W,,,,,\n"
    "25,CWR,7.030000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,CWR,5.00,,50W,,,,,\n"
    "26,RTTY,14.080000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,RTTY,5.00,,50W,,,,,\n"
    "27,RTTYR,14.080000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,RTTYR,5.00,,50W,,,,,\n"
    "28,SKIP,146.520000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,S,50W,,,,,\n"
    "29,PSKIP,146.520000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,P,50W,,,,,\n"
    "30,LOW,146.520000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\n";

// Secondary cells whose change an import must count, by the summary's words.
const std::pair<const char*, const char*> kCounted[] = {
    {"Name", "Names cut"}, {"TStep", "TStep"}, {"Skip", "Skip"}, {"Power", "Power"}};

// Each row of `sent` arrived in the generic export `arrived` of `target` with
// what it means on the air, unless the import's diagnostics `err` refused it,
// and every secondary cell it changed is counted there.
void expectMoved(const Table& sent, const std::string& arrived, const std::string& err,
                 std::string_view target) {
    const auto rows = byLocation(tableOf(arrived));
    // The numbers refer to lines of the text that was imported, so `sent` must have been parsed
    // from exactly that text; rows from another export would be matched with the wrong refusals.
    const std::vector<int> refused = refusedLines(err);
    EXPECT_NE(err.find(", rows refused: " + std::to_string(refused.size()) + " ---"),
              std::string::npos)
        << err;
    for (const auto& [line, row] : sent.rows) {
        const std::string& location = row.at("Location");
        // A refused row is finished here: it need not be in the export, and the target may still
        // hold a channel of its own at that Location.
        if (std::find(refused.begin(), refused.end(), line) != refused.end()) continue;
        // ASSERT leaves only this function, and needs it to return void. The caller carries on
        // with its next model or file.
        ASSERT_TRUE(rows.contains(location)) << "location " << location << "\n" << err;
        const Row& got = rows.at(location);
        // A receiver keeps the receive polarity only, and counts the other.
        Row expected = row;
        // A reference into the copy, so the change below alters only what is expected; `row` stays
        // as it was sent and still serves as `given`.
        std::string& polarity = expected.at("DtcsPolarity");
        if (target == "Icom IC-R6" && upper(row.at("Tone")).starts_with("DTCS") &&
            polarity[0] != polarity[1]) {
            // With RN sent, the receive half N is copied to the front and NN is expected. The
            // message checked next is required only when the two halves differ, because otherwise
            // nothing is lost.
            polarity[0] = polarity[1];
            EXPECT_NE(err.find("--- DTCS transmit polarity not stored"), std::string::npos)
                << "location " << location;
        }
        EXPECT_EQ(onAir(got, row), onAir(expected, row)) << "location " << location;
        if (row.at("Mode") == "DV") {
            // The digital code is compared directly because onAir does not include it, and no note
            // in the summary excuses a change.
            EXPECT_EQ(got.at("DVCODE"), row.at("DVCODE"));
        }
        for (const auto& [column, summary] : kCounted) {
            // Differences in these columns are allowed, but not silently. Only the presence of the
            // matching note is tested, not its number, and an unchanged cell demands nothing.
            if (got.at(column) != row.at(column)) {
                EXPECT_NE(err.find(std::string("--- ") + summary), std::string::npos)
                    << "location " << location << " " << column << "\n"
                    << err;
            }
        }
    }
}

TEST(GenericPairs, EveryChannelArrivesTheSameOrIsRefusedOrCounted) {
    // Goes through the registry on both levels, so a newly registered model is tested as source
    // and as target against all the others without a change here.
    for (const ModelDescriptor* source : registeredModels()) {
        auto from = builtModel(*source);
        std::string err;
        ASSERT_TRUE(importInto(*from, kRepresentative, &err)) << source->displayName;
        // The source radio first refuses or converts what it cannot hold, so `moved` contains its
        // own version of the rows. Later comparisons start from this text and not from the
        // literal, which keeps the source's losses from being blamed on the target.
        const std::string moved = genericExportOf(*from);
        for (const ModelDescriptor* target : registeredModels()) {
            SCOPED_TRACE(std::string(source->displayName) + " -> " + target->displayName);
            auto to = builtModel(*target);
            ASSERT_TRUE(importInto(*to, moved, &err));
            const std::string arrived = genericExportOf(*to);
            // Between two radios of the same model nothing may change at all, not even the
            // secondary cells that otherwise need only be counted.
            if (source == target) {
                EXPECT_EQ(arrived, moved) << err;
            }
            expectMoved(tableOf(moved), arrived, err, target->displayName);
        }
    }
}

// The lines of a generic CSV whose Location is one of `locations`, under its header.
std::string onlyLocations(const std::string& csv, const std::map<std::string, Row>& locations) {
    std::istringstream lines(csv);
    std::string line, kept;
    // The header is kept without a test, since its first cell is a column name and would not be
    // among the locations.
    std::getline(lines, line);
    // getline took the line feed away, so it is put back; a carriage return is still part of the
    // line and passes through unchanged.
    kept = line + "\n";
    while (std::getline(lines, line))
        if (locations.contains(csvCells(line)[0])) kept += line + "\n";
    return kept;
}

// Every real image's channels into the real files of the ID-4100 and the
// TH-D75, and from there back into the image they came from.
TEST(GenericPairs, EveryRealImageMovesIntoEachNewModelAndBack) {
    REQUIRE_SHARED(newModels, "new-models");
    const std::filesystem::path targets[] = {newModels / "ID-4100.ICF", newModels / "TH-D75.d75"};
    std::size_t sources = 0;
    for (const char* folder : {"real", "icf", "icf-more", "icr6", "sdcard", "new-models"}) {
        const auto dir = sharedTestData(folder);
        // A folder that is not there is passed over, so the test runs with whatever data is
        // present. The minimum at the end keeps that from turning into a pass over almost nothing.
        if (!dir) continue;
        for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
            auto source = loadFile(entry.path());
            if (!source) continue;  // README.md, a radio of no model
            ++sources;
            const std::string sent = genericExportOf(*source);
            for (const auto& target : targets) {
                // The targets lie in one of the folders searched and so turn up as sources too.
                // Each is still moved into the other target, only not into itself.
                if (entry.path() == target) continue;
                SCOPED_TRACE(entry.path().filename().string() + " -> " +
                             target.filename().string());
                // Loaded afresh for every source, so channels from the previous move cannot stand
                // in for rows that failed to arrive.
                auto to = loadFile(target);
                ASSERT_TRUE(to);
                CommentBuffer comment{};
                // The name goes to expectMoved, which uses it to recognise the one model with a
                // different rule for DTCS polarity.
                const std::string name = to->getModelName(comment);
                std::string err;
                ASSERT_TRUE(importInto(*to, sent, &err));
                const std::string arrived = genericExportOf(*to);
                expectMoved(tableOf(sent), arrived, err, name);

                auto back = loadFile(entry.path());
                // The target file has channels of its own, and they are in `arrived` too. Only the
                // Locations that were sent go back, so that foreign channels do not end up in the
                // source radio.
                const std::string returning = onlyLocations(arrived, byLocation(tableOf(sent)));
                ASSERT_TRUE(importInto(*back, returning, &err));
                // The return trip is measured against what the target handed back, not against the
                // first export, because losses on the way out have already been checked above.
                expectMoved(tableOf(returning), genericExportOf(*back), err,
                            back->getModelName(comment));
            }
        }
    }
    // Guards against an empty success: with folders or loads skipped, the loops could finish
    // without having compared anything.
    EXPECT_GE(sources, 42u);
}

// ---- Single rows: what is refused, what is converted and counted

TEST(GenericExport, DataModesAndDdAreNotExported) {
    // No generic Mode text leads to these modes, so each case imports an ordinary row first and
    // then sets the mode code directly in the radio.
    const struct {
        const char* model;
        const char* row;
        uint32_t mode;  // the model's code, set after the import
        const char* diagnostic;
    } cases[] = {
        {"Icom IC-7300", "1,A,14.2,,0,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,,,,,,", 3,
         "*** Channel 1: Mode 'USB-D': no generic form; channel not exported ***"},
        {"Icom ID-1", "1,A,1293.0,,0,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,,,,,", 3,
         "*** Channel 1: Mode 'DD': no generic form; channel not exported ***"},
    };
    for (const auto& c : cases) {
        auto radio = builtModel(c.model);
        ASSERT_TRUE(importInto(*radio, std::string(kFullHeader) + "\n" + c.row + "\n"));
        // Shows that the channel is exported while its mode is an ordinary one. When the table is
        // empty after the change, the mode alone can be the cause.
        ASSERT_EQ(tableOf(genericExportOf(*radio)).rows.size(), 1u) << c.model;
        // The channel is addressed by index, so the number of the first channel is subtracted: on
        // the IC-7300, which counts from 1, Location 1 is index 0.
        radio->setValue(Field::mode, 1 - radio->firstChannelNumber(), c.mode);  // Location 1
        std::string err;
        EXPECT_TRUE(tableOf(genericExportOf(*radio, &err)).rows.empty());
        EXPECT_NE(err.find(c.diagnostic), std::string::npos) << err;
    }
}

// One row for a freshly built radio. A null `column` says that the row must be refused; otherwise
// `column` and `value` name a cell to look up in the export after the row was stored.
struct RowCase {
    const char* model;
    const char* row;         // after the full header
    const char* diagnostic;  // expected in the error output
    const char* column;      // when stored: a cell of the exported row...
    const char* value;       // ...and its text
};

// Some conversions by number: 146.94 split 147.54 comes back as +, the difference being 0.6; on
// the IC-7300, 29.62 with -0.1 becomes a split at 29.52. TStep 7.00 turns into 5.00 because 146520
// / 5 is 29304 whole steps, while the nearer 6.25 would give 23443.2 and miss the frequency.
const RowCase kRowCases[] = {
    // Placeholders are not read: TSQL takes cToneFreq, Tone->DTCS takes RxDtcsCode.
    {"Icom ID-5100", "1,A,146.52,,0.6,TSQL,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "--- Generic channels stored: 1, rows refused: 0 ---", "cToneFreq", "88.5"},
    {"Icom ID-5100", "1,A,146.52,,0.6,Cross,100.0,88.5,023,NN,065,Tone->DTCS,FM,5.00,,,,,,,",
     "--- Generic channels stored: 1, rows refused: 0 ---", "RxDtcsCode", "065"},
    {"Icom ID-5100", "1,A,146.52,,0.6,Cross,88.5,88.5,023,RR,023,DTCS->,FM,5.00,,,,,,,",
     "--- Generic channels stored: 1, rows refused: 0 ---", "DtcsPolarity",
     "RN"},  // the receive half is kept
    {"Icom ID-5100", "1,A,146.52,off,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "Duplex 'off': a receive-only channel, and this radio cannot inhibit transmit on a "
     "channel; row skipped",
     nullptr, nullptr},
    {"Icom ID-51", "1,A,146.52,,0.6,Cross,100.0,88.5,023,NN,065,Tone->DTCS,FM,5.00,,,,,,,",
     "CrossMode 'Tone->DTCS': this radio has no such cross mode; row skipped ***\n"
     "  Line 2, cell 'Tone->DTCS': one of: Tone->; Tone->Tone with equal tones; DTCS->DTCS "
     "with equal codes\n",
     nullptr, nullptr},
    {"Icom ID-5100", "1,A,146.52,,0.6,Cross,100.0,88.5,023,NN,065,DTCS->DTCS,FM,5.00,,,,,,,",
     "CrossMode 'DTCS->DTCS': this radio has no such cross mode; row skipped ***\n"
     "  Line 2, cell 'DTCS->DTCS': one of: DTCS->, Tone->DTCS, DTCS->Tone, Tone->Tone, "
     "Tone->; DTCS->DTCS with equal codes\n",
     nullptr, nullptr},
    {"Icom IC-7300", "1,A,14.2,,0.6,DTCS,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,,,,,,",
     "Tone 'DTCS': this radio has no such tone mode; row skipped ***\n"
     "  Line 2, cell 'DTCS': one of: (empty), Tone, TSQL, Cross\n",
     nullptr, nullptr},
    {"Icom ID-5100", "1,A,146.52,,0.6,Tone,88.7,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "rToneFreq '88.7': not one of the radio's tones; row skipped ***\n"
     "  Line 2, cell '88.7': one of the radio's 50 tones, from 67.0 to 254.1\n",
     nullptr, nullptr},
    {"Icom ID-5100", "1,A,146.52,,0.6,DTCS,88.5,88.5,024,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "DtcsCode '024': not one of the radio's DTCS codes; row skipped ***\n"
     "  Line 2, cell '024': one of the radio's 104 DTCS codes, from 023 to 754\n",
     nullptr, nullptr},
    {"Kenwood TH-D74", "1,A,146.52,,0.6,DTCS,88.5,88.5,023,NR,023,Tone->Tone,FM,5.00,,,,,,,",
     "DtcsPolarity 'NR': this radio keeps DTCS codes in normal polarity only", nullptr, nullptr},
    {"Icom ID-5100", "1,A,146.52,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,P25,5.00,,,,,,,",
     "Mode 'P25': this radio has no such mode; row skipped ***\n"
     "  Line 2, cell 'P25': one of: FM, NFM, AM, DV\n",
     nullptr, nullptr},
    {"Icom ID-5100", "1,A,146.52,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,,5.00,,,,,,,",
     "Mode '': the row gives no mode", nullptr, nullptr},
    {"Icom ID-5100", "1,A,146520000,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "Frequency '146520000': not a frequency", nullptr, nullptr},
    {"Icom ID-800H", "1,A,146.521,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "Frequency '146.521000': the radio's memory cannot hold this frequency exactly", nullptr,
     nullptr},
    {"Icom IC-7300", "0,A,14.2,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,,,,,,,",
     "Location '0': this radio has no channel of that number; row skipped ***\n"
     "  Line 2, cell '0': a channel number from 1 to 99\n",
     nullptr, nullptr},
    {"Icom ID-5100", "1000,A,146.52,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "Location '1000': this radio has no channel of that number", nullptr, nullptr},
    {"Icom ID-5100", "1,A,146.52,+,,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "Offset '': not an offset", nullptr, nullptr},
    // Converted and counted.
    {"Icom ID-5100", "1,A,146.94,split,147.54,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "--- Duplex 'split' stored as an offset: 1 ---", "Duplex", "+"},
    {"Icom IC-7300", "1,A,29.62,-,0.1,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "--- Duplex '+'/'-' stored as a split transmit frequency: 1 ---", "Offset", "29.520000"},
    {"Kenwood TH-D74", "1,A,146.52,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,P,,,,,,",
     "--- Skip 'P' stored as skip (the radio has one skip flag): 1 ---", "Skip", "S"},
    {"Icom ID-5100", "1,A,146.52,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,7.00,,,,,,,",
     "--- TStep replaced by the nearest step that reaches the frequency: 1 ---", "TStep", "5.00"},
    {"Icom ID-800H", "1,lower,146.52,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
     "--- Names changed to fit the radio (upper-cased): 1 ---", "Name", "LOWER"},
    {"Icom ID-800H", "1,A,146.52,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,20W,,,,,",
     "--- Power rounded to a power level: 1 ---", "Power", "15W"},
    {"Icom ID-1", "1,A,1293.0,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,,cqcqcq,,,",
     "--- D-STAR call signs upper-cased: 1 ---", "URCALL", "CQCQCQ"},
    {"Icom ID-5100", "1,A,146.52,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,Club net,,,,",
     "--- Comments not stored: 1 ---", "Mode", "FM"},
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.model << ": " << c.row; }

class GenericRows : public testing::TestWithParam<RowCase> {};

TEST_P(GenericRows, AreRefusedWithAReasonOrStoredAndCounted) {
    const RowCase c = GetParam();
    auto radio = builtModel(c.model);
    ASSERT_TRUE(radio);
    // Copied before the import so that a refused row can be shown to leave the whole image alone,
    // not just its own channel.
    const std::vector<unsigned char> before(radio->image().begin(), radio->image().end());
    std::string err;
    ASSERT_TRUE(importInto(*radio, std::string(kFullHeader) + "\n" + c.row + "\n", &err));
    EXPECT_NE(err.find(c.diagnostic), std::string::npos) << err;
    if (c.column == nullptr) {
        EXPECT_EQ(std::vector<unsigned char>(radio->image().begin(), radio->image().end()), before);
        return;
    }
    const auto rows = byLocation(tableOf(genericExportOf(*radio)));
    // The export may list other channels as well, so the row is found by the Location it was sent
    // with.
    const std::string location = csvCells(c.row)[0];
    ASSERT_TRUE(rows.contains(location)) << err;
    EXPECT_EQ(rows.at(location).at(c.column), c.value);
}

// Without a name function the tests are numbered by position, so a case inserted in the middle
// renumbers those after it. The PrintTo above shows which model and row a number stands for.
INSTANTIATE_TEST_SUITE_P(Cases, GenericRows, testing::ValuesIn(kRowCases));

TEST(GenericFiles, HeaderFormsCommentsAndRaggedRowsAreAccepted) {
    auto radio = builtModel("Icom ID-5100");
    std::string err;
    const std::string csv =
        "\xEF\xBB\xBFlocation,FREQUENCY,Mode,Bank,Name\r\n"
        "# a comment line\r\n"
        "1,146.52,FM,A,\"Smith, \"\"Bob\"\"\"\r\n"
        "2,146.54,FM\r\n"
        "3,146.56,FM,C,Three,extra\r\n"
        "4,146.58,FM,D,\"Two\nlines\"\r\n"
        "5,146.60,FM,E,Stray\"quote\r\n"
        ",,,,\r\n";
    ASSERT_TRUE(importInto(*radio, csv, &err));
    // A quoted line end joins the lines into one row; no radio shows it in a name.
    EXPECT_NE(err.find("*** Line 6, channel 4: Name 'Two\\x0Alines': the radio cannot show these "
                       "characters in a name; row skipped ***"),
              std::string::npos)
        << err;
    // Five rows name a channel. The comment line and the line of commas are neither stored nor
    // refused, so they must not show up in either number.
    EXPECT_NE(err.find("--- Generic channels stored: 4, rows refused: 1 ---"), std::string::npos)
        << err;
    // The first and the last place found are the same only if the text does not occur twice. They
    // would also agree if it did not occur at all, which the next check rules out.
    EXPECT_EQ(err.find("'Bank'"), err.rfind("'Bank'"));  // reported once
    EXPECT_NE(err.find("--- Generic CSV column 'Bank' is not read; ignored ---"),
              std::string::npos);
    const auto rows = byLocation(tableOf(genericExportOf(*radio)));
    EXPECT_EQ(rows.at("1").at("Name"), "Smith, \"Bob\"");
    EXPECT_EQ(rows.at("2").at("Frequency"), "146.540000");
    EXPECT_EQ(rows.at("3").at("Name"), "Three");
    // Reads the name bytes from the radio's own column and not from an export, so what is tested
    // is the stored name itself, without the quoting that CSV needs for a quote character. Blanks
    // at the end are padding and are cut.
    const auto nameOf = [&](uint32_t ch) {
        const auto bytes = radio->column(Field::name)->bytes(*radio, ch);
        return trimmed(std::string(bytes.begin(), bytes.end()));
    };
    // The refused row must not leave a half-filled channel behind, so channel 4 is still unused.
    EXPECT_FALSE(radio->isChannelUsed(4));
    EXPECT_EQ(nameOf(5), "Stray\"quote");
}

TEST(GenericFiles, LocationAndFrequencyAreRequired) {
    for (const char* header : {"Location,Name,Mode\n", "Location,Frequency\n"}) {
        auto radio = builtModel("Icom ID-5100");
        std::string err;
        // The result depends on the header alone. The first header has no Frequency column and
        // makes the import return false; the second has both required columns and is accepted
        // without Mode or Name.
        const bool accepted = importInto(*radio, std::string(header) + "1,146.52\n", &err);
        EXPECT_EQ(accepted, std::string(header).find("Frequency") != std::string::npos) << err;
    }
    auto radio = builtModel("Icom ID-5100");
    std::string err;
    EXPECT_FALSE(importInto(*radio, "Location,Name\n1,A\n", &err));
    EXPECT_NE(err.find("*** Generic CSV header lacks the column 'Frequency'; file refused ***"),
              std::string::npos);
}

// A used channel keeps what the row does not name: bank, DV squelch, tones.
TEST(GenericFiles, AUsedChannelKeepsWhatTheRowDoesNotCarry) {
    REQUIRE_SHARED(real, "real");
    auto radio = loadFile(real / "IC-2820H.ICF");
    // Read before the import: these are settings that the generic row either has no column for or,
    // as with the TSQL tone, carries only as a placeholder.
    const uint32_t bank = radio->value(Field::bankGroup, 0);
    const uint32_t dvSql = radio->value(Field::dvSquelch, 0);
    const uint32_t tsql = radio->value(Field::tsqlTone, 0);
    ASSERT_TRUE(importInto(*radio, std::string(kFullHeader) +
                                       "\n0,NEW,441.8125,+,5.0,Tone,100.0,88.5,023,NN,023,"
                                       "Tone->Tone,FM,5.00,,,,,,,\n"));
    EXPECT_EQ(radio->value(Field::bankGroup, 0), bank);
    EXPECT_EQ(radio->value(Field::dvSquelch, 0), dvSql);
    EXPECT_EQ(radio->value(Field::tsqlTone, 0), tsql);  // inactive: the placeholder is not read
    EXPECT_DOUBLE_EQ(radio->values(Field::tsqlTone)[radio->value(Field::repeaterTone, 0)], 100.0);

    // Columns the file lacks keep what the channel holds.
    const std::string before = rowOf(exportOf(*radio), 0);
    ASSERT_TRUE(importInto(*radio, "Location,Frequency\n0,441.825\n"));
    std::string expected = before;
    // The frequency is written with six decimals and so has ten characters, the same before and
    // after. Only these are exchanged, and the comparison then demands that all else in the row is
    // unchanged. If the old text were not found, replace would throw.
    expected.replace(expected.find("441.812500"), 10, "441.825000");
    EXPECT_EQ(rowOf(exportOf(*radio), 0), expected);
}

TEST(GenericDriver, FormatChirpExportsTheGenericLayout) {
    TempDir dir;
    auto radio = builtModel("Icom ID-1");
    ASSERT_TRUE(importInto(*radio, std::string(kFullHeader) +
                                       "\n5,ONE,1293.0,,0.6,,88.5,88.5,023,NN,023,Tone->Tone,"
                                       "FM,5.00,,,,,,,\n"));
    writeFile(dir / "id1.icf", writtenImage(*radio, ImageForm::hexClone));
    const RunResult generic = runProgram({"--format=chirp", (dir / "id1.icf").string()});
    EXPECT_EQ(generic.code, 0);
    // Cells that are not in use come back as the channel holds them and not as they were sent:
    // without a duplex the 0.6 offset reads 0.000000, the 88.5 placeholders read 67.0, and the
    // empty Power cell has become 50W.
    EXPECT_EQ(generic.out, std::string(kFullHeader) +
                               "\r\n5,ONE,1293.000000,,0.000000,,67.0,67.0,023,NN,023,Tone->Tone,"
                               "FM,5.00,,50W,,,,,\r\n");
    const RunResult own = runProgram({"--format=radio", (dir / "id1.icf").string()});
    EXPECT_TRUE(own.out.starts_with("CH No,")) << own.out;
    // An unknown format name must end the program with its own exit code and not fall back to one
    // of the known layouts.
    EXPECT_EQ(runProgram({"--format=xml", (dir / "id1.icf").string()}).code, 3);

    // Moving channels: the generic export of one radio imported into another.
    auto thd74 = builtModel("Kenwood TH-D74");
    writeFile(dir / "new.d74", writtenImage(*thd74, ImageForm::binary));
    // The first path is the image to start from and the second the image to write; the CSV is
    // handed over as input text. Feeding in the program's own output shows that two runs in a row
    // are enough to move a channel between makes.
    const RunResult moved =
        runProgram({(dir / "new.d74").string(), (dir / "out.d74").string()}, generic.out);
    EXPECT_EQ(moved.code, 0) << moved.err;
    EXPECT_NE(moved.err.find("--- Generic channels stored: 1, rows refused: 0 ---"),
              std::string::npos);
}

}  // namespace
}  // namespace chanmill::test
