#pragma once
// A whole cable operation as one pump (see Session.h), for the command line
// and the page alike: reading a radio into the bytes of an image file, or
// writing an image into a radio and reading it back to compare. The job says
// what happens on the diagnostics stream it is given, in the same words
// everywhere; whoever drives it only moves bytes and shows progress.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "clone/CloneModels.h"
#include "clone/Session.h"
#include "radio/Radio.h"

namespace chanmill::clone {

enum class Family { icom, kenwood };

// The protocol a file of `form` is read with: hex clone files hold Icom
// radios, binary images the TH-D74 (the IC-7300 has no clone mode).
Family familyOf(ImageForm form);

enum class Phase { reading, writing, verifying };

class Job : public Session {
  public:
    Phase phase() const { return phase_; }
    // The radio's memory may differ from what it held before, and from the
    // file: a write failed after data had reached it.
    bool radioMayBeIncomplete() const { return radioTouched_; }

  protected:
    Phase phase_ = Phase::reading;
    bool radioTouched_ = false;
};

class ReadJob : public Job {
  public:
    // `chosenBy`: the name of the file whose form chose `family`, said after
    // no answer; empty where the user chose it.
    ReadJob(Family family, const Timing& timing, std::ostream& err, std::string chosenBy = {});
    ~ReadJob() override;

    Step next() override;
    void received(std::span<const unsigned char> bytes) override;
    void timedOut() override;
    void abort(Failure why = Failure::interrupted) override;

    // After `done`: the image file, as the radio's own software saves it.
    const std::string& file() const { return file_; }
    const char* modelName() const { return modelName_; }

  private:
    bool makeFile();
    Session& session() { return *session_; }

    Family family_;
    std::ostream& err_;
    std::string chosenBy_;
    std::unique_ptr<Session> session_;
    std::string file_;
    const char* modelName_ = "";
    bool finished_ = false;
};

struct WriteOptions {
    bool ignoreRevision = false;  // write although the memory revisions differ
};

class WriteJob : public Job {
  public:
    // The job for writing `radio` (as loaded from a file of `form`), or null
    // after saying why it cannot be written over a cable.
    static std::unique_ptr<WriteJob> create(Radio& radio, ImageForm form,
                                            const WriteOptions& options, const Timing& timing,
                                            std::ostream& err);
    ~WriteJob() override;

    Step next() override;
    void received(std::span<const unsigned char> bytes) override;
    void timedOut() override;
    void abort(Failure why = Failure::interrupted) override;

    // The dry run: every frame the write would send, one line each with the
    // speed it goes at, on `out`; the summary on the diagnostics stream.
    bool listFrames(std::ostream& out);

  private:
    WriteJob(const IcomModel* icom, const KenwoodModel* kenwood, std::vector<unsigned char> image,
             const WriteOptions& options, const Timing& timing, std::ostream& err);

    std::unique_ptr<Session> writer(bool checkRevision) const;
    std::unique_ptr<Session> reader() const;
    Step afterWrite();
    Step afterReadBack();
    Step stop();
    std::span<const unsigned char> memory() const;
    std::span<const WriteRange> ranges() const;

    const IcomModel* icom_;
    const KenwoodModel* kenwood_;
    std::vector<unsigned char> image_;
    WriteOptions options_;
    Timing timing_;
    std::ostream& err_;
    std::unique_ptr<Session> session_;
    std::vector<WriteRange> kenwoodRange_;
    std::size_t dataFrames_ = 0;
    bool finished_ = false;
    bool succeeded_ = false;
};

}  // namespace chanmill::clone
