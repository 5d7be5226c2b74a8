#pragma once
// Reading and writing the memory channels of a radio over CI-V
// (models/CivRadios.h), as cable jobs (CloneJob.h) the command line and the
// page drive alike.
//
// A read asks for every channel in turn and keeps them in a snapshot file.
// A write sends only what the file changes: for each channel whose record in
// the file differs from the one it was read with, the radio's channel is read
// first, each setting the file changes is taken whole from the file and every
// other is kept as the radio holds it now, the result is written (or the
// channel erased) where it differs from the radio's, and read back to
// compare. A channel the file would write whole (new or erased in the file,
// or erased on the radio) is left alone where the radio changed it since the
// read. A field the radio stores in a form of its own (a name in capitals)
// is shown and counted; any other difference, an NG, silence or such a
// channel ends the write there, with every channel before it written and
// verified and every one after it as it was.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "clone/CivSession.h"
#include "clone/CloneJob.h"
#include "models/CivRadios.h"

namespace chanmill::clone {

namespace civ = ::chanmill::civ;

// The session's view of a radio: its name, address and speeds.
CivRadio civRadioOf(const civ::CivModel& model);

class CivReadJob : public Job, private CivPlan {
  public:
    CivReadJob(const civ::CivModel& model, const CivLine& line, const Timing& timing,
               std::ostream& err);

    Step next() override;
    void received(std::span<const unsigned char> bytes) override;
    void timedOut() override;
    void abort(Failure why = Failure::interrupted) override;

    // After `done`: the snapshot file.
    const std::vector<unsigned char>& file() const { return file_; }
    const char* modelName() const { return model_.displayName; }

  private:
    bool nextRequest(CivRequest& request) override;
    bool answered(const CivRequest& request, const CivAnswer& answer,
                  FailureDetail& failure) override;

    const civ::CivModel& model_;
    std::ostream& err_;
    CivRadio radio_;
    CivSession session_;
    std::vector<unsigned char> file_;
    uint32_t slot_ = 0;
    uint32_t used_ = 0;
    bool finished_ = false;
};

class CivWriteJob : public Job, private CivPlan {
  public:
    // The job that writes the snapshot `file`, or null after saying why it
    // cannot be. `line` names what the user named; the rest is the file's.
    static std::unique_ptr<CivWriteJob> create(std::span<const unsigned char> file,
                                               const CivLine& line, const Timing& timing,
                                               std::ostream& err);

    Step next() override;
    void received(std::span<const unsigned char> bytes) override;
    void timedOut() override;
    void abort(Failure why = Failure::interrupted) override;

    // The file changes no channel: there is nothing to send.
    bool nothingToWrite() const { return changed_.empty(); }
    // The dry run: the frames a write sends if the radio still holds what the
    // file was read from, one line each with its speed, on `out`.
    bool listFrames(std::ostream& out);

  private:
    CivWriteJob(const civ::CivModel& model, std::vector<unsigned char> file, const CivLine& line,
                const Timing& timing, std::ostream& err);

    bool nextRequest(CivRequest& request) override;
    bool answered(const CivRequest& request, const CivAnswer& answer,
                  FailureDetail& failure) override;
    bool takeRadios(std::span<const unsigned char> record, FailureDetail& failure);
    bool takeReadBack(std::span<const unsigned char> record, FailureDetail& failure);
    void nextChannel();
    void report();

    enum class Stage { read, write, readBack };

    const civ::CivModel& model_;
    std::vector<unsigned char> file_;
    std::ostream& err_;
    CivRadio radio_;
    CivLine line_;
    CivSession session_;
    std::vector<uint32_t> changed_;  // slots whose record the file changes
    std::size_t at_ = 0;
    Stage stage_ = Stage::read;
    std::vector<unsigned char> target_;  // what the channel is to hold; empty: erased
    std::size_t written_ = 0;
    std::size_t erased_ = 0;
    std::size_t already_ = 0;       // held what the file wants
    std::size_t changedSince_ = 0;  // changed on the radio since the file was read
    std::size_t ownForm_ = 0;       // fields stored in the radio's own form
    bool finished_ = false;
};

}  // namespace chanmill::clone
