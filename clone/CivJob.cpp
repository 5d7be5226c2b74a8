/*
 * Reads a radio's memory channels over CI-V into a snapshot file, and writes the channels changed
 * in such a file back to the radio. Both jobs hand themselves to a CivSession, which gets its
 * requests from nextRequest and passes the replies to answered; next, received, timedOut and abort
 * go through to that session. The snapshot keeps two records for each slot, one as read and one as
 * it is now, and their difference decides what is written. A write takes each changed slot through
 * read, write and read back, and moves on once the radio is known to hold the result.
 */
#include "clone/CivJob.h"

#include <algorithm>
#include <ostream>

#include "diagnostics/Diagnostics.h"

namespace chanmill::clone {

namespace civ = ::chanmill::civ;

namespace {

using Bytes = std::vector<unsigned char>;
using civ::snapshot::kEmpty;

// Joins the speeds for a message: 4800, 9600 and 19200 become "4800, 9600 and 19200", a single one
// stands alone, and none gives an empty text.
std::string speedsText(std::span<const uint32_t> bauds) {
    std::string text;
    for (std::size_t i = 0; i < bauds.size(); ++i) {
        if (i > 0) text += i + 1 == bauds.size() ? " and " : ", ";
        text += std::to_string(bauds[i]);
    }
    return text;
}

// What a failure of the session says; those of the plan it has said.
void reportSession(std::ostream& err, const FailureDetail& f, const CivSession& session,
                   std::span<const uint32_t> bauds) {
    switch (f.failure) {
        case Failure::noAnswer:
            diag::civNoAnswer(err, f.model, session.address(), speedsText(bauds));
            break;
        case Failure::transmitting:
            diag::civTransmitting(err, f.model);
            break;
        case Failure::noReply:
            diag::civNoReply(err, f.expected);
            break;
        case Failure::tooMuchData:
            diag::cableTooMuch(err);
            break;
        case Failure::interrupted:
            diag::cableInterrupted(err);
            break;
        // The refused, badAnswer and differs failures are set while an answer is handled, where
        // the message naming the channel has already been printed.
        default:
            break;
    }
}

std::string channelWhat(const char* action, const civ::Slot& slot) {
    return std::string("the ") + action + " of channel " + std::to_string(slot.number);
}

// Looks at the first byte only, because an unused slot in the file takes as much room as a used
// one. A record in use must therefore not begin with kEmpty.
bool isEmpty(std::span<const unsigned char> record) {
    return record.empty() || record[0] == kEmpty;
}

// The record of a channel in a slot of the file; empty when it is not in use.
std::span<const unsigned char> recordAt(std::span<const unsigned char> file, std::size_t at,
                                        const civ::Slot& slot) {
    // The file must reach at least to at + recordBytes, as subspan does not check it. Unused slots
    // come back as an empty span, so callers can compare them whatever bytes follow the first.
    const auto record = file.subspan(at, slot.run->recordBytes);
    return isEmpty(record) ? std::span<const unsigned char>() : record;
}

// The file's changes applied to what the radio holds: each setting the file
// changes is the file's whole, every other the radio's. A channel new or
// emptied in the file, or emptied on the radio, is the file's whole.
Bytes merged(const civ::ChannelRun& run, std::span<const unsigned char> radio,
             std::span<const unsigned char> read, std::span<const unsigned char> now) {
    // An empty result means erase. This must be tested first: a channel emptied in the file stays
    // so whatever the radio holds.
    if (now.empty()) return {};
    if (read.empty() || radio.empty()) return Bytes(now.begin(), now.end());
    Bytes target(radio.begin(), radio.end());
    for (const civ::RecordField& field : run.fields) {
        const std::size_t first = field.first;
        const std::size_t last = first + field.count;
        bool changes = false;
        // A field may span several bytes, all under the same mask. One differing bit marks the
        // whole field as changed, so a number is never put together from two values.
        for (std::size_t i = first; i < last; ++i)
            changes = changes || ((read[i] ^ now[i]) & field.bits) != 0;
        if (!changes) continue;
        // With bits 0F, a radio byte of 25 and a file byte of 13 give 23: the file's low half, the
        // radio's high half. Bits that no changed field covers stay as the radio has them.
        for (std::size_t i = first; i < last; ++i)
            target[i] =
                static_cast<unsigned char>((target[i] & ~field.bits) | (now[i] & field.bits));
    }
    return target;
}

// Compares the lengths too, so an empty record differs from any record in use.
bool same(std::span<const unsigned char> a, std::span<const unsigned char> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

CivRadio civRadioOf(const civ::CivModel& model) {
    return {model.displayName, model.address, model.bauds};
}

// ---- Reading.

CivReadJob::CivReadJob(const civ::CivModel& model, const CivLine& line, const Timing& timing,
                       std::ostream& err)
    : model_(model), err_(err), radio_(civRadioOf(model)), session_(timing, radio_, line, *this) {
    diag::cableExperimental(err_);
    progress_.total = civ::channelCount(model);
}

// Leaves slot_ on the channel it asks for; answered moves it on. Asking again before an answer
// therefore repeats the same request. False means that no channel is left.
bool CivReadJob::nextRequest(CivRequest& request) {
    while (slot_ < civ::slotCount(model_) && !civ::slotAt(model_, slot_).exists()) ++slot_;
    if (slot_ == civ::slotCount(model_)) return false;
    const civ::Slot slot = civ::slotAt(model_, slot_);
    request.body = civ::slotRequest(slot);
    request.echoed = request.body.size();
    request.what = channelWhat("read", slot);
    return true;
}

bool CivReadJob::answered(const CivRequest& request, const CivAnswer& answer,
                          FailureDetail& failure) {
    // A bare OK is treated like a refusal here, since a read must bring data.
    if (answer.kind != CivAnswer::Kind::data) {
        diag::civRefused(err_, request.what, false);
        failure.failure = Failure::refused;
        return false;
    }
    // Made only now because the snapshot records the address and speed of the session, which are
    // settled once the radio has answered.
    if (file_.empty()) file_ = civ::snapshot::blank(model_, session_.address(), session_.baud());
    const civ::Slot slot = civ::slotAt(model_, slot_);
    // An unused channel is answered with the single byte FF. Nothing is copied for it, and its
    // slot stays as blank made it.
    const bool empty = answer.data.size() == 1 && answer.data[0] == kEmpty;
    if (!empty && answer.data.size() != slot.run->recordBytes) {
        diag::civBadRecord(err_, request.what, static_cast<unsigned>(answer.data.size()),
                           model_.displayName, slot.run->recordBytes);
        failure.failure = Failure::badAnswer;
        return false;
    }
    if (!empty) {
        // Both records get the same bytes, so a file just read shows no changes; a later edit of
        // the current record is what sets them apart.
        for (const std::size_t at :
             {civ::snapshot::nowAt(model_, slot_), civ::snapshot::readAt(model_, slot_)})
            std::copy(answer.data.begin(), answer.data.end(),
                      file_.begin() + static_cast<std::ptrdiff_t>(at));
        ++used_;
    }
    ++slot_;
    ++progress_.done;
    return true;
}

Step CivReadJob::next() {
    // Once finished, the job repeats its result without asking the session, so the closing
    // messages are printed only once.
    if (finished_) return failure_.failure == Failure::none ? Step::done() : Step::failed();
    const Step step = session_.next();
    if (step.kind == Step::Kind::done) {
        finished_ = true;
        if (session_.transmitStateUnknown()) diag::civTransmitUnknown(err_);
        // Still empty only if no answer was ever taken, as with a model without channels; the
        // caller gets a valid blank snapshot even then.
        if (file_.empty())
            file_ = civ::snapshot::blank(model_, session_.address(), session_.baud());
        diag::civReadDone(err_, model_.displayName, civ::channelCount(model_), used_);
    } else if (step.kind == Step::Kind::failed) {
        finished_ = true;
        failure_ = session_.failure();
        reportSession(err_, failure_, session_, radio_.bauds);
        diag::nothingSaved(err_);
    }
    return step;
}

void CivReadJob::received(std::span<const unsigned char> bytes) { session_.received(bytes); }
void CivReadJob::timedOut() { session_.timedOut(); }
void CivReadJob::abort(Failure why) { session_.abort(why); }

// ---- Writing.

namespace {

// What the user named, else what the file was read with.
CivLine lineFor(const civ::CivModel& model, std::span<const unsigned char> file, CivLine line) {
    // An address of 0 means none was given: the user's comes first, then the file's, then the
    // model's own.
    if (line.address == 0) line.address = civ::snapshot::addressOf(file);
    if (line.address == 0) line.address = model.address;
    // The file's speed goes into tryFirst and baud stays 0, so it is only the first guess, unlike
    // a speed the user named.
    if (line.baud == 0) line.tryFirst = civ::snapshot::baudOf(file);
    return line;
}

}  // namespace

// line_ is worked out from file_, and session_ is given line_, so the members must be declared in
// that order: C++ initialises them as declared, not as listed here.
CivWriteJob::CivWriteJob(const civ::CivModel& model, std::vector<unsigned char> file,
                         const CivLine& line, const Timing& timing, std::ostream& err)
    : model_(model),
      file_(std::move(file)),
      err_(err),
      radio_(civRadioOf(model)),
      line_(lineFor(model, file_, line)),
      session_(timing, radio_, line_, *this) {
    phase_ = Phase::writing;
    for (uint32_t slot = 0; slot < civ::slotCount(model_); ++slot) {
        const civ::Slot s = civ::slotAt(model_, slot);
        // A channel that is unused in both records counts as unchanged, even if the bytes after
        // its first one differ.
        if (s.exists() && !same(recordAt(file_, civ::snapshot::nowAt(model_, slot), s),
                                recordAt(file_, civ::snapshot::readAt(model_, slot), s)))
            changed_.push_back(slot);
    }
    progress_.total = changed_.size();
}

std::unique_ptr<CivWriteJob> CivWriteJob::create(std::span<const unsigned char> file,
                                                 const CivLine& line, const Timing& timing,
                                                 std::ostream& err) {
    diag::cableExperimental(err);
    // The model comes first because it decides where each slot lies in the file.
    const civ::CivModel* model = civ::snapshot::modelOf(file);
    if (model == nullptr) return nullptr;
    // A number no channel has holds nothing a radio could take.
    for (uint32_t slot = 0; slot < civ::slotCount(*model); ++slot) {
        const civ::Slot s = civ::slotAt(*model, slot);
        if (!s.exists() && file[civ::snapshot::nowAt(*model, slot)] != kEmpty) {
            diag::civNoSuchChannel(err, s.number, model->displayName);
            return nullptr;
        }
    }
    std::unique_ptr<CivWriteJob> job(
        new CivWriteJob(*model, Bytes(file.begin(), file.end()), line, timing, err));
    // A file without changes still yields a job, not null; null is kept for files that cannot be
    // written.
    if (job->nothingToWrite()) diag::civNothingToWrite(err);
    return job;
}

// Builds the request from stage_ and target_ and changes neither; only a good answer moves the job
// on.
bool CivWriteJob::nextRequest(CivRequest& request) {
    if (at_ == changed_.size()) return false;
    const civ::Slot slot = civ::slotAt(model_, changed_[at_]);
    request.body = civ::slotRequest(slot);
    if (stage_ == Stage::write) {
        request.what = channelWhat(target_.empty() ? "erase" : "write", slot);
        // target_ was set by takeRadios from the answer to the read before. An empty one sends the
        // channel followed by a single FF, which erases it.
        if (target_.empty()) {
            request.body.push_back(kEmpty);
        } else {
            request.body.insert(request.body.end(), target_.begin(), target_.end());
        }
        return true;
    }
    // The answer to a read repeats the request's body ahead of the record. A write is answered by
    // a bare OK, so echoed is left alone above.
    request.echoed = request.body.size();
    request.what = channelWhat(stage_ == Stage::read ? "read" : "read back", slot);
    return true;
}

bool CivWriteJob::answered(const CivRequest& request, const CivAnswer& answer,
                           FailureDetail& failure) {
    const civ::Slot slot = civ::slotAt(model_, changed_[at_]);
    failure.address = slot.number;
    if (answer.kind == CivAnswer::Kind::ng) {
        diag::civRefused(err_, request.what, stage_ == Stage::write);
        failure.failure = Failure::refused;
        return false;
    }
    if (stage_ == Stage::write) {
        if (answer.kind != CivAnswer::Kind::ok) return false;
        // Set by the first write the radio accepts; from then on a failure can no longer be
        // reported as leaving the radio untouched.
        radioTouched_ = true;
        stage_ = Stage::readBack;
        return true;
    }
    const bool empty = answer.data.size() == 1 && answer.data[0] == kEmpty;
    if (!empty && answer.data.size() != slot.run->recordBytes) {
        diag::civBadRecord(err_, request.what, static_cast<unsigned>(answer.data.size()),
                           model_.displayName, slot.run->recordBytes);
        failure.failure = Failure::badAnswer;
        return false;
    }
    const std::span<const unsigned char> record =
        empty ? std::span<const unsigned char>() : answer.data;
    // Both reads are checked alike up to here. The first one decides what to write, the second
    // whether it arrived.
    return stage_ == Stage::read ? takeRadios(record, failure) : takeReadBack(record, failure);
}

// Compares three records: what the radio holds now, what it held when the file was read, and what
// the file wants.
bool CivWriteJob::takeRadios(std::span<const unsigned char> record, FailureDetail& failure) {
    const uint32_t index = changed_[at_];
    const civ::Slot slot = civ::slotAt(model_, index);
    const auto read = recordAt(file_, civ::snapshot::readAt(model_, index), slot);
    const auto now = recordAt(file_, civ::snapshot::nowAt(model_, index), slot);
    target_ = merged(*slot.run, record, read, now);
    // Nothing needs to be sent. A write that is run again after a stop passes over the channels
    // that already hold their target, and so does an erase of a channel the radio has emptied
    // itself.
    if (same(target_, record)) {
        ++already_;
        nextChannel();
        return true;
    }
    if (!same(record, read)) {
        // A whole record from the file would undo what was done on the radio.
        if (read.empty() || now.empty() || record.empty()) {
            diag::civChangedOnBoth(err_, slot.number,
                                   read.empty()  ? diag::CivConflict::newOverUsed
                                   : now.empty() ? diag::CivConflict::eraseOverChanged
                                                 : diag::CivConflict::changedOverErased);
            failure.failure = Failure::refused;
            return false;
        }
        // Both sides edited the channel and the merge can hold both, so this is only a notice;
        // where both changed the same field, the file's value wins.
        diag::civChangedSince(err_, slot.number);
        ++changedSince_;
    }
    stage_ = Stage::write;
    return true;
}

// A name the radio keeps in capitals is the radio's own form of it: shown,
// counted, and not a fault; any other byte must be as written.
bool CivWriteJob::takeReadBack(std::span<const unsigned char> record, FailureDetail& failure) {
    const civ::Slot slot = civ::slotAt(model_, changed_[at_]);
    // Set in advance so that each early return below reports it; it is cleared once the whole
    // record has passed.
    failure.failure = Failure::differs;
    // One side is in use and the other is not; -1 stands for the side without a record. Past this
    // test both have the same length, so target_[i] below stays in range.
    if (target_.empty() != record.empty()) {
        diag::civReadBackDiffers(err_, slot.number, 0, target_.empty() ? -1 : 0,
                                 record.empty() ? -1 : 0);
        return false;
    }
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i] == target_[i]) continue;
        const auto own = std::find_if(slot.run->ownForm.begin(), slot.run->ownForm.end(),
                                      [i](const civ::ByteRange& r) {
                                          return i >= r.first && i < std::size_t{r.first} + r.count;
                                      });
        if (own == slot.run->ownForm.end()) {
            diag::civReadBackDiffers(err_, slot.number, static_cast<unsigned>(i), target_[i],
                                     record[i]);
            return false;
        }
        const auto text = [&](std::span<const unsigned char> r) {
            return std::string(r.begin() + own->first, r.begin() + own->first + own->count);
        };
        diag::civOwnForm(err_, slot.number, text(target_), text(record));
        ++ownForm_;
        // Goes to the last byte of the range, and the loop's own step leaves it: a range at 40 of
        // 10 bytes sets i to 49 and goes on at 50. Each range is thus reported once, however many
        // of its bytes differ.
        i = std::size_t{own->first} + own->count - 1;
    }
    failure.failure = Failure::none;
    if (target_.empty()) {
        ++erased_;
    } else {
        ++written_;
    }
    nextChannel();
    return true;
}

