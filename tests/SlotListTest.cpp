// The radio's MY, UR and repeater call-sign lists and bank names: what the
// real images hold, the maker's UR-list CSV, the merge by number, and the
// channels that take their call signs from a list.

#include <algorithm>
#include <regex>

#include "tests/RepeaterListTestSupport.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

namespace fs = std::filesystem;

constexpr ListKind kSlotLists[] = {ListKind::myCalls, ListKind::urCalls, ListKind::rptCalls,
                                   ListKind::banks};

std::unique_ptr<Radio> load(const fs::path& file) {
    return loadBytes(readFile(file), ImageForm::hexClone);
}

std::vector<unsigned char> bytesOf(const Radio& radio) {
    return {radio.image().begin(), radio.image().end()};
}

std::string exportOf(Radio& radio, ListKind kind, std::string* err = nullptr) {
    std::ostringstream out, diagnostics;
    exportList(radio, kind, out, diagnostics);
    if (err != nullptr) *err = diagnostics.str();
    return out.str();
}

bool importOf(Radio& radio, ListKind kind, const std::string& csv, std::string* err = nullptr,
              const ImportOptions& options = {}, ListOutcome* outcome = nullptr) {
    std::istringstream in(csv);
    std::ostringstream diagnostics;
    CsvLines lines(in);
    std::string header;
    ListOutcome ignored;
    const bool applied = readCsvHeader(lines, header, diagnostics) &&
                         importList(radio, kind, header, lines, diagnostics, options,
                                    outcome != nullptr ? *outcome : ignored);
    if (err != nullptr) *err = diagnostics.str();
    return applied;
}

}  // namespace

// Each list as the real images hold it (CHIRP's images, whose lists their
// owners filled by hand, and the VK2BV images).
TEST(SlotLists, ExportWhatTheRealImagesHold) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(icf, "icf");
    struct Case {
        fs::path image;
        ListKind kind;
        std::vector<std::string> rows;  // the first rows after the header
    };
    const Case cases[] = {
        {real / "ID-51.ICF",
         ListKind::myCalls,
         {"01,AE7Q,ID51", "02,AE7Q   P,ID51", "03,AE7Q   T,ID51", "04,WA7RO,ID51"}},
        {real / "ID-51Plus.ICF", ListKind::myCalls, {"01,W1AW,TEST"}},
        {real / "IC-2820H.ICF", ListKind::myCalls, {"01,KK7DS,", "02,K7TAY,", "03,KK7DS  M,"}},
        {real / "IC-2820H.ICF", ListKind::urCalls, {"01,KE7FTE", "02,VK3UR", "03,/VK3RWNC"}},
        {real / "IC-2820H.ICF", ListKind::rptCalls, {"01,KD7REX B", "02,KD7REX G"}},
        {real / "ID-800H.ICF", ListKind::myCalls, {"01,NU5D"}},
        {real / "ID-800H.ICF", ListKind::urCalls, {"01,       U", "02,REF001CL"}},
        {real / "ID-800H.ICF",
         ListKind::rptCalls,
         {"01,K5CTX  B", "02,K5CTX  C", "03,K5CTX  G", "04,W5LM   B"}},
        {real / "ID-880H.ICF", ListKind::urCalls, {"01,DANUR  1", "02,DANUR 60"}},
        {real / "ID-880H.ICF", ListKind::banks, {"A,Alpha", "B,"}},
        {real / "IC-2820H.ICF", ListKind::banks, {"A,", "B,", "C,", "D,Digital"}},
        {icf / "51_AUS_VK2BV.icf", ListKind::banks, {"A,D-Star", "B,SYD", "C,VK2Sth"}},
        {icf / "5100_12_VK2BV.icf", ListKind::banks, {"A,D-Star"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image.filename().string() + " " + listKindName(c.kind));
        auto radio = load(c.image);
        std::string err;
        const auto lines = listLines(exportOf(*radio, c.kind, &err));
        EXPECT_EQ(err, "");
        ASSERT_GT(lines.size(), c.rows.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + c.rows.size()),
                  c.rows);
    }
    // The 184-entry UR list of the ID-5100 images (no CSV of it exists).
    EXPECT_EQ(listLines(exportOf(*load(icf / "5100_12_VK2BV.icf"), ListKind::urCalls)).size(),
              185u);
}

