/*
 * Reads or writes a radio's memory block by block as a state machine that does no input or output
 * itself. next() turns the current state into one step for the driver, while received() and
 * timedOut() judge what came back and pick the state that next() acts on. The path runs from the
 * speed search through the model's ID and the programming command to a loop over block_, then a
 * farewell byte. Replies may arrive in pieces, so they collect in in_, which is emptied before a
 * new question or block goes out. The first failure recorded decides how the session ends.
 */
#include "clone/KenwoodSession.h"

#include <algorithm>
#include <string_view>

#include "radio/Assert.h"

namespace chanmill::clone {

namespace {

constexpr unsigned char kAcknowledge = 0x06;
constexpr unsigned char kRead = 'R';
constexpr unsigned char kWrite = 'W';
// A whole block on the line is therefore 5 + 256 = 261 bytes.
constexpr std::size_t kBlockHeader = 5;  // letter, block number (2), length 00 00 = 256
// Bytes gathered beyond this without a CR are taken for garbage, not for a line still on its way.
constexpr std::size_t kLongestLine = 64;
constexpr std::size_t kMostWhileWaking = 1024;
// A refused block may come with a few other bytes before the radio falls silent.
constexpr std::size_t kMostStrayBytes = 10;

std::vector<unsigned char> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The block number goes high byte first: block 300 (0x012C) with 'W' gives 57 01 2C 00 00. Only 16
// bits are sent, so numbers must stay below 65536.
std::vector<unsigned char> blockHeader(unsigned char letter, uint32_t block) {
    return {letter, static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block), 0,
            0};
}

}  // namespace

KenwoodSession::KenwoodSession(const Timing& timing, bool writing)
    : timing_(timing), writing_(writing) {}

std::unique_ptr<KenwoodSession> KenwoodSession::reader(const Timing& timing,
                                                       const KenwoodModel* expected,
                                                       uint32_t attempts) {
    std::unique_ptr<KenwoodSession> session(new KenwoodSession(timing, false));
    session->expected_ = expected;
    // Before the radio has named itself, its speed is sought among those of
    // every model.
    session->bauds_ = (expected != nullptr ? *expected : *kenwoodModels().front()).startBauds;
    // nextSpeed() compares for equality after counting up, so zero attempts would not end the
    // search after the first round; zero counts as one.
    session->attempts_ = std::max<uint32_t>(attempts, 1);
    return session;
}

std::unique_ptr<KenwoodSession> KenwoodSession::writer(const Timing& timing,
                                                       const KenwoodModel& model,
                                                       std::span<const unsigned char> memory) {
    // The whole memory is required even if the model writes fewer blocks, because sendBlock finds
    // its data by block number from the start of memory.
    CHANMILL_ASSERT(memory.size() == std::size_t{model.blocks} * kKenwoodBlock);
    std::unique_ptr<KenwoodSession> session(new KenwoodSession(timing, true));
    session->expected_ = &model;
    session->bauds_ = model.startBauds;
    // Only a view is kept: the caller's buffer must outlive the session's last block.
    session->source_ = memory;
    return session;
}

// The step only points at its bytes, so out_ keeps them alive until the next send. The state moves
// on before the driver has written anything, so whatever arrives next is judged as the reply.
Step KenwoodSession::send(std::vector<unsigned char> bytes, State then) {
    out_ = std::move(bytes);
    state_ = then;
    return Step::send(out_);
}

// Once in programming mode the radio is always sent "E" before the end, so
// that it does not stay there.
void KenwoodSession::fail(Failure failure, uint32_t address) {
    // The first failure wins: a later one, such as an abort while the session is closing, must not
    // replace the cause.
    if (finished() || failure_.failure != Failure::none) return;
    failure_.failure = failure;
    failure_.address = address;
    // takeId() may already have named a model without clone support; that name is kept. Otherwise
    // the model that answered goes before the one expected.
    if (failure_.model.empty() && (model_ != nullptr || expected_ != nullptr))
        failure_.model = (model_ != nullptr ? model_ : expected_)->displayName;
    failure_.radioTouched = writing_ && blocksWritten_ > 0;
    state_ = inProgrammingMode_ ? State::leave : State::failed;
}

