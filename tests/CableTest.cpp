// Reading and writing radios over the cable, against emulated radios loaded
// with the real images: in process (simulated time), and through the command
// line on a pseudo-terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>

#include "clone/CloneJob.h"
#include "driver/Driver.h"
#include "image/Loader.h"
#include "tests/RadioCases.h"
#include "tests/RadioEmulator.h"
#include "tests/TestSupport.h"

#ifndef _WIN32
#include <csignal>

#include "driver/Cable.h"
#include "driver/Options.h"
#endif

namespace chanmill::test {

namespace {

using Bytes = std::vector<unsigned char>;
using Code = std::array<unsigned char, 4>;

// The notice printed on a cable job. afterExperimental takes it out again, so the texts expected
// below do not repeat it.
const std::string kExperimental =
    "--- Reading and writing radios over the cable is experimental: tested against an emulator, "
    "not yet on real radios ---\n";
// The two possible endings of a failed write. Which one is right depends on whether data had gone
// out: the first promises an unchanged memory, so a test that expects it also checks the
// emulator's memory or its record of writes.
const std::string kUntouched = "--- Nothing written to the radio: its memory is as it was ---\n";
const std::string kIncomplete =
    "*** The radio's memory may now be incomplete: write the file again (switch the radio off "
    "and on first if it does not answer) ***\n";
// The last line of a failed read, after the reason.
const std::string kNothingSaved = "--- Nothing saved ---\n";

// Both sides of a round trip: the image goes into the emulated radio, and the file is what a read
// must then produce. Keeping the file's bytes, and not just the image, lets the tests check its
// header and line layout too.
struct RealImage {
    std::string file;  // the file's bytes
    Bytes image;       // the image it holds
};

// The form is chosen from the path's name. When the file does not load, the check fails without
// ending the test, and the image stays empty while the file's bytes are still returned.
RealImage realImage(const std::filesystem::path& path) {
    RealImage real{readFile(path), {}};
    auto radio = loadBytes(real.file, imageFormOf(path.string()));
    EXPECT_NE(radio, nullptr) << path;
    if (radio) real.image.assign(radio->image().begin(), radio->image().end());
    return real;
}

// The real file of a model's case, in its folder of the shared test data.
template <class Case>
std::optional<std::filesystem::path> realFile(const Case& c) {
    // Works for Icom and Kenwood cases alike, as both have a folder and a file name. Only the
    // folder is looked for: without it the result is empty and the caller decides whether to skip
    // the model or the test. A file absent from an existing folder shows up later, when it is
    // read.
    const auto folder = sharedTestData(c.folder);
    if (!folder) return std::nullopt;
    return *folder / c.file;
}

// The notice is searched for and not expected at the start, because in a write it can follow the
// line about the file found. A text without it comes back unchanged, so tests that use this do not
// notice when the notice is absent.
std::string afterExperimental(std::string err) {
    const auto at = err.find(kExperimental);
    if (at != std::string::npos) err.erase(at, kExperimental.size());
    return err;
}

// What a job left behind: how the exchange ended, and its messages without the notice. A
// default-made one stands for a job that never ran.
struct Outcome {
    DriveResult drive;
    std::string err;
};

// Runs a read job against the emulator in simulated time, with no port and no real waiting. The
// file's bytes come back through the parameter, overwriting what it held; the failure tests expect
// them to be empty. No file name is given to the job, so its messages lack the hint about the
// protocol the name chose.
Outcome readInProcess(EmulatedRadio& radio, clone::Family family, std::string& file,
                      unsigned seed = 1) {
    std::ostringstream err;
    clone::ReadJob job(family, {}, err);
    const DriveResult drive = driveInProcess(job, radio, seed);
    file = job.file();
    return {drive, afterExperimental(err.str())};
}

// Loads the file, makes the write job and runs it, collecting the messages in the order a user
// would see them: what loading says goes in first, which puts the found line at the top. The
// loaded radio is declared before the job and so outlives it.
Outcome writeInProcess(EmulatedRadio& radio, const std::string& fileBytes, ImageForm form,
                       clone::WriteOptions options = {}) {
    std::string loading;
    auto loaded = loadBytes(fileBytes, form, &loading);
    EXPECT_NE(loaded, nullptr);
    if (!loaded) return {};
    std::ostringstream err;
    err << loading;
    auto job = clone::WriteJob::create(*loaded, form, options, {}, err);
    // The job is refused before the radio is contacted. The messages are returned with a default
    // DriveResult, so a caller has to look at the text as well as at how the drive ended.
    if (!job) return {{}, afterExperimental(err.str())};
    const DriveResult drive = driveInProcess(*job, radio);
    return {drive, afterExperimental(err.str())};
}

// The radio holds the file's bytes where it was written and its own elsewhere.
void expectWrittenExactly(const IcomRadio& radio, const Bytes& file, const Bytes& before,
                          const IcomCase& c) {
    // Goes by the emulator's own mark for each address: a marked byte must equal the file's, an
    // unmarked one must be as before. The three arrays share one index, so they must be of equal
    // length. Mismatches are counted and checked once, which avoids thousands of failure lines.
    // The counts matter as well, since a radio that took nothing would have no wrong byte: for the
    // IC-R6 below they are 28256 bytes in 883 frames of 32.
    std::size_t written = 0;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < file.size(); ++i) {
        written += radio.written[i] ? 1 : 0;
        if (radio.memory()[i] != (radio.written[i] ? file[i] : before[i])) ++wrong;
    }
    EXPECT_EQ(written, c.written) << c.file;
    EXPECT_EQ(wrong, 0u) << c.file;
    EXPECT_EQ(radio.dataFrames, c.frames) << c.file;
}

}  // namespace