// target_ keeps its old value here; takeRadios replaces it before the next write is built.
void CivWriteJob::nextChannel() {
    stage_ = Stage::read;
    progress_.done = ++at_;
}

void CivWriteJob::report() {
    if (session_.transmitStateUnknown()) diag::civTransmitUnknown(err_);
    if (ownForm_ > 0) diag::civOwnFormCount(err_, static_cast<unsigned>(ownForm_));
}

Step CivWriteJob::next() {
    // Keeps the final messages from being printed again when next is called after the end.
    if (finished_) return failure_.failure == Failure::none ? Step::done() : Step::failed();
    const Step step = session_.next();
    if (step.kind == Step::Kind::done) {
        finished_ = true;
        report();
        diag::civWritten(err_, model_.displayName, static_cast<unsigned>(written_),
                         static_cast<unsigned>(erased_), static_cast<unsigned>(already_));
    } else if (step.kind == Step::Kind::failed) {
        finished_ = true;
        failure_ = session_.failure();
        reportSession(err_, failure_, session_, radio_.bauds);
        report();
        // A write sent and not answered may have been taken.
        const bool unknown =
            at_ < changed_.size() && stage_ == Stage::write && failure_.failure != Failure::refused;
        // False only if every changed channel was finished before the failure. If stage_ is still
        // read, no write of this channel was sent and neither message below applies.
        if (at_ < changed_.size()) {
            const unsigned number = civ::slotAt(model_, changed_[at_]).number;
            if (unknown) diag::civWriteUnknown(err_, number);
            // The radio accepted the write but the check did not finish. A read back that differed
            // is left out, as takeReadBack has already described it.
            if (stage_ == Stage::readBack && failure_.failure != Failure::differs)
                diag::civWrittenUnverified(err_, number);
        }
        const std::size_t verified = written_ + erased_;
        // Untouched is claimed only if no write was accepted and none is in doubt. Otherwise the
        // count of checked channels is given, without those that already held their target.
        if (verified == 0 && !radioTouched_ && !unknown) {
            diag::radioUntouched(err_);
        } else {
            diag::civWriteStopped(err_, static_cast<unsigned>(verified));
        }
    }
    return step;
}

