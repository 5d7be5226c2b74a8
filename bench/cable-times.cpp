// How long the cable transfers take on a line of 10 bits a byte, against the
// time their bytes alone take: every clone-mode model's verified write (the
// write, then the read-back) from its real image of ../shared/testdata/real,
// on a single-wire (echoing) cable and on a plain one, with a USB adapter
// latency of 1 ms and of 16 ms; then every CI-V radio's channels read, and
// written back with each one changed (read first, written, read back), with
// all channels in use, against the time their bytes take on the wire plus the
// radio's turnaround of each request (5 ms). Simulated time: the run takes
// seconds.
//
//   chanmill_cable_times [model file name ...]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "clone/CivJob.h"
#include "clone/CloneJob.h"
#include "image/Loader.h"
#include "models/CivRadios.h"
#include "tests/CivEmulator.h"
#include "tests/RadioCases.h"
#include "tests/SimulatedLine.h"

namespace chanmill {

namespace {

using test::SimulatedLine;

// Simulated time of one part of a transfer, beside the time its bytes alone need on the line. The
// printed overhead is their ratio less 1.
struct Phase {
    double seconds = 0;
    double line = 0;
};

// While done is false the two phases mean nothing, and printRow prints "failed" in their place.
struct Times {
    bool done = false;
    Phase write;
    Phase readBack;
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs one write job from start to end against the emulated radio and splits its time where the
// job's phase turns to verifying. A file that does not load, or that gives no job, returns Times
// as constructed, with done false.
Times verifiedWrite(const std::string& file, ImageForm form, test::EmulatedRadio& radio,
                    const test::LineSetup& setup) {
    std::ostringstream err;
    std::istringstream in(file);
    std::unique_ptr<Radio> loaded = loadImage(in, form, err);
    if (!loaded) return {};
    auto job = clone::WriteJob::create(*loaded, form, {}, {}, err);
    if (!job) return {};
    SimulatedLine line(radio, setup);
    Times times;
    bool verifying = false;
    const clone::Step::Kind end = line.run(*job, [&](const clone::Step&) {
        // Called for the steps of the run; only the first one seen in the verifying phase may set
        // the split, or later ones would move it towards the end.
        if (verifying || job->phase() != clone::Phase::verifying) return;
        verifying = true;
        times.write = {line.now(), line.lineTime()};
    });
    times.done = end == clone::Step::Kind::done;
    // The line's clocks run on from the start of the job, so the read-back is the total less the
    // write: a split at 40 s and an end at 70 s give 30 s.
    times.readBack = {line.now() - times.write.seconds, line.lineTime() - times.write.line};
    return times;
}

void printRow(const char* model, const char* cable, double latency, const Times& t) {
    if (!t.done) {
        std::printf("%-14s %-5s %3.0f ms  failed\n", model, cable, latency * 1000);
        return;
    }
    // The overhead in percent: 44 s taken where the bytes need 40 s gives 100 * (44 / 40 - 1),
    // printed as +10.0 %.
    std::printf("%-14s %-5s %3.0f ms  %7.1f s %7.1f s %+6.1f %%   %7.1f s %7.1f s %+6.1f %%\n",
                model, cable, latency * 1000, t.write.seconds, t.write.line,
                100 * (t.write.seconds / t.write.line - 1), t.readBack.seconds, t.readBack.line,
                100 * (t.readBack.seconds / t.readBack.line - 1));
}

// ---- CI-V.

constexpr double kTurnaround = 0.005;

// Pairs the name that civModelNamed looks up with the radio the emulator plays. They are kept
// apart because two names, IC-9700 and IC-9700-SAT, run on the same emulated radio.
struct CivSubject {
    const char* name;
    test::CivModel emulated;
};

// Every channel in use, each with a name of its own.
test::CivRadioSetup fullRadio(const civ::CivModel& model, test::CivModel emulated) {
    test::CivRadioSetup setup;
    setup.model = emulated;
    for (uint32_t slot = 0; slot < civ::slotCount(model); ++slot) {
        const civ::Slot s = civ::slotAt(model, slot);
        // Slots are numbered without gaps, but some stand for no channel; the emulator gets no
        // record for those.
        if (!s.exists()) continue;
        const std::vector<unsigned char> request = civ::slotRequest(s);
        // The emulator's key is the request body without its command byte: a body of 1A 00 and a
        // channel number gives a key that starts at 00.
        const test::CivChannel channel(request.begin() + 1, request.end());
        const std::string name = "CH " + std::to_string(s.number);
        // The model is tested first: the IC-7300 gets 14.2 MHz, a satellite channel 435.8 MHz and
        // any other 145.5 MHz.
        const test::CivBlock block{.hertz = emulated == test::CivModel::ic7300 ? 14'200'000u
                                            : s.run->sub == 0x07               ? 435'800'000u
                                                                               : 145'500'000u};
        // This test must come before those of the model: satellite channels belong to the emulated
        // IC-9700 too, and would otherwise get its ordinary memory record.
        if (s.run->sub == 0x07) {
            setup.channels[channel] = test::civSatelliteRecord(block, block, name.c_str());
        } else if (emulated == test::CivModel::ic9700) {
            setup.channels[channel] = test::civRecord9700(block, name.c_str());
        } else if (emulated == test::CivModel::ic7100) {
            setup.channels[channel] = test::civRecord7100(block, block, name.c_str());
        } else {
            setup.channels[channel] = test::civRecord7300(block, block, name.c_str());
        }
    }
    return setup;
}

struct Timed {
    bool done = false;
    double seconds = 0;
    double wire = 0;  // the bytes' time, and the radio's turnaround of each request
};

// Times one job that make builds. The job writes its messages to err, which is therefore declared
// before it and outlives it.
template <class MakeJob>
Timed timeCiv(test::CivTransceiver& radio, double latency, MakeJob&& make) {
    std::ostringstream err;
    auto job = make(err);
    // The line waits the same kTurnaround that the wire time below allows for, so the turnaround
    // itself does not show up as overhead.
    SimulatedLine line(radio, {.latency = latency, .turnaround = kTurnaround});
    const clone::Step::Kind end = line.run(*job);
    // Read after the run, when radio.requests has its final count: 200 requests add 200 * 0.005,
    // or 1 s, to the bytes' time.
    return {end == clone::Step::Kind::done, line.now(),
            line.lineTime() + kTurnaround * static_cast<double>(radio.requests)};
}

void printCiv(const char* model, const char* what, uint32_t baud, double latency, const Timed& t) {
    if (!t.done) {
        std::printf("%-14s %-10s %6u %3.0f ms  failed\n", model, what, baud, latency * 1000);
        return;
    }
    std::printf("%-14s %-10s %6u %3.0f ms  %7.1f s %7.1f s %+6.1f %%\n", model, what, baud,
                latency * 1000, t.seconds, t.wire, 100 * (t.seconds / t.wire - 1));
}

void civTimes() {
    std::printf("\nCI-V, all channels in use  baud latency     time  wire+turn  over\n");
    const CivSubject subjects[] = {{"IC-9700", test::CivModel::ic9700},
                                   {"IC-9700-SAT", test::CivModel::ic9700},
                                   {"IC-7100", test::CivModel::ic7100},
                                   {"IC-7300", test::CivModel::ic7300}};
    for (const CivSubject& subject : subjects) {
        const civ::CivModel& model = *civ::civModelNamed(subject.name);
        for (const uint32_t baud : {19200u, 115200u}) {
            for (const double latency : {0.001, 0.016}) {
                // Setup and radios are made anew for each speed and latency, so no run starts from
                // what an earlier one wrote.
                test::CivRadioSetup setup = fullRadio(model, subject.emulated);
                setup.baud = baud;
                test::CivTransceiver radio(setup);
                std::vector<unsigned char> file;
                const Timed read = timeCiv(radio, latency, [&](std::ostream& err) {
                    return std::make_unique<clone::CivReadJob>(model, clone::CivLine{.baud = baud},
                                                               clone::Timing{}, err);
                });
                printCiv(subject.name, "read", baud, latency, read);
                // Every name changed by one letter.
                test::CivTransceiver reader(setup);
                std::ostringstream ignored;
                // The timed job is gone when timeCiv returns, so the file to be written comes from
                // a second read of an equal radio, driven without the simulated line.
                clone::CivReadJob again(model, {.baud = baud}, {}, ignored);
                test::driveInProcess(again, reader);
                file = again.file();
                // Turns "CH 5" into "cH 5" in the file's current record only. The record as read
                // keeps the old name, and that difference is what makes CivWriteJob take the
                // channel up.
                for (uint32_t slot = 0; slot < civ::slotCount(model); ++slot)
                    if (civ::slotAt(model, slot).exists())
                        file[civ::snapshot::nowAt(model, slot) +
                             civ::slotAt(model, slot).run->ownForm[0].first] = 'c';
                // Holds the same channels the file was read from, so no channel counts as changed
                // on the radio, and each one goes through all three exchanges: read, write, read
                // back.
                test::CivTransceiver target(setup);
                const Timed written = timeCiv(target, latency, [&](std::ostream& err) {
                    return clone::CivWriteJob::create(file, {.baud = baud}, {}, err);
                });
                printCiv(subject.name, "write", baud, latency, written);
            }
        }
    }
}

// An empty list wants everything. Otherwise the name must match exactly: a file name from the case
// tables, or "IC-R6" or "CI-V" for the two groups that have no such file name.
bool wanted(const std::vector<std::string>& only, const std::string& file) {
    if (only.empty()) return true;
    for (const std::string& o : only)
        if (o == file) return true;
    return false;
}

}  // namespace

}  // namespace chanmill

int main(int argc, char** argv) {
    using namespace chanmill;
    const std::filesystem::path real = std::filesystem::path(CHANMILL_SHARED_TESTDATA) / "real";
    // Checked before the arguments are looked at, so a run of "CI-V" alone, which reads no image
    // file, needs the directory as well.
    if (!std::filesystem::is_directory(real)) {
        std::fprintf(stderr, "%s is absent: no real images to time\n", real.c_str());
        return 1;
    }
    const std::vector<std::string> only(argv + 1, argv + argc);
    std::printf(
        "model          cable latency     write   its line  over       read-back   its line  "
        "over\n");
    for (const test::IcomCase& c : test::kIcom) {
        if (!wanted(only, c.file)) continue;
        // The folders of the cases lie beside real, not in it, hence the parent path.
        const std::string file = readFile(real.parent_path() / c.folder / c.file);
        std::istringstream in(file);
        std::ostringstream err;
        std::unique_ptr<Radio> loaded = loadImage(in, ImageForm::hexClone, err);
        // A file that does not load gets no row and no message; err is not printed.
        if (!loaded) continue;
        const std::vector<unsigned char> image(loaded->image().begin(), loaded->image().end());
        for (const bool echo : {true, false}) {
            for (const double latency : {0.001, 0.016}) {
                // A new radio for every row, because the write before it changed the contents of
                // the last one.
                test::IcomRadio radio(test::icomSetup(c, test::scrambled(image)));
                // Latencies are in seconds throughout; printRow multiplies by 1000, so 0.016 is
                // shown as 16 ms.
                const Times t = verifiedWrite(file, ImageForm::hexClone, radio,
                                              {.latency = latency, .echo = echo});
                printRow(c.file, echo ? "echo" : "plain", latency, t);
            }
        }
    }
    const std::filesystem::path icr6 = real.parent_path() / "icr6" / "icr6_default_usa.icf";
    if (wanted(only, "IC-R6") && std::filesystem::exists(icr6)) {
        const std::string file = readFile(icr6);
        std::istringstream in(file);
        std::ostringstream err;
        std::unique_ptr<Radio> loaded = loadImage(in, ImageForm::hexClone, err);
        // Cloned at 9600 baud throughout; its answer states its region.
        const test::IcomCase r6 = {"", {0x32, 0x50, 0x00, 0x01}, 2, false, "Icom Inc.73", 0, 0, 0};
        for (const bool echo : {true, false}) {
            for (const double latency : {0.001, 0.016}) {
                // Leaves only the inner loop; the second pass of the outer one comes here again
                // and leaves too, so an image that did not load prints no row.
                if (!loaded) break;
                const std::vector<unsigned char> image(loaded->image().begin(),
                                                       loaded->image().end());
                test::IcomRadioSetup setup = test::icomSetup(r6, test::scrambled(image));
                setup.highSpeed = false;
                // Must come before the two steps below, since it sets every byte to zero: then the
                // code fills the answer from offset 0, and offset 5 becomes 1.
                setup.answer.assign(39, 0x00);
                std::copy(r6.code.begin(), r6.code.end(), setup.answer.begin());
                setup.answer[5] = 1;
                test::IcomRadio radio(setup);
                const Times t = verifiedWrite(file, ImageForm::hexClone, radio,
                                              {.latency = latency, .echo = echo});
                printRow("IC-R6", echo ? "echo" : "plain", latency, t);
            }
        }
    }
    for (const test::KenwoodCase& c : test::kKenwood) {
        if (!wanted(only, c.file)) continue;
        const std::string file = readFile(real.parent_path() / c.folder / c.file);
        // readFile returns an empty string for a file it cannot open, so an absent image is passed
        // over here.
        if (file.empty()) continue;
        // The file is used as the image byte for byte, without loadImage.
        const std::vector<unsigned char> image(file.begin(), file.end());
        for (const double latency : {0.001, 0.016}) {
            test::KenwoodRadio radio(test::kenwoodSetup(c, test::scrambled(image)));
            // These models have no echo rows: echo is left at the default of LineSetup and the row
            // is labelled plain.
            const Times t = verifiedWrite(file, ImageForm::binary, radio, {.latency = latency});
            printRow(c.file, "plain", latency, t);
        }
    }
    if (wanted(only, "CI-V")) civTimes();
    return 0;
}