// Every list of every real image: its export imports back without changing
// a byte, and into the list emptied gives back the image.
TEST(SlotLists, EveryListComesBackByteForByte) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(icf, "icf");
    REQUIRE_SHARED(icfMore, "icf-more");
    REQUIRE_SHARED(newModels, "new-models");
    std::size_t lists = 0;
    for (const fs::path& folder : {real, icf, icfMore, newModels}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            auto original = load(entry.path());
            if (!original) continue;
            for (ListKind kind : kSlotLists) {
                std::string err;
                const std::string csv = exportOf(*original, kind, &err);
                if (csv.empty()) continue;
                SCOPED_TRACE(entry.path().filename().string() + " " + listKindName(kind));
                auto radio = load(entry.path());
                if (!importOf(*radio, kind, csv, &err)) {
                    EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
                    continue;
                }
                EXPECT_EQ(bytesOf(*radio), bytesOf(*original));
                ASSERT_TRUE(importOf(*radio, kind, listLines(csv)[0] + "\r\n", &err,
                                     {.eraseMissing = true}));
                ASSERT_TRUE(importOf(*radio, kind, csv, &err)) << err;
                EXPECT_EQ(err.find("***"), std::string::npos) << err;
                EXPECT_EQ(bytesOf(*radio), bytesOf(*original));
                ++lists;
            }
        }
    }
    EXPECT_GT(lists, 90u);
}

// The UR-list CSV the author loaded with the maker's program (No,Name,Call
// Sign, known by its header): exported from every ID-51 and ID-51+ image of
// the author's byte for byte, and imported into the image with its UR list
// emptied it gives back every byte (calls, names and the order table).
TEST(SlotLists, TheMakersUrListFileIsTheUrList) {
    REQUIRE_SHARED(icf, "icf");
    REQUIRE_SHARED(icfMore, "icf-more");
    REQUIRE_SHARED(drlist, "drlist");
    const std::string made = readFile(drlist / "vk2bv_20160407_icomyour.csv");
    EXPECT_EQ(listOfHeader(listLines(made)[0]), ListKind::urCalls);
    std::size_t images = 0;
    for (const fs::path& folder : {icf, icfMore}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The ID-51 and ID-51+ images (51_..., 51P_..., sgt_51_..., sgt_51P_...).
            if (!std::regex_search(name, std::regex("(^|_)51P?_"))) continue;
            SCOPED_TRACE(name);
            const auto original = load(entry.path());
            EXPECT_EQ(exportOf(*original, ListKind::urCalls), made);
            auto radio = load(entry.path());
            std::string err;
            ASSERT_TRUE(importOf(*radio, ListKind::urCalls, "No,Name,Call Sign\r\n", &err,
                                 {.eraseMissing = true}));
            EXPECT_EQ(listLines(exportOf(*radio, ListKind::urCalls)).size(), 1u);
            ASSERT_TRUE(importOf(*radio, ListKind::urCalls, made, &err)) << err;
            EXPECT_EQ(bytesOf(*radio), bytesOf(*original));
            ++images;
        }
    }
    EXPECT_EQ(images, 14u);
}