void CivWriteJob::received(std::span<const unsigned char> bytes) { session_.received(bytes); }
void CivWriteJob::timedOut() { session_.timedOut(); }
void CivWriteJob::abort(Failure why) { session_.abort(why); }

// The radio is taken to hold what the file was read from, and to agree to
// everything.
bool CivWriteJob::listFrames(std::ostream& out) {
    // The speed the user named, else the one recorded in the file.
    const uint32_t baud = line_.baud != 0 ? line_.baud : line_.tryFirst;
    const auto line = [&](std::span<const unsigned char> body) {
        const Bytes frame = civbus::request(line_.address, body);
        out << baud << ' ' << hexBytes(frame, frame.size()) << '\n';
    };
    line(civbus::kReadAddress);
    line(civbus::kTransmitting);
    std::size_t writes = 0;
    std::size_t erases = 0;
    for (const uint32_t index : changed_) {
        const civ::Slot slot = civ::slotAt(model_, index);
        const Bytes read = civ::slotRequest(slot);
        const auto now = recordAt(file_, civ::snapshot::nowAt(model_, index), slot);
        Bytes write = read;
        if (now.empty()) {
            write.push_back(kEmpty);
            ++erases;
        } else {
            // The file's record goes out whole here; with a radio connected, takeRadios merges it
            // with the radio's answer first.
            write.insert(write.end(), now.begin(), now.end());
            ++writes;
        }
        line(read);
        line(write);
        line(read);
    }
    diag::civDryRun(err_, model_.displayName, static_cast<unsigned>(writes),
                    static_cast<unsigned>(erases));
    // False when the stream could not take all the lines, as on a full disk.
    return static_cast<bool>(out);
}

}  // namespace chanmill::clone
