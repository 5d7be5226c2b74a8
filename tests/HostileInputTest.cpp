// Files from anywhere: every one ends in a diagnostic and an exit code, or in
// a correct result, and a failed import leaves no new file.

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>
#include <streambuf>

#include "csv/CsvEngine.h"
#include "diagnostics/Diagnostics.h"
#include "image/Loader.h"
#include "models/Registry.h"
#include "platform/OutputFile.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(CHANMILL_SOURCE_DIR) / "samples" / "IC-2820H.ICF";
const std::string kEllipsis = "\xE2\x80\xA6";

// A blank image (every channel unused) of the model, written into `dir`
// under a name that gives its form.
fs::path blankImageFile(const ModelDescriptor& m, const fs::path& dir) {
    const std::vector<unsigned char> image = recognisableImage(m);
    const bool binary = m.form == ImageForm::binary;
    std::string name = std::string(m.displayName).substr(m.displayName[0] == 'I' ? 5 : 8);
    std::replace(name.begin(), name.end(), '/', '-');
    const fs::path file = dir / (name + (binary ? ".img" : ".ICF"));
    writeFile(file, binary ? std::string(image.begin(), image.end())
                           : hexClone(std::string(m.modelCode) + "\n", image));
    return file;
}

std::string headerLineOf(const std::string& csv) { return csv.substr(0, csv.find('\n')); }

bool namesColumn(const std::string& header, const std::string& name) {
    return ("," + header + ",").find("," + name + ",") != std::string::npos;
}

}  // namespace

TEST(HostileImages, TruncatedAndMisnamedImagesMatchNoModel) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty.ICF", ""},
        {"empty.img", ""},
        {"one.ICF", "2"},
        {"one.img", "\x20"},
        {"big.img", std::string(1048577, '\xFF')},
        {"sample-as-binary.img", readFile(kSample)},
    };
    for (const ModelDescriptor* m : registeredModels()) {
        if (m->form == ImageForm::binary) {
            cases.push_back(
                {std::string(m->displayName) + " short.bin", std::string(m->imageLength - 1, ' ')});
        } else {
            const std::vector<unsigned char> image(m->imageLength - 1, 0xFF);
            cases.push_back({std::string(m->displayName).substr(5) + " short.ICF",
                             hexClone(std::string(m->modelCode) + "\n", image)});
        }
    }
    for (Case& c : cases) {
        std::replace(c.name.begin(), c.name.end(), '/', '-');
        writeFile(dir / c.name, c.bytes);
        const RunResult r =
            runProgram({(dir / c.name).string(), (dir / "new").string()}, "CH No\n");
        EXPECT_EQ(r.code, 2) << c.name;
        // A long-form image one byte short also ends in a line the loader rejects.
        EXPECT_EQ(withoutBanner(r.err).substr(0, 4), "*** ") << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "new")) << c.name;
    }
}

