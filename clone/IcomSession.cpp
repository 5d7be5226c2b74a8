#include "clone/IcomSession.h"

#include <algorithm>
#include <string>

#include "radio/Assert.h"

namespace chanmill::clone {

namespace {

// Whatever happens at the start speed before the switch is read and dropped,
// up to this much (the echo of the request, an answer nobody documents).
constexpr std::size_t kMostBeforeSwitch = 1024;

// On an echoing cable a write sends the next frame while one earlier frame
// still waits for its echo, or several as long as together they take no more
// than this: a USB adapter holds an echo back for up to 16 ms, which is 61
// bytes at 38400 baud, and a frame shorter than that (the ID-51++'s raw
// frames are 44 bytes) would leave the line idle behind a single one.
constexpr std::size_t kAheadBytes = 128;

// A radio that sends more than this never ends: stop listening.
std::size_t mostToReceive(const IcomModel* model) {
    // Until a model is known the limit is 64 KiB. Afterwards eight times the image leaves room for
    // encoding and framing: a hex frame with two address bytes and 16 data bytes takes 46 bytes on
    // the wire, about three per data byte.
    return model == nullptr ? 65536 : 8 * std::size_t{model->imageLength} + 65536;
}

}  // namespace

IcomSession::IcomSession(const Timing& timing, bool writing) : timing_(timing), writing_(writing) {}

// A null `expected` accepts any model that icomModelWithCode finds; zero queries count as one.
std::unique_ptr<IcomSession> IcomSession::reader(const Timing& timing, const IcomModel* expected,
                                                 uint32_t queries) {
    std::unique_ptr<IcomSession> session(new IcomSession(timing, false));
    session->expected_ = expected;
    session->queries_ = std::max<uint32_t>(queries, 1);
    return session;
}

std::unique_ptr<IcomSession> IcomSession::writer(const Timing& timing, const IcomModel& model,
                                                 std::span<const unsigned char> image,
                                                 bool checkRevision) {
    CHANMILL_ASSERT(image.size() == model.imageLength);
    std::unique_ptr<IcomSession> session(new IcomSession(timing, true));
    session->expected_ = &model;
    session->queries_ = 2;  // a radio just switched on may miss the first
    session->checkRevision_ = checkRevision;
    session->image_ = image;
    session->frames_ = icom::RangeFrames(model.writeRanges);
    session->firstAddress_ = model.writeRanges.empty() ? 0 : model.writeRanges.front().start;
    return session;
}

// Gives -1 when the answer has neither of the two lengths; a stated revision is a byte, 0 to 255,
// so the two cannot be confused.
int IcomSession::revisionOf(std::span<const unsigned char> answer) {
    // The 49-byte answer of the newer radios and the IC-R6's 39 bytes.
    return answer.size() == 49 || answer.size() == 39 ? answer[5] : -1;
}

Step IcomSession::send(std::vector<unsigned char> bytes, State then) {
    out_ = std::move(bytes);
    state_ = then;
    return Step::send(out_);
}

// Does nothing once the session is finished, so a later fault cannot overwrite the first. Callers
// fill in further details of failure_ beforehand; a model name already there is kept, otherwise
// the model that answered comes before the expected one.
void IcomSession::fail(Failure failure, uint32_t address) {
    if (finished()) return;
    failure_.failure = failure;
    failure_.address = address;
    if (failure_.model.empty() && (model_ != nullptr || expected_ != nullptr))
        failure_.model = (model_ != nullptr ? model_ : expected_)->displayName;
    failure_.radioTouched = writing_ && dataFrames_ > 0;
    state_ = State::failed;
}

Step IcomSession::next() {
    switch (state_) {
        case State::openPort:
            state_ = State::sendQuery;
            return Step::setSpeed(kStartBaud);
        case State::sendQuery:
            ++queriesSent_;
            return send(icom::queryFrame(), State::awaitAnswer);
        case State::awaitAnswer:
            return Step::wait(timing_.answer);
        case State::requestSpeed:
            pauseBytes_ = 0;
            return send(icom::highSpeedFrame(*model_), State::speedPause);
        case State::speedPause:
            return Step::wait(timing_.speedSwitch);
        case State::switchSpeed:
            state_ = State::sendClone;
            return Step::setSpeed(model_->transferBaud);
        case State::sendClone: {
            const Step step =
                send(icom::cloneFrame(writing_ ? icom::kCloneIn : icom::kCloneOut, *model_),
                     !writing_  ? State::receiveData
                     : echoing_ ? State::awaitEcho
                                : State::sendData);
            noiseBefore_ = reader_.noise();
            // Counting starts here: the echoes of what came before are left behind.
            if (writing_ && echoing_) {
                unechoed_.assign(1, {icom::kCloneIn, firstAddress_, out_.size()});
                unechoedBytes_ = out_.size();
            }
            return step;
        }
        case State::receiveData:
            return Step::wait(timing_.dataSilence);
        case State::sendData:
            return nextDataFrame();
        case State::awaitEcho:
            if (mayRunAhead()) return nextDataFrame();
            return Step::wait(timing_.echo);
        case State::sendEnd:
            return send(icom::endFrame(*model_), State::awaitResult);
        case State::awaitResult:
            return Step::wait(timing_.verdict);
        case State::done:
            return Step::done();
        case State::failed:
            return Step::failed();
    }
    return Step::failed();
}

Step IcomSession::nextDataFrame() {
    uint32_t address = 0;
    uint32_t length = 0;
    if (!frames_.next(address, length)) {
        state_ = State::sendEnd;
        return next();
    }
    out_.clear();
    icom::appendDataFrame(out_, *model_, image_, address, length);
    if (echoing_) {
        unechoed_.push_back({icom::kData, address, out_.size()});
        unechoedBytes_ += out_.size();
    }
    ++dataFrames_;
    lastAddress_ = address;
    progress_.done += length;
    state_ = echoing_ ? State::awaitEcho : State::sendData;
    return Step::send(out_);
}

void IcomSession::received(std::span<const unsigned char> bytes) {
    if (finished() || bytes.empty()) return;
    receivedBytes_ += bytes.size();
    if (receivedBytes_ > mostToReceive(model_)) {
        fail(Failure::tooMuchData);
        return;
    }
    reader_.feed(bytes, [this](const icom::Frame& frame) { onFrame(frame); });
    if (state_ == State::speedPause) {
        // Either the timeout or more than 1024 bytes ends the pause, so a radio that keeps sending
        // cannot hold up the switch.
        pauseBytes_ += bytes.size();
        if (pauseBytes_ > kMostBeforeSwitch) state_ = State::switchSpeed;
    }
}

void IcomSession::timedOut() {
    switch (state_) {
        case State::awaitAnswer:
            if (queriesSent_ < queries_) {
                state_ = State::sendQuery;
            } else {
                fail(Failure::noAnswer);
            }
            break;
        case State::speedPause:
            state_ = State::switchSpeed;
            break;
        case State::receiveData: {
            const auto gap = std::find(covered_.begin(), covered_.end(), false);
            failure_.count = coveredCount_;
            failure_.size = model_->leastLength;
            fail(Failure::streamStopped, static_cast<uint32_t>(gap - covered_.begin()));
            break;
        }
        case State::awaitEcho:
            fail(Failure::echoMissing, unechoed_.front().address);
            break;
        case State::awaitResult:
            fail(Failure::noResult);
            break;
        default:
            break;
    }
}

void IcomSession::abort(Failure why) { fail(why, lastAddress_); }

void IcomSession::onFrame(const icom::Frame& frame) {
    if (finished()) return;
    if (frame.isEcho()) {
        takeEcho(frame);
        return;
    }
    switch (state_) {
        case State::awaitAnswer:
            if (frame.command == icom::kRefused) {
                fail(Failure::queryRefused);
            } else {
                takeAnswer(frame);
            }
            break;
        case State::receiveData:
            takeData(frame);
            break;
        case State::awaitEcho:
            // The radio speaks up in the middle of a write only to give up.
            if (frame.command == icom::kResult) {
                failure_.received = hexBytes(frame.payload);
                fail(Failure::rejected, lastAddress_);
            }
            break;
        case State::awaitResult:
            takeResult(frame);
            break;
        default:
            break;
    }
}

bool IcomSession::mayRunAhead() const {
    return unechoed_.size() <= 1 || unechoedBytes_ <= kAheadBytes;
}

// Echoes come back in the order the frames went out; one that is not the
// oldest frame's is a late echo of what came before the clone command.
void IcomSession::takeEcho(const icom::Frame& frame) {
    echoSeen_ = true;
    if (unechoed_.empty() || frame.command != unechoed_.front().command) return;
    unechoedBytes_ -= unechoed_.front().bytes;
    unechoed_.pop_front();
}

// The answer's command byte is not checked: no source records it.
void IcomSession::takeAnswer(const icom::Frame& frame) {
    if (frame.payload.size() < 4) return;
    const auto code = frame.payload.first(4);
    answer_.assign(frame.payload.begin(), frame.payload.end());
    // Settled here for the rest of the session: the query's echo comes before the radio's answer,
    // so an echo seen by now means that the cable echoes.
    echoing_ = echoSeen_;
    const IcomModel* found = icomModelWithCode(code);
    if (!acceptable(found, code)) return;
    if (writing_ && checkRevision_) {
        const int revision = revisionOf(answer_);
        // A stated revision must match even where none is required; an unstated one passes only
        // where revisionRequired is false. With mapRev 1, a stated 2 fails on every model.
        if (revision != found->mapRev && (revision >= 0 || found->revisionRequired)) {
            failure_.expected = std::to_string(found->mapRev);
            failure_.received = revision >= 0 ? std::to_string(revision) : std::string();
            model_ = found;
            fail(Failure::wrongRevision);
            return;
        }
    }
    model_ = found;
    if (writing_) {
        progress_.total = writtenBytes(model_->writeRanges);
    } else {
        progress_.total = model_->leastLength;
    }
    state_ = model_->transferBaud != kStartBaud ? State::requestSpeed : State::sendClone;
}

// Fills in the failure details first, as each refusal reports them, and clears them on success so
// that a later failure does not carry them along.
bool IcomSession::acceptable(const IcomModel* found, std::span<const unsigned char> code) {
    failure_.received = codeText(code);
    if (found != nullptr) failure_.receivedName = found->displayName;
    if (expected_ != nullptr && found != expected_) {
        if (found == nullptr) {
            if (const NoCloneModel* other = noCloneModelAnswering(failure_.received))
                failure_.receivedName = other->displayName;
        }
        failure_.expected = codeText(expected_->code);
        fail(Failure::wrongModel);
        return false;
    }
    if (found == nullptr) {
        if (const NoCloneModel* other = noCloneModelAnswering(failure_.received)) {
            failure_.model = other->displayName;
            fail(Failure::unsupportedModel);
        } else {
            fail(Failure::unknownModel);
        }
        return false;
    }
    failure_.received.clear();
    failure_.receivedName.clear();
    return true;
}

void IcomSession::takeData(const icom::Frame& frame) {
    if (frame.command == icom::kEnd) {
        finishRead();
        return;
    }
    if (frame.command != icom::kData) return;
    icom::DataBody body;
    const icom::BodyFault fault = icom::decodeData(*model_, frame.payload, scratch_, body);
    if (fault != icom::BodyFault::none) {
        failure_.received = hexBytes(frame.payload);
        // The address reported is end_, the highest reached so far, because a damaged frame's own
        // address cannot be relied on.
        fail(fault == icom::BodyFault::badChecksum ? Failure::badChecksum : Failure::badFrame,
             end_);
        return;
    }
    // The address is compared first so that the subtraction cannot wrap. With an image of 0x1000
    // bytes, a frame of 0x20 bytes at 0xFF0 fails because only 0x10 fit.
    if (body.address > model_->imageLength ||
        body.data.size() > model_->imageLength - body.address) {
        failure_.size = model_->imageLength;
        fail(Failure::outsideMemory, body.address);
        return;
    }
    // The memory grows with what arrives (in ascending order, as a rule).
    const std::size_t end = body.address + body.data.size();
    if (end > memory_.size()) {
        // Addresses skipped over are filled but stay marked as not covered, which lets finishRead
        // tell fill from data.
        memory_.resize(end, model_->fill);
        covered_.resize(end, false);
    }
    std::copy(body.data.begin(), body.data.end(), memory_.begin() + body.address);
    // A repeated frame overwrites the memory, but its bytes are counted once.
    for (std::size_t i = body.address; i < body.address + body.data.size(); ++i) {
        if (!covered_[i]) {
            covered_[i] = true;
            ++coveredCount_;
        }
    }
    progress_.done = std::min(coveredCount_, progress_.total);
    end_ = std::max<uint32_t>(end_, body.address + static_cast<uint32_t>(body.data.size()));
}

// The memory ends where the radio's data ended; it must hold at least the
// model's least length without a gap. Beyond the end the image keeps its fill.
void IcomSession::finishRead() {
    failure_.count = end_;
    failure_.size = model_->leastLength;
    failure_.noise = reader_.noise() - noiseBefore_;
    if (end_ < model_->leastLength) {
        fail(Failure::incomplete, end_);
        return;
    }
    const auto gap = std::find(covered_.begin(), covered_.begin() + end_, false);
    if (gap != covered_.begin() + end_) {
        fail(Failure::incomplete, static_cast<uint32_t>(gap - covered_.begin()));
        return;
    }
    failure_.count = 0;
    failure_.size = 0;
    failure_.noise = 0;
    memory_.resize(model_->imageLength, model_->fill);
    progress_.done = progress_.total;
    state_ = State::done;
}

// Only a single zero byte means success; an empty or longer payload is a rejection. Frames with
// other commands are passed over and the wait goes on.
void IcomSession::takeResult(const icom::Frame& frame) {
    if (frame.command != icom::kResult) return;
    if (frame.payload.size() == 1 && frame.payload[0] == 0x00) {
        state_ = State::done;
        return;
    }
    failure_.received = hexBytes(frame.payload);
    fail(Failure::rejected);
}

}  // namespace chanmill::clone
