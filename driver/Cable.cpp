#include "driver/Cable.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "clone/CloneJob.h"
#include "driver/Driver.h"
#include "driver/Loader.h"
#include "driver/Options.h"
#include "driver/OutputFile.h"
#include "driver/Platform.h"
#include "radio/Diagnostics.h"

namespace chanmill {

namespace {

// The program's exit codes (Driver.cpp).
constexpr int kSuccess = 0;
constexpr int kFailure = 2;
constexpr int kParameters = 3;

// A wait is cut into slices, so that Ctrl-C is seen soon.
constexpr uint32_t kSlice = 100;

// The bar on standard error, redrawn when its percentage changes; any other
// line first ends the bar's.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, bool shown) : err_(err), shown_(shown) {}

    void show(const clone::Job& job) {
        if (!shown_ || job.progress().total == 0) return;
        const std::size_t percent = job.progress().done * 100 / job.progress().total;
        if (open_ && percent == percent_ && job.phase() == phase_) return;
        if (open_ && job.phase() != phase_) end();
        phase_ = job.phase();
        percent_ = percent;
        done_ = job.progress().done;
        total_ = job.progress().total;
        diag::cableProgress(err_, label(), done_, total_, false);
        open_ = true;
    }

    void end() {
        if (open_) diag::cableProgress(err_, label(), done_, total_, true);
        open_ = false;
    }

    // The phase drawn has been completed.
    void complete() {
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
    std::size_t percent_ = 0;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

// Drives a job over a port until it ends: true when it succeeded. The job's
// diagnostics pass through `relay`, so that the progress bar's line is ended
// before them.
class Pump {
  public:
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
    bool portOk_ = true;
};

void Pump::forward() {
    const std::string text = relay_.str();
    if (text.empty()) return;
    bar_.end();
    err_ << text;
    err_.flush();
    relay_.str("");
}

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

void Pump::waitForInput(uint32_t milliseconds) {
    using Clock = std::chrono::steady_clock;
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
        if (left <= 0) {
            job_.timedOut();
            return;
        }
        const long got =
            port_.read(buffer_, std::min<uint32_t>(static_cast<uint32_t>(left), kSlice));
        if (got < 0) {
            portFailed();
            return;
        }
        if (got > 0) {
            job_.received(std::span(buffer_.data(), static_cast<std::size_t>(got)));
            return;
        }
    }
}

bool Pump::run() {
    platform::InterruptCatcher interrupts;
    for (;;) {
        const clone::Phase phase = job_.phase();
        const clone::Step step = job_.next();
        if (job_.phase() != phase || step.kind == clone::Step::Kind::done) bar_.complete();
        forward();
        if (step.kind != clone::Step::Kind::done && step.kind != clone::Step::Kind::failed)
            bar_.show(job_);
        switch (step.kind) {
            case clone::Step::Kind::setSpeed:
                if (portOk_ && !port_.setSpeed(step.baud)) portFailed();
                break;
            case clone::Step::Kind::send:
                if (portOk_ && !port_.write(step.bytes)) portFailed();
                break;
            case clone::Step::Kind::wait:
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

bool openPort(platform::SerialPort& port, const std::string& name, std::ostream& err) {
    if (port.open(name, clone::kStartBaud)) return true;
    const std::string reason = platform::lastErrorText();
    diag::portNotOpened(err, name);
    if (port.notSerial() != nullptr) {
        diag::portNotSerial(err, port.notSerial());
    } else {
        diag::systemReason(err, reason);
    }
    return false;
}

// The largest file a read of a radio of `family` can make: the room reserved
// for it before the read.
std::size_t largestFile(clone::Family family) {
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
    return largest * 2 + (largest / 16 + 1) * 8 + kHeaderAndCheckLine;
}

int readRadio(const std::string& portName, const std::string& target, std::ostream& err,
              const clone::Timing& timing) {
    std::ostringstream relay;
    clone::ReadJob job(clone::familyOf(imageFormOf(target)), timing, relay, target);
    err << relay.str();
    relay.str("");
    // The target is made ready first, with room for the largest file: a read
    // takes minutes, and a target that cannot be written is better known before.
    OutputFile file;
    if (!file.open(target) || !file.reserve(largestFile(clone::familyOf(imageFormOf(target))))) {
        reportSaveFailure(err, target, file);
        return kFailure;
    }
    if (!file.reserveFailure().empty()) diag::roomNotReserved(err, file.reserveFailure());
    platform::SerialPort port;
    if (!openPort(port, portName, err)) return kFailure;
    if (!Pump(job, port, portName, relay, err).run()) return kFailure;
    if (!file.write(job.file().data(), job.file().size()) || !file.finish()) {
        reportSaveFailure(err, target, file);
        return kFailure;
    }
    reportSaveNotes(err, target, file);
    diag::savedFromRadio(err, job.modelName(), target);
    return kSuccess;
}

int writeRadio(const Options& options, const std::string& source, std::ostream& out,
               std::ostream& err, const clone::Timing& timing) {
    platform::InputFile file;
    if (!openImageFile(file, source, err)) return kFailure;
    std::ostringstream relay;
    std::unique_ptr<clone::WriteJob> job = cableWriteJob(
        file, imageFormOf(source), {.ignoreRevision = options.ignoreRevision}, timing, err, relay);
    file.close();
    err << relay.str();
    relay.str("");
    if (!job) return kFailure;
    if (options.dryRun) {
        const bool listed = job->listFrames(out);
        err << relay.str();
        return listed ? kSuccess : kFailure;
    }
    platform::SerialPort port;
    const std::string portName(options.writePort);
    if (!openPort(port, portName, err)) return kFailure;
    return Pump(*job, port, portName, relay, err).run() ? kSuccess : kFailure;
}

}  // namespace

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
    return clone::WriteJob::create(*model, form, options, timing, jobErr);
}

int runCable(const Options& options, std::ostream& out, std::ostream& err,
             const clone::Timing& timing) {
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
    if (reading) return readRadio(std::string(options.readPort), file, err, timing);
    return writeRadio(options, file, out, err, timing);
}

}  // namespace chanmill