TEST(HostileImages, ABinaryImageNamedIcfIsRejectedAsHexText) {
    REQUIRE_SHARED(real, "real");
    TempDir dir;
    writeFile(dir / "d74.ICF", readFile(real / "TH-D74.d74"));
    const RunResult r = runProgram({(dir / "d74.ICF").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(withoutBanner(r.err).find("***"), std::string::npos);
}

TEST(HostileCsv, EveryInputEndsInADiagnosticOrACorrectResult) {
    TempDir dir;
    const std::string header = "CH No,Frequency,Name\n";
    std::string manyFields = "CH No,Frequency";
    for (int i = 0; i < 300; ++i) manyFields += ",Name";
    struct Case {
        const char* what;
        std::string csv;
        int code;
        std::string expectedRow;  // in the export after the import; empty: none checked
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + header + "7,145.5,\"BOM\"\n", 0, "7,145.500000,"},
        {"NUL bytes", header + std::string("7,145.5\0,\"X\"\n", 14), 5, ""},
        {"100,000-character line", header + "7,145.5,\"" + std::string(100000, 'N') + "\"\n", 0,
         "\"NNNNNNNN\""},
        // A column named again is refused, however far along the header it stands.
        {"300 header fields", manyFields + "\n7,145.5,\"A\",\"B\"\n", 2, ""},
        {"only commas", std::string(5000, ',') + "\n", 2, ""},
        {"unclosed quotes", header + "7,\"145.5,\"open\n", 5, ""},
        {"no header", "", 2, ""},
        {"binary garbage", "\xff\xfe\x00\x01garbage\n", 2, ""},
    };
    for (const Case& c : cases) {
        const auto target = dir / "new.ICF";
        std::filesystem::remove(target);
        const RunResult r = runProgram({kSample.string(), target.string()}, c.csv);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
        EXPECT_EQ(std::filesystem::exists(target), c.code == 0 || c.code == 5) << c.what;
        if (c.code == 0 && !c.expectedRow.empty()) {
            const std::string csv = runProgram({target.string()}).out;
            EXPECT_NE(csv.find("\n" + std::string("7,")), std::string::npos) << c.what;
            EXPECT_NE(csv.find(c.expectedRow), std::string::npos) << c.what;
        }
    }
}

// Every number cell of every model, and the generic layout's: a value that
// would wrap into range, or be cut to the field's width, or a number that is
// not written in decimal (an exponent, hexadecimal, inf, nan), is refused and
// shown as written; the image is left as it was.
TEST(HostileNumbers, CellsThatWouldWrapOrAreNotDecimalAreRefusedAsWritten) {
    TempDir dir;
    struct NumberColumn {
        std::vector<std::string> names;  // as the models call it
        std::vector<std::string> cells;
    };
    const NumberColumn columns[] = {
        // 2^32 Hz + 146.52 MHz, and its negative twin, each wrap to 146.52 MHz.
        {{"Frequency", "Receive Frequency", "Rx Freq"},
         {"4441.487296", "-4148.447296", "1e400", "0x92", "1e3", "inf", "nan"}},
        {{"Offset", "Offset Frequency"}, {"4295.567296", "-4294.367296", "6e-1", "0x1"}},
        {{"Tx Freq", "Transmit Frequency"}, {"4441.487296", "0x92"}},
        // 88.5 Hz and 5 kHz in forms a reader of C numbers would take.
        {{"Tone", "Repeater Tone", "Tone Encode", "CTCSS", "TSQL Decode", "TSQL Frequency"},
         {"8.85e1", "0x58.8p0"}},
        {{"TS", "Receive Step", "Transmit Step"}, {"5e0", "0x5"}},
        // 65536 + 23 is code 023 in its low 16 bits; -4294967273 wraps to 23.
        {{"DTCS Code", "DCS"}, {"65559", "-4294967273"}},
        {{"DV CSQL Code", "Digital Code"}, {"-4294967295", "256"}},
        {{"Bank Channel"}, {"-4294967295", "256"}},
        {{"Group"}, {"-4294967295", "256"}},
        {{"Fine Step"}, {"65556", "-4294967276"}},
        {{"Filter", "Scan"}, {"-4294967295", "4294967297"}},
        // 2^32 - 300 and 2^32 + 300 hertz.
        {{"Canceller Freq"}, {"-4294966996", "4294967596"}},
    };
    const std::string nines(400, '9');
    struct ChannelCell {
        std::string cell;
        std::string shown;
    };
    const ChannelCell channels[] = {
        {"-4294967295", "-4294967295"},
        {"4294967296", "4294967296"},
        {"1e9", "1e9"},
        {"2x", "2x"},
        {nines, std::string(80, '9') + kEllipsis},
    };
    int tried = 0;
    for (const bool binary : {false, true}) {
        for (const ModelDescriptor* m : registeredModels()) {
            if ((m->form == ImageForm::binary) != binary) continue;
            SCOPED_TRACE(m->displayName);
            const fs::path old = blankImageFile(*m, dir.path());
            const fs::path target = dir / (binary ? "new.img" : "new.ICF");
            const std::string before = runProgram({old.string()}).out;
            const std::string header = headerLineOf(before);
            const std::string channel = header.substr(0, header.find(','));
            // The model's first channel number (101 where bands number them).
            std::istringstream image(readFile(old));
            std::ostringstream ignored;
            const std::string first =
                std::to_string(loadImage(image, m->form, ignored)->firstChannelNumber());
            auto refused = [&](const std::string& csv, const std::string& shown) {
                const RunResult run = runProgram({old.string(), target.string()}, csv);
                EXPECT_EQ(run.code, 5) << csv << run.err;
                EXPECT_NE(run.err.find(shown), std::string::npos) << csv << run.err;
                EXPECT_EQ(runProgram({target.string()}).out, before) << csv;
                ++tried;
            };
            for (const ChannelCell& c : channels) {
                refused(channel + "\n" + c.cell + "\n",
                        "*** Channel " + c.shown + ": Invalid number; line skipped ***\n");
            }
            for (const NumberColumn& column : columns) {
                for (const std::string& name : column.names) {
                    if (!namesColumn(header, name)) continue;
                    for (const std::string& cell : column.cells) {
                        refused(channel + "," + name + "\n" + first + "," + cell + "\n",
                                "Invalid field contents '" + cell + "'");
                    }
                }
            }
        }
    }
    EXPECT_GT(tried, 14 * 6);
    // The generic layout reads its own numbers.
    const fs::path target = dir / "generic.ICF";
    const std::string before = runProgram({kSample.string()}).out;
    for (const std::string csv :
         {"Location,Frequency\n-4294967295,146.52\n", "Location,Frequency\n4294967296,146.52\n",
          "Location,Frequency\n1,4441.487296\n",
          "Location,Frequency,Duplex,Offset\n1,146.52,+,4295.567296\n",
          "Location,Frequency,Tone,rToneFreq\n1,146.52,Tone,-4294967207.5\n",
          "Location,Frequency,Tone,DtcsCode\n1,146.52,DTCS,65559\n", "Location,Frequency\n1,0x92\n",
          "Location,Frequency,Tone,rToneFreq\n1,146.52,Tone,8.85e1\n",
          "Location,Frequency,TStep\n1,146.52,5e0\n",
          "Location,Frequency,Power\n1,146.52,1e1W\n"}) {
        const RunResult run = runProgram({kSample.string(), target.string()}, csv);
        EXPECT_EQ(run.code, 5) << csv << run.err;
        EXPECT_EQ(runProgram({target.string()}).out, before) << csv;
    }
}

// Escape sequences, C1 controls, bidi controls and invisible characters from
// a file or the command line reach the terminal escaped (\x1B, \u{202E}), in
// every diagnostic that quotes them.
TEST(HostileText, ControlAndBidiCharactersInQuotedTextAreShownEscaped) {
    struct Hostile {
        std::string text;
        std::vector<std::string> raw;  // never on standard error
        std::string escaped;           // what stands there instead
    };
    const Hostile hostiles[] = {
        {"\x1B]0;owned\x07\x1B[2J", {"\x1B", "\x07"}, "\\x1B"},
        {"\xC2\x9B"
         "2J",
         {"\xC2\x9B"},
         "\\u{9B}"},  // CSI as a C1 control
        {"abc\xE2\x80\xAE"
         "fdp.exe",
         {"\xE2\x80\xAE"},
         "\\u{202E}"},  // right-to-left override
        {"\xE2\x81\xA6"
         "x"
         "\xE2\x81\xA9",
         {"\xE2\x81\xA6", "\xE2\x81\xA9"},
         "\\u{2066}"},
        {"ad\xE2\x80\x8Bmin", {"\xE2\x80\x8B"}, "\\u{200B}"},  // zero width space
    };
    for (const Hostile& h : hostiles) {
        SCOPED_TRACE(h.escaped);
        TempDir dir;
        const std::string& esc = h.text;
        // An image whose stored comment holds the text.
        auto radio = loadBytes(readFile(kSample), ImageForm::hexClone);
        ASSERT_TRUE(radio);
        radio->setComment(std::string_view(esc));
        writeFile(dir / "comment.ICF", writtenImage(*radio, ImageForm::hexClone));
        writeFile(dir / "line.ICF", "29700001\n0000" + esc + "\n");
        const std::string sample = kSample.string();
        const std::string target = (dir / "new.ICF").string();
        struct Case {
            std::vector<std::string> args;
            std::string csv;
            bool quoted = true;  // a diagnostic quotes the text (else only its count is given)
        };
        const Case cases[] = {
            // A file name (in UTF-8, which a path on Windows would take for its code page).
            {{dir.path().string() + "/missing" + esc + ".ICF"}, ""},
            {{sample, dir.path().string() + "/new" + esc + ".bin"}, "CH No\n"},
            {{sample, target, "comment" + esc}, "CH No\n"},  // the comment argument
            {{"--" + esc, sample}, ""},                      // option words
            {{"--format=" + esc, sample}, ""},
            {{(dir / "comment.ICF").string()}, ""},                    // the image's stored comment
            {{(dir / "line.ICF").string()}, ""},                       // a line of a hex clone file
            {{sample, target}, "CH No,Frequency,Name," + esc + "\n"},  // a header field
            {{sample, target}, "CH No,Name\n1,\"" + esc + "\"\n"},     // a cell
            {{sample, target}, "CH No,Name\n" + esc + ",X\n"},         // a channel number
            {{sample, target}, "Location,Frequency,Name\n1" + esc + ",146.52,X\n"},  // generic
            {{sample, target}, "Location,Frequency,Name,Mystery" + esc + "\n"},      // its header
            // The generic layout stores the name changed to fit, and counts it.
            {{sample, target}, "Location,Frequency,Name\n1,146.52,\"" + esc + "\"\n", false},
        };
        for (const Case& c : cases) {
            const RunResult run = runProgram(c.args, c.csv);
            for (const std::string& raw : h.raw)
                EXPECT_EQ(run.err.find(raw), std::string::npos) << c.args[0] << " " << c.csv;
            if (c.quoted) {
                EXPECT_NE(run.err.find(h.escaped), std::string::npos) << run.err;
            }
        }
    }
}

// What a failure says is what happened: a folder, a file not allowed to be
// read, a folder not allowed to be written (named), CR line ends read as line
// ends, the comment as the radio stores it.
TEST(HostileMessages, SayWhatIsTrue) {
    TempDir dir;
    const std::string sample = (dir / "old.ICF").string();
    writeFile(sample, readFile(kSample));
    const std::string folder = (dir / "folder").string();
    fs::create_directory(folder);
    const std::string secret = (dir / "secret.ICF").string();
    writeFile(secret, readFile(kSample));
    fs::permissions(secret, fs::perms::owner_write);
    const std::string readOnly = (dir / "read-only").string();
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    struct Case {
        std::vector<std::string> args;
        std::string csv;
        bool asNobody;
        int code;
        std::string said;
    };
    const std::string comment40 = "0123456789ABCDEFGHIJ0123456789abcdefghij";
    const std::string target = (dir / "new.ICF").string();
    // A line of exactly 1 MiB is read; one byte more is not.
    const std::string mebibyteLine = "0,\"" + std::string((1 << 20) - 4, 'N') + "\"";
    // A long-form file without the check line its makers' software writes.
    const ModelDescriptor* id31 = modelNamed("Icom ID-31");
    ASSERT_NE(id31, nullptr);
    std::string unchecked = readFile(blankImageFile(*id31, dir.path()));
    unchecked.erase(unchecked.rfind("#CD="));
    const std::string noCheckLine = (dir / "no-check-line.ICF").string();
    writeFile(noCheckLine, unchecked);
    const Case cases[] = {
        {{sample, target},
         "CH No,Name\n,X\n",
         false,
         5,
         "*** The channel number is missing; line skipped ***\n"
         "  Line 2, cell '': a channel number from 0 to 499\n"},
        {{sample, target},
         "CH No,Name\n\xC3\xA9,X\n",
         false,
         5,
         "*** Channel \xC3\xA9: Invalid number; line skipped ***\n"},
        {{sample, target},
         "CH No,Name\n" + mebibyteLine + "\n",
         false,
         0,
         "--- Lines loaded: 1 ---\n"},
        {{sample, target},
         "CH No,Name\n" + mebibyteLine + " \n",
         false,
         2,
         "*** Line 2 is longer than 1 MiB (1048576 bytes): standard input is not a CSV table "
         "***\n"},
        {{"--read-radio=" + sample, target},
         "",
         false,
         2,
         "*** Unable to open the port '" + sample +
             "' ***\n  It is a regular file, not a serial port\n"},
#ifndef _WIN32
        {{"--read-radio=/dev/null", target},
         "",
         false,
         2,
         "*** Unable to open the port '/dev/null' ***\n  It is a character device without terminal "
         "settings, not a serial port\n"},
#endif
        {{noCheckLine},
         "",
         false,
         0,
         "--- Note: the file has no check line (#CD=), which its form carries: whether its data "
         "is as saved cannot be checked ---\n"},
        {{folder},
         "",
         false,
         2,
         "*** Unable to read file: '" + folder + "' ***\n  It is a folder, not an image file\n"},
        {{(dir / "missing.ICF").string()},
         "",
         false,
         2,
         "*** File not found: '" + (dir / "missing.ICF").string() + "' ***\n"},
        {{secret},
         "",
         true,
         2,
         "*** Unable to read file: '" + secret + "' ***\n  Permission denied\n"},
        {{sample, readOnly + "/new.ICF"},
         "CH No\n",
         true,
         2,
         "*** Unable to write file: '" + readOnly +
             "/new.ICF' ***\n  No new file can be made in the folder '" + readOnly +
             "': Permission denied\n"},
        {{sample, (dir / "cr.ICF").string()},
         "CH No,Name\r0,\"CR\"\r1,\"ONLY\"\r",
         false,
         0,
         "--- Lines loaded: 2 ---\n"},
        {{sample, (dir / "comment.ICF").string(), comment40},
         "CH No\n",
         false,
         0,
         "--- Icom IC-2820H ('0123456789ABCDEF') updated ---\n"
         "--- Note: the radio stores the comment's first 16 of its 40 characters ---\n"},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        if (c.asNobody) continue;
        const RunResult run = runProgram(c.args, c.csv);
#else
        const RunResult run =
            c.asNobody ? runProgramAs(kNobody, c.args, c.csv) : runProgram(c.args, c.csv);
#endif
        EXPECT_EQ(run.code, c.code) << c.args.back() << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    const std::string cr = runProgram({(dir / "cr.ICF").string()}).out;
    EXPECT_NE(cr.find("\n0,146.940000,DUP-,0.600000,10kHz,FM,\"CR      \","), std::string::npos);
    EXPECT_NE(cr.find("\n1,146.520000,OFF,0.000000,10kHz,FM,\"ONLY    \","), std::string::npos);
    EXPECT_EQ(readFile(dir / "comment.ICF").find(comment40), std::string::npos);
}

// A diagnostic said over and over (a file of bad lines) is written for the
// first 100 times, then counted in one line; --verbose writes them all.
TEST(HostileMessages, RepeatedDiagnosticsAreCappedUnlessVerbose) {
    TempDir dir;
    constexpr int kTimes = 1000;
    std::string refusedLines = "CH No,Name\n", refusedRows = "Location,Frequency\n",
                manyColumns = "Location,Frequency", damagedImage = "29700001\n";
    for (int i = 0; i < kTimes; ++i) {
        refusedLines += "9999,X\n";
        refusedRows += "9999,146.52\n";
        manyColumns += ",Mystery" + std::to_string(i);
    }
    manyColumns += "\n1,146.52\n";
    // An IC-2820H image whose first kTimes lines each hold a 'Z'.
    const std::vector<unsigned char> blank(44224, 0xFF);
    const std::string blankText = hexClone("29700001\n", blank);
    std::istringstream lines(blankText);
    std::string line;
    std::getline(lines, line);
    for (int i = 0; std::getline(lines, line); ++i) {
        if (i < kTimes) line[10] = 'Z';
        damagedImage += line + "\n";
    }
    writeFile(dir / "damaged.ICF", damagedImage);
    struct Case {
        std::string image;
        std::string csv;
        std::string each;   // in every diagnostic of the kind
        std::string count;  // the count line
    };
    const Case cases[] = {
        {kSample.string(), refusedLines, "Invalid number; line skipped",
         "--- 900 more refused lines not shown; --verbose shows them all ---\n"},
        {kSample.string(), refusedRows, "row skipped",
         "--- 900 more refused rows not shown; --verbose shows them all ---\n"},
        {kSample.string(), manyColumns, "is not read; ignored",
         "--- 900 more columns not read not shown; --verbose shows them all ---\n"},
        {(dir / "damaged.ICF").string(), "CH No\n", "is not a hexadecimal digit",
         "--- 900 more lines with a character that is no hexadecimal digit not shown; --verbose "
         "shows them all ---\n"},
    };
    auto times = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.each);
        const std::string target = (dir / "new.ICF").string();
        const RunResult capped = runProgram({c.image, target}, c.csv);
        EXPECT_EQ(times(capped.err, c.each), diag::kRepeatsShown);
        EXPECT_EQ(times(capped.err, c.count), 1) << capped.err.substr(capped.err.size() - 2000);
        EXPECT_LT(capped.err.size(), 40000u);
        const RunResult all = runProgram({"--verbose", c.image, target}, c.csv);
        EXPECT_EQ(all.code, capped.code);
        EXPECT_EQ(times(all.err, c.each), kTimes);
        EXPECT_EQ(all.err.find("not shown"), std::string::npos);
    }
}

