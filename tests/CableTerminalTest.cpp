// The cable commands as a user runs them: the command line with its options,
// its port a pseudo-terminal whose other side an emulated radio serves in
// real time.

#include <gtest/gtest.h>

#include <algorithm>

#include "clone/Session.h"
#include "driver/Cable.h"
#include "driver/Options.h"
#include "tests/RadioCases.h"
#include "tests/RadioEmulator.h"
#include "tests/TestSupport.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace chanmill::test {

namespace {

using Bytes = std::vector<unsigned char>;

// The notice a cable command prints, matched here to the byte. Its place differs: a dry run prints
// it after the found line, a read before it, and -q leaves it in, so a test has to put it where
// its own command does.
const std::string kExperimental =
    "--- Reading and writing radios over the cable is experimental: tested against an emulator, "
    "not yet on real radios ---\n";

#ifndef _WIN32
// Loads the file's bytes and returns a copy of the image, since the loaded radio is freed when the
// function ends. A file that does not load marks the test as failed but lets it run on with an
// empty image, so this failure is the one to read first when others follow it.
Bytes imageOf(const std::string& file, ImageForm form) {
    auto radio = loadBytes(file, form);
    EXPECT_NE(radio, nullptr);
    return radio ? Bytes(radio->image().begin(), radio->image().end()) : Bytes();
}

// The code is what the messages print as '33900001', and the end text is what the closing frame of
// a write to this model carries. The memory is taken by value and moved on, so a caller's own copy
// stays usable. What is not set here keeps the defaults of IcomRadioSetup.
IcomRadioSetup id51(Bytes memory) {
    IcomRadioSetup setup;
    setup.code = {0x33, 0x90, 0x00, 0x01};
    setup.memory = std::move(memory);
    setup.addressBytes = 4;
    setup.endText = "Icom Inc.DA";
    return setup;
}
#endif

}  // namespace

TEST(CableOptions, EachCommandTakesOneFileAndTheOptionsThatFitIt) {
    // The second line of a parameter error about a missing port. The last case reuses it for the
    // other option: replace(2, 12, ...) skips the two leading spaces and swaps the 12 characters
    // of "--read-radio". A change to the start of this text must keep those two numbers right.
    const std::string kTakesPort =
        "  --read-radio takes a serial port, such as /dev/ttyUSB0 or COM3\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--read-radio=COM3"},
         "*** Parameter error;  --read-radio needs one file name: the image to save ***\n"},
        {{"--write-radio", "COM3", "a.ICF", "b.ICF"},
         "*** Parameter error;  --write-radio needs one file name: the image to write ***\n"},
        {{"--read-radio=COM3", "--write-radio=COM4", "a.ICF"},
         "*** Parameter error;  --read-radio and --write-radio cannot go together ***\n"},
        {{"--dry-run", "--read-radio=COM3", "a.ICF"},
         "*** Parameter error;  --dry-run applies to --write-radio, not to --read-radio ***\n"},
        {{"a.ICF", "--read-radio="},
         "*** Parameter error;  invalid value '' for option --read-radio ***\n" + kTakesPort},
        {{"--write-radio"},
         "*** Parameter error;  option --write-radio needs a value ***\n" +
             std::string(kTakesPort).replace(2, 12, "--write-radio")},
    };
    // Parameter errors end with code 3, while a file or a radio that fails ends with 2 in the
    // tests below. The whole text is compared, so an additional line on stderr fails the case too.
    for (const Case& c : cases) {
        const RunResult r = runProgram(c.args);
        EXPECT_EQ(r.code, 3) << c.err;
        EXPECT_EQ(withoutBanner(r.err), c.err);
    }
}

