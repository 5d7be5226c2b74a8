/*
 * Moves a radio's image over a serial cable, either from radio to file or from file to radio.
 * runCable checks the options and picks a direction; readRadio and writeRadio then build a clone
 * or CI-V job, and readInto or sendWrite opens the port and hands the job to Pump. Pump asks the
 * job for one step at a time, carries it out on the port and reports input, silence or failure
 * back. A job writes its diagnostics to a relay stream that must be emptied into err at each
 * hand-over, so that lines come out in order, once, and clear of the progress bar.
 */
#include "driver/Cable.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "clone/CivJob.h"
#include "clone/CloneJob.h"
#include "diagnostics/Diagnostics.h"
#include "driver/Driver.h"
#include "driver/Options.h"
#include "image/Loader.h"
#include "models/CivRadios.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

namespace chanmill {

namespace {

// The program's exit codes (Driver.cpp).
constexpr int kSuccess = 0;
// Work that was started or refused for its content ends in 2; options that contradict each other
// or do not apply end in 3.
constexpr int kFailure = 2;
constexpr int kParameters = 3;

// A wait is cut into slices, so that Ctrl-C is seen soon.
constexpr uint32_t kSlice = 100;

// The bar on standard error, redrawn when its percentage changes; any other
// line first ends the bar's.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, bool shown) : err_(err), shown_(shown) {}

    // Draws only when the whole percentage or the phase changes: 1536 of 4096 bytes gives 153600 /
    // 4096 = 37, and nothing is redrawn until 38. A total of zero draws nothing, which also keeps
    // the division valid.
    void show(const clone::Job& job) {
        if (!shown_ || job.progress().total == 0) return;
        const std::size_t percent = job.progress().done * 100 / job.progress().total;
        if (open_ && percent == percent_ && job.phase() == phase_) return;
        // The old bar is ended before phase_ is overwritten, because end() takes its label and
        // figures from the stored fields.
        if (open_ && job.phase() != phase_) end();
        phase_ = job.phase();
        percent_ = percent;
        done_ = job.progress().done;
        total_ = job.progress().total;
        diag::cableProgress(err_, label(), done_, total_, false);
        open_ = true;
    }

    // Does nothing when no bar is open, so callers may end the bar before any output without
    // checking first.
    void end() {
        if (open_) diag::cableProgress(err_, label(), done_, total_, true);
        open_ = false;
    }

    // The phase drawn has been completed.
    void complete() {
        // The last figures drawn may fall short of the total, since progress made by the final
        // step was never shown; the closing line is therefore drawn as full.
        done_ = total_;
        end();
    }

  private:
    const char* label() const {
        switch (phase_) {
            case clone::Phase::reading:
                return "Reading";
            case clone::Phase::writing:
                return "Writing";
            case clone::Phase::verifying:
                return "Checking";
        }
        return "";
    }

    std::ostream& err_;
    bool shown_;
    bool open_ = false;
    clone::Phase phase_ = clone::Phase::reading;
    // The figures as last drawn. They are kept here because, by the time a bar is ended, the job
    // may already count the progress of its next phase.
    std::size_t percent_ = 0;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

// Drives a job over a port until it ends: true when it succeeded. The job's
// diagnostics pass through `relay`, so that the progress bar's line is ended
// before them.
class Pump {
  public:
    // Everything but the bar and the buffer is held by reference or view, so the job, port, name
    // and both streams must outlive run(). The bar appears only if err is std::cerr itself and
    // that is a terminal; any other stream gets plain lines.
    Pump(clone::Job& job, platform::SerialPort& port, std::string_view portName,
         std::ostringstream& relay, std::ostream& err)
        : job_(job),
          port_(port),
          portName_(portName),
          relay_(relay),
          err_(err),
          bar_(err, &err == &std::cerr && platform::standardErrorIsTerminal()),
          buffer_(4096) {}

    bool run();