// Reads the image of each model whose folder is present and compares the result with the file the
// image came from. A model without its folder is passed over, and the others still run.
TEST(CableRead, EveryIcomModelReadsIntoItsRealFileByteForByte) {
    REQUIRE_SHARED(real, "real");
    unsigned seed = 0;
    // Each cable with each frame size: the echo concerns only the PC's own frames.
    struct Line {
        bool echo;
        unsigned frameSize;
    };
    for (const IcomCase& c : kIcom) {
        const auto path = realFile(c);
        if (!path) continue;
        const RealImage image = realImage(*path);
        // Two runs cover both cable kinds and both frame sizes, without trying the four
        // combinations.
        for (const Line line : {Line{false, 16}, Line{true, 32}}) {
            IcomRadioSetup setup = icomSetup(c, image.image);
            setup.echo = line.echo;
            setup.frameSize = line.frameSize;
            IcomRadio radio(setup);
            std::string file;
            // The seed counts up from 1, so no two runs share one, yet with the same data folders
            // a failing run gets the same seed the next time.
            const Outcome r = readInProcess(radio, clone::Family::icom, file, ++seed);
            const std::string what = std::string(c.file) + (line.echo ? " echo " : " no echo ") +
                                     std::to_string(line.frameSize);
            EXPECT_EQ(r.drive.end, clone::Step::Kind::done) << what << r.err;
            EXPECT_TRUE(file == image.file) << what;
            // A correct file is not enough. The job must also have lost no byte on the way, and
            // the radio must have received none it could not read.
            EXPECT_EQ(r.drive.lostBytes, 0u) << what;
            EXPECT_EQ(radio.garbledBytes, 0u) << what;
            EXPECT_TRUE(radio.problems.empty()) << what << ": " << radio.problems.front();
        }
    }
}

// The ID-800H keeps 14528 bytes of its 16384-byte image in the cloned range;
// whether the radio sends the rest is not known. Either way the file is the same.
TEST(CableRead, AnId800hThatSendsOnlyItsClonedRangeGivesTheSameFile) {
    REQUIRE_SHARED(real, "real");
    const IcomCase& c = icomCase("ID-800H.ICF");
    const RealImage image = realImage(real / c.file);
    IcomRadioSetup setup = icomSetup(c, image.image);
    // The radio leaves out the last 1856 of the 16384 bytes. The report must state the 14528 that
    // came, and the file must still match, so the bytes not sent must not show in it.
    setup.sends = 14528;
    IcomRadio radio(setup);
    std::string file;
    const Outcome r = readInProcess(radio, clone::Family::icom, file);
    EXPECT_EQ(r.drive.end, clone::Step::Kind::done) << r.err;
    EXPECT_EQ(r.err, "=== Icom ID-800H found ===\n--- Read 14528 bytes from the radio ---\n");
    EXPECT_TRUE(file == image.file);
}

TEST(CableWrite, EveryIcomModelTakesTheFileInItsWriteRangesOnly) {
    REQUIRE_SHARED(real, "real");
    for (const IcomCase& c : kIcom) {
        const auto path = realFile(c);
        if (!path) continue;
        const RealImage image = realImage(*path);
        for (const bool echo : {false, true}) {
            // The earlier content is kept in a variable of its own, because the comparison needs
            // it after the write has changed the radio. It has to differ from the image, or a byte
            // wrongly left alone would look written.
            const Bytes before = scrambled(image.image);
            IcomRadioSetup setup = icomSetup(c, before);
            setup.echo = echo;
            IcomRadio radio(setup);
            const Outcome r = writeInProcess(radio, image.file, ImageForm::hexClone);
            const std::string what = std::string(c.file) + (echo ? " echo" : " no echo");
            EXPECT_EQ(r.drive.end, clone::Step::Kind::done) << what << r.err;
            expectWrittenExactly(radio, image.image, before, c);
            EXPECT_NE(r.err.find("--- Verified: the radio holds the file's " +
                                 std::to_string(c.written) + " written bytes ---\n"),
                      std::string::npos)
                << what << r.err;
            EXPECT_EQ(r.drive.lostBytes, 0u) << what;
            EXPECT_EQ(radio.garbledBytes, 0u) << what;
            EXPECT_TRUE(radio.problems.empty()) << what << ": " << radio.problems.front();
        }
    }
}

// Compares the whole report of a successful write. 1384 full frames of 32 bytes would carry 44288
// bytes, 64 more than the 44224 reported, so some frames are shorter. The bytes therefore cannot
// be worked out from the frame count.
TEST(CableWrite, TheReportSaysWhatWasSentAndThatTheRadioHoldsIt) {
    REQUIRE_SHARED(real, "real");
    const IcomCase& c = icomCase("IC-2820H.ICF");
    const RealImage image = realImage(real / c.file);
    IcomRadio radio(icomSetup(c, scrambled(image.image)));
    const Outcome r = writeInProcess(radio, image.file, ImageForm::hexClone);
    EXPECT_EQ(r.err,
              "=== Icom IC-2820H found ===\n"
              "--- Written to the Icom IC-2820H: 44224 bytes in 1384 frames; the radio reports "
              "success ---\n"
              "--- Reading the radio back to compare ---\n"
              "--- Verified: the radio holds the file's 44224 written bytes ---\n");
}

// A radio restarts after a write and does not answer for a while.
TEST(CableWrite, TheReadBackWaitsForARestartingRadio) {
    REQUIRE_SHARED(real, "real");
    const IcomCase& c = icomCase("ID-51.ICF");
    const RealImage image = realImage(real / c.file);
    IcomRadioSetup setup = icomSetup(c, scrambled(image.image));
    // The radio is deaf for 4000 simulated milliseconds after the write. The read back has to keep
    // asking that long, and the lower bound on the time shows that it really waited.
    setup.restart = 4000;
    IcomRadio radio(setup);
    const Outcome r = writeInProcess(radio, image.file, ImageForm::hexClone);
    EXPECT_EQ(r.drive.end, clone::Step::Kind::done) << r.err;
    EXPECT_GE(r.drive.simulatedMilliseconds, 4000u);

    IcomRadioSetup gone = icomSetup(c, scrambled(image.image));
    // So long a restart outlasts the job's patience. The radio had confirmed the write, so the
    // report calls it unverified and does not say that the memory may be incomplete.
    gone.restart = 1'000'000;
    IcomRadio silent(gone);
    const Outcome unverified = writeInProcess(silent, image.file, ImageForm::hexClone);
    EXPECT_EQ(unverified.drive.end, clone::Step::Kind::failed);
    EXPECT_NE(unverified.err.find(
                  "*** No answer from the radio: check the cable, and that the radio is on and "
                  "ready for cloning ***\n"
                  "*** The write is unverified: the radio confirmed it, but could not be read "
                  "back to compare; read it with --read-radio to check ***\n"),
              std::string::npos)
        << unverified.err;
}

