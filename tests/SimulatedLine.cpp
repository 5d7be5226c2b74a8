/*
 * Plays a clone session against an emulated radio in simulated seconds. run() takes one step at a
 * time from the session and turns it into a speed change, a send or a wait. A send only queues
 * timed pieces; the radio receives them, and its answers are queued, while a wait runs. Each queue
 * stays in order of arrival, because neither side starts sending before its own line is free.
 */
#include "tests/SimulatedLine.h"

#include <algorithm>
#include <limits>

namespace chanmill::test {

namespace {

constexpr double kNoTime = std::numeric_limits<double>::infinity();
constexpr double kBitsPerByte = 10;  // start bit, 8 data bits, stop bit

// A speed of 0, which portBaud_ holds until the first setSpeed step, is timed as 9600.
double byteTime(uint32_t baud) { return kBitsPerByte / (baud == 0 ? 9600 : baud); }

}  // namespace

// Returns when the last byte has left, or `start` for no bytes. With packets of 64, 100 bytes at
// 9600 become pieces of 64 and 36, arriving about 66.7 and 104.2 ms after `start`. The packet size
// must not be 0, or the loop would not advance.
double SimulatedLine::transmit(std::deque<Piece>& queue, double start, uint32_t baud,
                               std::span<const unsigned char> bytes) {
    double at = start;
    for (std::size_t i = 0; i < bytes.size(); i += setup_.packet) {
        const std::size_t n = std::min(setup_.packet, bytes.size() - i);
        at += static_cast<double>(n) * byteTime(baud);
        queue.push_back({at, baud, {bytes.begin() + i, bytes.begin() + i + n}});
    }
    return at;
}

void SimulatedLine::send(std::span<const unsigned char> bytes) {
    const double start = std::max(now_, pcFree_);
    lineTime_ += static_cast<double>(bytes.size()) * byteTime(portBaud_);
    // An index, since push_back on a deque invalidates iterators.
    const std::size_t first = toRadio_.size();
    pcFree_ = transmit(toRadio_, start, portBaud_, bytes);
    if (setup_.echo) echo_.insert(echo_.end(), toRadio_.begin() + first, toRadio_.end());
    const double queued = static_cast<double>(setup_.outputBuffer) * byteTime(portBaud_);
    // With a 4096-byte buffer, writing 5000 bytes to a free line blocks for the time of 904.
    now_ = std::max(now_, pcFree_ - queued);
}

// What the radio says goes out once its line is free, a turnaround after what
// it answers.
void SimulatedLine::idleRadio(double time) {
    if (time <= radioClock_) return;
    radioIdle_ += time - radioClock_;
    radioClock_ = time;
    const auto milliseconds = static_cast<uint32_t>(radioIdle_ * 1000);
    if (milliseconds == 0) return;
    // The fraction is carried over: 2.4 ms tells the radio 2 and keeps 0.4 for the next call.
    radioIdle_ -= milliseconds / 1000.0;
    radio_.idle(milliseconds);
}

void SimulatedLine::radioUntil(double time) {
    while (!toRadio_.empty() && toRadio_.front().at <= time) {
        const Piece piece = std::move(toRadio_.front());
        toRadio_.pop_front();
        // The radio must learn of the silence before the bytes that end it.
        idleRadio(piece.at);
        radio_.receive(piece.bytes, piece.baud);
        for (const LineChunk& chunk : radio_.takeOutput()) {
            const double start = std::max(piece.at + setup_.turnaround, radioFree_);
            lineTime_ += static_cast<double>(chunk.bytes.size()) * byteTime(chunk.baud);
            radioFree_ = transmit(fromRadio_, start, chunk.baud, chunk.bytes);
        }
    }
}

double SimulatedLine::nextForPc() const {
    return std::min(echo_.empty() ? kNoTime : echo_.front().at,
                    fromRadio_.empty() ? kNoTime : fromRadio_.front().at);
}

void SimulatedLine::wait(clone::Session& session, uint32_t milliseconds) {
    const double deadline = now_ + milliseconds / 1000.0;
    for (;;) {
        // An answer may arrive before anything queued so far, so nextForPc() is asked again after
        // each piece the radio takes.
        while (!toRadio_.empty() && toRadio_.front().at <= std::min(nextForPc(), deadline))
            radioUntil(toRadio_.front().at);
        const double first = nextForPc();
        if (first > deadline) {
            now_ = std::max(now_, deadline);
            idleRadio(now_);
            session.timedOut();
            return;
        }
        const double ready = std::max(now_, first) + setup_.latency;
        // Answers that arrive during the latency join the same read.
        radioUntil(ready);
        idleRadio(ready);
        now_ = ready;
        std::vector<unsigned char> got;
        for (;;) {
            std::deque<Piece>* from = nullptr;
            if (!echo_.empty() && echo_.front().at <= ready) from = &echo_;
            // Merges both queues by arrival time; on a tie the echo goes first.
            if (!fromRadio_.empty() && fromRadio_.front().at <= ready &&
                (from == nullptr || fromRadio_.front().at < echo_.front().at))
                from = &fromRadio_;
            if (from == nullptr) break;
            const Piece& piece = from->front();
            // Compared with the port's speed at reading, not at arrival. If every piece is lost,
            // the wait goes on to the same deadline.
            if (piece.baud == portBaud_) {
                got.insert(got.end(), piece.bytes.begin(), piece.bytes.end());
            } else {
                lost_ += piece.bytes.size();
            }
            from->pop_front();
        }
        if (!got.empty()) {
            session.received(got);
            return;
        }
    }
}

clone::Step::Kind SimulatedLine::run(clone::Session& session,
                                     const std::function<void(const clone::Step&)>& onStep) {
    // The limit ends a session that never reports done or failed; it counts as failed.
    for (std::size_t steps = 0; steps < 100'000'000; ++steps) {
        const clone::Step step = session.next();
        if (onStep) onStep(step);
        switch (step.kind) {
            case clone::Step::Kind::setSpeed:
                now_ = std::max(now_, pcFree_);  // what was written leaves first
                portBaud_ = step.baud;
                break;
            case clone::Step::Kind::send:
                send(step.bytes);
                break;
            case clone::Step::Kind::wait:
                wait(session, step.milliseconds);
                break;
            case clone::Step::Kind::done:
            case clone::Step::Kind::failed:
                return step.kind;
        }
    }
    return clone::Step::Kind::failed;
}

}  // namespace chanmill::test
