// The repeater list's import on small lists: which groups it replaces, the
// tables it keeps consistent, what a cell left empty means, and how a row
// that cannot be stored is refused.

#include <algorithm>

#include "radio/Encodings.h"
#include "tests/RepeaterListTestSupport.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader =
    "Group No,Group Name,Name,Sub Name,Repeater Call Sign,Gateway Call Sign,Frequency,Dup,"
    "Offset,Mode,TONE,Repeater Tone,RPT1USE,Position,Latitude,Longitude,UTC Offset\r\n";

const lists::RepeaterListMap& mapOf(Radio& radio) { return *lists::listsOf(radio)->repeaters; }

uint32_t u16At(const Radio& radio, std::size_t offset) {
    return radio.image()[offset] << 8 | radio.image()[offset + 1];
}

std::string packedAt(const Radio& radio, std::size_t offset) {
    return std::string(unpackCallSign(radio.image().subspan(offset, 7)).view());
}

// The rows of groups 1 and 3: the two ports of a repeater share its gateway.
const std::string kTwoGroups =
    std::string(kHeader) +
    "1,Home,Sydney,NSW,VK2RBV B,VK2RBV G,438.775000,DUP-,5.000000,DV,OFF,88.5Hz,YES,Exact,"
    "-33.864292,151.211542,+10:00\r\n"
    "1,Home,Sydney,NSW,VK2RBV C,VK2RBV G,146.787500,DUP-,0.600000,DV,OFF,88.5Hz,NO,Exact,"
    "-33.864292,151.211542,+10:00\r\n"
    "3,Away,Paddo,Sydney,VK2ROT 2,,147.025000,DUP+,0.600000,FM,TSQL,91.5Hz,NO,Approximate,"
    "-33.886561,151.229112,+10:00\r\n"
    "3,Away,Gosford,NSW,VK2RAG B,VK2RBV G,438.325000,DUP-,5.400000,DV,OFF,88.5Hz,YES,None,"
    "0.000000,-0.000000,--:--\r\n";

// The export of those rows.
const std::string kTwoGroupsExported =
    std::string(kHeader) +
    "1,Home,Sydney,NSW,VK2RBV B,VK2RBV G,438.775000,DUP-,5.000000,DV,OFF,88.5Hz,YES,Exact,"
    "-33.864283,151.211533,+10:00\r\n"
    "1,Home,Sydney,NSW,VK2RBV C,VK2RBV G,146.787500,DUP-,0.600000,DV,OFF,88.5Hz,NO,Exact,"
    "-33.864283,151.211533,+10:00\r\n"
    "3,Away,Paddo,Sydney,VK2ROT 2,,147.025000,DUP+,0.600000,FM,TSQL,91.5Hz,NO,Approximate,"
    "-33.886550,151.229100,+10:00\r\n"
    "3,Away,Gosford,NSW,VK2RAG B,VK2RBV G,438.325000,DUP-,5.400000,DV,OFF,88.5Hz,YES,None,"
    "0.000000,-0.000000,--:--\r\n";

// The radio's image as a hex clone file.
void writeHexClone(const Radio& radio, const fs::path& file) {
    writeFile(file, hexClone(std::string(radio.headerText()),
                             {radio.image().begin(), radio.image().end()}));
}

std::string rowsOf(const std::string& csv, const std::string& group) {
    std::string rows;
    for (const std::string& line : listLines(csv)) {
        if (listCells(line)[0] == group) rows += line + "\r\n";
    }
    return rows;
}

}  // namespace