// A model without a comment area keeps the comment only in a "#Comment="
// header line; without one, the comment is stored nowhere, and said so.
TEST(HostileMessages, ACommentTheImageCannotHoldIsSaidSo) {
    TempDir dir;
    const ModelDescriptor* ic91 = modelNamed("Icom IC-91A/D");
    ASSERT_NE(ic91, nullptr);
    const fs::path plain = blankImageFile(*ic91, dir.path());
    const std::string image = readFile(plain);
    writeFile(dir / "with-line.ICF", "28880000\r\n#Comment=old\r\n" + image.substr(9));
    RunResult run = runProgram({plain.string(), (dir / "a.ICF").string(), "Field day"}, "CH No\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(withoutBanner(run.err).ends_with(
        "--- Icom IC-91A/D updated ---\n"
        "--- Note: this image has no place for a comment; the comment is not stored ---\n"
        "--- Nothing changed ---\n"))
        << run.err;
    run = runProgram({(dir / "with-line.ICF").string(), (dir / "b.ICF").string(), "Field day"},
                     "CH No\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(withoutBanner(run.err).ends_with("--- Icom IC-91A/D ('Field day') updated ---\n"))
        << run.err;
    EXPECT_NE(readFile(dir / "b.ICF").find("#Comment=Field day\r\n"), std::string::npos);
}