TEST(CableWrite, AReadBackThatDiffersIsReportedExactly) {
    REQUIRE_SHARED(real, "real");
    const IcomCase& c = icomCase("ID-51.ICF");
    const RealImage image = realImage(real / c.file);
    IcomRadioSetup setup = icomSetup(c, scrambled(image.image));
    // One address does not keep what is written to it: it reads back as the file's byte XOR 0x5A.
    // XOR with a value other than zero always changes a byte, so exactly one difference must be
    // reported, whatever the file holds there.
    setup.stuckByte = 0x1234;
    IcomRadio radio(setup);
    const Outcome r = writeInProcess(radio, image.file, ImageForm::hexClone);
    EXPECT_EQ(r.drive.end, clone::Step::Kind::failed);
    // The two byte values depend on the file, so the expected line is put together here. It takes
    // well under the 200 characters of the buffer, and snprintf would cut it rather than overrun.
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "*** Read back: 1 of the 129856 written bytes differ from the file, the first "
                  "at 0x1234 (file %02X, radio %02X) ***\n",
                  image.image[0x1234], image.image[0x1234] ^ 0x5A);
    EXPECT_NE(r.err.find(std::string(expected) + kIncomplete), std::string::npos) << r.err;
}

// Each check before a write refuses with nothing sent but the query; each
// failure after data went out says the memory may be incomplete.
TEST(CableWrite, EverySafetyCheckRefusesAndEveryFailureSaysWhatTheRadioHolds) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(newModels, "new-models");
    // A case changes a working setup in one respect and states the text that must follow. The
    // change is a plain function pointer, so its lambda cannot capture. The last field says
    // whether data had gone out when the job failed, and so which ending belongs to the text.
    struct Case {
        const char* name;
        const char* file;
        void (*change)(IcomRadioSetup&);
        clone::WriteOptions options;
        std::string err;
        bool touched;
    };
    const Case cases[] = {
        {"another model",
         "ID-51.ICF",
         [](IcomRadioSetup& s) {
             // Answers as the ID-51+, whose code differs from the file's only in the last byte.
             // The revision stays 1, so the code alone has to cause the refusal.
             s.answer = answer49({0x33, 0x90, 0x00, 0x02}, 1);
         },
         {},
         "*** The radio is the Icom ID-51+ ('33900002'), not the Icom ID-51 ('33900001') ***\n" +
             kUntouched,
         false},
        // The ID-4100 and ID-5100 share their channel map, not their memory.
        {"the sibling of the same channel map",
         "ID-4100.ICF",
         [](IcomRadioSetup& s) {
             s.answer = answer49({0x34, 0x84, 0x00, 0x01}, 3);
         },
         {},
         "*** The radio is the Icom ID-5100 ('34840001'), not the Icom ID-4100 ('38660001') ***\n" +
             kUntouched,
         false},
        {"the other sibling",
         "ID-5100.ICF",
         [](IcomRadioSetup& s) {
             s.answer = answer49({0x38, 0x66, 0x00, 0x01}, 1);
         },
         {},
         "*** The radio is the Icom ID-4100 ('38660001'), not the Icom ID-5100 ('34840001') ***\n" +
             kUntouched,
         false},
        {"a model chanmill does not know",
         "ID-51.ICF",
         [](IcomRadioSetup& s) {
             // A code with no model name to report: the message prints the four bytes as they
             // came, '33930001', and names only the model that was expected.
             s.answer = {0x33, 0x93, 0x00, 0x01};
         },
         {},
         "*** The radio identifies itself as '33930001', not as the Icom ID-51 ('33900001') "
         "***\n" +
             kUntouched,
         false},
        {"a model without a clone protocol",
         "IC-2820H.ICF",
         [](IcomRadioSetup& s) {
             // This model cannot be cloned, yet its code is known, so the refusal can still give
             // its name.
             s.answer = {0x25, 0x06, 0x00, 0x00};
         },
         {},
         "*** The radio is the Icom ID-1 ('25060000'), not the Icom IC-2820H ('29700001') ***\n" +
             kUntouched,
         false},
        {"another memory revision",
         "ID-51.ICF",
         [](IcomRadioSetup& s) { s.answer = answer49(s.code, 2); },
         {},
         "*** The radio's memory revision is 2, the file's 1: another memory layout; "
         "--ignore-revision writes all the same ***\n" +
             kUntouched,
         false},
        // An ID-5100 of another firmware: its memory has another size.
        {"another memory size",
         "ID-5100.ICF",
         [](IcomRadioSetup& s) { s.answer = answer49(s.code, 1); },
         {},
         "*** The radio's memory revision is 1, the file's 3: another memory layout; "
         "--ignore-revision writes all the same ***\n" +
             kUntouched,
         false},
        {"no revision where one is needed",
         "ID-5100.ICF",
         [](IcomRadioSetup& s) {
             // Only the four code bytes, without the part that holds the revision. For this model
             // that is enough to refuse the write.
             s.answer = {0x34, 0x84, 0x00, 0x01};
         },
         {},
         "*** The radio does not state its memory revision, which the Icom ID-5100's must "
         "match the file's (3) before a write; --ignore-revision writes all the same ***\n" +
             kUntouched,
         false},
        {"no answer",
         "ID-51.ICF",
         [](IcomRadioSetup& s) { s.silent = true; },
         {},
         "*** No answer from the radio: check the cable, and that the radio is on and ready for "
         "cloning ***\n" +
             kUntouched,
         false},
        {"the radio says no",
         "ID-51.ICF",
         [](IcomRadioSetup& s) { s.refuse = true; },
         {},
         "*** The radio reported the write as failed (answer 01) ***\n" + kIncomplete,
         true},
        {"no verdict",
         "ID-51Plus2.ICF",
         [](IcomRadioSetup& s) { s.noVerdict = true; },
         {},
         "*** No answer from the radio after the last frame: the write is not confirmed ***\n" +
             kIncomplete,
         true},
        {"the cable stops echoing",
         "IC-2820H.ICF",
         [](IcomRadioSetup& s) {
             // Frames of this model are 78 bytes long and 256 of them make 19968. The frames sent
             // before the data push the end of the 256th beyond 20000, so that is the first one
             // not to come back whole. Its address is 255 times 32, or 0x1FE0.
             s.echo = true;
             s.echoLostAfter = 20000;
         },
         {},
         "*** The cable stopped echoing: the frame at 0x1FE0 did not come back; the connection "
         "to the radio was lost ***\n" +
             kIncomplete,
         true},
    };
    for (const Case& c : cases) {
        const IcomCase& model = icomCase(c.file);
        // The path is used without a check, which relies on both data folders having been required
        // at the top of the test.
        const RealImage image = realImage(*realFile(model));
        const Bytes before = scrambled(image.image);
        // The model's normal setup comes first and the case changes it afterwards. In the other
        // order the change would be overwritten.
        IcomRadioSetup setup = icomSetup(model, before);
        c.change(setup);
        IcomRadio radio(setup);
        const Outcome r = writeInProcess(radio, image.file, ImageForm::hexClone, c.options);
        EXPECT_EQ(r.drive.end, clone::Step::Kind::failed) << c.name;
        // Cuts off the first line. If the text had no line break, npos + 1 would wrap to 0 and the
        // whole text would be compared.
        const std::string found = r.err.substr(r.err.find('\n') + 1);  // after "=== found ==="
        EXPECT_EQ(found, c.err) << c.name;
        // An unchanged memory could also come from a write that stopped early, so the count of
        // clone-ins must be zero too: the radio was never told to receive.
        if (!c.touched) {
            EXPECT_EQ(radio.cloneIns, 0u) << c.name;
            EXPECT_TRUE(radio.memory() == before) << c.name;
        }
    }
}