Step KenwoodSession::next() {
    switch (state_) {
        case State::setSpeed:
            state_ = State::wake;
            return Step::setSpeed(bauds_[baud_]);
        // The carriage returns end any half-received line in the radio, so that the ID question
        // starts on a fresh one.
        case State::wake:
            in_.clear();
            return send({'\r', '\r'}, State::wakePause);
        case State::wakePause:
            return Step::wait(timing_.speedSwitch);
        case State::askId:
            in_.clear();
            return send(bytesOf("ID\r"), State::awaitId);
        case State::awaitId:
        case State::awaitProgram:
            return Step::wait(timing_.answer);
        case State::askProgram:
            in_.clear();
            return send(bytesOf("0M PROGRAM\r"), State::awaitProgram);
        case State::switchSpeed:
            // Set before the speed changes, so that a failure from here on goes through the leave
            // state.
            inProgrammingMode_ = true;
            state_ = State::switchPause;
            // With no speed to change there is no step to hand out. The state is already
            // switchPause, so this call goes one level deep and returns the wait.
            if (model_->programmingBaud == kStaysAtItsSpeed) return next();
            return Step::setSpeed(model_->programmingBaud);
        case State::switchPause:
            return Step::wait(timing_.speedSwitch);
        case State::requestBlock:
            in_.clear();
            return send(blockHeader(kRead, block_), State::awaitBlock);
        case State::awaitBlock:
            return Step::wait(timing_.dataSilence);
        case State::acknowledge:
            return send({kAcknowledge}, State::awaitAcknowledge);
        case State::awaitAcknowledge:
            return Step::wait(timing_.answer);
        case State::sendBlock: {
            std::vector<unsigned char> bytes = blockHeader(kWrite, block_);
            const auto data = source_.subspan(std::size_t{block_} * kKenwoodBlock, kKenwoodBlock);
            bytes.insert(bytes.end(), data.begin(), data.end());
            in_.clear();
            return send(std::move(bytes), State::awaitStored);
        }
        case State::awaitStored:
            return Step::wait(timing_.verdict);
        case State::leave:
            inProgrammingMode_ = false;
            // The outcome is settled before the farewell goes out, and no answer to it is awaited.
            return send({'E'}, failure_.failure != Failure::none ? State::failed : State::done);
        case State::done:
            return Step::done();
        case State::failed:
            return Step::failed();
    }
    return Step::failed();
}