namespace {

// An endless input: `head`, then `fill` bytes (0 for NUL bytes, or -1 for
// pseudo-random ones) without end; counts what was read.
class EndlessInput : public std::streambuf {
  public:
    EndlessInput(std::string head, int fill) : head_(std::move(head)), fill_(fill) {}
    std::size_t consumed() const { return consumed_; }

  protected:
    int_type underflow() override {
        std::size_t n = 0;
        for (; n < block_.size() && at_ < head_.size(); ++n) block_[n] = head_[at_++];
        for (; n < block_.size(); ++n) {
            state_ = state_ * 6364136223846793005u + 1442695040888963407u;
            block_[n] = fill_ < 0 ? static_cast<char>(state_ >> 56) : static_cast<char>(fill_);
        }
        consumed_ += n;
        setg(block_.data(), block_.data(), block_.data() + n);
        return traits_type::to_int_type(block_[0]);
    }

  private:
    std::string head_;
    int fill_;
    std::size_t at_ = 0;
    std::size_t consumed_ = 0;
    uint64_t state_ = 1;
    std::array<char, 4096> block_{};
};

}  // namespace

// Endless or huge input ends early in a diagnostic, having read at most a few
// MiB: the CSV reader, the hex clone loader and the binary loader alike.
TEST(HostileStreams, EndlessInputStopsEarlyWithAClearError) {
    struct Case {
        const char* what;
        std::string head;
        int fill;
        std::string said;
    };
    const Case cases[] = {
        {"NUL bytes", "", 0,
         "*** Line 1 is longer than 1 MiB (1048576 bytes): standard input is not a CSV table "
         "***\n"},
        {"a header, then NUL bytes", "CH No,Name\n", 0,
         "*** Line 2 is longer than 1 MiB (1048576 bytes): standard input is not a CSV table "
         "***\n"},
        {"a header, then random bytes", "CH No,Name\n", -1,
         "hold binary data (NUL bytes, control codes): standard input is not a CSV table ***\n"},
        {"a generic header, then random bytes", "Location,Frequency\n", -1,
         "hold binary data (NUL bytes, control codes): standard input is not a CSV table ***\n"},
    };
    for (const Case& c : cases) {
        auto radio = loadBytes(readFile(kSample), ImageForm::hexClone);
        ASSERT_TRUE(radio);
        EndlessInput endless(c.head, c.fill);
        std::istream in(&endless);
        std::ostringstream err;
        EXPECT_FALSE(importCsv(*radio, in, err)) << c.what;
        EXPECT_NE(err.str().find(c.said), std::string::npos) << c.what << "\n" << err.str();
        EXPECT_LT(err.str().size(), std::size_t{64} << 10) << c.what;
        EXPECT_LT(endless.consumed(), std::size_t{4} << 20) << c.what;
    }
    for (const ImageForm form : {ImageForm::hexClone, ImageForm::binary}) {
        for (const int fill : {0, -1, int{'#'}}) {
            EndlessInput endless(form == ImageForm::hexClone ? "29700001\n" : "", fill);
            std::istream in(&endless);
            std::ostringstream err;
            EXPECT_EQ(loadImage(in, form, err), nullptr);
            EXPECT_LT(endless.consumed(), std::size_t{4} << 20) << fill;
            EXPECT_LT(err.str().size(), 1000u);
        }
    }
}