// On a single-wire cable a write runs a frame ahead of the echoes (short
// frames up to 128 bytes), so that the line stays busy while a USB adapter
// holds an echo back, and never further: when the echo stops, the radio has
// been sent no more than that beyond the frame that did not come back, and
// the report names that frame.
TEST(CableWrite, AWriteRunsOnlyAFrameOrTwoAheadOfItsEcho) {
    REQUIRE_SHARED(real, "real");
    struct Case {
        const char* file;
        std::size_t framesAhead;
    };
    // Counts the frames before the data as well, because those are echoed too.
    constexpr std::size_t kEchoed = 20000;  // bytes of the PC's that come back
    // Hex frames of 78 bytes; raw ones of about 44.
    for (const Case c : {Case{"IC-2820H.ICF", 1}, Case{"ID-51Plus2.ICF", 2}}) {
        const RealImage image = realImage(real / c.file);
        IcomRadioSetup setup = icomSetup(icomCase(c.file), scrambled(image.image));
        setup.echo = true;
        setup.echoLostAfter = kEchoed;
        IcomRadio radio(setup);
        auto loaded = loadBytes(image.file, ImageForm::hexClone);
        std::ostringstream err;
        auto job = clone::WriteJob::create(*loaded, ImageForm::hexClone, {}, {}, err);
        std::size_t sent = 0;
        std::vector<std::size_t> frameEnds;  // where each data frame's bytes end
        // Watches what the job sends and keeps a running total. The fifth byte is the command when
        // a frame starts with just FE FE EE EF, and E4 marks data. A frame with a long run of
        // leading FE has FE in that place, so it adds to the total but is not listed as data.
        const DriveResult drive = driveInProcess(*job, radio, 1, [&](const clone::Step& step) {
            if (step.kind != clone::Step::Kind::send) return;
            sent += step.bytes.size();
            if (step.bytes.size() > 4 && step.bytes[4] == 0xE4) frameEnds.push_back(sent);
        });
        EXPECT_EQ(drive.end, clone::Step::Kind::failed) << c.file;
        ASSERT_EQ(job->failure().failure, clone::Failure::echoMissing) << c.file << err.str();
        // Turns the reported address into a frame number. This holds as long as the write starts
        // at address 0 and the frames up to that point carry 32 bytes each. The check that follows
        // keeps the number inside the list before it is used as an index.
        const std::size_t named = job->failure().address / 32;
        ASSERT_LT(named, frameEnds.size()) << c.file;
        // The named frame must be the first whose echo was cut: it ends at or after the limit and
        // the one before it ends short of it. For frame 0 there is no frame before, so 0 stands
        // in.
        EXPECT_GE(frameEnds[named], kEchoed) << c.file;
        EXPECT_LT(named == 0 ? 0 : frameEnds[named - 1], kEchoed) << c.file;
        // named + 1 frames run up to and including the lost one, and the lead comes on top. For
        // the IC-2820H with frame 255 that is 255 + 1 + 1 = 257.
        EXPECT_EQ(radio.dataFrames, named + 1 + c.framesAhead) << c.file;
    }
}