// A merge by number: a row sets the cells it gives, a row of the number
// alone clears its slot, slots it does not name are kept; the order table
// follows the used slots. Every refusal says where and what would be right.
TEST(SlotLists, ImportIsAMergeByNumber) {
    auto radio = builtModel("Icom ID-51");
    const auto& map = *lists::listsOf(*radio)->urCalls.map;
    std::string err;
    ASSERT_TRUE(importOf(*radio, ListKind::urCalls,
                         "No,Name,Call Sign\r\n01,Use Repeater,CQCQCQ\r\n02,Echo,       E\r\n"
                         "03,Info,       I\r\n",
                         &err, {.eraseMissing = true}));
    ListOutcome outcome;
    ASSERT_TRUE(importOf(*radio, ListKind::urCalls,
                         "No,Call Sign\r\n02\r\n3,vk2rbv b\r\n201,X\r\n1,\"CALLSIGN\"\r\n", &err,
                         {}, &outcome));
    EXPECT_EQ(outcome.loaded, 2);
    EXPECT_EQ(outcome.refused, 2);
    EXPECT_NE(err.find("*** UR call 201: Invalid number; line skipped ***\n"
                       "  Line 4, cell '201': a number from 1 to 200\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("*** UR call 01, field 'Call Sign': Invalid field contents 'CALLSIGN'; "
                       "line skipped ***\n  Line 5, cell '\"CALLSIGN\"': at most 8 characters: "
                       "letters, digits, blanks and '/' (stored upper-case); not CALLSIGN, which "
                       "marks an unused slot\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(exportOf(*radio, ListKind::urCalls),
              "No,Name,Call Sign\r\n01,Use Repeater,CQCQCQ\r\n03,Info,VK2RBV B\r\n");
    const auto order = radio->image().subspan(map.order, 4);
    EXPECT_EQ(std::vector<unsigned char>(order.begin(), order.end()),
              (std::vector<unsigned char>{0, 2, 0xFF, 0xFF}));

    auto banks = builtModel("Icom IC-2820H");
    ASSERT_TRUE(
        importOf(*banks, ListKind::banks, "Bank,Name\r\nb,Home\r\nC,Too long a name\r\n", &err));
    EXPECT_NE(err.find("  Line 3, cell 'Too long a name': at most 8 characters, printable ASCII"),
              std::string::npos)
        << err;
    EXPECT_EQ(listLines(exportOf(*banks, ListKind::banks))[2], "B,Home");
    ASSERT_TRUE(
        importOf(*radio, ListKind::myCalls, "No,Call Sign,Note\r\n1,VK2XYZ,Mine\r\n", &err));
    EXPECT_EQ(listLines(exportOf(*radio, ListKind::myCalls))[1], "01,VK2XYZ,Mine");
}

// A row of only blanks is an unused slot, as a row of empty cells is, also
// on a UR list whose unused slots say "CALLSIGN": the export of an emptied
// list given such rows imports back without a change.
TEST(SlotLists, ARowOfOnlyBlanksLeavesTheSlotUnused) {
    for (const char* model : {"Icom ID-51", "Icom ID-5100", "Icom IC-2820H"}) {
        SCOPED_TRACE(model);
        auto radio = builtModel(model);
        ASSERT_TRUE(importOf(*radio, ListKind::urCalls, "No,Name,Call Sign\r\n", nullptr,
                             {.eraseMissing = true}));
        ASSERT_TRUE(importOf(*radio, ListKind::urCalls,
                             "No,Name,Call Sign\r\n1,Home,W1AW\r\n2, ,\r\n3,\"  \", \r\n"));
        const std::string list = exportOf(*radio, ListKind::urCalls);
        EXPECT_EQ(listLines(list).size(), 2u) << list;
        const auto before = bytesOf(*radio);
        ASSERT_TRUE(importOf(*radio, ListKind::urCalls, list));
        EXPECT_TRUE(bytesOf(*radio) == before);
    }
}

// The ID-800H's channels keep the positions of their call signs in its
// lists: a slot channels take their call sign from is not cleared (the row
// is refused, and --erase-missing keeps it), and a change of it names them.
TEST(SlotLists, ChannelsThatTakeTheirCallFromASlotAreNamed) {
    auto radio = builtModel("Icom ID-800H");
    std::string err;
    ASSERT_TRUE(
        importOf(*radio, ListKind::urCalls, "No,Call Sign\r\n1,W5ABC\r\n2,W5XYZ\r\n", &err));
    ASSERT_TRUE(
        importInto(*radio, "CH No,Frequency,Your Call Sign\n4,145.0,W5ABC\n7,145.5,W5ABC\n", &err));
    ListOutcome outcome;
    ASSERT_TRUE(
        importOf(*radio, ListKind::urCalls, "No,Call Sign\r\n1\r\n2\r\n", &err, {}, &outcome));
    EXPECT_EQ(outcome.refused, 1);
    EXPECT_NE(err.find("*** UR call 01: channels 4, 7 take their call sign from it; line skipped "
                       "***\n  Line 2, cell '1': a slot no channel takes its call sign from\n"),
              std::string::npos)
        << err;
    ASSERT_TRUE(importOf(*radio, ListKind::urCalls, "No,Call Sign\r\n1,W5DEF\r\n", &err));
    EXPECT_NE(err.find("--- UR call 01 changed: channels 4, 7 take their call sign from it; "
                       "they now call 'W5DEF' ---"),
              std::string::npos)
        << err;
    EXPECT_EQ(radio->callSign(Field::yourCall, 7).view(), "W5DEF   ");
    ASSERT_TRUE(
        importOf(*radio, ListKind::urCalls, "No,Call Sign\r\n", &err, {.eraseMissing = true}));
    EXPECT_NE(err.find("--- UR call 01 kept: channels 4, 7 take their call sign from it ---"),
              std::string::npos)
        << err;
    EXPECT_EQ(exportOf(*radio, ListKind::urCalls), "No,Call Sign\r\n01,W5DEF\r\n");
}

// The command line: --list names the list, the UR-list header is known by
// itself, --dry-run lists the changes slot by slot, and a model without a
// list says so.
TEST(SlotLists, TheCommandLineTreatsThemLikeTheChannels) {
    TempDir dir;
    auto radio = builtModel("Icom IC-2820H");
    const fs::path image = dir / "ic2820.icf";
    writeFile(image, hexClone(std::string(radio->headerText()),
                              {radio->image().begin(), radio->image().end()}));
    RunResult r = runProgram({"--list=rptcalls", image.string(), image.string()},
                             "No,Call Sign\n1,KD7REX B\n2,KD7REX G\n");
    ASSERT_EQ(r.code, 0) << r.err;
    r = runProgram({"--dry-run", "--list=rptcalls", image.string(), (dir / "x.icf").string()},
                   "No,Call Sign\n1,KD7REX C\n3,WB7DZG B\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "Repeater call 01: changed\n  Call Sign: KD7REX B -> KD7REX C\n"
              "Repeater call 03: added\n"
              "Changed: 1, added: 1, cleared: 0, unchanged: 0, refused lines: 0\n"
              "Kept (used, not in the CSV): 2\n");
    r = runProgram({image.string(), (dir / "x.icf").string()},
                   "No,Name,Call Sign\n1,Echo,       E\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(runProgram({"--list=urcalls", (dir / "x.icf").string()}).out,
              "No,Call Sign\r\n01,       E\r\n");
    EXPECT_NE(r.err.find("--- Column 'Name': the Icom IC-2820H's list does not keep it"),
              std::string::npos);
    r = runProgram({"--list=banks", (dir / "x.icf").string()});
    EXPECT_EQ(r.code, 0);
    auto id800Radio = builtModel("Icom ID-800H");
    const fs::path id800 = dir / "id800.icf";
    writeFile(id800, hexClone(std::string(id800Radio->headerText()), bytesOf(*id800Radio)));
    r = runProgram({"--list=banks", id800.string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("*** The Icom ID-800H keeps no list of bank names ***"),
              std::string::npos);
}

// A line refused for a control character keeps the slot it names, also with
// --erase-missing (blanks around its number as anywhere else); the slots
// the CSV does not name are cleared.
TEST(SlotLists, ALineRefusedForAControlCharacterKeepsItsSlot) {
    TempDir dir;
    auto radio = builtModel("Icom IC-2820H");
    const fs::path image = dir / "ic2820.icf", written = dir / "new.icf";
    writeFile(image, hexClone(std::string(radio->headerText()), bytesOf(*radio)));
    ASSERT_EQ(runProgram({"--list=mycalls", image.string(), image.string()},
                         "No,Call Sign,Note\n1,W1AW,HOME\n2,K1ABC,CAR\n")
                  .code,
              0);
    ASSERT_EQ(
        runProgram({"--list=banks", image.string(), image.string()}, "Bank,Name\nA,Club\nB,Air\n")
            .code,
        0);
    struct Case {
        const char* list;
        std::string csv;
        std::string exported;
    };
    const Case cases[] = {
        {"mycalls", "No,Call Sign,Note\n 01 ,W1AW,HO\x01ME\n",
         "No,Call Sign,Note\r\n01,W1AW,HOME\r\n"},
        {"banks", "Bank,Name\nA ,Cl\x01ub\n", "Bank,Name\r\nA,Club\r\nB,\r\nC,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string list = std::string("--list=") + c.list;
        const RunResult r =
            runProgram({"--erase-missing", list, image.string(), written.string()}, c.csv);
        EXPECT_EQ(r.code, 5) << r.err;
        EXPECT_TRUE(runProgram({list, written.string()}).out.starts_with(c.exported));
    }
}

// The ID-4100's lists lie where the ID-5100's do: the real image's lists,
// all empty, export as the ID-5100 image's do, and a row imported into each
// comes back and lands where it lands in the ID-5100.
TEST(SlotLists, TheId4100KeepsItsListsWhereTheId5100Does) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(newModels, "new-models");
    struct Case {
        ListKind kind;
        std::string header;
        std::string row;
    };
    const Case cases[] = {
        {ListKind::repeaters,
         "Group No,Group Name,Name,Sub Name,Repeater Call Sign,Gateway Call Sign,Frequency,Dup,"
         "Offset,Mode,TONE,Repeater Tone,RPT1USE,Position,Latitude,Longitude,UTC Offset",
         "1,Home,Sydney,NSW,VK2RBV B,VK2RBV G,438.775000,DUP-,5.000000,DV,OFF,88.5Hz,YES,Exact,"
         "-33.864283,151.211533,+10:00"},
        {ListKind::myCalls, "No,Call Sign,Note", "01,W1AW,TEST"},
        {ListKind::urCalls, "No,Name,Call Sign", "01,Net,CQCQCQ"},
        {ListKind::banks, "Bank,Name", "A,Club"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(listKindName(c.kind));
        auto id4100 = load(newModels / "ID-4100.ICF");
        auto id5100 = load(real / "ID-5100.ICF");
        std::string err;
        const std::string empty = exportOf(*id4100, c.kind, &err);
        EXPECT_EQ(err, "");
        EXPECT_EQ(empty, exportOf(*id5100, c.kind));
        if (c.kind != ListKind::banks) {
            EXPECT_EQ(empty, c.header + "\r\n");
        }
        const std::string csv = c.header + "\n" + c.row + "\n";
        const auto before4100 = bytesOf(*id4100);
        const auto before5100 = bytesOf(*id5100);
        ASSERT_TRUE(importOf(*id4100, c.kind, csv, &err)) << err;
        ASSERT_TRUE(importOf(*id5100, c.kind, csv, &err)) << err;
        const auto lines = listLines(exportOf(*id4100, c.kind));
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.row), lines.end()) << c.row;
        // Where the two images differ after the same import, they differed before.
        const auto after4100 = bytesOf(*id4100);
        const auto after5100 = bytesOf(*id5100);
        for (std::size_t i = 0; i < before5100.size(); ++i) {
            if (after4100[i] != after5100[i]) {
                EXPECT_NE(before4100[i], before5100[i]) << "byte " << i;
            }
        }
        EXPECT_NE(after4100, before4100);
        EXPECT_TRUE(std::equal(
            after4100.begin() + static_cast<std::ptrdiff_t>(before5100.size()), after4100.end(),
            before4100.begin() + static_cast<std::ptrdiff_t>(before5100.size())));
    }
}

}  // namespace chanmill::test