// A huge header field is refused without being echoed whole.
TEST(HostileStreams, AHugeHeaderFieldIsNeverEchoedWhole) {
    TempDir dir;
    for (const std::size_t size : {std::size_t{900000}, std::size_t{10} << 20}) {
        const RunResult run = runProgram({kSample.string(), (dir / "new.ICF").string()},
                                         "CH No," + std::string(size, 'A') + "\n0,X\n");
        EXPECT_EQ(run.code, 2);
        EXPECT_LT(run.err.size(), 2000u);
        EXPECT_FALSE(fs::exists(dir / "new.ICF"));
    }
}

#ifndef _WIN32
// The program itself, with /dev/zero as standard input: it fails within a
// second, in little memory.
TEST(HostileStreams, DevZeroAsTheCsvFailsFastInLittleMemory) {
    TempDir dir;
    const std::string target = (dir / "new.ICF").string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int zero = open("/dev/zero", O_RDONLY);
        const int null = open("/dev/null", O_WRONLY);
        dup2(zero, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(CHANMILL_EXECUTABLE, CHANMILL_EXECUTABLE, kSample.c_str(), target.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_LT(seconds, 5.0);  // well under one on a quiet machine
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(usage.ru_maxrss, 50 * 1024) << "kilobytes";
#endif
    EXPECT_FALSE(fs::exists(target));
}
#endif

// ---- Saving: what a save leaves behind when it is stopped, and whose file
// it writes.

TEST(HostileSaving, TheTemporaryFileSaysWhatItIsAndFitsAnyFolder) {
    EXPECT_EQ(temporaryNameFor("radio.ICF", "Ab12Cd"), ".radio.ICF.chanmill-Ab12Cd.part");
    // 300 bytes of 'é' (two each): cut to fit 255 bytes, between characters.
    std::string longName;
    for (int i = 0; i < 150; ++i) longName += "\xC3\xA9";
    const std::string cut = temporaryNameFor(longName, "XXXXXX");
    EXPECT_LE(cut.size(), 255u);
    EXPECT_GE(cut.size(), 250u);
    EXPECT_TRUE(cut.ends_with("\xC3\xA9.chanmill-XXXXXX.part")) << cut;
}

#ifndef _WIN32
namespace {

// What saves left behind in `dir`: the names that hold ".chanmill-".
std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".chanmill-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// Runs `body` in a child process; its exit status as waitpid gives it.
template <class Body>
int inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

}  // namespace

// A signal that ends the process during a save removes the temporary file;
// SIGKILL, which nothing can catch, leaves one that is named for what it is.
TEST(HostileSaving, ASignalDuringTheSaveLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path target = dir / "new.ICF";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(signal);
        const int status = inChild([&] {
            if (signal != SIGKILL) std::signal(signal, SIG_DFL);  // as a shell leaves it (no nohup)
            OutputFile file;
            if (!file.open(target.string()) || !file.write("29700001\r\n", 10)) _exit(1);
            std::raise(signal);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(fs::exists(target));
        const std::vector<std::string> left = leftovers(dir.path());
        if (signal != SIGKILL) {
            EXPECT_TRUE(left.empty()) << left.front();
            continue;
        }
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].starts_with(".new.ICF.chanmill-") && left[0].ends_with(".part"))
            << left[0];
        fs::remove(dir / left[0]);
    }
}

// A program that handles Ctrl-C itself (during a cable transfer) keeps its
// handler, and the save goes on to the end.
TEST(HostileSaving, ACaughtSignalLeavesTheSaveToGoOn) {
    TempDir dir;
    const fs::path target = dir / "new.ICF";
    const int status = inChild([&] {
        static volatile std::sig_atomic_t caught = 0;
        std::signal(SIGINT, [](int) { caught = 1; });
        OutputFile file;
        const bool saved = file.open(target.string()) && file.write("29700001\r\n", 10) &&
                           std::raise(SIGINT) == 0 && file.finish();
        _exit(saved && caught == 1 ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(target), "29700001\r\n");
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

// Beyond the file-size limit the write fails (no SIGXFSZ ends the program):
// exit code 2, the old file whole, nothing left beside it.
TEST(HostileSaving, AFileSizeLimitFailsTheSaveAndLeavesTheOldFile) {
    TempDir dir;
    const fs::path old = dir / "old.ICF";
    writeFile(old, readFile(kSample));
    const int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(runProgram({old.string(), old.string()}, "CH No,Name\n0,\"CHANGED\"\n").code);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(readFile(old), readFile(kSample));
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

// A link as the target is followed whether its file exists or not; a loop of
// links is refused with the system's reason.
TEST(HostileSaving, ALinkIsFollowedValidOrDangling) {
    TempDir dir;
    fs::create_directory(dir / "images");
    writeFile(dir / "images" / "radio.ICF", readFile(kSample));
    fs::create_symlink("images/radio.ICF", dir / "valid.ICF");
    fs::create_symlink("images/new.ICF", dir / "dangling.ICF");
    fs::create_symlink("loop-b.ICF", dir / "loop-a.ICF");
    fs::create_symlink("loop-a.ICF", dir / "loop-b.ICF");
    const std::string csv = "CH No,Name\n0,\"LINKED\"\n";
    for (const auto& [link, file] :
         {std::pair{"valid.ICF", "radio.ICF"}, {"dangling.ICF", "new.ICF"}}) {
        const RunResult run = runProgram({kSample.string(), (dir / link).string()}, csv);
        EXPECT_EQ(run.code, 0) << link << run.err;
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        EXPECT_NE(runProgram({(dir / "images" / file).string()}).out.find("\"LINKED"),
                  std::string::npos)
            << link;
        EXPECT_TRUE(leftovers(dir.path()).empty() && leftovers(dir / "images").empty());
    }
    const RunResult loop = runProgram({kSample.string(), (dir / "loop-a.ICF").string()}, csv);
    EXPECT_EQ(loop.code, 2);
    EXPECT_NE(loop.err.find("*** Unable to write file: '" + (dir / "loop-a.ICF").string() +
                            "' ***\n  Too many levels of symbolic links\n"),
              std::string::npos)
        << loop.err;
}

// Root rewriting a user's file leaves it the user's, with its mode.
TEST(HostileSaving, ReplacingKeepsTheOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempDir dir;
    const fs::path file = dir / "users.ICF";
    writeFile(file, readFile(kSample));
    constexpr gid_t kGroup = 100;
    ASSERT_EQ(chown(file.c_str(), kNobody, kGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const RunResult run = runProgram({file.string(), file.string()}, "CH No,Name\n0,\"ROOT\"\n");
    ASSERT_EQ(run.code, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kGroup);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_NE(runProgramAs(kNobody, {file.string()}).out.find("\"ROOT"), std::string::npos);
}

// Root saving through a link that another user left in a sticky folder open
// to all (/tmp) would write wherever that user chose: the save follows a link
// only where the system itself would follow it for the caller (Linux's
// fs.protected_symlinks), for every link of a chain.
TEST(HostileSaving, ALinkInASharedFolderIsFollowedOnlyWhereTheSystemWould) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
    constexpr uid_t kRoot = 0;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool chain;  // the link leads through a second one, root's, in the same folder
        bool followed;
    };
    const Case cases[] = {
        {"another's link in a shared folder", 01777, kRoot, kNobody, false, false},
        {"the caller's own link", 01777, kRoot, kRoot, false, true},
        {"the folder owner's link", 01777, kNobody, kNobody, false, true},
        {"a folder that is not sticky", 0777, kRoot, kNobody, false, true},
        {"a sticky folder not writable by all", 01775, kRoot, kNobody, false, true},
        {"a chain through another's link", 01777, kRoot, kNobody, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path drop = dir / "drop";
        const fs::path secret = dir / "secret.ICF";
        // An image: the new image replaces only an image.
        writeFile(secret, readFile(kSample));
        fs::create_directory(drop);
        ASSERT_EQ(chown(drop.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(drop.c_str(), c.folderMode), 0);
        const fs::path foreign = drop / (c.chain ? "second.ICF" : "out.ICF");
        fs::create_symlink(secret, foreign);
        ASSERT_EQ(lchown(foreign.c_str(), c.linkOwner, c.linkOwner), 0);
        if (c.chain) fs::create_symlink("second.ICF", drop / "out.ICF");
        const RunResult run =
            runProgram({kSample.string(), (drop / "out.ICF").string()}, "CH No,Name\n0,\"X\"\n");
        EXPECT_TRUE(leftovers(dir.path()).empty() && leftovers(drop).empty());
        if (c.followed) {
            EXPECT_EQ(run.code, 0) << run.err;
            EXPECT_NE(readFile(secret), readFile(kSample));
            continue;
        }
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(readFile(secret), readFile(kSample));
        EXPECT_NE(run.err.find("*** Unable to write file: '" + (drop / "out.ICF").string() +
                               "' ***\n  '" + foreign.string() +
                               "' is a symbolic link of another user (user ID 65534) in the "
                               "shared folder '" +
                               drop.string() +
                               "' (sticky, writable by everyone): such a link is not followed\n"),
                  std::string::npos)
            << run.err;
    }
}

namespace {

// A special file at `path`: false when this system cannot make it here.
bool makeSpecial(const std::string& kind, const fs::path& path) {
    if (kind == "fifo") return mkfifo(path.c_str(), 0600) == 0;
    if (kind == "device") {
        fs::create_symlink("/dev/null", path);  // a link to a device is a device to a reader
        return true;
    }
    if (kind == "socket") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.string().size() >= sizeof address.sun_path) return false;
        std::strcpy(address.sun_path, path.c_str());
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (s >= 0) close(s);
        return bound;
    }
    return false;
}

}  // namespace

// A FIFO, a device or a socket is never taken for an image or a new image:
// refused at once with what it is, never waited on (a FIFO without a writer
// blocks an open for ever) and never written into.
TEST(HostileFiles, FifosDevicesAndSocketsAreRefusedAtOnce) {
    TempDir dir;
    const std::string sample = (dir / "old.ICF").string();
    writeFile(sample, readFile(kSample));
    const std::string csv = "CH No,Name\n0,\"X\"\n";
    struct Kind {
        std::string name;
        std::string said;  // what it is
    };
    const Kind kinds[] = {
        {"fifo", "a FIFO (named pipe)"}, {"device", "a character device"}, {"socket", "a socket"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const fs::path special = dir / (k.name + ".ICF");
        if (!makeSpecial(k.name, special)) continue;
        const std::string path = special.string();
        struct Use {
            std::vector<std::string> args;
            std::string said;
        };
        const Use uses[] = {
            {{path},
             "*** Unable to read file: '" + path + "' ***\n  It is " + k.said +
                 ", not an image file\n"},
            {{"--write-radio=/dev/null", path},
             "*** Unable to read file: '" + path + "' ***\n  It is " + k.said +
                 ", not an image file\n"},
            {{sample, path},
             "*** Unable to write file: '" + path + "' ***\n  It is " + k.said +
                 ", not a file: an image is saved only as a regular file\n"},
            {{"--read-radio=/dev/null", path},
             "*** Unable to write file: '" + path + "' ***\n  It is " + k.said +
                 ", not a file: an image is saved only as a regular file\n"},
        };
        for (const Use& u : uses) {
            const RunResult run = runProgramInChild(u.args, csv, [] { return true; });
            EXPECT_EQ(run.code, 2) << u.args[0] << run.err;
            EXPECT_NE(run.err.find(u.said), std::string::npos) << u.args[0] << run.err;
        }
        EXPECT_TRUE(leftovers(dir.path()).empty());
        fs::remove(special);
    }
    // A name the system leads to a pipe (as /dev/stdout may be).
    if (fs::exists("/proc/self/fd")) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const std::string pipeName = "/proc/self/fd/" + std::to_string(ends[1]);
        const RunResult piped = runProgram({sample, pipeName}, csv);
        close(ends[0]);
        close(ends[1]);
        EXPECT_EQ(piped.code, 2) << piped.err;
        EXPECT_NE(piped.err.find("It is a FIFO (named pipe), not a file"), std::string::npos)
            << piped.err;
    }
}

// A radio takes minutes to read: before the first byte the file it goes into
// is known to be possible, its name, its folder and the room for it.
TEST(HostileCable, TheFileIsMadeReadyBeforeThePortIsOpened) {
    TempDir dir;
    const std::string readOnly = (dir / "read-only").string();
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const std::string longName = (dir / (std::string(252, 'a') + ".ICF")).string();
    const std::string port = "--read-radio=" + (dir / "no-such-port").string();
    struct Case {
        const char* what;
        std::string target;
        std::function<bool()> prepare;
        std::string said;
    };
    const Case cases[] = {
        {"a 256-byte name", longName, [] { return true; },
         "  The name is 256 bytes long; the folder '" + dir.path().string() +
             "' takes names of at most 255 bytes\n"},
        {"no room", (dir / "new.ICF").string(),
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{4096, 4096};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         "  File too large\n"},
        {"a folder not writable", readOnly + "/new.ICF",
         [] {
             return geteuid() != 0 ||
                    (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
         },
         "  No new file can be made in the folder '" + readOnly + "': Permission denied\n"},
    };
    for (const Case& c : cases) {
        const RunResult run = runProgramInChild({port, c.target}, "", c.prepare);
        EXPECT_EQ(run.code, 2) << c.what << run.err;
        EXPECT_NE(run.err.find("*** Unable to write file: '" + c.target + "' ***\n" + c.said),
                  std::string::npos)
            << c.what << run.err;
        EXPECT_EQ(run.err.find("port"), std::string::npos) << c.what << run.err;
        std::error_code tooLong;
        EXPECT_FALSE(fs::exists(c.target, tooLong)) << c.what;
        EXPECT_TRUE(leftovers(dir.path()).empty() && leftovers(readOnly).empty()) << c.what;
    }
}

// A save writes a new file and renames it over the old one: another name
// (hard link) of the old file keeps the old image, and the save says so.
TEST(HostileSaving, AnotherNameOfTheFileKeepsTheOldImageAndIsSaid) {
    TempDir dir;
    const fs::path file = dir / "radio.ICF";
    writeFile(file, readFile(kSample));
    fs::create_hard_link(file, dir / "backup.ICF");
    const RunResult run = runProgram({file.string(), file.string()}, "CH No,Name\n0,\"NEW\"\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("--- Note: '" + file.string() +
                           "' had 1 other name (hard link), which still holds the old image: the "
                           "new image is a new file under this name only ---\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readFile(dir / "backup.ICF"), readFile(kSample));
    EXPECT_NE(runProgram({file.string()}).out.find("\"NEW"), std::string::npos);
}

namespace {

// Runs the program itself, as a shell starts it: standard input from
// `input`, standard error into `errors`, `environment` added. Its exit code,
// or -1 when it did not exit.
int execProgram(const std::vector<std::string>& args, const fs::path& input, const fs::path& errors,
                const std::vector<std::string>& environment = {}) {
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0) _exit(126);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv{const_cast<char*>(CHANMILL_EXECUTABLE)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(CHANMILL_EXECUTABLE, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Standard input a folder ("< folder") is said to be one, not taken for an
// empty CSV.
TEST(HostileStreams, AFolderAsStandardInputIsSaid) {
    TempDir dir;
    const fs::path target = dir / "new.ICF";
    EXPECT_EQ(execProgram({kSample.string(), target.string()}, dir.path(), dir / "errors"), 2);
    EXPECT_NE(
        readFile(dir / "errors").find("*** Standard input is a folder, not a CSV table ***\n"),
        std::string::npos)
        << readFile(dir / "errors");
    EXPECT_FALSE(fs::exists(target));
}

#ifdef CHANMILL_FOLDER_SYNC_FAILS
// The rename of a save is made durable by syncing the folder; when that
// fails, the image is saved, but whether it survives a power loss is not
// known, and that is said.
TEST(HostileSaving, AFolderThatCannotBeSyncedIsSaid) {
    TempDir dir;
    const fs::path target = dir / "new.ICF";
    writeFile(dir / "csv", "CH No,Name\n0,\"SYNC\"\n");
    const int code = execProgram({kSample.string(), target.string()}, dir / "csv", dir / "errors",
                                 {std::string("LD_PRELOAD=") + CHANMILL_FOLDER_SYNC_FAILS,
                                  "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(code, 0) << readFile(dir / "errors");
    EXPECT_NE(readFile(dir / "errors")
                  .find("--- Note: the new image is saved, but its folder could not be synced "
                        "(Input/output error): after a power loss the old image may be back ---\n"),
              std::string::npos)
        << readFile(dir / "errors");
    EXPECT_NE(runProgram({target.string()}).out.find("\"SYNC"), std::string::npos);
}
#endif
#endif

}  // namespace chanmill::test
