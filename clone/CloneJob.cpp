/*
 * Drives whole cable jobs on top of the protocol sessions: reading a radio into a file, and
 * writing an image and then checking it. Each job passes received bytes, timeouts and aborts to
 * its current session, and its next() hands on that session's steps until the session is done or
 * failed. A finished read is turned into a file and must be recognised before it is kept. A
 * finished write is followed by a second session that reads the memory back, and the job succeeds
 * only if the written ranges match. The dry run plays the radio's part itself, so it needs no
 * port.
 */
#include "clone/CloneJob.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "clone/IcomSession.h"
#include "clone/KenwoodSession.h"
#include "diagnostics/Diagnostics.h"
#include "image/ImageWriter.h"
#include "image/Loader.h"
#include "platform/ImageSink.h"

namespace chanmill::clone {

namespace {

// A first contact is tried twice: a radio just switched on may miss the first.
constexpr uint32_t kFirstContactQueries = 2;

// Collects the file in memory, so that a finished read can hand it over as bytes; neither write()
// nor finish() reports failure.
class StringSink : public ImageSink {
  public:
    bool write(const void* bytes, std::size_t length) override {
        data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    bool finish() override { return true; }
    std::string data;
};

// Turns a failure into its message. The causes grouped at the top print nothing here because they
// are reported elsewhere, and the callers add what the failure means for the file or the radio.
void reportFailure(std::ostream& err, const FailureDetail& f, Family family) {
    switch (f.failure) {
        case Failure::none:
        case Failure::noImage:       // the recogniser has said why
        case Failure::portLost:      // whoever drives the job has said why
        case Failure::differs:       // reported with the comparison
        case Failure::transmitting:  // CI-V: the channel jobs say these
        case Failure::noReply:
        case Failure::refused:
            break;
        case Failure::noAnswer:
            diag::cableNoAnswer(err, family == Family::kenwood, f.count, f.received);
            break;
        case Failure::queryRefused:
            diag::cableQueryRefused(err);
            break;
        case Failure::unknownModel:
            diag::cableUnknownModel(err, f.received);
            break;
        case Failure::unsupportedModel:
            diag::cableUnsupported(err, f.model, noCloneModelNamed(f.model)->reason);
            break;
        case Failure::wrongModel:
            diag::cableWrongModel(err, f.received, f.receivedName, f.model, f.expected);
            break;
        case Failure::wrongRevision:
            diag::cableWrongRevision(err, f.received, f.model, f.expected);
            break;
        case Failure::badFrame:
            diag::cableBadFrame(err, f.address, f.received);
            break;
        case Failure::badChecksum:
            diag::cableBadChecksum(err, f.address);
            break;
        case Failure::outsideMemory:
            diag::cableOutsideMemory(err, f.address, f.model, f.size);
            break;
        case Failure::incomplete:
            diag::cableIncomplete(err, f.count, f.model, f.size, f.address,
                                  static_cast<unsigned>(f.noise));
            break;
        case Failure::streamStopped:
            diag::cableStopped(err, f.count, f.size, f.address);
            break;
        case Failure::tooMuchData:
            diag::cableTooMuch(err);
            break;
        case Failure::echoMissing:
            diag::cableEchoMissing(err, f.address);
            break;
        case Failure::noResult:
            diag::cableNoVerdict(err);
            break;
        case Failure::rejected:
            diag::cableRejected(err, f.received);
            break;
        case Failure::badAnswer:
            diag::cableBadAnswer(err, f.expected, f.received);
            break;
        case Failure::blockRefused:
            diag::cableBlockRefused(err, f.address);
            break;
        case Failure::interrupted:
            diag::cableInterrupted(err);
            break;
    }
}

// The number after "#MapRev=" in a hex clone header, or -1.
int fileRevision(std::string_view header) {
    constexpr std::string_view kKey = "#MapRev=";
    const auto at = header.find(kKey);
    if (at == std::string_view::npos) return -1;
    const char* first = header.data() + at + kKey.size();
    // Stays -1 when no number follows the key or it does not fit an int, so such a header counts
    // as having no revision. "#MapRev=1" followed by a line end gives 1.
    int value = -1;
    std::from_chars(first, header.data() + header.size(), value);
    return value;
}

// What a radio that agrees to everything answers, so that a dry run lists
// exactly what a write sends.
std::vector<unsigned char> agreeingAnswer(const IcomModel* icom, const KenwoodModel* kenwood,
                                          std::span<const unsigned char> sent) {
    if (icom != nullptr) {
        const auto start = std::find_if(sent.begin(), sent.end(),
                                        [](unsigned char b) { return b != icom::kPreamble; });
        // After the preambles come the two addresses and then the command at start[2], so anything
        // shorter has no command to answer.
        if (sent.end() - start < 3) return {};
        std::vector<unsigned char> answer = {icom::kPreamble, icom::kPreamble, icom::kRadio,
                                             icom::kPc};
        if (start[2] == icom::kQuery) {
            answer.push_back(0xE1);
            answer.insert(answer.end(), icom->code.begin(), icom->code.end());
        } else if (start[2] == icom::kEnd) {
            answer.insert(answer.end(), {icom::kResult, 0x00});
        } else {
            // An empty answer makes listFrames report a timeout to the session instead of received
            // bytes.
            return {};
        }
        answer.push_back(icom::kFrameEnd);
        return answer;
    }
    const std::string_view text(reinterpret_cast<const char*>(sent.data()), sent.size());
    if (text == "ID\r") {
        const std::string answer = std::string("ID ") + kenwood->idText + "\r";
        return {answer.begin(), answer.end()};
    }
    if (text == "0M PROGRAM\r") return {'0', 'M', '\r'};
    // A block write is recognised by its length, five bytes more than the block, and its leading
    // W; it is answered with a single ACK byte.
    if (text.size() == 5 + kKenwoodBlock && text[0] == 'W') return {0x06};
    return {};
}

}  // namespace

Family familyOf(ImageForm form) {
    return form == ImageForm::hexClone ? Family::icom : Family::kenwood;
}

// ---- Reading.

ReadJob::ReadJob(Family family, const Timing& timing, std::ostream& err, std::string chosenBy)
    : family_(family), err_(err), chosenBy_(std::move(chosenBy)) {
    diag::cableExperimental(err_);
    if (family == Family::icom) {
        // No model is passed in, unlike in WriteJob::reader(): the model is learnt from the radio,
        // and makeFile() takes it from the session afterwards.
        session_ = IcomSession::reader(timing, nullptr, kFirstContactQueries);
    } else {
        session_ = KenwoodSession::reader(timing, nullptr, 1);
    }
}

ReadJob::~ReadJob() = default;

Step ReadJob::next() {
    // The outcome is kept, so calling again after the end returns the same result without building
    // the file or reporting twice.
    if (finished_) return failure_.failure == Failure::none ? Step::done() : Step::failed();
    const Step step = session_->next();
    progress_ = session_->progress();
    if (step.kind == Step::Kind::done) {
        finished_ = true;
        // The session succeeded, but the job still fails if the memory is not recognised as an
        // image. recognise() is given the error stream, so just the consequence is added here.
        if (!makeFile()) {
            failure_.failure = Failure::noImage;
            diag::nothingSaved(err_);
            return Step::failed();
        }
        return Step::done();
    }
    if (step.kind == Step::Kind::failed) {
        finished_ = true;
        failure_ = session_->failure();
        reportFailure(err_, failure_, family_);
        // Silence may mean that the wrong family was asked, so the message also tells what chose
        // the family, when that is known.
        if (failure_.failure == Failure::noAnswer && !chosenBy_.empty())
            diag::cableFamilyChosenBy(err_, chosenBy_, family_ == Family::kenwood);
        diag::nothingSaved(err_);
    }
    return step;
}

void ReadJob::received(std::span<const unsigned char> bytes) { session_->received(bytes); }
void ReadJob::timedOut() { session_->timedOut(); }
// Nothing is reported at this point; the failure surfaces when next() gets it from the session.
void ReadJob::abort(Failure why) { session_->abort(why); }

// The file the radio's own software saves: for an Icom radio a hex clone file
// with its header lines (the comment empty: the image keeps its own), for the
// TH-D74 the memory behind a header that holds a copy of its comment.
bool ReadJob::makeFile() {
    std::string header;
    std::vector<unsigned char> image;
    ImageForm form = ImageForm::hexClone;
    if (family_ == Family::icom) {
        // The cast relies on the constructor having picked the session type by family_, and the
        // model is dereferenced because makeFile() runs only after the session is done.
        const auto& session = static_cast<const IcomSession&>(*session_);
        const IcomModel& model = *session.model();
        std::string etcData = model.etcData;
        if (model.etcDataFromAnswer != nullptr) {
            const std::string fromAnswer = model.etcDataFromAnswer(session.answer());
            // The radio's own answer takes precedence; the model's fixed text remains when the
            // answer yields nothing.
            if (!fromAnswer.empty()) etcData = fromAnswer;
        }
        header = codeText(model.code) + "\r\n#Comment=\r\n#MapRev=" + std::to_string(model.mapRev) +
                 "\r\n#EtcData=" + etcData + "\r\n";
        image = session.memory();
        modelName_ = model.displayName;
    } else {
        const auto& session = static_cast<const KenwoodSession&>(*session_);
        const KenwoodModel& model = *session.model();
        const std::vector<unsigned char>& memory = session.memory();
        image.assign(model.fileHeader.begin(), model.fileHeader.end());
        // Overwrites the comment bytes inside the header just copied, so headerComment plus
        // commentLength must lie within fileHeader. The memory is appended afterwards, which keeps
        // its own comment as read.
        std::copy_n(memory.begin() + model.memoryComment, model.commentLength,
                    image.begin() + model.headerComment);
        image.insert(image.end(), memory.begin(), memory.end());
        form = ImageForm::binary;
        modelName_ = model.displayName;
    }
    // Checked before file_ is filled, so a rejected image leaves file_ empty.
    if (!recognise(header, std::span<const unsigned char>(image), form, err_)) return false;
    StringSink sink;
    writeImageFile(sink, form, header, image);
    file_ = std::move(sink.data);
    diag::readFromRadio(err_, progress_.done);
    return true;
}

// ---- Writing.

WriteJob::WriteJob(const IcomModel* icom, const KenwoodModel* kenwood,
                   std::vector<unsigned char> image, const WriteOptions& options,
                   const Timing& timing, std::ostream& err)
    : icom_(icom),
      kenwood_(kenwood),
      image_(std::move(image)),
      options_(options),
      timing_(timing),
      err_(err) {
    // The range counts from the start of the memory, not of the file, as memory() has already
    // skipped the header. It covers the blocks that are written, which may be fewer than the file
    // holds.
    if (kenwood_ != nullptr)
        kenwoodRange_.push_back(
            {0, kenwood_->writtenBlocks * static_cast<uint32_t>(kKenwoodBlock), 0});
    phase_ = Phase::writing;
    // Must come last: writer() takes its data from image_ through memory(), so the members have to
    // be in place first.
    session_ = writer(!options_.ignoreRevision);
}

WriteJob::~WriteJob() = default;

// Returns null after saying why when the image cannot be written. The checks run from model to
// protocol to size to revision, and no session exists until all have passed, so a refusal here
// sends nothing.
std::unique_ptr<WriteJob> WriteJob::create(Radio& radio, ImageForm form,
                                           const WriteOptions& options, const Timing& timing,
                                           std::ostream& err) {
    CommentBuffer comment{};
    const char* name = radio.getModelName(comment);
    diag::cableExperimental(err);
    if (const NoCloneModel* none = noCloneModelNamed(name)) {
        diag::cableUnsupported(err, name, none->reason);
        return nullptr;
    }
    // The form decides which table is searched, so at most one pointer is set. The rest of the job
    // relies on this: a null icom_ means that kenwood_ is valid.
    const IcomModel* icom = form == ImageForm::hexClone ? icomModelNamed(name) : nullptr;
    const KenwoodModel* kenwood = form == ImageForm::binary ? kenwoodModelNamed(name) : nullptr;
    if (icom == nullptr && kenwood == nullptr) {
        diag::cableUnsupported(err, name, "no cable protocol is known for it");
        return nullptr;
    }
    const std::span<const unsigned char> image = radio.image();
    const std::size_t length =
        icom != nullptr ? icom->imageLength
                        : kenwood->fileHeader.size() + std::size_t{kenwood->blocks} * kKenwoodBlock;
    // The size must match exactly, because the later comparison indexes the file by memory address
    // without checking its end.
    if (image.size() != length) {
        diag::cableWrongSize(err, name, image.size(), length);
        return nullptr;
    }
    if (icom != nullptr && !options.ignoreRevision) {
        const int revision = fileRevision(radio.headerText());
        // A file without a revision gives -1 and is let through; a revision that is present must
        // equal the model's.
        if (revision >= 0 && revision != icom->mapRev) {
            diag::cableFileRevision(err, revision, name, icom->mapRev);
            return nullptr;
        }
    }
    // The job gets its own copy of the image, so it does not depend on the Radio object after this
    // call.
    return std::unique_ptr<WriteJob>(
        new WriteJob(icom, kenwood, std::vector<unsigned char>(image.begin(), image.end()), options,
                     timing, err));
}

// The TH-D74's file holds the memory behind its header.
std::span<const unsigned char> WriteJob::memory() const {
    if (icom_ != nullptr) return image_;
    return std::span(image_).subspan(kenwood_->fileHeader.size());
}

// Addresses in the ranges are offsets into memory(), for both families.
std::span<const WriteRange> WriteJob::ranges() const {
    if (icom_ != nullptr) return icom_->writeRanges;
    return kenwoodRange_;
}

std::unique_ptr<Session> WriteJob::writer(bool checkRevision) const {
    if (icom_ != nullptr) return IcomSession::writer(timing_, *icom_, memory(), checkRevision);
    return KenwoodSession::writer(timing_, *kenwood_, memory());
}

// A radio restarts after a write: it is asked for a while.
std::unique_ptr<Session> WriteJob::reader() const {
    if (icom_ != nullptr) return IcomSession::reader(timing_, icom_, timing_.restartQueries);
    const auto speeds = static_cast<uint32_t>(kenwood_->startBauds.size());
    // The queries are shared out among the start speeds, with at least one each: 20 queries over 2
    // speeds give 10, while 1 over 2 would round down to 0 and is raised to 1. startBauds must not
    // be empty.
    return KenwoodSession::reader(timing_, kenwood_, std::max(1u, timing_.restartQueries / speeds));
}

Step WriteJob::stop() {
    finished_ = true;
    return succeeded_ ? Step::done() : Step::failed();
}

// Runs two sessions in a row behind one interface. The end of the writing session leads into the
// read-back and is not shown to the caller as done; the end of the read-back session leads to the
// comparison, which settles the result.
Step WriteJob::next() {
    if (finished_) return succeeded_ ? Step::done() : Step::failed();
    const Step step = session_->next();
    progress_ = session_->progress();
    if (step.kind == Step::Kind::done)
        return phase_ == Phase::writing ? afterWrite() : afterReadBack();
    if (step.kind != Step::Kind::failed) return step;
    failure_ = session_->failure();
    const Family family = icom_ != nullptr ? Family::icom : Family::kenwood;
    if (phase_ == Phase::writing) {
        // The session knows whether it had begun to change the radio when it failed, and that
        // decides between the two closing messages.
        radioTouched_ = failure_.radioTouched;
        reportFailure(err_, failure_, family);
        if (radioTouched_) {
            diag::radioMayBeIncomplete(err_);
        } else {
            diag::radioUntouched(err_);
        }
    } else {
        reportFailure(err_, failure_, family);
        // The write itself had completed by now, so the message says that it is unverified, not
        // that it failed.
        diag::writeUnverified(err_);
    }
    return stop();
}

Step WriteJob::afterWrite() {
    if (icom_ != nullptr) {
        // The frame count lives in the writing session, so it has to be taken before session_ is
        // replaced below. The progress reported is still that of the write for the same reason.
        dataFrames_ = static_cast<const IcomSession&>(*session_).dataFrames();
    } else {
        dataFrames_ = static_cast<const KenwoodSession&>(*session_).blocksWritten();
    }
    diag::writtenToRadio(err_, icom_ != nullptr ? icom_->displayName : kenwood_->displayName,
                         progress_.done, dataFrames_);
    diag::readingBack(err_);
    phase_ = Phase::verifying;
    session_ = reader();
    // Returns the first step of the read-back at once, so the driver sees one unbroken run of
    // steps.
    return next();
}

// Only the written ranges are compared: the rest of the memory was not the
// file's to change.
Step WriteJob::afterReadBack() {
    const std::vector<unsigned char>& radio =
        icom_ != nullptr ? static_cast<const IcomSession&>(*session_).memory()
                         : static_cast<const KenwoodSession&>(*session_).memory();
    const std::span<const unsigned char> file = memory();
    std::size_t compared = 0;
    std::size_t differing = 0;
    std::size_t first = 0;
    for (const WriteRange& range : ranges()) {
        // The count is raised in the loop header so that matching bytes, which leave by continue,
        // are counted too. For a range from 0 to 4 with differences at 2 and 3, compared is 4,
        // differing 2 and first 2.
        for (std::size_t a = range.start; a < range.end; ++a, ++compared) {
            // An address beyond what the radio returned counts as a difference, so a short read
            // cannot pass as verified.
            if (a < radio.size() && radio[a] == file[a]) continue;
            if (differing++ == 0) first = a;
        }
    }
    if (differing == 0) {
        diag::verified(err_, compared);
        succeeded_ = true;
        return stop();
    }
    // -1 tells the message that the radio returned no byte at this address.
    const int radioByte = first < radio.size() ? radio[first] : -1;
    diag::verifyDiffers(err_, differing, compared, first, file[first], radioByte);
    diag::radioMayBeIncomplete(err_);
    failure_.failure = Failure::differs;
    failure_.address = static_cast<uint32_t>(first);
    radioTouched_ = true;
    return stop();
}

void WriteJob::received(std::span<const unsigned char> bytes) { session_->received(bytes); }
void WriteJob::timedOut() { session_->timedOut(); }
void WriteJob::abort(Failure why) { session_->abort(why); }

// Plays a write against a radio that agrees to everything, printing each frame with the speed in
// force. It uses a session of its own, so the job's real session does not advance.
bool WriteJob::listFrames(std::ostream& out) {
    // The revision check is off, as there is no radio here whose revision could be compared.
    std::unique_ptr<Session> session = writer(false);
    uint32_t baud = 0;
    std::vector<unsigned char> sent;
    for (;;) {
        const Step step = session->next();
        switch (step.kind) {
            case Step::Kind::setSpeed:
                baud = step.baud;
                break;
            case Step::Kind::send:
                out << baud << ' ' << hexBytes(step.bytes, step.bytes.size()) << '\n';
                // Copied because the answer is made up at the next wait, after the step that
                // carried these bytes is gone.
                sent.assign(step.bytes.begin(), step.bytes.end());
                break;
            case Step::Kind::wait: {
                const std::vector<unsigned char> answer = agreeingAnswer(icom_, kenwood_, sent);
                // Cleared so that one frame is answered once: a further wait with nothing sent in
                // between finds no frame and becomes a timeout.
                sent.clear();
                if (answer.empty()) {
                    session->timedOut();
                } else {
                    session->received(answer);
                }
                break;
            }
            case Step::Kind::done: {
                const std::size_t frames =
                    icom_ != nullptr ? static_cast<const IcomSession&>(*session).dataFrames()
                                     : static_cast<const KenwoodSession&>(*session).blocksWritten();
                diag::cableDryRun(err_,
                                  icom_ != nullptr ? icom_->displayName : kenwood_->displayName,
                                  frames, session->progress().done);
                // The listing counts as failed if the output stream did, even though the session
                // ran to its end.
                return static_cast<bool>(out);
            }
            case Step::Kind::failed:
                return false;
        }
    }
}

}  // namespace chanmill::clone