// A read that meets silence may have spoken the wrong protocol: the file
// name chose it.
TEST(CableRead, NoAnswerSaysThatTheFileNameChoseTheProtocol) {
    REQUIRE_SHARED(real, "real");
    // Two working radios, each asked in the other one's protocol below. Neither is set to be
    // silent: the silence comes from the mismatch alone. The cases hold references to them, so
    // both must outlive the table.
    KenwoodRadio kenwood(
        kenwoodSetup(kenwoodCase("TH-D74.d74"), realImage(real / "TH-D74.d74").image));
    IcomRadio icom(icomSetup(icomCase("ID-51.ICF"), realImage(real / "ID-51.ICF").image));
    struct Case {
        EmulatedRadio& radio;
        clone::Family family;
        const char* file;
        std::string err;
    };
    const Case cases[] = {
        {kenwood, clone::Family::icom, "radio.ICF",
         "*** No answer from the radio: check the cable, and that the radio is on and ready for "
         "cloning ***\n"
         "--- The file name 'radio.ICF' chose Icom clone mode: a Kenwood TH-D74 or TH-D75 is "
         "read into a file whose name does not end in .ICF, such as radio.d74 or radio.d75 ---\n"},
        {icom, clone::Family::kenwood, "radio.d74",
         "*** No answer from the radio at any of the speeds of the TH-D74 and TH-D75: check the "
         "cable and that the radio is on ***\n"
         "--- The file name 'radio.d74' chose the protocol of the TH-D74 and TH-D75: an Icom "
         "radio is read into a file whose name ends in .ICF ---\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        // The file name as the last argument is what lets the job add the hint. readInProcess
        // leaves it out, which is why the failure texts of the other reads have none.
        clone::ReadJob job(c.family, {}, err, c.file);
        EXPECT_EQ(driveInProcess(job, c.radio).end, clone::Step::Kind::failed) << c.file;
        EXPECT_EQ(afterExperimental(err.str()), c.err + kNothingSaved);
    }
}

// The counterpart of the refusal for a radio that states no revision. The same four-byte answer is
// accepted once the option is set, and the frame count shows that the write was a full one.
TEST(CableWrite, IgnoreRevisionWritesWhereTheRadioStatesNone) {
    REQUIRE_SHARED(real, "real");
    const IcomCase& c = icomCase("ID-5100.ICF");
    const RealImage image = realImage(real / c.file);
    IcomRadioSetup setup = icomSetup(c, scrambled(image.image));
    setup.answer = {0x34, 0x84, 0x00, 0x01};
    IcomRadio radio(setup);
    const Outcome r =
        writeInProcess(radio, image.file, ImageForm::hexClone, {.ignoreRevision = true});
    EXPECT_EQ(r.drive.end, clone::Step::Kind::done) << r.err;
    EXPECT_EQ(radio.dataFrames, c.frames);
}

TEST(CableWrite, FilesTheCableCannotTakeAreRefusedBeforeAnyContact) {
    REQUIRE_SHARED(real, "real");
    struct Case {
        std::string file;
        ImageForm form;
        clone::WriteOptions options;
        std::string err;
    };
    std::string id51 = readFile(real / "ID-51.ICF");
    // Old and new text have the same nine characters, so nothing else in the file moves. The file
    // still loads, and only the comparison with the model's revision can object.
    id51.replace(id51.find("#MapRev=1"), 9, "#MapRev=2");
    const std::string id1 = hexClone("25060000\r\n", Bytes(5039, 0xFF));
    std::string ic7300(8224, '\0');  // zeros balance its checksum
    ic7300[16] = ic7300[17] = 0x20;
    const Case cases[] = {
        {id51,
         ImageForm::hexClone,
         {},
         "*** The file's #MapRev=2 is not the Icom ID-51's memory revision 1; --ignore-revision "
         "writes all the same ***\n"},
        {id1,
         ImageForm::hexClone,
         {},
         "*** The Icom ID-1 cannot be read or written over its cable: no source documents its "
         "clone protocol ***\n"},
        {ic7300,
         ImageForm::binary,
         {},
         "*** The Icom IC-7300 cannot be read or written over its cable: it has no clone mode "
         "(its memories are reached one at a time over CI-V) ***\n"},
    };
    for (const Case& c : cases) {
        // Loading has to succeed, which shows that these are valid files and that the refusal
        // comes from WriteJob::create. No emulator is made at all, so there is nothing the job
        // could have contacted.
        auto loaded = loadBytes(c.file, c.form);
        ASSERT_NE(loaded, nullptr) << c.err;
        std::ostringstream err;
        EXPECT_EQ(clone::WriteJob::create(*loaded, c.form, c.options, {}, err), nullptr);
        EXPECT_EQ(afterExperimental(err.str()), c.err);
    }
}

TEST(CableRead, EveryFailureSaysWhyAndSavesNothing) {
    REQUIRE_SHARED(real, "real");
    struct Case {
        const char* name;
        const char* file;
        void (*change)(IcomRadioSetup&);
        std::string err;
    };
    // The addresses follow from the frame numbers, counted from 0 at 32 bytes each. Stopping after
    // 100 frames gives 3200 bytes, or 0x0C80; frame 7 starts at 224, or 0x00E0; frame 40 at 1280,
    // or 0x0500. For the larger memory, 0x2A380 is 172928, the first address past the known end.
    const Case cases[] = {
        {"no answer", "ID-51.ICF", [](IcomRadioSetup& s) { s.silent = true; },
         "*** No answer from the radio: check the cable, and that the radio is on and ready for "
         "cloning ***\n"},
        {"silence in the middle", "ID-51.ICF", [](IcomRadioSetup& s) { s.stopAfterFrames = 100; },
         "*** The radio stopped sending after 3200 of 129856 bytes (at 0x0C80) ***\n"},
        {"a garbled frame", "ID-51Plus2.ICF", [](IcomRadioSetup& s) { s.corruptFrame = 7; },
         "*** Checksum error in the radio's data after 0x00E0: the connection garbled it; try "
         "again ***\n"},
        {"a model chanmill does not know", "ID-51.ICF",
         [](IcomRadioSetup& s) {
             // Four bytes that belong to no known model, printed as '12345678'. A read has no file
             // to compare with, so the message does not say which model was expected.
             s.answer = {0x12, 0x34, 0x56, 0x78};
         },
         "*** The radio identifies itself as '12345678', which is not a model chanmill knows "
         "***\n"},
        {"a model without a clone protocol", "IC-2820H.ICF",
         [](IcomRadioSetup& s) {
             // A known model, so the message gives its name. The read still has to stop, because
             // the job has no protocol for it.
             s.answer = {0x30, 0x66, 0x00, 0x00};
         },
         "*** The Icom IC-92AD cannot be read or written over its cable: no source documents its "
         "clone protocol ***\n"},
        // ID-5100 firmware with the memory layouts chanmill has no image for.
        {"a larger memory", "ID-5100.ICF", [](IcomRadioSetup& s) { s.memory.resize(260928, 0xFF); },
         "*** The radio sent data at 0x2A380, beyond the 172928 bytes of the Icom ID-5100 memory "
         "chanmill knows (another firmware's memory layout?) ***\n"},
        {"a smaller memory", "ID-5100.ICF", [](IcomRadioSetup& s) { s.sends = 148160; },
         "*** The radio ended its data after 148160 bytes; the Icom ID-5100's memory has 172928 "
         "(another firmware's memory layout?) ***\n"},
        {"NG to the query", "ID-51.ICF", [](IcomRadioSetup& s) { s.refuseQuery = true; },
         "*** The radio answered the model query with NG: it is on, but not ready for cloning; "
         "set it to clone mode and try again ***\n"},
        // Noise that cuts a frame is not taken for a radio that left data out.
        {"noise in a frame", "IC-2820H.ICF", [](IcomRadioSetup& s) { s.noisyFrame = 40; },
         "*** Noise on the line garbled the radio's data from 0x0500 (75 bytes belonged to no "
         "frame); try again ***\n"},
        {"a frame left out", "IC-2820H.ICF", [](IcomRadioSetup& s) { s.skippedFrame = 40; },
         "*** The radio's data has a gap at 0x0500 ***\n"},
    };
    for (const Case& c : cases) {
        const IcomCase& model = icomCase(c.file);
        IcomRadioSetup setup = icomSetup(model, realImage(real / c.file).image);
        c.change(setup);
        IcomRadio radio(setup);
        std::string file;
        const Outcome r = readInProcess(radio, clone::Family::icom, file);
        EXPECT_EQ(r.drive.end, clone::Step::Kind::failed) << c.name;
        // The whole text is compared, so a failed read must give its reason once and then say that
        // nothing was saved. The empty file below is the proof of that last line.
        EXPECT_EQ(r.err, c.err + kNothingSaved) << c.name;
        EXPECT_EQ(file, "") << c.name;
    }
}

// The IC-R6 is cloned at 9600 baud, and its files keep the region its answer
// states.
TEST(CableRead, TheIcR6ReadsAndWritesAtTheStartSpeed) {
    REQUIRE_SHARED(icr6, "icr6");
    // A case written out here, with no file name because two files share it. Its 883 frames of 32
    // bytes make the 28256 bytes that must be written.
    const IcomCase r6 = {"", {0x32, 0x50, 0x00, 0x01}, 2, false, "Icom Inc.73", 0, 883, 28256};
    struct Case {
        const char* file;
        unsigned char region;
    };
    for (const Case c : {Case{"icr6_default_global.icf", 1}, Case{"icr6_default_usa.icf", 6}}) {
        const RealImage image = realImage(icr6 / c.file);
        IcomRadioSetup setup = icomSetup(r6, image.image);
        // The emulated radio stays at the speed of the first query, so a job that went on to a
        // faster one would not get through.
        setup.highSpeed = false;
        // The answer is laid out by hand: 39 zero bytes, the model's code in the first four, the
        // revision in the sixth and the region at index 22. The two files differ in their region,
        // 1 or 6, so a job that ignored this byte would fail to reproduce at least one of them.
        setup.answer.assign(39, 0x00);
        std::copy(r6.code.begin(), r6.code.end(), setup.answer.begin());
        setup.answer[5] = 1;
        setup.answer[22] = c.region;
        setup.answer[24] = 1;
        IcomRadio radio(setup);
        std::string file;
        const Outcome read = readInProcess(radio, clone::Family::icom, file);
        EXPECT_EQ(read.drive.end, clone::Step::Kind::done) << c.file << read.err;
        EXPECT_TRUE(file == image.file) << c.file;

        // The same answer is used again with other memory, so the write meets a radio of the right
        // region that does not hold the file yet.
        setup.memory = scrambled(image.image);
        IcomRadio blank(setup);
        const Outcome written = writeInProcess(blank, image.file, ImageForm::hexClone);
        EXPECT_EQ(written.drive.end, clone::Step::Kind::done) << c.file << written.err;
        expectWrittenExactly(blank, image.image, setup.memory, r6);
        EXPECT_TRUE(radio.problems.empty() && blank.problems.empty()) << c.file;
    }
}

// ---- TH-D74 and TH-D75.

// The found line of a Kenwood case's real file (each holds its own comment).
std::string kenwoodFound(const KenwoodCase& c) {
    // For the TH-D75 this gives "=== Kenwood TH-D75 ('CHIRP TH-D75 test image') found ===". The id
    // appears twice, as the model and inside the comment, so the function only fits files whose
    // comment follows that pattern.
    return "=== Kenwood " + std::string(c.id) + " ('CHIRP " + c.id + " test image') found ===\n";
}

// The TH-D75 stays at the speed it answered at: a session that switched
// would lose every block.
TEST(CableKenwood, EachModelReadsIntoItsRealFileAtWhateverSpeedItIsAt) {
    for (const KenwoodCase& c : kKenwood) {
        const auto path = realFile(c);
        // GTEST_SKIP returns from the test, so when one folder is absent the models after it are
        // not tried either. The Icom tests go on with the next model instead.
        if (!path) GTEST_SKIP() << "../shared/testdata/" << c.folder << " is absent; skipped";
        const RealImage image = realImage(*path);
        // The job is not told the speed. It has to find the radio at the lowest of these as well
        // as at the highest and produce the same file each time.
        for (const uint32_t baud : {9600u, 38400u, 57600u}) {
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(baud));
            KenwoodRadioSetup setup = kenwoodSetup(c, image.image);
            setup.startBaud = baud;
            KenwoodRadio radio(setup);
            std::string file;
            const Outcome r = readInProcess(radio, clone::Family::kenwood, file);
            EXPECT_EQ(r.drive.end, clone::Step::Kind::done) << r.err;
            EXPECT_EQ(r.err, kenwoodFound(c) + "--- Read 500480 bytes from the radio ---\n");
            EXPECT_TRUE(file == image.file);
            // 1955 blocks of 256 bytes are the 500480 of the report. An exact count also rules out
            // blocks asked for twice.
            EXPECT_EQ(radio.blocksRead, 1955u);
            // Programming mode must be left exactly once, after the last block. A radio that is
            // never told to leave would stay in it after the read.
            EXPECT_EQ(radio.leaves, 1u);
            EXPECT_EQ(r.drive.lostBytes, 0u);
            EXPECT_TRUE(radio.problems.empty()) << radio.problems.front();
        }
    }
}