void KenwoodSession::received(std::span<const unsigned char> bytes) {
    if (finished() || bytes.empty()) return;
    receivedBytes_ += bytes.size();
    // A radio that sends more than this never ends: stop listening.
    const std::size_t memory = model_ != nullptr ? std::size_t{model_->blocks} * kKenwoodBlock : 0;
    // The allowance grows with the search: four speeds tried once give 65536 * 5 = 327680 bytes
    // before the model is known. Twice the memory is added afterwards, which leaves room for a
    // read, where each 256 data bytes cost 262 on the line (header, data and acknowledgement).
    if (receivedBytes_ > 65536 * (bauds_.size() * attempts_ + 1) + 2 * memory) {
        fail(Failure::tooMuchData);
        return;
    }
    in_.insert(in_.end(), bytes.begin(), bytes.end());
    constexpr std::size_t kBytesShown = 16;
    if (model_ == nullptr && firstHeard_.size() < kBytesShown)
        firstHeard_.insert(firstHeard_.end(), bytes.begin(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                               bytes.size(), kBytesShown - firstHeard_.size())));
    std::string line;
    switch (state_) {
        case State::wakePause:
        case State::switchPause:
            // Whatever the radio says to the wake-up or right after the switch
            // is dropped (up to a limit).
            if (in_.size() > kMostWhileWaking) {
                state_ = state_ == State::wakePause ? State::askId : State::requestBlock;
            }
            break;
        case State::awaitId:
            // Empty lines and "?" may be replies to the wake-up and do not count against this
            // speed. takeId() changes the state whatever it decides, so the loop stops at the
            // first real answer.
            while (state_ == State::awaitId && takeLine(line)) {
                if (!line.empty() && line != "?") takeId(line);
            }
            // Much data without a line end points to the wrong speed, so the next one is tried
            // without waiting for silence.
            if (state_ == State::awaitId && in_.size() > kLongestLine) nextSpeed();
            break;
        case State::awaitProgram:
            if (takeLine(line)) {
                if (line == "0M") {
                    state_ = State::switchSpeed;
                } else {
                    failure_.expected = "0M";
                    failure_.received = line;
                    fail(Failure::badAnswer);
                }
            } else if (in_.size() > kLongestLine) {
                failure_.expected = "0M";
                failure_.received = hexBytes(in_);
                fail(Failure::badAnswer);
            }
            break;
        case State::awaitBlock:
            // Nothing is judged until all 261 bytes are there; a shorter block ends in a timeout.
            if (in_.size() >= kBlockHeader + kKenwoodBlock) takeBlock();
            break;
        case State::awaitAcknowledge:
            // takeBlock() leaves in_ empty before the acknowledgement is sent, so the first byte
            // here belongs to the radio's reply.
            if (in_.front() != kAcknowledge) {
                failure_.expected = "06";
                failure_.received = hexBytes(in_);
                fail(Failure::badAnswer, block_ * static_cast<uint32_t>(kKenwoodBlock));
                break;
            }
            // A block counts only once the radio has confirmed the exchange, so after a failure
            // memory_ can hold one block more than the progress shows.
            progress_.done += kKenwoodBlock;
            state_ = ++block_ == model_->blocks ? State::leave : State::requestBlock;
            break;
        case State::awaitStored:
            // The acknowledgement may stand anywhere among stray bytes. Without it, up to 10 bytes
            // keep the session waiting for the verdict timeout, and the eleventh refuses the block
            // at once.
            if (std::find(in_.begin(), in_.end(), kAcknowledge) != in_.end()) {
                progress_.done += kKenwoodBlock;
                ++blocksWritten_;
                state_ = ++block_ == model_->writtenBlocks ? State::leave : State::sendBlock;
            } else if (in_.size() > kMostStrayBytes) {
                failure_.received = hexBytes(in_);
                fail(Failure::blockRefused, block_ * static_cast<uint32_t>(kKenwoodBlock));
            }
            break;
        default:
            break;
    }
}

// Takes one line off the front of in_, or returns false and leaves in_ alone while no CR has come.
// Line feeds are skipped, so after "0M" CR LF the LF stays behind and vanishes from the next line.
bool KenwoodSession::takeLine(std::string& line) {
    const auto end = std::find(in_.begin(), in_.end(), '\r');
    if (end == in_.end()) return false;
    line.clear();
    for (auto c = in_.begin(); c != end; ++c)
        if (*c != '\n') line += static_cast<char>(*c);
    in_.erase(in_.begin(), end + 1);
    return true;
}