// The tables beside the records: each group's first record (FFFF for one
// without), the index table, the RPT1USE bits, and each gateway call stored
// once, at the first record that carries it, the others pointing there.
TEST(RepeaterList, ImportWritesTheRecordsPackedAndEveryTableConsistent) {
    auto radio = withEmptyRepeaterList("Icom ID-5100");
    const auto& map = mapOf(*radio);
    std::string err;
    ASSERT_TRUE(importRepeaters(*radio, kTwoGroups, &err)) << err;
    EXPECT_EQ(exportRepeaters(*radio), kTwoGroupsExported);
    EXPECT_EQ(u16At(*radio, map.groupStarts), 0u);
    EXPECT_EQ(u16At(*radio, map.groupStarts + 2), 0xFFFFu);
    EXPECT_EQ(u16At(*radio, map.groupStarts + 4), 2u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(u16At(*radio, map.indexTable + 2 * i), i < 4 ? i : 0xFFFF);
    EXPECT_EQ(radio->image()[map.rpt1Use], 0b1001);
    const uint32_t gatewayIndexes[] = {0, 0, 0xFFFF, 0};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(u16At(*radio, map.records + i * map.record.size + 5), gatewayIndexes[i]);
    EXPECT_EQ(packedAt(*radio, map.gatewayCalls), "VK2RBV G");
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(packedAt(*radio, map.gatewayCalls + 7 * i), "        ");
    const auto unused = radio->image().subspan(map.records + 4 * map.record.size, map.record.size);
    EXPECT_TRUE(std::equal(unused.begin(), unused.end(), map.record.empty.begin()));

    // Group 1 given again in the other order: the gateway moves to the new first record.
    ASSERT_TRUE(importRepeaters(*radio,
                                std::string(kHeader) + listLines(kTwoGroups)[2] + "\r\n" +
                                    listLines(kTwoGroups)[1] + "\r\n",
                                &err));
    EXPECT_EQ(packedAt(*radio, map.gatewayCalls), "VK2RBV G");
    EXPECT_EQ(packedAt(*radio, map.records + 9), "VK2RBV C");
    EXPECT_EQ(radio->image()[map.rpt1Use], 0b1010);
}

// An import replaces the groups it names, in its order, and keeps the
// others with their names; --erase-missing empties those, names kept.
TEST(RepeaterList, ImportReplacesTheGroupsItNamesAndKeepsTheOthers) {
    auto radio = withEmptyRepeaterList("Icom ID-51+");
    ASSERT_TRUE(importRepeaters(*radio, kTwoGroups));
    const std::string newGroup3 =
        std::string(kHeader) +
        "3,Far,Wicen,,,,145.200000,OFF,0.000000,FM,OFF,88.5Hz,NO,Approximate,,,+10:00\r\n";
    std::string err;
    ListOutcome outcome;
    ASSERT_TRUE(importRepeaters(*radio, newGroup3, &err, {}, &outcome)) << err;
    EXPECT_EQ(exportRepeaters(*radio),
              std::string(kHeader) + rowsOf(kTwoGroupsExported, "1") +
                  "3,Far,Wicen,,,,145.200000,OFF,0.000000,FM,OFF,88.5Hz,NO,Approximate,0.000000,"
                  "-0.000000,+10:00\r\n");
    EXPECT_NE(err.find("--- Groups kept as they were (not in the CSV): 1 ---"), std::string::npos);
    ASSERT_TRUE(importRepeaters(*radio, newGroup3, &err, {.eraseMissing = true}));
    EXPECT_NE(err.find("--- Groups emptied (not in the CSV): 1 ---"), std::string::npos);
    EXPECT_EQ(rowsOf(exportRepeaters(*radio), "1"), "");
    const auto& map = mapOf(*radio);
    EXPECT_EQ(std::string(radio->image().begin() + map.groupNames,
                          radio->image().begin() + map.groupNames + 4),
              "Home");
}

// A row names the entry of its group with its call sign (or its name, on a
// row without one): a cell it leaves empty, and a column it lacks, keep that
// entry's value; a new entry starts from the maker's defaults (88.5 Hz, no
// position, UTC offset unknown).
TEST(RepeaterList, AnEmptyCellKeepsTheValueOfTheEntryTheRowNames) {
    auto radio = withEmptyRepeaterList("Icom ID-5100");
    ASSERT_TRUE(importRepeaters(*radio, kTwoGroups));
    std::string err;
    ASSERT_TRUE(importRepeaters(*radio,
                                "Group No,Repeater Call Sign,Frequency,Latitude,Name\r\n"
                                "1,VK2RBV C,146.800000,,Sydney\r\n"
                                "1,VK2RBV B,,-33.9,\r\n"
                                "1,VK2NEW B,439.000000,,New\r\n",
                                &err))
        << err;
    EXPECT_EQ(rowsOf(exportRepeaters(*radio), "1"),
              "1,Home,Sydney,NSW,VK2RBV C,VK2RBV G,146.800000,DUP-,0.600000,DV,OFF,88.5Hz,NO,Exact,"
              "-33.864283,151.211533,+10:00\r\n"
              "1,Home,,NSW,VK2RBV B,VK2RBV G,438.775000,DUP-,5.000000,DV,OFF,88.5Hz,YES,Exact,"
              "-33.900000,151.211533,+10:00\r\n"
              "1,Home,New,,VK2NEW B,,439.000000,OFF,0.000000,DV,OFF,88.5Hz,NO,None,0.000000,"
              "-0.000000,--:--\r\n");
}

// Every refusal names the row, the column and the cell, and says what the
// column takes; the row stores nothing.
TEST(RepeaterList, ARowThatCannotBeStoredIsRefusedWithWhereAndWhatWouldBeRight) {
    const std::string good =
        "1,Home,Sydney,NSW,VK2RBV B,VK2RBV G,438.775000,DUP-,5.000000,DV,OFF,88.5Hz,YES,Exact,"
        "-33.864292,151.211542,+10:00";
    struct Case {
        std::size_t cell;
        const char* text;
        const char* refusal;
    };
    const Case cases[] = {
        {0, "51",
         "*** Group 51: Invalid number; line skipped ***\n"
         "  Line 2, cell '51': a group number from 1 to 50\n"},
        {6, "438.6x",
         "*** Group 1, field 'Frequency': Invalid field contents '438.6x'; line "
         "skipped ***\n  Line 2, cell '438.6x': a frequency in MHz, as 438.600000; "
         "with the offset a multiple of 5 kHz, or (both) of 6.25 kHz\n"},
        {8, "1.980000",
         "*** Group 1, field 'Offset': Invalid field contents '1.980000'; "
         "line skipped ***\n  Line 2, cell '1.980000': an offset in MHz, as "
         "5.000000; with the frequency a multiple of 5 kHz, or (both) of 6.25 kHz\n"},
        {2, "Sydney Harbour Br",
         "*** Group 1, field 'Name': Invalid field contents 'Sydney "
         "Harbour Br'; line skipped ***\n  Line 2, cell 'Sydney Harbour "
         "Br': at most 16 characters, printable ASCII (no accents)\n"},
        {3, "Café", "  Line 2, cell 'Café': at most 8 characters, printable ASCII (no accents)\n"},
        {4, "VK2RBV-B",
         "  Line 2, cell 'VK2RBV-B': at most 8 characters: letters, digits, "
         "blanks and '/' (stored upper-case)\n"},
        {9, "FM-N", "  Line 2, cell 'FM-N': one of: DV, FM\n"},
        {10, "DCS", "  Line 2, cell 'DCS': one of: OFF, TONE, TSQL\n"},
        {11, "88.6Hz",
         "  Line 2, cell '88.6Hz': one of the radio's 50 tones, from 67.0Hz to "
         "254.1Hz\n"},
        {12, "Y", "  Line 2, cell 'Y': YES or NO\n"},
        {13, "Near", "  Line 2, cell 'Near': one of: None, Approximate, Exact\n"},
        {14, "90.5", "  Line 2, cell '90.5': degrees from -90 to 90, south negative"},
        {15, "-180.001", "  Line 2, cell '-180.001': degrees from -180 to 180, west"},
        {16, "+24:00",
         "  Line 2, cell '+24:00': hours and minutes from UTC, as +9:30, -5:00 "
         "or 0:00; --:-- for unknown\n"},
        {4, "CALLSIGN", "cell 'CALLSIGN': a call sign other than CALLSIGN, or a frequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto cells = listCells(good);
        cells[c.cell] = c.text;
        if (std::string(c.text) == "CALLSIGN") cells[6] = "0";
        if (c.cell == 8) cells[6] = "145.993750";  // on the 6.25 kHz step, the offset not
        std::string row;
        for (const std::string& cell : cells) row += (row.empty() ? "" : ",") + cell;
        auto radio = withEmptyRepeaterList("Icom ID-5100");
        std::string err;
        ListOutcome outcome;
        ASSERT_TRUE(importRepeaters(*radio, kHeader + row + "\r\n", &err, {}, &outcome));
        EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
        EXPECT_EQ(outcome.refused, 1);
        EXPECT_EQ(listLines(exportRepeaters(*radio)).size(), 1u);
        // The same as data, as the channel import reports its lines.
        ASSERT_EQ(outcome.lines.outcomes.size(), 1u);
        EXPECT_EQ(outcome.lines.outcomes[0].line, 2u);
        EXPECT_EQ(outcome.lines.outcomes[0].result, LineResult::refused);
        ASSERT_EQ(outcome.lines.details.size(), 1u);
        EXPECT_EQ(outcome.lines.details[0].column, listCells(listLines(kHeader)[0])[c.cell]);
        EXPECT_EQ(outcome.lines.details[0].cell, cells[c.cell]);
    }
}

// A group with a refused line is kept as it was, its other lines not
// applied: what its rows would make of it without that line (an entry
// removed, the others in a new order) is not what the CSV says either. A
// group the CSV replaces says what no row names (removed) and a new order.
TEST(RepeaterList, AGroupIsReplacedWholeOrKeptAsItWas) {
    TempDir dir;
    auto radio = withEmptyRepeaterList("Icom ID-5100");
    ASSERT_TRUE(importRepeaters(*radio, kTwoGroups));
    const fs::path image = dir / "id5100.icf", written = dir / "new.icf";
    writeHexClone(*radio, image);
    const auto lines = listLines(kTwoGroupsExported);
    // Line `line` of the export with some of its cells replaced.
    const auto row = [&](std::size_t line,
                         std::initializer_list<std::pair<std::size_t, const char*>> edits = {}) {
        auto cells = listCells(lines[line]);
        for (const auto& [cell, text] : edits) cells[cell] = text;
        std::string joined;
        for (const std::string& c : cells) joined += (joined.empty() ? "" : ",") + c;
        return joined + "\r\n";
    };
    const std::string unchanged = row(1) + row(2) + row(3) + row(4);
    struct Case {
        const char* what;
        std::string rows;
        bool eraseMissing;
        int code;
        const char* said;
        const char* dryRun;
        std::string exported;  // the rows after the header
    };
    const Case cases[] = {
        {"a new row refused: its group is not emptied", row(1, {{4, "VK2NEW B"}, {14, "91"}}),
         false, 5, "--- Group 1 kept as it was: its line 2 is refused ---\n",
         "Group 1: kept as it was (line 2 refused)\n", unchanged},
        {"a row refused that names an entry: the entry no row names stays", row(1, {{6, "438.6x"}}),
         false, 5, "--- Group 1 kept as it was: its line 2 is refused ---",
         "Changed: 0, added: 0, removed: 0, unchanged: 0, refused lines: 1\n", unchanged},
        {"every row refused, in a new order", row(2, {{14, "91"}}) + row(1, {{14, "91"}}), false, 5,
         "--- Group 1 kept as it was: 2 of its lines are refused, the first line 2 ---\n",
         "Group 1: kept as it was (line 2 refused)\n", unchanged},
        {"a row stored beside a refused one is not applied",
         row(1, {{6, "438.800000"}}) + row(2, {{6, "146.7x"}}), false, 5,
         "--- Group 1 kept as it was: its line 3 is refused; its 1 other line is not applied ---\n",
         "refused lines: 2\n", unchanged},
        {"rows that name their group differently", row(1) + row(2, {{1, "Elsewhere"}}), false, 5,
         "  Line 3, cell 'Elsewhere': the name of group 1 on line 2: 'Home'\n",
         "Group 1: kept as it was (line 3 refused)\n", unchanged},
        {"a control character: --erase-missing keeps the group it names",
         row(1, {{2, "Syd\x01ney"}}) + row(2), true, 5,
         "--- Group 1 kept as it was: its line 2 is refused; its 1 other line is not applied ---\n"
         "--- Groups emptied (not in the CSV): 1 ---\n",
         "Group 3 VK2ROT 2: removed\n", row(1) + row(2)},
        {"a group given in part: what no row names is removed", row(2, {{6, "146.800000"}}), false,
         0, "--- Entries removed from the groups the CSV names (on none of its rows): 1 ---\n",
         "Group 1 VK2RBV B: removed\n", row(2, {{6, "146.800000"}}) + row(3) + row(4)},
        {"a group in a new order", row(2) + row(1), false, 0,
         "--- Groups whose rows are in a new order: 1 ---\n", "Group 1 rows in a new order\n",
         row(2) + row(1) + row(3) + row(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {image.string(), written.string()};
        if (c.eraseMissing) args.insert(args.begin(), "--erase-missing");
        const RunResult r = runProgram(args, kHeader + c.rows);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(runProgram({"--list=repeaters", written.string()}).out,
                  std::string(kHeader) + c.exported);
        args.insert(args.begin(), "--dry-run");
        EXPECT_NE(runProgram(args, kHeader + c.rows).out.find(c.dryRun), std::string::npos);
    }

    // A list without groups is kept whole; the lines' outcomes say why.
    auto id880 = builtModel("Icom ID-880H");
    const auto& map = mapOf(*id880);
    for (uint32_t i = 0; i < 300; ++i)
        std::copy_n(map.record.empty.begin(), 21,
                    Record(*id880, map.records + 21 * i).writable(0, 21).begin());
    ASSERT_TRUE(importRepeaters(*id880, kTwoGroups));
    const auto before = id880->image();
    const std::vector<unsigned char> bytes(before.begin(), before.end());
    std::string err;
    ListOutcome outcome;
    ASSERT_TRUE(importRepeaters(*id880,
                                "Name,Repeater Call Sign,Frequency\r\nGosford,VK2RAG B,\r\n"
                                "Sydney,VK2RBV B,438.6x\r\n",
                                &err, {}, &outcome));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), id880->image().begin()));
    EXPECT_NE(err.find("--- The list kept as it was: its line 3 is refused; its 1 other line is "
                       "not applied ---"),
              std::string::npos)
        << err;
    EXPECT_EQ(outcome.loaded, 0);
    EXPECT_EQ(outcome.refused, 2);
    ASSERT_EQ(outcome.lines.outcomes.size(), 2u);
    const LineOutcome& first = outcome.lines.outcomes[0];
    EXPECT_EQ(first.result, LineResult::refused);
    EXPECT_EQ(outcome.lines.details[first.detail].text,
              "The list kept as it was: its line 3 is refused; mend that line and import again");
}

// An FM simplex row's call sign is not stored, as the maker's program does
// not store it (the row is then named by its name); a DV simplex entry keeps
// its call sign and gateway. The ID-51 keeps DV repeaters only: an FM row is
// refused, a DV row's tone settings are dropped and counted.
TEST(RepeaterList, WhatEachListKeepsOfARow) {
    auto radio = withEmptyRepeaterList("Icom ID-51+");
    const std::string simplex =
        std::string(kHeader) +
        "1,S,APRS,,APRSAU,,145.175000,OFF,0,FM,OFF,,NO,None,,,+10:00\r\n"
        "1,S,Fall River,MA,K1RFI  A,K1RFI  G,145.220000,OFF,0,DV,OFF,88.5Hz,YES,Exact,"
        "41.675967,-71.18155,-5:00\r\n";
    std::string err;
    ASSERT_TRUE(importRepeaters(*radio, simplex, &err));
    EXPECT_NE(err.find("--- Repeater call signs of FM simplex rows not stored, as the maker's "
                       "program does not store them: 1 ---"),
              std::string::npos)
        << err;
    auto rows = listLines(exportRepeaters(*radio));
    EXPECT_EQ(listCells(rows[1])[4], "");
    EXPECT_EQ(listCells(rows[2])[4], "K1RFI  A");
    EXPECT_EQ(listCells(rows[2])[5], "K1RFI  G");
    ListOutcome outcome;
    ASSERT_TRUE(importRepeaters(*radio, simplex, &err, {}, &outcome));
    EXPECT_EQ(outcome.loaded, 2);
    EXPECT_NE(err.find("Repeater list entries (of 750): 2"), std::string::npos);

    auto id51 = withEmptyRepeaterList("Icom ID-51");
    ASSERT_TRUE(
        importRepeaters(*id51,
                        std::string(kHeader) +
                            "1,A,B,,VK2ROT 2,,147.025000,DUP+,0.6,FM,TSQL,91.5Hz,NO,None,,,"
                            "\r\n2,A,C,,VK2RBV B,,438.775000,DUP-,5,DV,TONE,91.5Hz,NO,None,,,\r\n",
                        &err, {}, &outcome));
    EXPECT_NE(
        err.find("  Line 2, cell 'FM': DV (this radio's repeater list holds DV repeaters only)"),
        std::string::npos);
    EXPECT_NE(
        err.find("--- Tone settings of DV rows not kept (this list has no tone fields): 1 ---"),
        std::string::npos);
    rows = listLines(exportRepeaters(*id51));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(listCells(rows[1])[10] + listCells(rows[1])[11], "OFF88.5Hz");
}

// The ID-880H and IC-80AD keep 300 repeaters without groups: name, call
// sign, frequency, duplex and offset. A 17-column file loads into them, the
// columns they do not keep said once and not read.
TEST(RepeaterList, TheId880hKeepsFiveColumns) {
    auto radio = builtModel("Icom ID-880H");
    const auto& map = mapOf(*radio);
    for (uint32_t i = 0; i < 300; ++i)
        std::copy_n(map.record.empty.begin(), 21,
                    Record(*radio, map.records + 21 * i).writable(0, 21).begin());
    std::string err;
    ASSERT_TRUE(importRepeaters(*radio, kTwoGroups, &err)) << err;
    EXPECT_NE(err.find("--- Column 'Group No': the Icom ID-880H's list does not keep it; its cells "
                       "are not read ---"),
              std::string::npos)
        << err;
    EXPECT_EQ(exportRepeaters(*radio),
              "Name,Repeater Call Sign,Frequency,Dup,Offset\r\n"
              "Sydney,VK2RBV B,438.775000,DUP-,5.000000\r\n"
              "Sydney,VK2RBV C,146.787500,DUP-,0.600000\r\n"
              "Paddo,VK2ROT 2,147.025000,DUP+,0.600000\r\n"
              "Gosford,VK2RAG B,438.325000,DUP-,5.400000\r\n");
    // Dup in bits 7-6 of byte 5, bit 4 set as in the records the radio wrote.
    EXPECT_EQ(radio->image()[map.records + 5], 0x50);
    EXPECT_EQ(radio->image()[map.records + 2 * 21 + 5], 0x90);
    EXPECT_EQ(u16At(*radio, map.indexTable + 6), 3u);
    EXPECT_EQ(u16At(*radio, map.indexTable + 8), 0xFFFFu);
}

// The command line: --list=repeaters exports; an import knows a repeater
// list by its header; a list too long for the radio writes nothing; --strict
// and the exit codes as for channels; --dry-run lists the changes by group.
TEST(RepeaterList, TheCommandLineTreatsTheListLikeTheChannels) {
    TempDir dir;
    auto radio = withEmptyRepeaterList("Icom ID-51");
    const fs::path image = dir / "id51.icf";
    writeHexClone(*radio, image);
    const fs::path written = dir / "new.icf";
    RunResult r = runProgram({image.string(), written.string()}, kTwoGroups);
    ASSERT_EQ(r.code, 5) << r.err;  // the ID-51 refuses the FM row: group 3 is kept, empty
    const std::string channels = runProgram({image.string()}).out;
    EXPECT_EQ(runProgram({written.string()}).out, channels);
    r = runProgram({"--list=repeaters", written.string()});
    EXPECT_EQ(r.code, 0);
    const std::string fm = kHeader + rowsOf(kTwoGroupsExported, "1");
    EXPECT_EQ(r.out, fm);

    std::string changed = listLines(fm)[2] + "\r\n";
    changed.replace(changed.find("146.787500"), 10, "146.8");
    r = runProgram(
        {"--dry-run", written.string(), (dir / "x.icf").string()},
        kHeader + changed + "1,Home,New,,VK2NEW B,,439.0,DUP-,5,DV,OFF,88.5Hz,NO,None,,,\r\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Group 1 VK2RBV C: changed (line 2)\n"
              "  Frequency: 146.787500 -> 146.800000\n"
              "Group 1 VK2NEW B: added (line 3)\n"
              "Group 1 VK2RBV B: removed\n"
              "Changed: 1, added: 1, removed: 1, unchanged: 0, refused lines: 0\n"
              "Groups kept (not in the CSV): none\n"
              "Entries: 2 of 750\n");
    EXPECT_FALSE(fs::exists(dir / "x.icf"));

    const std::string tooLong = [&] {
        std::string csv = kHeader;
        for (int i = 0; i < 751; ++i)
            csv += "1,A,,,VK" + std::to_string(i) + " B,,438.000000,DUP-,5,DV,OFF,,NO,None,,,\r\n";
        return csv;
    }();
    r = runProgram({written.string(), (dir / "x.icf").string()}, tooLong);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("*** The repeater list would hold 751 entries; the Icom ID-51 holds at "
                         "most 750: nothing imported ***\n*** Unable to load file 'stdin' ***"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "x.icf"));
    r = runProgram({"--strict", written.string(), (dir / "x.icf").string()}, kTwoGroups);
    EXPECT_EQ(r.code, 4);
    EXPECT_FALSE(fs::exists(dir / "x.icf"));
    r = runProgram({written.string(), (dir / "x.icf").string()}, kTwoGroups);
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.err.find("--- Group 3 kept as it was: its line 4 is refused; its 1 other line is "
                         "not applied ---"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--- Lines refused: 2 ---"), std::string::npos);
}

// A model without a repeater list says so; the ID-31's is known to exist
// but not where its tables lie.
TEST(RepeaterList, AModelWithoutAListSaysSo) {
    TempDir dir;
    for (const auto& [model, message] :
         {std::pair{"Icom ID-800H", "*** The Icom ID-800H keeps no repeater list ***\n"},
          std::pair{"Icom ID-31",
                    "*** The Icom ID-31's repeater list cannot be read or written: its "
                    "repeater records are known, but not where it keeps their "
                    "index, group and RPT1USE tables"}}) {
        SCOPED_TRACE(model);
        auto radio = builtModel(model);
        const fs::path image = dir / "radio.icf";
        writeHexClone(*radio, image);
        RunResult r = runProgram({"--list=repeaters", image.string()});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        r = runProgram({image.string(), (dir / "new.icf").string()}, kTwoGroups);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    // The TH-D74 keeps a repeater list and call signs where no one has found them.
    auto kenwood = builtModel("Kenwood TH-D74");
    const fs::path d74 = dir / "radio.d74";
    writeFile(d74, writtenImage(*kenwood, ImageForm::binary));
    for (const auto& [list, message] :
         {std::pair{"--list=repeaters",
                    "*** The Kenwood TH-D74's repeater list cannot be read or "
                    "written: where the radio keeps it in its memory is not "
                    "known ***\n"},
          std::pair{"--list=mycalls",
                    "*** The Kenwood TH-D74's list of MY call signs cannot be "
                    "read or written: where the radio keeps it"}}) {
        const RunResult r = runProgram({list, d74.string()});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    const RunResult r = runProgram({"--format=chirp", "--list=repeaters", "x.icf"});
    EXPECT_EQ(r.code, 3);
}

}  // namespace chanmill::test

namespace chanmill::test {

// A repeater list loaded into channels (any model, here one without a list)
// fills them as the radio fills its routing in DR mode: RPT1 the repeater's
// call sign, RPT2 its gateway, UR CQCQCQ on DV rows; FM rows take their tone.
// The free channels in turn, or those from --at on; all rows find one, or
// nothing is stored.
TEST(RepeaterList, IntoChannelsFillsThemAsDrModeDoes) {
    TempDir dir;
    auto radio = builtModel("Icom IC-2820H");
    radio->parseChannel(1, "x");  // channel 1 in use
    const fs::path image = dir / "ic2820.icf";
    writeHexClone(*radio, image);
    const fs::path written = dir / "new.icf";
    RunResult r = runProgram({"--list=channels", image.string(), written.string()}, kTwoGroups);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("--- Repeaters stored in channels: 4 of 4 rows, in 0, 2-4 ---"),
              std::string::npos)
        << r.err;
    const auto rows = listLines(runProgram({written.string()}).out);
    EXPECT_EQ(
        rows[1],
        "0,438.775000,DUP-,5.000000,5kHz,DV,\"Sydney  \",OFF,OFF,67.0Hz,67.0Hz,023,BOTH N,OFF,"
        "00,\"CQCQCQ  \",\"VK2RBV B\",\"VK2RBV G\", ,00");
    EXPECT_TRUE(rows[4].starts_with("3,147.025000,DUP+,0.600000,5kHz,FM,\"Paddo   \",OFF,TSQL,"))
        << rows[4];
    EXPECT_NE(rows[4].find(",91.5Hz,"), std::string::npos);

    r = runProgram({"--list=channels", "--at=497", image.string(), written.string()}, kTwoGroups);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("*** The CSV's 4 repeaters need as many channels; the Icom IC-2820H has "
                         "3 from channel 497: nothing imported ***"),
              std::string::npos)
        << r.err;
    r = runProgram({"--list=channels", "--at=496", image.string(), written.string()}, kTwoGroups);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("in 496-499 ---"), std::string::npos);
    EXPECT_EQ(r.err.find("replaced"), std::string::npos) << r.err;
    // From --at on, a channel in use is replaced, and said; the same rows
    // again replace nothing.
    r = runProgram({"--list=channels", "--at=0", image.string(), written.string()}, kTwoGroups);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("--- Repeaters stored in channels: 4 of 4 rows, in 0-3 ---\n"
                         "--- Used channels replaced by repeaters (--at): 1, in 1 ---\n"),
              std::string::npos)
        << r.err;
    const fs::path again = dir / "again.icf";
    r = runProgram({"--list=channels", "--at=0", written.string(), again.string()}, kTwoGroups);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err.find("replaced"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--- Nothing changed ---"), std::string::npos) << r.err;
    r = runProgram({"--at=3", image.string(), written.string()}, "CH No,Name\n0,X\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("*** Parameter error;  --at applies to a repeater list loaded into "
                         "channels"),
              std::string::npos);
}