TEST(CableKenwood, EachModelTakesEveryBlockButTheLastTwo) {
    for (const KenwoodCase& c : kKenwood) {
        SCOPED_TRACE(c.file);
        const auto path = realFile(c);
        if (!path) GTEST_SKIP() << "../shared/testdata/" << c.folder << " is absent; skipped";
        const RealImage image = realImage(*path);
        // The setup's memory is the image without the file's header, so its offsets are the
        // radio's own. The block comparison below depends on that.
        const Bytes memory = kenwoodSetup(c, image.image).memory;
        const Bytes before = scrambled(memory);
        KenwoodRadioSetup setup = kenwoodSetup(c, image.image);
        setup.memory = before;
        KenwoodRadio radio(setup);
        const Outcome r = writeInProcess(radio, image.file, ImageForm::binary);
        EXPECT_EQ(r.drive.end, clone::Step::Kind::done) << r.err;
        EXPECT_EQ(r.err, kenwoodFound(c) + "--- Written to the Kenwood " + c.id +
                             ": 499968 bytes in 1953 frames; the radio reports success ---\n"
                             "--- Reading the radio back to compare ---\n"
                             "--- Verified: the radio holds the file's 499968 written bytes ---\n");
        // Blocks 0 to 1952 must hold the file's bytes, 1953 times 256 or 499968 in total. Blocks
        // 1953 and 1954 must still hold what the radio had before. Both the emulator's mark and
        // the content are checked, so a block sent with the wrong bytes is found as well as one
        // not sent.
        for (std::size_t block = 0; block < 1955; ++block) {
            const bool written = block < 1953;
            EXPECT_EQ(radio.writtenBlocks[block], written) << block;
            const auto at = static_cast<std::ptrdiff_t>(block * 256);
            const Bytes& expected = written ? memory : before;
            EXPECT_TRUE(std::equal(radio.memory().begin() + at, radio.memory().begin() + at + 256,
                                   expected.begin() + at))
                << block;
        }
        EXPECT_EQ(radio.leaves, 2u);  // after the write, and after the read back
        EXPECT_EQ(radio.garbledBytes, 0u);
        EXPECT_TRUE(radio.problems.empty()) << radio.problems.front();
    }
}

