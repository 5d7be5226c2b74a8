// The generic import held to the radio CSV's rules, through the program:
// repeated Locations, text a radio cannot hold, cross modes that mean a plain
// one, a single tone column, receive ranges, ragged rows and the ID-800H's
// numbering.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/BuiltModels.h"
#include "tests/TestSupport.h"

namespace chanmill::test {
namespace {

// Runs the program on CSV text against freshly built radio images, then checks its exit code, its
// error output and what the written image exports. Rows of a table drive one parameterised test:
// it builds an image, imports the case's CSV into a second file and reads chosen cells back
// through the generic export. A separate test chains two imports, feeding the export of one
// radio's image to another radio. The shared header and row ending are strings built at start-up,
// so they must stay above the table that joins them.
const std::string kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n";

// A built image of the model written into `dir`; its path.
std::string imageFile(const TempDir& dir, const std::string& model, const std::string& name) {
    // Filled in by builtModel, so it holds the model's form only after that call; both the suffix
    // and the written bytes depend on it.
    bool binary = false;
    auto radio = builtModel(model, &binary);
    EXPECT_TRUE(radio) << model;
    // The suffix has to agree with the form written below: .img for a binary image, .ICF for hex
    // clone text. The parameterised test copies this suffix for its output file.
    const std::string path = (dir / (name + (binary ? ".img" : ".ICF"))).string();
    writeFile(path, writtenImage(*radio, binary ? ImageForm::binary : ImageForm::hexClone));
    return path;
}

// The cells of the generic export's row of `location` (none when missing), by
// column. The rows of these tests hold no quoted cells.
std::map<std::string, std::string> exportedRow(const std::string& image,
                                               const std::string& location) {
    // The whole image is exported on each call and one row picked out of it, so a caller that
    // checks four cells runs the program four times.
    const RunResult exported = runProgram({"--format=chirp", image});
    std::istringstream lines(exported.out);
    std::vector<std::string> header;
    std::map<std::string, std::string> row;
    for (std::string line; std::getline(lines, line);) {
        // getline strips only the line feed. A carriage return left in place would stick to the
        // last cell, and in the header line it would become part of the last column's name, so
        // lookups by that name would miss.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Starting with one empty cell makes a line with n commas give n + 1 cells, empty ones
        // included: "1,,FM" gives "1", "" and "FM". It also means cells[0] exists even for an
        // empty line.
        std::vector<std::string> cells(1);
        for (char c : line) {
            if (c == ',') {
                cells.emplace_back();
            } else {
                cells.back() += c;
            }
        }
        // The first line names the columns. Later lines are matched on their first cell as text,
        // not as a number, so the location must be spelt as the export spells it.
        if (header.empty()) {
            header = cells;
        } else if (cells[0] == location) {
            // Stops at the shorter of the two, so a row with fewer or more cells than the header
            // reads past neither; columns without a cell stay out of the map.
            for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
                row[header[i]] = cells[i];
        }
    }
    return row;
}

// One run of the program: what goes in (model, options, CSV) and what must come out (exit code,
// messages, stored cells). Cases are brace-initialised by position, so a field added or moved here
// has to be changed in every row of the table.
struct ProgramCase {
    const char* what;
    const char* model;
    // Put before the two image paths on the command line.
    std::vector<std::string> options;
    // The complete text including its header line. Cases about missing columns, ragged rows or
    // other separators bring their own header instead of the shared one.
    std::string csv;
    // In these cases 0 goes with every row being stored, even with notes, 5 with at least one row
    // refused, and 4 with a line that --strict turned down.
    int code;
    // Each string is searched for on its own, so the order between strings is not checked. Lines
    // joined in one string must follow each other directly in the output.
    std::vector<std::string> said;    // each in the error output
    // Refusals start with "***" and notes with "---", so "***" here demands a run without
    // refusals. It does not rule out notes: the IC-80AD case therefore also lists "receive
    // ranges", and the TH-D75 case lists "channel 1:" to show that only channel 2 is reported.
    std::vector<std::string> unsaid;  // none in it
    // Cells of the written image's generic export: Location, column, text.
    std::vector<std::array<std::string, 3>> cells;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProgramCase. Without it a failing case would be printed as raw bytes rather than by its
// description.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.what; }

// Completes a row after Location, Name and Frequency: 18 cells for the remaining columns of the
// 21-column header, with the line end. The hertz-rounding case cuts the leading ",,0" off by
// length to supply its own Duplex and Offset, so the text must keep beginning that way.
const std::string kFm = ",,0,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,\n";

// Counts are of channels, not lines: in the first case five lines for Locations 1, 2, 1, 2, 1 give
// 2 stored and 2 repeated. In the ragged case 17 cells stand under 18 columns, so the comment "Mt.
// Seymour", the 13th cell, falls under Skip, the 13th column. Literals such as "D\xC3\x96" "1AB"
// are split because a hex escape takes every hex digit that follows; joined, it would swallow the
// 1AB.
const ProgramCase kCases[] = {
    {"a repeated Location: the later row wins, said and counted, channels counted once",
     "Icom ID-5100",
     {},
     kHeader + "1,A,146.52" + kFm + "2,B,146.54" + kFm + "1,C,146.56" + kFm + "2,D,146.58" + kFm +
         "1,E,146.60" + kFm,
     0,
     {"--- Channel 1 is on more than one line; the later line applies over it ---\n"
      "--- Channel 2 is on more than one line; the later line applies over it ---\n",
      "--- Generic channels stored: 2, rows refused: 0 ---\n"
      "--- Channels on more than one line: 2 ---\n"},
     {},
     {{"1", "Name", "E"}, {"1", "Frequency", "146.600000"}, {"2", "Name", "D"}}},
    {"a repeated Location under --dry-run",
     "Icom ID-5100",
     {"--dry-run"},
     kHeader + "1,A,146.52" + kFm + "1,B,146.54" + kFm,
     0,
     {"--- Channel 1 is on more than one line; the later line applies over it ---\n",
      "--- Channels on more than one line: 1 ---\n"},
     {},
     {}},
    {"call signs and names the radio cannot hold: refused as the radio CSV refuses them",
     "Icom ID-800H",
     {},
     kHeader +
         "1,A,146.52,,0,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,,D\xC3\x96"
         "1AB,,,\n"
         "2,caf\xC3\xA9,146.52" +
         kFm + "3,\"W7\tAB\",146.52" + kFm + "4,lower,146.52" + kFm,
     5,
     {"*** Line 2, channel 1: URCALL 'D\xC3\x96"
      "1AB': the radio cannot store these characters in a call sign; row skipped ***\n"
      "  Line 2, cell 'D\xC3\x96"
      "1AB': at most 8 characters: letters, digits, blanks and '/' (stored upper-case); one the "
      "UR list (--list=urcalls) does not hold yet needs a free slot of its 99\n",
      "*** Line 3, channel 2: Name 'caf\xC3\xA9': the radio cannot show these characters in a "
      "name; row skipped ***\n"
      "  Line 3, cell 'caf\xC3\xA9': at most 6 characters, ASCII from ' ' to '_' (no lower "
      "case)\n",
      "*** Line 4: control character \\x09 in the line; line skipped ***\n"
      "  Line 4, cell '\"W7\\x09AB\"': printable characters (no control codes, no tab)\n",
      "--- Names changed to fit the radio (upper-cased): 1 ---\n"
      "--- Generic channels stored: 1, rows refused: 3 ---\n",
      "--- Lines refused: 3 ---\n"},
     {},
     {{"4", "Name", "LOWER"}}},
    {"a your-call the TH-D74 cannot hold, and a tab in a repeater call",
     "Kenwood TH-D74",
     {},
     kHeader + "1,A,145.0,,0,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,,D\xC3\x96"
               "1AB,,,\n"
               "2,A,145.0,,0,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,,CQCQCQ,\"W7\tAB\",,\n",
     5,
     {"*** Line 2, channel 1: URCALL 'D\xC3\x96"
      "1AB': the radio cannot store these characters in a call sign; row skipped ***\n",
      "*** Line 3: control character \\x09 in the line; line skipped ***\n",
      "--- Generic channels stored: 0, rows refused: 2 ---\n"},
     {},
     {}},
    {"WFM is the ID-880H's mode code 2",
     "Icom ID-880H",
     {},
     kHeader + "1,WIDE,145.0,,0,,88.5,88.5,023,NN,023,Tone->Tone,WFM,100.00,,,,,,,\n",
     0,
     {"--- Generic channels stored: 1, rows refused: 0 ---\n"},
     {"***"},
     {{"1", "Mode", "WFM"}}},
    {"WFM broadcast on the IC-80AD, inside its receive range",
     "Icom IC-80AD",
     {},
     kHeader + "1,BCAST,106.1,,0,,88.5,88.5,023,NN,023,Tone->Tone,WFM,100.00,,,,,,,\n",
     0,
     {"--- Generic channels stored: 1, rows refused: 0 ---\n"},
     {"***", "receive ranges"},
     {{"1", "Mode", "WFM"}, {"1", "Frequency", "106.100000"}}},
    {"Tone->Tone with equal tones is TSQL on a radio without cross modes",
     "Icom ID-51",
     {},
     kHeader + "1,A,146.52,,0,Cross,100.0,100.0,023,NN,023,Tone->Tone,FM,5.00,,,,,,,\n",
     0,
     {"--- Cross 'Tone->Tone' with equal tones stored as TSQL: 1 ---\n"},
     {"***"},
     {{"1", "Tone", "TSQL"}, {"1", "cToneFreq", "100.0"}}},
    {"DTCS->DTCS with equal codes is DTCS",
     "Icom ID-5100",
     {},
     kHeader + "1,A,146.52,,0,Cross,88.5,88.5,047,NN,047,DTCS->DTCS,FM,5.00,,,,,,,\n",
     0,
     {"--- Cross 'DTCS->DTCS' with equal codes stored as DTCS: 1 ---\n"},
     {"***"},
     {{"1", "Tone", "DTCS"}, {"1", "DtcsCode", "047"}}},
    {"one tone column serves both directions",
     "Icom ID-5100",
     {},
     "Location,Frequency,Tone,rToneFreq,Mode\n1,146.52,TSQL,100.0,FM\n2,146.94,Tone,123.0,FM\n"
     "3,146.96,Cross,131.8,FM\n",
     5,
     {"--- Generic channels stored: 2, rows refused: 1 ---\n",
      // Cross needs a CrossMode; the file has none.
      "*** Line 4, channel 3: CrossMode '': not a cross mode; row skipped ***\n"},
     {},
     {{"1", "Tone", "TSQL"}, {"1", "cToneFreq", "100.0"}, {"2", "rToneFreq", "123.0"}}},
    {"a frequency outside the receive ranges is stored and said",
     "Icom ID-5100",
     {},
     kHeader + "1,A,224.48" + kFm,
     0,
     {"--- Line 2, channel 1: 224.480000 MHz is outside the radio's receive ranges (118-174, "
      "375-550 MHz); stored ---\n",
      "--- Channels outside the radio's receive ranges: 1 ---\n"},
     {"***"},
     {{"1", "Frequency", "224.480000"}}},
    {"the ID-4100 receives what the ID-5100 receives",
     "Icom ID-4100",
     {},
     kHeader + "1,A,224.48" + kFm,
     0,
     {"--- Line 2, channel 1: 224.480000 MHz is outside the radio's receive ranges (118-174, "
      "375-550 MHz); stored ---\n"},
     {"***"},
     {{"1", "Frequency", "224.480000"}}},
    {"the TH-D75A's 220 MHz band, and beyond band B",
     "Kenwood TH-D75",
     {},
     kHeader + "1,A,224.48" + kFm + "2,B,600.0" + kFm,
     0,
     {"--- Line 3, channel 2: 600.000000 MHz is outside the radio's receive ranges (0.1-524 "
      "MHz); stored ---\n",
      "--- Channels outside the radio's receive ranges: 1 ---\n"},
     {"***", "channel 1:"},
     {{"1", "Frequency", "224.480000"}}},
    {"a frequency outside the receive ranges with --strict",
     "Icom ID-5100",
     {"--strict"},
     kHeader + "1,A,224.48" + kFm,
     4,
     {"*** Channel 1: 224.480000 MHz is outside the radio's receive ranges (118-174, 375-550 "
      "MHz); line skipped (--strict) ***\n"
      "  Line 2, cell '224.48': a frequency in MHz"},
     {},
     {}},
    {"a ragged row: the cell count against the header's",
     "Icom ID-51",
     {},
     "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
     "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n"
     "1,VE7RBY,145.350000,-,0.600000,Tone,127.3,127.3,,NN,FM,,\"Mt. Seymour\",,,,\n",
     5,
     {"*** Line 2, channel 1: Skip 'Mt. Seymour': not a skip setting; row skipped ***\n"
      "  Line 2, cell '\"Mt. Seymour\"': one of: (empty), S, P\n"
      "  Line 2 has 17 cells under a header of 18: a cell missing or left over puts the cells "
      "after it under the wrong columns\n"},
     {},
     {}},
    {"call signs longer than the radio's: stored cut and said line by line, as names are",
     "Icom ID-5100",
     {},
     kHeader + "1,A,146.52,,0,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,,W1AWXXXXXX,,,\n",
     0,
     {"--- Line 2, channel 1: URCALL 'W1AWXXXXXX' cut to 'W1AWXXXX' (the radio holds 8 "
      "characters) ---\n",
      "--- Call signs cut to the radio's length: 1 ---\n"},
     {"upper-cased"},
     {{"1", "URCALL", "W1AWXXXX"}}},
    {"a call sign cut, with --strict",
     "Icom ID-5100",
     {"--strict"},
     kHeader + "1,A,146.52,,0,,88.5,88.5,023,NN,023,Tone->Tone,DV,5.00,,,,CQCQCQ,W1AW   BXY,,\n",
     4,
     {"*** Line 2, channel 1: RPT1CALL 'W1AW   BXY' is longer than the radio's 8 characters; "
      "line skipped (--strict) ***\n"
      "  Line 2, cell 'W1AW   BXY': "},
     {},
     {}},
    {"more decimals than a hertz (Gnumeric's 0.48): rounded to the hertz",
     "Icom ID-5100",
     {},
     kHeader + "1,A,146.52000000000001,-,0.47999999999999999999" +
         kFm.substr(std::string(",,0").size()),
     0,
     {"--- Generic channels stored: 1, rows refused: 0 ---\n"},
     {"***"},
     {{"1", "Frequency", "146.520000"}, {"1", "Offset", "0.480000"}}},
    {"separated by ';' with decimal commas, blanks around the numbers",
     "Icom ID-5100",
     {},
     "Location;Name;Frequency;Duplex;Offset;Tone;rToneFreq;Mode\r\n"
     "1;A;146,94;-;0,6;Tone;100,0;FM\r\n"
     " 2 ;B; 146,52 ;;;; ;FM\r\n",
     0,
     {"--- Generic channels stored: 2, rows refused: 0 ---\n"},
     {"***"},
     {{"1", "Frequency", "146.940000"},
      {"1", "Offset", "0.600000"},
      {"1", "rToneFreq", "100.0"},
      {"2", "Frequency", "146.520000"}}},
    {"separated by tabs",
     "Icom ID-5100",
     {},
     "Location\tName\tFrequency\tMode\n1\tA B\t146.52\tFM\n",
     0,
     {"--- Generic channels stored: 1, rows refused: 0 ---\n"},
     {"***"},
     {{"1", "Name", "A B"}, {"1", "Frequency", "146.520000"}}},
    {"an ID-800H list numbered from 1: a note, nothing shifted",
     "Icom ID-800H",
     {},
     kHeader + "1,A,146.52" + kFm + "2,B,146.54" + kFm,
     0,
     {"--- Locations are this radio's channel numbers 0-499; a list numbered from 1 lands one "
      "channel higher ---\n"},
     {},
     {{"1", "Name", "A"}, {"2", "Name", "B"}}},
    {"an ID-800H list that uses channel 0: no note",
     "Icom ID-800H",
     {},
     kHeader + "0,A,146.52" + kFm + "1,B,146.54" + kFm,
     0,
     {"--- Generic channels stored: 2, rows refused: 0 ---\n"},
     {"Locations are"},
     {{"0", "Name", "A"}}},
    {"a list numbered from 1 into a radio numbered from 0 other than the ID-800H: no note",
     "Icom ID-5100",
     {},
     kHeader + "1,A,146.52" + kFm,
     0,
     {"--- Generic channels stored: 1, rows refused: 0 ---\n"},
     {"Locations are"},
     {}},
};

// Adds nothing of its own; it ties the suite's name to the parameter type.
class GenericParity : public testing::TestWithParam<ProgramCase> {};

// One run per table row. The checks are EXPECTs, so a wrong exit code still lets the messages and
// cells be reported, with the error output beside them.
TEST_P(GenericParity, TheProgramSaysAndStoresWhatTheRadioCsvWould) {
    const ProgramCase& c = GetParam();
    TempDir dir;
    const std::string old = imageFile(dir, c.model, "old");
    // Takes the suffix from the last dot of the input's path, giving "new.ICF" or "new.img", so
    // the output is named for the same form as the input.
    const std::string written = (dir / ("new" + old.substr(old.rfind('.')))).string();
    std::vector<std::string> args = c.options;
    // Order matters: the first path is the image read, the second the new image written.
    args.push_back(old);
    args.push_back(written);
    // The CSV reaches the program as its standard input.
    const RunResult run = runProgram(args, c.csv);
    EXPECT_EQ(run.code, c.code) << run.err;
    for (const std::string& text : c.said)
        EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
    for (const std::string& text : c.unsaid)
        EXPECT_EQ(run.err.find(text), std::string::npos) << text << "\n" << run.err;
    // Looking up a column that the row lacks, or a row that is missing altogether, yields an empty
    // text. No case expects an empty cell, so either one fails the comparison instead of passing
    // unnoticed.
    for (const auto& [location, column, text] : c.cells)
        EXPECT_EQ(exportedRow(written, location)[column], text) << location << " " << column;
}

// GoogleTest numbers the instances by their place in the table, so a case inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, GenericParity, testing::ValuesIn(kCases));

// A channel list moved from a VHF/UHF radio into a UHF-only one: each VHF
// channel is said, as a radio CSV line would be.
TEST(GenericParityMoves, ChannelsOutsideTheTargetsRangesAreSaid) {
    // Three steps: fill an ID-5100 image with one VHF and one UHF channel, export it as generic
    // CSV, and import that text unchanged into an ID-31 image.
    TempDir dir;
    const std::string from = imageFile(dir, "Icom ID-5100", "from");
    const std::string filled = (dir / "filled.ICF").string();
    // ASSERT, because the export and the second import mean nothing unless this image was written.
    ASSERT_EQ(
        runProgram({from, filled}, kHeader + "1,VHF,146.01" + kFm + "2,UHF,446.01" + kFm).code, 0);
    const RunResult list = runProgram({"--format=chirp", filled});
    ASSERT_EQ(list.code, 0) << list.err;
    const std::string to = imageFile(dir, "Icom ID-31", "to");
    const RunResult moved = runProgram({to, (dir / "moved.ICF").string()}, list.out);
    // Exit code 0 although one channel is out of range: such a channel is stored with a note, not
    // refused.
    EXPECT_EQ(moved.code, 0) << moved.err;
    EXPECT_NE(moved.err.find("--- Line 2, channel 1: 146.010000 MHz is outside the radio's "
                             "receive ranges"),
              std::string::npos)
        << moved.err;
    // A count of 1 shows that 446.01 MHz was accepted without a note and only 146.01 MHz was
    // reported.
    EXPECT_NE(moved.err.find("--- Channels outside the radio's receive ranges: 1 ---"),
              std::string::npos)
        << moved.err;
}

}  // namespace
}  // namespace chanmill::test