  private:
    void forward();
    void portFailed();
    void waitForInput(uint32_t milliseconds);

    clone::Job& job_;
    platform::SerialPort& port_;
    std::string_view portName_;
    std::ostringstream& relay_;
    std::ostream& err_;
    ProgressBar bar_;
    std::vector<unsigned char> buffer_;
    bool stopping_ = false;  // interrupted, or the port failed: no more waiting
    // Kept apart from stopping_: after Ctrl-C the port still works and the job's remaining sends
    // and speed changes go out, whereas after a port failure they are skipped.
    bool portOk_ = true;
};

// Passes on what the job has written since the last call. The relay is emptied afterwards, or the
// same lines would be printed again at the next step.
void Pump::forward() {
    const std::string text = relay_.str();
    if (text.empty()) return;
    bar_.end();
    err_ << text;
    err_.flush();
    relay_.str("");
}

// The system's error text is fetched first, since the output that follows could replace it. The
// job's earlier lines come next, then the failure. The job is told through abort() but not
// dropped: run() goes on asking it for steps until it reports its end.
void Pump::portFailed() {
    const std::string reason = platform::lastErrorText();
    forward();
    bar_.end();
    diag::portFailed(err_, portName_);
    diag::systemReason(err_, reason);
    portOk_ = false;
    stopping_ = true;
    job_.abort(clone::Failure::portLost);
}

// Ends in exactly one of four ways: interrupted, timed out, port failed, or bytes received. It
// returns on the first bytes rather than waiting out the time; the job decides in next() whether
// it needs more, and a further wait gets a deadline of its own.
void Pump::waitForInput(uint32_t milliseconds) {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so that a change of the system's time neither shortens nor stretches the
    // wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (platform::InterruptCatcher::caught()) {
            stopping_ = true;
            bar_.end();
            job_.abort(clone::Failure::interrupted);
            return;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Milliseconds are truncated, so a remainder under 1 ms counts as time run out.
        if (left <= 0) {
            job_.timedOut();
            return;
        }
        // The read is capped by both the time left and the slice: a silent wait of 250 ms becomes
        // reads of about 100, 100 and 50 ms, with Ctrl-C looked at before each.
        const long got =
            port_.read(buffer_, std::min<uint32_t>(static_cast<uint32_t>(left), kSlice));
        if (got < 0) {
            portFailed();
            return;
        }
        if (got > 0) {
            // Only the part of the buffer filled by this read is handed over; the rest holds bytes
            // of earlier reads.
            job_.received(std::span(buffer_.data(), static_cast<std::size_t>(got)));
            return;
        }
    }
}

bool Pump::run() {
    // Catches Ctrl-C for as long as the job runs. It is polled only in waitForInput, so an
    // interrupt during a send takes effect at the next wait.
    platform::InterruptCatcher interrupts;
    for (;;) {
        // The phase is noted before next(), which may move the job on; a difference afterwards
        // means that the phase on the bar has been completed.
        const clone::Phase phase = job_.phase();
        const clone::Step step = job_.next();
        if (job_.phase() != phase || step.kind == clone::Step::Kind::done) bar_.complete();
        // Lines written by next() go out before the bar is drawn again, so that they do not land
        // in the middle of it.
        forward();
        if (step.kind != clone::Step::Kind::done && step.kind != clone::Step::Kind::failed)
            bar_.show(job_);
        switch (step.kind) {
            case clone::Step::Kind::setSpeed:
                // A failed call does not leave the loop: portFailed() aborts the job, and the
                // steps it still asks for pass by without touching the port.
                if (portOk_ && !port_.setSpeed(step.baud)) portFailed();
                break;
            case clone::Step::Kind::send:
                if (portOk_ && !port_.write(step.bytes)) portFailed();
                break;
            case clone::Step::Kind::wait:
                // Once stopping, each wait is answered as a timeout at once, so the job reaches
                // its end without delay.
                if (stopping_) {
                    job_.timedOut();
                } else {
                    waitForInput(step.milliseconds);
                }
                break;
            case clone::Step::Kind::done:
            case clone::Step::Kind::failed:
                bar_.end();
                forward();
                return step.kind == clone::Step::Kind::done;
        }
    }
}

// Opens at the clone's starting speed; a job changes it later through its setSpeed steps. On
// failure the reason is saved before anything is printed, and is replaced by the more telling one
// when the name turned out not to be a serial port.
bool openPort(platform::SerialPort& port, const std::string& name, std::ostream& err,
              platform::SerialPort::Lines lines = platform::SerialPort::Lines::dtrAndRts) {
    if (port.open(name, clone::kStartBaud, lines)) return true;
    const std::string reason = platform::lastErrorText();
    diag::portNotOpened(err, name);
    if (port.notSerial() != nullptr) {
        diag::portNotSerial(err, port.notSerial());
    } else {
        diag::systemReason(err, reason);
    }
    return false;
}

// Some CI-V interfaces key the transmitter on RTS.
constexpr auto kCivLines = platform::SerialPort::Lines::dtrOnly;

// An address or speed that was not given is 0 and is passed on as such.
clone::CivLine civLine(const Options& options) {
    return {static_cast<unsigned char>(options.civAddress), options.baud, 0};
}

// The largest file a read of a radio of `family` can make: the room reserved
// for it before the read.
std::size_t largestFile(clone::Family family) {
    // The maximum over the whole family, because the caller knows only the family at this point,
    // not which model will answer.
    std::size_t largest = 0;
    if (family == clone::Family::kenwood) {
        for (const clone::KenwoodModel* m : clone::kenwoodModels())
            largest = std::max(largest, m->fileHeader.size() + m->blocks * clone::kKenwoodBlock);
        return largest;
    }
    // Two digits a byte, and each line's address, count and line end; the
    // header and the check line are a few hundred bytes.
    for (const clone::IcomModel* m : clone::icomModels())
        largest = std::max<std::size_t>(largest, m->imageLength);
    constexpr std::size_t kHeaderAndCheckLine = 4096;
    // An image of 1600 bytes gives 3200 digits, 101 lines of 8 further characters (808) and 4096
    // for the rest: 8104 bytes. The added 1 covers a last line that is not full.
    return largest * 2 + (largest / 16 + 1) * 8 + kHeaderAndCheckLine;
}

// Runs a read job and saves what it read into `target`, which is given room
// for `largest` bytes first.
template <class ReadingJob>
int readInto(ReadingJob& job, std::ostringstream& relay, const std::string& portName,
             const std::string& target, std::size_t largest, platform::SerialPort::Lines lines,
             std::ostream& err) {
    // What the job's constructor reported is printed now, ahead of any message about the target or
    // the port.
    err << relay.str();
    relay.str("");
    // The target is made ready first, with room for the largest file: a read
    // takes minutes, and a target that cannot be written is better known before.
    OutputFile file;
    if (!file.open(target) || !file.reserve(largest)) {
        reportSaveFailure(err, target, file);
        return kFailure;
    }
    // reserve() can succeed and still give a reason why no room was set aside; that is only a
    // notice, and the read goes on.
    if (!file.reserveFailure().empty()) diag::roomNotReserved(err, file.reserveFailure());
    platform::SerialPort port;
    if (!openPort(port, portName, err, lines)) return kFailure;
    // A failed or interrupted read returns before write() and finish(), so an incomplete image is
    // not saved.
    if (!Pump(job, port, portName, relay, err).run()) return kFailure;
    if (!file.write(job.file().data(), job.file().size()) || !file.finish()) {
        reportSaveFailure(err, target, file);
        return kFailure;
    }
    reportSaveNotes(err, target, file);
    diag::savedFromRadio(err, job.modelName(), target);
    return kSuccess;
}

// With --radio the named CI-V model is read into a snapshot; without it the target's name decides
// the family, and the clone job learns the model from the radio.
int readRadio(const Options& options, const std::string& target, std::ostream& err,
              const clone::Timing& timing) {
    const std::string portName(options.readPort);
    std::ostringstream relay;
    diag::setQuiet(relay, diag::quiet(err));  // -q holds for the job's lines too
    if (!options.radio.empty()) {
        // Not null here: runCable has already refused names that are not known.
        const civ::CivModel* model = civ::civModelNamed(options.radio);
        // A model can be known and yet have nothing to read; its own refusal text is then shown,
        // before the target or the port is opened.
        if (model->runs.empty()) {
            diag::civRefusedModel(err, model->displayName, model->refusal);
            return kFailure;
        }
        clone::CivReadJob job(*model, civLine(options), timing, relay);
        return readInto(job, relay, portName, target, civ::snapshot::fileLength(*model), kCivLines,
                        err);
    }
    const clone::Family family = clone::familyOf(imageFormOf(target));
    clone::ReadJob job(family, timing, relay, target);
    return readInto(job, relay, portName, target, largestFile(family),
                    platform::SerialPort::Lines::dtrAndRts, err);
}

// The write a job makes: its frames listed (--dry-run), or sent over the port.
template <class WritingJob>
int sendWrite(WritingJob& job, const Options& options, std::ostringstream& relay,
              platform::SerialPort::Lines lines, std::ostream& out, std::ostream& err) {
    // A dry run returns before the port is opened, so it needs no radio. The frames go to out and
    // the diagnostics to err.
    if (options.dryRun) {
        const bool listed = job.listFrames(out);
        err << relay.str();
        return listed ? kSuccess : kFailure;
    }
    platform::SerialPort port;
    const std::string portName(options.writePort);
    if (!openPort(port, portName, err, lines)) return kFailure;
    return Pump(job, port, portName, relay, err).run() ? kSuccess : kFailure;
}

// A CI-V snapshot is written channel by channel; any other file by clone.
int writeCiv(const Options& options, std::span<const unsigned char> snapshot, std::ostream& out,
             std::ostream& err, const clone::Timing& timing) {
    std::ostringstream relay;
    diag::setQuiet(relay, diag::quiet(err));
    std::unique_ptr<clone::CivWriteJob> job =
        clone::CivWriteJob::create(snapshot, civLine(options), timing, relay);
    // Printed before the null test, since the relay holds the reason when no job was made.
    err << relay.str();
    relay.str("");
    if (!job) return kFailure;
    // Nothing to send counts as success, and the port is left unopened.
    if (job->nothingToWrite()) return kSuccess;
    return sendWrite(*job, options, relay, kCivLines, out, err);
}

int writeRadio(const Options& options, const std::string& source, std::ostream& out,
               std::ostream& err, const clone::Timing& timing) {
    platform::InputFile file;
    if (!openImageFile(file, source, err)) return kFailure;
    // A binary file is read whole first (no more than the largest image and a
    // byte): a CI-V snapshot is written channel by channel.
    std::istringstream binary;
    std::istream* image = &file;
    if (imageFormOf(source) == ImageForm::binary) {
        // One byte more than the largest image, so that a file that is too long still differs in
        // length from one that just fits.
        std::string bytes(kMaxImage + 1, '\0');
        file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A shorter file is the normal case and ends the read early; gcount() tells how much
        // arrived, and the padding is cut off.
        bytes.resize(static_cast<std::size_t>(file.gcount()));
        const std::span<const unsigned char> view(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        // The view points into `bytes`, so the snapshot has to be recognised and written before
        // `bytes` is moved into the stream below.
        if (civ::snapshot::modelOf(view) != nullptr)
            return writeCiv(options, view, out, err, timing);
        binary.str(std::move(bytes));
        image = &binary;
    }
    // Only now is it certain that the file is not a CI-V snapshot and that these options have no
    // use. If both were given, --baud is the one named.
    if (options.civAddress != 0 || options.baud != 0) {
        diag::cableParameters(err, options.baud != 0 ? "--baud" : "--civ-address",
                              "applies to radios reached over CI-V");
        return kParameters;
    }
    std::ostringstream relay;
    diag::setQuiet(relay, diag::quiet(err));
    std::unique_ptr<clone::WriteJob> job =
        cableWriteJob(*image, imageFormOf(source), {.ignoreRevision = options.ignoreRevision},
                      timing, err, relay);
    // The image has been loaded by now, so the file need not stay open during the transfer.
    file.close();
    err << relay.str();
    relay.str("");
    if (!job) return kFailure;
    return sendWrite(*job, options, relay, platform::SerialPort::Lines::dtrAndRts, out, err);
}

}  // namespace

// Null means no job, with the reason already written: to err if loading failed or the file is
// damaged, to jobErr if the job itself was refused.
std::unique_ptr<clone::WriteJob> cableWriteJob(std::istream& file, ImageForm form,
                                               const clone::WriteOptions& options,
                                               const clone::Timing& timing, std::ostream& err,
                                               std::ostream& jobErr) {
    LoadReport loaded;
    std::unique_ptr<Radio> model = loadImage(file, form, err, loaded);
    if (!model) return nullptr;
    // A radio is never written from bytes the file may not hold.
    if (loaded.damaged()) {
        diag::cableDamagedFile(err);
        return nullptr;
    }
    // The loaded model lives only until this return, so create() has to take from it all that the
    // job needs.
    return clone::WriteJob::create(*model, form, options, timing, jobErr);
}

// Settles every question the options alone can answer before a file or port is opened. The order
// counts: the number of files is checked before files.front() is used, and the radio's name before
// readRadio relies on it.
int runCable(const Options& options, std::ostream& out, std::ostream& err,
             const clone::Timing& timing) {
    // The read port alone sets the direction; without one the run is treated as a write.
    const bool reading = !options.readPort.empty();
    const std::string_view option = reading ? "--read-radio" : "--write-radio";
    if (reading && !options.writePort.empty()) {
        diag::cableParameters(err, "--read-radio", "and --write-radio cannot go together");
        return kParameters;
    }
    if (options.files.size() != 1) {
        diag::cableParameters(err, option,
                              reading ? "needs one file name: the image to save"
                                      : "needs one file name: the image to write");
        return kParameters;
    }
    if (reading && options.dryRun) {
        diag::cableParameters(err, "--dry-run", "applies to --write-radio, not to --read-radio");
        return kParameters;
    }
    const std::string file(options.files.front());
    if (!options.radio.empty()) {
        if (!reading) {
            diag::cableParameters(err, "--radio",
                                  "applies to --read-radio; a write takes the radio from the file");
            return kParameters;
        }
        if (civ::civModelNamed(options.radio) == nullptr) {
            diag::badOption(err, "--radio", options.radio, false,
                            "IC-9700, IC-9700-SAT, IC-7100, IC-7300 or IC-705");
            return kParameters;
        }
        if (imageFormOf(file) == ImageForm::hexClone) {
            diag::cableParameters(err, "--radio",
                                  "reads into a snapshot file, whose name does not end in .ICF");
            return kParameters;
        }
    } else if (reading && (options.civAddress != 0 || options.baud != 0)) {
        // Without --radio the read is a clone, which uses neither option, so they are refused
        // rather than silently ignored.
        diag::cableParameters(err, options.baud != 0 ? "--baud" : "--civ-address",
                              "applies to radios reached over CI-V: name one with --radio");
        return kParameters;
    }
    if (reading) return readRadio(options, file, err, timing);
    return writeRadio(options, file, out, err, timing);
}

}  // namespace chanmill
