#pragma once
// A serial line in simulated time, for the benchmark's transfer times: each
// byte takes 10 bits at the speed it is sent at, in each direction one byte
// after the other; the PC sees what arrives only after its USB adapter's
// latency (an adapter holds received bytes that long before it hands them
// on), so every wait that returns data costs that latency once; the radio
// starts each answer a turnaround time after the bytes it answers. A write
// returns once what it leaves queued fits the system's output buffer. On a
// single-wire cable every byte the PC sends comes back as it goes out.
//
// The radio's own echo stays off here: the line is the cable.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "clone/Session.h"
#include "tests/RadioEmulator.h"

namespace chanmill::test {

struct LineSetup {
    double latency = 0.001;           // seconds
    double turnaround = 0.0;          // seconds
    bool echo = false;                // a single-wire cable
    std::size_t packet = 64;          // bytes the adapter moves at a time
    std::size_t outputBuffer = 4096;  // bytes a write may leave queued before it blocks
};

class SimulatedLine {
  public:
    SimulatedLine(EmulatedRadio& radio, const LineSetup& setup) : radio_(radio), setup_(setup) {}

    // Runs `session` to its end; `onStep` sees every step before it is done.
    clone::Step::Kind run(clone::Session& session,
                          const std::function<void(const clone::Step&)>& onStep = {});

    double now() const { return now_; }
    // The time the bytes themselves take on the wire, both ways (an echo is
    // the same bytes once more, not counted).
    double lineTime() const { return lineTime_; }
    std::size_t lostBytes() const { return lost_; }

  private:
    struct Piece {
        double at;  // when its last byte has arrived
        uint32_t baud;
        std::vector<unsigned char> bytes;
    };

    void send(std::span<const unsigned char> bytes);
    // Queues bytes that start leaving at `start`, in adapter packets.
    double transmit(std::deque<Piece>& queue, double start, uint32_t baud,
                    std::span<const unsigned char> bytes);
    void radioUntil(double time);
    void idleRadio(double time);
    double nextForPc() const;
    void wait(clone::Session& session, uint32_t milliseconds);

    EmulatedRadio& radio_;
    LineSetup setup_;
    double now_ = 0;
    double lineTime_ = 0;
    std::size_t lost_ = 0;
    uint32_t portBaud_ = 0;
    double pcFree_ = 0;     // when the PC's last byte has left
    double radioFree_ = 0;  // when the radio's last byte has left
    double radioClock_ = 0;
    double radioIdle_ = 0;  // time the radio has not yet been told about
    std::deque<Piece> toRadio_;
    std::deque<Piece> echo_;
    std::deque<Piece> fromRadio_;
};

}  // namespace chanmill::test