void KenwoodSession::takeId(const std::string& line) {
    if (!line.starts_with("ID ")) {
        nextSpeed();  // an answer garbled by the wrong speed
        return;
    }
    const std::string word = line.substr(3);
    const KenwoodModel* found = kenwoodModelWithId(word);
    // Filled in before the model is judged, so that each refusal below can report it; cleared
    // again on success, or a later failure would show the ID as a wrong answer.
    failure_.received = word;
    if (found != nullptr) failure_.receivedName = found->displayName;
    const NoCloneModel* other = noCloneModelAnswering(word);
    // Models are compared by address, so expected_ must point at the same table entry that the
    // lookup returns.
    if (expected_ != nullptr && found != expected_) {
        if (other != nullptr) failure_.receivedName = other->displayName;
        failure_.expected = expected_->idText;
        fail(Failure::wrongModel);
    } else if (found == nullptr) {
        if (other != nullptr) failure_.model = other->displayName;
        fail(other != nullptr ? Failure::unsupportedModel : Failure::unknownModel);
    } else {
        failure_.received.clear();
        failure_.receivedName.clear();
        model_ = found;
        if (writing_) {
            progress_.total = std::size_t{model_->writtenBlocks} * kKenwoodBlock;
        } else {
            progress_.total = std::size_t{model_->blocks} * kKenwoodBlock;
        }
        state_ = State::askProgram;
    }
}

void KenwoodSession::takeBlock() {
    const std::vector<unsigned char> expected = blockHeader(kWrite, block_);
    const uint32_t address = block_ * static_cast<uint32_t>(kKenwoodBlock);
    // The radio must repeat the block number asked for. Data is appended without an address, so a
    // block out of turn would shift all that follow.
    if (!std::equal(expected.begin(), expected.end(), in_.begin())) {
        failure_.expected = hexBytes(expected);
        failure_.received = hexBytes(std::span(in_).first(kBlockHeader));
        fail(Failure::badAnswer, address);
        return;
    }
    memory_.insert(memory_.end(), in_.begin() + kBlockHeader,
                   in_.begin() + kBlockHeader + kKenwoodBlock);
    in_.erase(in_.begin(), in_.begin() + kBlockHeader + kKenwoodBlock);
    state_ = in_.empty() ? State::acknowledge : State::awaitAcknowledge;
    if (!in_.empty()) {
        // Bytes before the PC's acknowledgement: the radio is out of step.
        failure_.received = hexBytes(in_);
        fail(Failure::badAnswer, address);
    }
}

// Tries every speed once before a new round: two speeds and two attempts go 0, 1, 0, 1 and then
// fail. The state returns to setSpeed, so the wake-up is repeated at each speed.
void KenwoodSession::nextSpeed() {
    if (++baud_ == bauds_.size()) {
        baud_ = 0;
        if (++attempt_ == attempts_) {
            // Bytes that came, but no answer: the line is noisy, not silent.
            failure_.count = receivedBytes_;
            failure_.received = hexBytes(firstHeard_);
            fail(Failure::noAnswer);
            return;
        }
    }
    state_ = State::setSpeed;
}

void KenwoodSession::timedOut() {
    switch (state_) {
        case State::wakePause:
            state_ = State::askId;
            break;
        case State::awaitId:
            nextSpeed();
            break;
        case State::awaitProgram:
            failure_.expected = "0M";
            fail(Failure::badAnswer);
            break;
        case State::switchPause:
            state_ = writing_ ? State::sendBlock : State::requestBlock;
            break;
        case State::awaitBlock:
        case State::awaitAcknowledge:
            // Counts confirmed memory bytes, not bytes on the line: silence while block 3 is
            // fetched reports 768 at address 768.
            failure_.count = progress_.done;
            failure_.size = progress_.total;
            fail(Failure::streamStopped, block_ * static_cast<uint32_t>(kKenwoodBlock));
            break;
        case State::awaitStored:
            fail(Failure::blockRefused, block_ * static_cast<uint32_t>(kKenwoodBlock));
            break;
        default:
            break;
    }
}

void KenwoodSession::abort(Failure why) {
    // In this state the outcome is already decided and only the farewell is left; an abort now
    // would turn a finished transfer into a failed one.
    if (state_ == State::leave) return;
    fail(why, block_ * static_cast<uint32_t>(kKenwoodBlock));
}

}  // namespace chanmill::clone