// The port named here does not exist, so exit code 0 is itself the proof that the dry run did not
// try to open it. The frames go to stdout and the summary to stderr, which keeps the listing
// usable on its own.
TEST(CableOptions, ADryRunListsTheFramesWithoutOpeningThePort) {
    REQUIRE_SHARED(real, "real");
    const RunResult r =
        runProgram({"--dry-run", "--write-radio=/no/such/port", (real / "ID-31.ICF").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(withoutBanner(r.err),
              "=== Icom ID-31 found ===\n" + kExperimental +
                  "--- Dry run: nothing sent; a write would send the Icom ID-31 87296 bytes in "
                  "2728 frames, then read it back to compare ---\n");
    EXPECT_TRUE(r.out.starts_with("9600 FE FE EE EF E0 00 00 00 00 FD\n"));
    // One line for each frame: three before the data, 2728 data frames and the closing one. The
    // data frames carry 32 bytes, and 2728 times 32 gives the 87296 bytes of the summary.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3 + 2728 + 1);
}

// A file cut short, or damaged, never reaches the port.
TEST(CableOptions, AFileThatIsNotWholeIsRefusedBeforeThePortIsOpened) {
    REQUIRE_SHARED(real, "real");
    TempDir dir;
    const std::string file = readFile(real / "ID-51.ICF");
    // Half the file, then shortened to the last complete line. The lines that remain are intact,
    // so this case is refused for what is absent and not for a broken line, which is why its
    // message differs from that of the two damaged files.
    std::string cut = file.substr(0, file.size() / 2);
    cut.resize(cut.rfind('\n') + 1);
    std::string garbled = file;
    // The search finds the line whose address is 0x20, the line break before it included. 20
    // characters further on lies behind the eight address digits, so the address stays readable
    // and only the content is hit. 'G' is not a hex digit.
    garbled[garbled.find("\n00000020") + 20] = 'G';
    std::string changed = file;
    changed[changed.find("\n00000020") + 20] ^= 1;  // a hex digit still, the check line says no
    const std::string damaged =
        "*** The file is damaged (see above): a radio is not written from it; read the radio "
        "again, or save the file again where it came from ***\n";
    struct Case {
        std::string name;
        std::string bytes;
        std::string ending;
    };
    const Case cases[] = {
        {"cut.ICF", cut, "*** File does not match any known radio ***\n"},
        {"garbled.ICF", garbled, damaged},
        {"changed.ICF", changed, damaged},
    };
    // The port does not exist either, so a file that got through would fail with a message about
    // the port. The word "port" must therefore be absent from stderr: exit code 2 alone would not
    // tell the two failures apart.
    for (const Case& c : cases) {
        writeFile(dir / c.name, c.bytes);
        const RunResult r = runProgram({"--write-radio=/no/such/port", (dir / c.name).string()});
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_TRUE(r.err.ends_with(c.ending)) << c.name << r.err;
        EXPECT_EQ(r.err.find("port"), std::string::npos) << c.name << r.err;
    }
}

// The port's path lies in a fresh temporary folder where nothing creates it, so opening it fails
// on a machine with serial ports as well as on one without.
TEST(CableOptions, APortThatCannotBeOpenedIsNamedAndNothingIsSaved) {
    TempDir dir;
    const RunResult r =
        runProgram({"--read-radio=" + (dir / "ttyNONE").string(), (dir / "radio.ICF").string()});
    EXPECT_EQ(r.code, 2);
    const std::string opened =
        kExperimental + "*** Unable to open the port '" + (dir / "ttyNONE").string() + "' ***\n  ";
    // Only the part up to the system's own reason is compared here, as that text differs between
    // platforms. The POSIX wording is checked in full below.
    EXPECT_EQ(withoutBanner(r.err).substr(0, opened.size()), opened);
#ifndef _WIN32
    EXPECT_EQ(withoutBanner(r.err), opened + "No such file or directory\n");
#endif
    EXPECT_FALSE(std::filesystem::exists(dir / "radio.ICF"));
}

#ifndef _WIN32

TEST(CableTerminal, AReadThroughThePortSavesTheRadiosFile) {
    REQUIRE_SHARED(real, "real");
    const std::string file = readFile(real / "ID-51.ICF");
    IcomRadioSetup setup = id51(imageOf(file, ImageForm::hexClone));
    // With the echo on, the program gets its own bytes back before the radio's answer and has to
    // tell the two apart.
    setup.echo = true;
    IcomRadio radio(setup);
    // The line serves the radio it is given, so the radio is declared first and thus destroyed
    // after it. The tests also stop the line before they look at what the radio recorded, so that
    // nothing is still being served at that point.
    PseudoTerminalRadio line(radio);
    TempDir dir;
    const auto target = dir / "radio.ICF";
    const RunResult r = runProgram({"--read-radio=" + line.portName(), target.string()});
    line.stop();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(withoutBanner(r.err), kExperimental +
                                        "=== Icom ID-51 ('2013-0208:19:30') found ===\n"
                                        "--- Read 129856 bytes from the radio ---\n"
                                        "--- Icom ID-51 read into '" +
                                        target.string() + "' ---\n");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
    EXPECT_TRUE(readFile(target) == file);
    // GoogleTest evaluates the streamed text only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(radio.problems.empty()) << radio.problems.front();
}

TEST(CableTerminal, AWriteThroughThePortLeavesTheFileInTheRadio) {
    REQUIRE_SHARED(real, "real");
    const auto path = real / "ID-5100.ICF";
    const Bytes image = imageOf(readFile(path), ImageForm::hexClone);
    IcomRadioSetup setup;
    setup.code = {0x34, 0x84, 0x00, 0x01};
    // The memory starts as 0xFF throughout. If it equals the image afterwards, the bytes of the
    // file that are not 0xFF must have come through the port.
    setup.memory.assign(image.size(), 0xFF);
    setup.addressBytes = 4;
    setup.raw = true;
    setup.endText = "Icom Inc.8E";
    // The radio's answer to the model query: its four code bytes, then the memory revision as the
    // sixth byte, here 3 like the file's. The rest is filled with spaces up to 49 bytes. With the
    // four code bytes alone the write would be refused, because this model must state its
    // revision.
    setup.answer = {0x34, 0x84, 0x00, 0x01, 0x00, 0x03};
    setup.answer.resize(49, 0x20);
    IcomRadio radio(setup);
    PseudoTerminalRadio line(radio);
    const RunResult r = runProgram({"--write-radio", line.portName(), path.string()});
    line.stop();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(radio.memory() == image);
    EXPECT_NE(r.err.find("--- Verified: the radio holds the file's 172928 written bytes ---\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(radio.problems.empty()) << radio.problems.front();
}

// -q leaves out what the cable job says of its progress (found, read,
// written, reading back, verified), as it does the file's.
TEST(CableTerminal, QuietLeavesOutTheProgressOfAReadAndAWrite) {
    REQUIRE_SHARED(real, "real");
    const std::string file = readFile(real / "ID-51.ICF");
    IcomRadioSetup setup = id51(imageOf(file, ImageForm::hexClone));
    setup.echo = true;
    IcomRadio radio(setup);
    PseudoTerminalRadio line(radio);
    TempDir dir;
    const auto target = dir / "radio.ICF";
    // stderr is compared without withoutBanner here, so -q has to drop the banner as well and
    // leave just the notice.
    RunResult r = runProgram({"-q", "--read-radio=" + line.portName(), target.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, kExperimental);
    EXPECT_TRUE(readFile(target) == file);
    // The same line and radio serve a second run, so the line is not stopped in between. The radio
    // already holds these bytes: this half checks what is said, not what is stored.
    r = runProgram({"-q", "--write-radio=" + line.portName(), target.string()});
    line.stop();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, kExperimental);
    EXPECT_TRUE(radio.problems.empty()) << radio.problems.front();
}

TEST(CableTerminal, TheThD74IsReadThroughThePortToo) {
    REQUIRE_SHARED(real, "real");
    const std::string file = readFile(real / "TH-D74.d74");
    KenwoodRadioSetup setup;
    // The file starts with a 256-byte header that is not part of the radio's memory. The emulator
    // gets only what follows it, so the comparison at the end also shows that the program puts the
    // right header in front by itself.
    setup.memory.assign(file.begin() + 256, file.end());
    // The command line names no speed, so the program has to find out that the radio listens at
    // 19200 baud.
    setup.startBaud = 19200;
    KenwoodRadio radio(setup);
    PseudoTerminalRadio line(radio);
    TempDir dir;
    const RunResult r =
        runProgram({"--read-radio=" + line.portName(), (dir / "radio.d74").string()});
    line.stop();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(readFile(dir / "radio.d74") == file);
}

// Each model the sources describe last: read into the name its files have,
// and written back from that file into a radio that held other bytes.
TEST(CableTerminal, TheId4100AndTheThD75AreReadAndWrittenThroughThePort) {
    REQUIRE_SHARED(newModels, "new-models");
    struct Case {
        std::string file;
        ImageForm form;
        std::string found;
        std::size_t written;
        std::string sibling;  // the radio of the same channel map, as it names itself
    };
    // The byte counts follow from the frames: 2703 frames of 64 bytes are 172992 for the ID-4100,
    // and 1953 blocks of 256 are 499968 for the TH-D75. The last text of a case is the refusal
    // expected when the sibling is on the line.
    const Case cases[] = {
        {"ID-4100.ICF", ImageForm::hexClone, "=== Icom ID-4100 found ===\n", 172992,
         "*** The radio is the Icom ID-5100 ('34840001'), not the Icom ID-4100 ('38660001') ***\n"},
        {"TH-D75.d75", ImageForm::binary,
         "=== Kenwood TH-D75 ('CHIRP TH-D75 test image') found ===\n", 499968,
         "*** The radio is the Kenwood TH-D74 ('TH-D74'), not the Kenwood TH-D75 ('TH-D75') ***\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = newModels / c.file;
        const std::string file = readFile(path);
        const Bytes image = imageOf(file, c.form);
        // A radio holding the memory of an image (a Kenwood file's is behind its header).
        const auto radioWith = [&](const Bytes& held,
                                   bool sibling = false) -> std::unique_ptr<EmulatedRadio> {
            // The file's form decides which emulator is built, and the caller gets it through the
            // common base. A sibling differs only in how it names itself; its memory is the one
            // passed in, so a refusal can rest on nothing but the name.
            if (c.form == ImageForm::hexClone) {
                IcomRadioSetup setup = icomSetup(icomCase(c.file), held);
                if (sibling) setup.answer = answer49({0x34, 0x84, 0x00, 0x01}, 3);
                return std::make_unique<IcomRadio>(setup);
            }
            KenwoodRadioSetup setup = kenwoodSetup(kenwoodCase(c.file), held);
            if (sibling) setup.id = "TH-D74";
            return std::make_unique<KenwoodRadio>(setup);
        };

        // First of three passes, each with a radio and a line of its own: a read from a radio that
        // holds the image, a write into one that holds other bytes, and a write that the sibling
        // must refuse.
        auto holding = radioWith(image);
        PseudoTerminalRadio reading(*holding);
        TempDir dir;
        const auto target = dir / c.file;
        const RunResult read = runProgram({"--read-radio=" + reading.portName(), target.string()});
        reading.stop();
        EXPECT_EQ(read.code, 0) << read.err;
        EXPECT_NE(read.err.find(c.found), std::string::npos) << read.err;
        EXPECT_TRUE(readFile(target) == file);

        auto blank = radioWith(scrambled(image));
        PseudoTerminalRadio writing(*blank);
        const RunResult written =
            runProgram({"--write-radio=" + writing.portName(), path.string()});
        writing.stop();
        EXPECT_EQ(written.code, 0) << written.err;
        EXPECT_NE(written.err.find("--- Verified: the radio holds the file's " +
                                   std::to_string(c.written) + " written bytes ---\n"),
                  std::string::npos)
            << written.err;
        EXPECT_TRUE(blank->problems.empty()) << blank->problems.front();

        auto other = radioWith(scrambled(image), true);
        PseudoTerminalRadio refusing(*other);
        const RunResult refused =
            runProgram({"--write-radio=" + refusing.portName(), path.string()});
        refusing.stop();
        EXPECT_EQ(refused.code, 2);
        EXPECT_NE(refused.err.find(c.sibling + "--- Nothing written to the radio: its memory is as "
                                               "it was ---\n"),
                  std::string::npos)
            << refused.err;
        // The message alone would not prove that nothing was sent, so the emulator's own record is
        // asked: no clone-in for an Icom radio, no written block for a Kenwood one. The
        // static_cast holds because radioWith builds just these two types.
        if (const auto* icom = dynamic_cast<const IcomRadio*>(other.get())) {
            EXPECT_EQ(icom->cloneIns, 0u);
        } else {
            const auto& blocks = static_cast<const KenwoodRadio&>(*other).writtenBlocks;
            EXPECT_EQ(std::count(blocks.begin(), blocks.end(), true), 0);
        }
    }
}

// Shorter waits than a real radio's, still long enough for an emulator on a
// busy machine under the sanitizers to keep sending.
clone::Timing quick() {
    // Fields not set here keep the defaults of clone::Timing. The one test that uses these waits
    // calls runCable directly, which takes them as an argument.
    clone::Timing timing;
    timing.answer = 500;
    timing.speedSwitch = 50;
    timing.dataSilence = 3000;
    timing.echo = 1000;
    timing.verdict = 1000;
    timing.restartQueries = 2;
    return timing;
}

// How long the cable waits out a silence is the in-process tests' to check
// (CableRead, in simulated time); here the radio fails without a silence to
// wait for, except the one that never answers, given up at once.
TEST(CableTerminal, AFailedReadLeavesNoFileAndAnOldOneAsItWas) {
    REQUIRE_SHARED(real, "real");
    const std::string file = readFile(real / "ID-51.ICF");
    struct Case {
        bool silent;
        std::size_t corruptFrame;
        std::string err;
    };
    // The address in the second message follows from the frame: 2000 frames of 32 bytes are 64000,
    // or 0xFA00.
    const Case cases[] = {
        {true, kNever,
         "*** No answer from the radio: check the cable, and that the radio is on and ready for "
         "cloning ***\n"},
        {false, 2000,
         "*** Checksum error in the radio's data after 0xFA00: the connection garbled it; try "
         "again ***\n"},
    };
    for (const Case& c : cases) {
        for (const bool existing : {false, true}) {
            IcomRadioSetup setup = id51(imageOf(file, ImageForm::hexClone));
            setup.silent = c.silent;
            setup.corruptFrame = c.corruptFrame;
            IcomRadio radio(setup);
            PseudoTerminalRadio line(radio);
            TempDir dir;
            const auto target = dir / "radio.ICF";
            if (existing) writeFile(target, "old");
            Options options;
            // The port and the file name are kept in named strings that live until after runCable,
            // so the options stay valid whether they copy the text or only refer to it.
            const std::string port = line.portName();
            const std::string name = target.string();
            options.readPort = port;
            options.files = {name};
            std::ostringstream out, err;
            clone::Timing timing = quick();
            if (c.silent) timing.answer = 1;
            EXPECT_EQ(runCable(options, out, err, timing), 2);
            line.stop();
            // A radio that does not answer may speak another protocol than the name chose.
            const std::string chosen =
                c.silent ? "--- The file name '" + name +
                               "' chose Icom clone mode: a Kenwood TH-D74 or TH-D75 is read into "
                               "a file whose name does not end in .ICF, such as radio.d74 or "
                               "radio.d75 ---\n"
                         : "";
            EXPECT_EQ(err.str(), kExperimental + c.err + chosen + "--- Nothing saved ---\n");
            // Counting the folder's entries also catches a temporary file left beside the target,
            // which a look at the target alone would miss.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
                      existing ? 1 : 0);
            if (existing) {
                EXPECT_EQ(readFile(target), "old");
            }
        }
    }
}

// Ctrl-C in the middle of a write ends it in order, with a plain word on what
// the radio now holds.
TEST(CableTerminal, AnInterruptedWriteSaysTheMemoryMayBeIncomplete) {
    REQUIRE_SHARED(real, "real");
    const auto path = real / "ID-51.ICF";
    IcomRadioSetup setup = id51(imageOf(readFile(path), ImageForm::hexClone));
    setup.echo = true;
    IcomRadio radio(setup);
    // The signal goes to the test's own process while the write is running. The program must be
    // handling SIGINT at that moment, since the default action would end the whole test run.
    PseudoTerminalRadio line(radio, 20000, [] { ::kill(::getpid(), SIGINT); });
    const RunResult r = runProgram({"--write-radio=" + line.portName(), path.string()});
    line.stop();
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("*** Interrupted ***\n"
                         "*** The radio's memory may now be incomplete: write the file again "
                         "(switch the radio off and on first if it does not answer) ***\n"),
              std::string::npos)
        << r.err;
    // The bounds show that the signal came in the middle: some data had arrived, but not the 4058
    // frames (129856 bytes at 32 each) of a full write.
    EXPECT_GT(radio.dataFrames, 0u);
    EXPECT_LT(radio.dataFrames, 4058u);
}

#endif

}  // namespace chanmill::test