TEST(CableKenwood, FailuresEndProgrammingModeAndSayWhy) {
    REQUIRE_SHARED(real, "real");
    REQUIRE_SHARED(newModels, "new-models");
    // Reads and writes share this table. The last number is how often the radio was told to leave
    // programming mode: once where a write had begun, and not at all where the radio was never
    // reached, was refused by its name, or fell silent during a read.
    struct Case {
        const char* name;
        const char* file;
        bool writing;
        void (*change)(KenwoodRadioSetup&);
        std::string err;
        std::size_t leaves;
    };
    // Blocks have 256 bytes and count from 0: ten of them are 2560 bytes, or 0x0A00, and block 100
    // starts at 25600, or 0x06400. In the noise case the message gives the full count of 200 bytes
    // but shows only the first 16.
    const Case cases[] = {
        {"no answer", "TH-D74.d74", false, [](KenwoodRadioSetup& s) { s.silent = true; },
         "*** No answer from the radio at any of the speeds of the TH-D74 and TH-D75: check the "
         "cable and that the radio is on ***\n" +
             kNothingSaved,
         0},
        {"noise, no answer", "TH-D74.d74", false, [](KenwoodRadioSetup& s) { s.noisy = true; },
         "*** No answer from the radio at any of the speeds of the TH-D74 and TH-D75, but 200 "
         "bytes that are none (F5 F5 F5 F5 F5 F5 F5 F5 F5 F5 F5 F5 F5 F5 F5 F5): check the "
         "cable, the radio's speed setting, and that nothing else sends on the line ***\n" +
             kNothingSaved,
         0},
        {"silence in the middle", "TH-D75.d75", false,
         [](KenwoodRadioSetup& s) { s.stopAfterBlocks = 10; },
         "*** The radio stopped sending after 2560 of 500480 bytes (at 0x0A00) ***\n" +
             kNothingSaved,
         0},
        {"a TH-D75 for a TH-D74's file", "TH-D74.d74", true,
         [](KenwoodRadioSetup& s) { s.id = "TH-D75"; },
         "*** The radio is the Kenwood TH-D75 ('TH-D75'), not the Kenwood TH-D74 ('TH-D74') "
         "***\n" +
             kUntouched,
         0},
        {"a TH-D74 for a TH-D75's file", "TH-D75.d75", true,
         [](KenwoodRadioSetup& s) { s.id = "TH-D74"; },
         "*** The radio is the Kenwood TH-D74 ('TH-D74'), not the Kenwood TH-D75 ('TH-D75') "
         "***\n" +
             kUntouched,
         0},
        {"another radio", "TH-D74.d74", true, [](KenwoodRadioSetup& s) { s.id = "TH-D72"; },
         "*** The radio identifies itself as 'TH-D72', not as the Kenwood TH-D74 ('TH-D74') "
         "***\n" +
             kUntouched,
         0},
        {"a refused block", "TH-D75.d75", true, [](KenwoodRadioSetup& s) { s.refuseBlock = 100; },
         "*** The radio did not acknowledge the block at 0x06400 ***\n" + kIncomplete, 1},
    };
    for (const Case& c : cases) {
        const KenwoodCase& model = kenwoodCase(c.file);
        const RealImage image = realImage(*realFile(model));
        KenwoodRadioSetup setup = kenwoodSetup(model, image.image);
        c.change(setup);
        KenwoodRadio radio(setup);
        Outcome r;
        // Only a write has a found line to cut off, since it loads a file before it meets the
        // radio. The reads here fail before such a line is printed, so their text is compared as
        // it is.
        if (c.writing) {
            r = writeInProcess(radio, image.file, ImageForm::binary);
            r.err = r.err.substr(r.err.find('\n') + 1);  // after "=== found ==="
        } else {
            std::string file;
            r = readInProcess(radio, clone::Family::kenwood, file);
            EXPECT_EQ(file, "") << c.name;
        }
        EXPECT_EQ(r.drive.end, clone::Step::Kind::failed) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(radio.leaves, c.leaves) << c.name;
        // The refused block is left out of this check, because the blocks before it had already
        // been written. In the other cases not one block may be marked.
        if (c.leaves == 0) {
            EXPECT_TRUE(std::none_of(radio.writtenBlocks.begin(), radio.writtenBlocks.end(),
                                     [](bool b) { return b; }))
                << c.name;
        }
    }
}

