/*
 * Runs a CI-V conversation as a state machine that a driver pumps. next() turns the current state
 * into a step to carry out, and the driver reports the outcome through received() or timedOut(),
 * which move the state on. The asking states send and go straight to their awaiting state; there a
 * fitting frame advances, while a timeout repeats the question, changes speed or fails. Once the
 * radio is found and not known to transmit, the session loops between fetching a request from the
 * plan and handing back its answer. Done and failed are final.
 */
#include "clone/CivSession.h"

#include <algorithm>

namespace chanmill::clone {

namespace {

// A request is sent this often before the radio counts as silent.
constexpr unsigned kAttempts = 2;

// Broadcasts and noise without end: stop listening.
constexpr std::size_t kMostWithoutAnswer = 65536;

bool startsWith(std::span<const unsigned char> bytes, std::span<const unsigned char> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool is(std::span<const unsigned char> body, unsigned char code) {
    return body.size() == 1 && body[0] == code;
}

}  // namespace

CivSession::CivSession(const Timing& timing, const CivRadio& radio, const CivLine& line,
                       CivPlan& plan)
    : timing_(timing), plan_(plan), address_(line.address != 0 ? line.address : radio.address) {
    // A named speed is the sole one tried. Otherwise tryFirst goes in front and is left out of the
    // rest: with 9600 first and 19200, 9600, 4800 for the radio, the order is 9600, 19200, 4800.
    if (line.baud != 0) {
        bauds_.assign(1, line.baud);
    } else {
        if (line.tryFirst != 0) bauds_.push_back(line.tryFirst);
        for (const uint32_t baud : radio.bauds)
            if (baud != line.tryFirst) bauds_.push_back(baud);
    }
    failure_.model = radio.displayName;
}

// The frame is built in a member, so its bytes outlive this call and stay until the next send.
Step CivSession::send(std::span<const unsigned char> body, State then) {
    out_ = civbus::request(address_, body);
    state_ = then;
    return Step::send(out_);
}

// The first failure stands: once the session is done or failed, a later abort changes nothing.
void CivSession::fail(Failure failure, std::string what) {
    if (finished()) return;
    failure_.failure = failure;
    if (!what.empty()) failure_.expected = std::move(what);
    state_ = State::failed;
}

Step CivSession::next() {
    switch (state_) {
        case State::openPort:
            if (bauds_.empty()) {
                fail(Failure::noAnswer);
                return Step::failed();
            }
            state_ = State::identify;
            return Step::setSpeed(bauds_[baud_]);
        case State::identify:
            return send(civbus::kReadAddress, State::awaitIdentity);
        case State::awaitIdentity:
            return Step::wait(timing_.answer);
        case State::askTransmit:
            ++attempts_;
            return send(civbus::kTransmitting, State::awaitTransmit);
        case State::awaitTransmit:
        case State::awaitAnswer:
            return Step::wait(timing_.reply);
        case State::request:
            // A request that timed out is still pending and goes out again unchanged; the plan is
            // asked for a new one only after an answer.
            if (!pending_) {
                request_ = {};
                if (!plan_.nextRequest(request_)) {
                    state_ = State::done;
                    return Step::done();
                }
                pending_ = true;
                attempts_ = 0;
            }
            ++attempts_;
            ++requestsSent_;
            return send(request_.body, State::awaitAnswer);
        case State::done:
            return Step::done();
        case State::failed:
            return Step::failed();
    }
    return Step::failed();
}

void CivSession::received(std::span<const unsigned char> bytes) {
    if (finished() || bytes.empty()) return;
    sinceAnswer_ += bytes.size();
    // Checked before parsing: the chunk that takes the count past 65536 is dropped even if it
    // holds an answer.
    if (sinceAnswer_ > kMostWithoutAnswer) {
        fail(Failure::tooMuchData);
        return;
    }
    reader_.feed(bytes, [this](const civbus::Frame& frame) { onFrame(frame); });
}

void CivSession::timedOut() {
    switch (state_) {
        case State::awaitIdentity:
            // Each speed gets one try. With two speeds baud_ goes from 0 to 1, and at 2 the search
            // fails; it is then set back to 0 because baud() indexes the list with it.
            if (++baud_ < bauds_.size()) {
                state_ = State::openPort;
                return;
            }
            baud_ = 0;
            fail(Failure::noAnswer);
            break;
        case State::awaitTransmit:
            // attempts_ was raised when the question was sent, so the first timeout sees 1 and
            // asks again, and the second sees 2 and fails.
            if (attempts_ < kAttempts) {
                state_ = State::askTransmit;
                return;
            }
            fail(Failure::noReply, "the question whether it transmits");
            break;
        case State::awaitAnswer:
            if (attempts_ < kAttempts) {
                state_ = State::request;
                return;
            }
            fail(Failure::noReply, request_.what);
            break;
        default:
            break;
    }
}

void CivSession::abort(Failure why) { fail(why); }

// Only a frame from the radio to the PC answers; the PC's own frames (an
// echo), broadcasts and frames of other devices on the bus are passed over.
void CivSession::onFrame(const civbus::Frame& frame) {
    // One chunk can hold several frames, and an earlier one may have ended the session.
    if (finished()) return;
    if (frame.from == civbus::kController) {
        if (frame.to == address_) echoSeen_ = true;
        return;
    }
    if (frame.from != address_) return;
    if (frame.to == civbus::kBroadcast) {
        ++broadcasts_;
        return;
    }
    if (frame.to != civbus::kController) return;
    switch (state_) {
        case State::awaitIdentity:
            // Whatever it answers, the radio is there, at this speed.
            sinceAnswer_ = 0;
            attempts_ = 0;
            state_ = State::askTransmit;
            break;
        case State::awaitTransmit:
            takeTransmitState(frame.body);
            break;
        case State::awaitAnswer:
            takeAnswer(frame.body);
            break;
        default:
            break;
    }
}

void CivSession::takeTransmitState(std::span<const unsigned char> body) {
    if (is(body, civbus::kNg)) {
        transmitUnknown_ = true;
    } else if (startsWith(body, civbus::kTransmitting) && body.size() == 3) {
        if (body[2] != 0x00) {
            fail(Failure::transmitting);
            return;
        }
    } else {
        // Neither NG nor the transmit state: the session stays in awaitTransmit, so next() waits
        // again.
        return;
    }
    sinceAnswer_ = 0;
    state_ = State::request;
}

void CivSession::takeAnswer(std::span<const unsigned char> body) {
    CivAnswer answer;
    if (is(body, civbus::kNg)) {
        answer.kind = CivAnswer::Kind::ng;
    } else if (request_.echoed == 0) {
        if (!is(body, civbus::kOk)) return;
        answer.kind = CivAnswer::Kind::ok;
    } else {
        // The data of another request (a late answer) begins otherwise.
        if (!startsWith(body, std::span(request_.body).first(request_.echoed))) return;
        answer.kind = CivAnswer::Kind::data;
        answer.data = body.subspan(request_.echoed);
    }
    sinceAnswer_ = 0;
    // Cleared before the plan is told, so that next() fetches a new request rather than repeating
    // this one.
    pending_ = false;
    state_ = State::request;
    if (!plan_.answered(request_, answer, failure_)) {
        // A plan that ends the session without giving a cause is recorded as a refusal.
        if (failure_.failure == Failure::none) failure_.failure = Failure::refused;
        state_ = State::failed;
    }
}

}  // namespace chanmill::clone