// A name longer than the radio's is stored cut and said line by line, in the
// radio's case (the ID-800H holds no lower case), and counted; --strict
// refuses the row, as it refuses a frequency the radio cannot receive.
TEST(RepeaterList, IntoChannelsSaysEachNameItCuts) {
    TempDir dir;
    auto radio = builtModel("Icom ID-800H");
    const fs::path image = dir / "id800.icf";
    writeHexClone(*radio, image);
    const fs::path written = dir / "new.icf";
    const std::string csv =
        "Name,Repeater Call Sign,Frequency,Dup,Offset,Mode\n"
        "Upper Hutt,,147.025000,DUP+,0.600000,FM\n"
        "Kapiti,,146.750000,DUP-,0.600000,FM\n";
    RunResult r = runProgram({"--list=channels", image.string(), written.string()}, csv);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("--- Line 2, channel 0: name 'Upper Hutt' cut to 'UPPER' (the radio "
                         "holds 6 characters) ---"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--- Names cut to the radio's length: 1 ---"), std::string::npos);
    EXPECT_NE(r.err.find("--- Names changed to fit the radio (upper-cased): 1 ---"),
              std::string::npos);
    const auto rows = listLines(runProgram({written.string()}).out);
    EXPECT_NE(rows[1].find(",\"UPPER \","), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find(",\"KAPITI\","), std::string::npos) << rows[2];

    fs::remove(written);
    for (const auto& [input, refusal] :
         {std::pair{csv,
                    "*** Line 2, channel 0: name 'Upper Hutt' is longer than the radio's 6 "
                    "characters; line skipped (--strict) ***\n"
                    "  Line 2, cell 'Upper Hutt': at most 6 characters"},
          std::pair{std::string("Name,Repeater Call Sign,Frequency,Dup,Offset,Mode\n"
                                "Far,,1293.000000,DUP-,20.000000,FM\n"),
                    "  Line 2, cell '1293.000000': "}}) {
        r = runProgram({"--list=channels", "--strict", image.string(), written.string()}, input);
        EXPECT_EQ(r.code, 4) << r.err;
        EXPECT_NE(r.err.find(refusal), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("*** 1 line refused; nothing written (--strict) ***"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(written));
    }
}

// The ID-800H's channels hold positions in its call-sign lists: with the
// repeater call-sign list full, a new call sign is refused, and what would
// be right names the list to free a slot of, in every way into channels.
TEST(RepeaterList, ACallSignListWithoutRoomIsNamedInTheRefusal) {
    TempDir dir;
    auto radio = builtModel("Icom ID-800H");
    const fs::path image = dir / "id800.icf";
    writeHexClone(*radio, image);
    std::string calls = "No,Call Sign\n";
    for (int slot = 1; slot <= 54; ++slot)
        calls += std::to_string(slot) + ",W1A" + std::to_string(slot + 10) + " B\n";
    const fs::path full = dir / "full.icf";
    ASSERT_EQ(runProgram({"--list=rptcalls", image.string(), full.string()}, calls).code, 0);
    constexpr const char* kRule =
        "at most 8 characters: letters, digits, blanks and '/' (stored upper-case); one the "
        "repeater call-sign list (--list=rptcalls) does not hold yet needs a free slot of its 54";
    for (const auto& [list, input] :
         {std::pair{"--list=channels",
                    "Name,Repeater Call Sign,Gateway Call Sign,Frequency,Dup,Offset,Mode\n"
                    "Home,W1AW   B,W1AW   G,145.250000,DUP-,0.600000,DV\n"},
          std::pair{"--list=channels",
                    "CH No,Frequency,Mode,RPT1 Call Sign\n0,145.25,DV,W1AW   B\n"}}) {
        SCOPED_TRACE(input);
        const RunResult r = runProgram({list, full.string(), (dir / "new.icf").string()}, input);
        EXPECT_EQ(r.code, 5) << r.err;
        EXPECT_NE(r.err.find(std::string("  Line 2, cell 'W1AW   B': ") + kRule + "\n"),
                  std::string::npos)
            << r.err;
    }
}

}  // namespace chanmill::test