// ---- The dry run.

TEST(CableDryRun, ListsEveryFrameAWriteSendsWithItsSpeed) {
    REQUIRE_SHARED(real, "real");
    const RealImage image = realImage(real / "ID-51.ICF");
    auto loaded = loadBytes(image.file, ImageForm::hexClone);
    ASSERT_NE(loaded, nullptr);
    std::ostringstream out, err;
    auto job = clone::WriteJob::create(*loaded, ImageForm::hexClone, {}, {}, err);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->listFrames(out));
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The three frames before the data are the query, the clone-in and a first frame at the higher
    // speed. 129856 bytes at 32 each make the 4058 data frames, and one closing frame follows. The
    // indexes used below depend on this count, so the test ends here if it is wrong.
    ASSERT_EQ(lines.size(), 3u + 4058u + 1u);
    EXPECT_EQ(lines[0], "9600 FE FE EE EF E0 00 00 00 00 FD");
    std::string preamble;
    // The clone-in frame starts with 22 bytes of FE where the query has two.
    for (int i = 0; i < 22; ++i) preamble += "FE ";
    EXPECT_EQ(lines[1], "9600 " + preamble + "EE EF E8 33 90 00 01 00 00 02 01 FD FD");
    // The speed changes between the second and the third frame. Only the start and the end of the
    // third are checked, which leaves the length of its run of FE open.
    EXPECT_TRUE(lines[2].starts_with("38400 FE FE ")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with("EE EF E3 33 90 00 00 FD")) << lines[2];
    // This model's frames carry their numbers as text. The eight 30s are the digits of address
    // 00000000, and 32 30 is the length "20", hex for 32 bytes.
    EXPECT_TRUE(lines[3].starts_with("38400 FE FE EE EF E4 30 30 30 30 30 30 30 30 32 30"));
    // Between E5 and FD stands the end text in ASCII, "Icom Inc.DA".
    EXPECT_EQ(lines.back(), "38400 FE FE EE EF E5 49 63 6F 6D 20 49 6E 63 2E 44 41 FD");
    EXPECT_EQ(afterExperimental(err.str()),
              "--- Dry run: nothing sent; a write would send the Icom ID-51 129856 bytes in 4058 "
              "frames, then read it back to compare ---\n");
}

// The ID-4100 goes as the ID-5100 with its own code, size and end text; the
// TH-D75 as the TH-D74, without the switch to 57600 baud.
TEST(CableDryRun, EachModelsFramesGoAtItsOwnSpeeds) {
    REQUIRE_SHARED(newModels, "new-models");
    struct Case {
        const char* file;
        ImageForm form;
        std::size_t lines;
        std::vector<std::string> starts;  // of lines 0, 1, 2, ... (empty: not checked)
        std::string secondLast;           // start of the last data frame
        std::string last;
        std::string summary;
    };
    std::string preamble;
    for (int i = 0; i < 22; ++i) preamble += "FE ";
    // The last data frames confirm the sizes. For the ID-4100 the address 00 02 A3 80 is 172928,
    // or 2702 times 64, with the length 40 for 64 bytes. For the TH-D75, 07 A0 00 is 499712, or
    // 1952 times 256. Its commands are plain ASCII: 49 44 0D is "ID" with a carriage return, 57 is
    // W and 45 is E. They stay at 9600 baud up to the last line.
    const Case cases[] = {
        {"ID-4100.ICF",
         ImageForm::hexClone,
         3 + 2703 + 1,
         {"9600 FE FE EE EF E0 00 00 00 00 FD",
          "9600 " + preamble + "EE EF E8 38 66 00 01 00 00 02 01 FD FD", "38400 FE FE ",
          "38400 FE FE EE EF E4 00 00 00 00 40 80 F2 92 80 F8 A0 00 80 80 64"},
         "38400 FE FE EE EF E4 00 02 A3 80 40 ",
         "38400 FE FE EE EF E5 49 63 6F 6D 20 49 6E 63 2E 38 46 FD",
         "a write would send the Icom ID-4100 172992 bytes in 2703 frames"},
        {"TH-D75.d75",
         ImageForm::binary,
         3 + 1953 + 1,
         {"9600 0D 0D", "9600 49 44 0D", "9600 30 4D 20 50 52 4F 47 52 41 4D 0D",
          "9600 57 00 00 00 00 "},
         "9600 57 07 A0 00 00 ",
         "9600 45",
         "a write would send the Kenwood TH-D75 499968 bytes in 1953 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto loaded = loadBytes(readFile(newModels / c.file), c.form);
        ASSERT_NE(loaded, nullptr);
        std::ostringstream out, err;
        auto job = clone::WriteJob::create(*loaded, c.form, {}, {}, err);
        ASSERT_NE(job, nullptr) << err.str();
        EXPECT_TRUE(job->listFrames(out));
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Must stop the test on a mismatch: the loop and the look at the last two lines below
        // index the list without further checks.
        ASSERT_EQ(lines.size(), c.lines);
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_TRUE(lines[i].starts_with(c.starts[i])) << lines[i];
        EXPECT_TRUE(lines[lines.size() - 2].starts_with(c.secondLast)) << lines[lines.size() - 2];
        EXPECT_EQ(lines.back(), c.last);
        EXPECT_NE(err.str().find(c.summary), std::string::npos) << err.str();
    }
}

}  // namespace chanmill::test
