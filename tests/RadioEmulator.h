#pragma once
// Radios on the far end of a programming cable, for the tests: an Icom radio in
// clone mode and a TH-D74 or TH-D75 in programming mode, each built from what
// the radios are documented to do (and nothing of chanmill's own protocol
// code), with the faults a real cable meets. An emulator takes the PC's bytes
// with the speed they were sent at and puts its own on the line with the speed
// it sends at; bytes at a speed the other side is not at are garbled, and lost.
//
// Two ways to connect one: `driveInProcess` runs a session against it in
// simulated time (a timeout costs nothing), and `PseudoTerminalRadio` (POSIX)
// serves it on a pseudo-terminal, whose slave side the command line opens as
// its port.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "clone/Session.h"

namespace chanmill::test {

struct LineChunk {
    uint32_t baud;  // 0: a line without speed (a pseudo-terminal)
    std::vector<unsigned char> bytes;
};

class EmulatedRadio {
  public:
    virtual ~EmulatedRadio() = default;
    // Bytes from the PC, sent at `baud` (0: the line has no speed).
    virtual void receive(std::span<const unsigned char> bytes, uint32_t baud) = 0;
    // Time passes.
    virtual void idle(uint32_t milliseconds) { (void)milliseconds; }
    // What the radio (and the cable's echo) put on the line since the last call.
    std::vector<LineChunk> takeOutput();

    uint32_t baud() const { return baud_; }
    // What a real radio would not have accepted from the PC.
    std::vector<std::string> problems;
    std::size_t garbledBytes = 0;  // received at a speed the radio was not at

  protected:
    void emit(std::span<const unsigned char> bytes, uint32_t baud);
    void emit(std::span<const unsigned char> bytes) { emit(bytes, baud_); }
    // True when a byte sent at `baud` reaches the radio intact.
    bool understood(uint32_t baud);

    uint32_t baud_ = 9600;

  private:
    std::vector<LineChunk> output_;
};

constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

// How an Icom radio takes frames off the line: FE FE (more FE allowed), then
// everything up to the first FD; a lone FD or noise between frames is
// skipped, a single FE or an FE inside a frame is a fault of the sender.
class FrameParser {
  public:
    // True when `b` ends a frame: `frame()` holds it, without preamble and FD.
    bool take(unsigned char b);
    const std::vector<unsigned char>& frame() const { return frame_; }
    // The fault `take` last met, or null; cleared by the next byte.
    const char* fault() const { return fault_; }

  private:
    enum class State { between, preamble, frame } state_ = State::between;
    std::size_t preambles_ = 0;
    std::vector<unsigned char> frame_;
    const char* fault_ = nullptr;
};

struct IcomRadioSetup {
    std::array<unsigned char, 4> code{};
    std::vector<unsigned char> memory;  // as the model's files hold it
    std::size_t sends = 0;              // bytes sent in a clone out; 0: the whole memory
    unsigned addressBytes = 2;
    bool raw = false;  // escaped binary with flipped data, else hex text
    std::string endText;
    bool highSpeed = true;    // takes the request to continue at 38400
    unsigned frameSize = 32;  // data bytes per clone-out frame
    bool echo = false;        // a single-wire cable
    // The model information; empty: the four code bytes.
    std::vector<unsigned char> answer;
    // Faults.
    bool silent = false;                   // never answers the query
    bool refuseQuery = false;              // answers the query with NG (FA)
    std::size_t stopAfterFrames = kNever;  // clone out: falls silent after this many
    std::size_t corruptFrame = kNever;     // clone out: this frame's checksum is wrong
    std::size_t noisyFrame = kNever;       // clone out: noise cuts this frame in two
    std::size_t skippedFrame = kNever;     // clone out: this frame is left out
    bool refuse = false;                   // clone in: answers E6 01 to everything
    bool noVerdict = false;                // clone in: never answers the end frame
    std::size_t echoLostAfter = kNever;    // the cable stops echoing after this many bytes
    uint32_t restart = 0;                  // after a clone in: deaf for this many ms
    std::size_t stuckByte = kNever;        // a memory cell that keeps its value
};

class IcomRadio : public EmulatedRadio {
  public:
    explicit IcomRadio(IcomRadioSetup setup);

    void receive(std::span<const unsigned char> bytes, uint32_t baud) override;
    void idle(uint32_t milliseconds) override;

    const std::vector<unsigned char>& memory() const { return setup_.memory; }
    // Clone in: the data frames taken, and every byte they wrote.
    std::size_t dataFrames = 0;
    std::vector<bool> written;
    std::size_t cloneIns = 0;
    std::size_t cloneOuts = 0;
    std::size_t queries = 0;

  private:
    void onFrame(std::span<const unsigned char> frame);
    void cloneOut();
    void takeData(std::span<const unsigned char> payload);
    void answer(std::vector<unsigned char> payload, unsigned char command);
    std::vector<unsigned char> dataFrame(std::size_t address, std::size_t length, bool corrupt);

    IcomRadioSetup setup_;
    FrameParser parser_;
    bool cloneIn_ = false;
    bool cloneInFaulty_ = false;
    bool switchAfterChunk_ = false;
    std::size_t echoed_ = 0;
    uint32_t deaf_ = 0;
};

struct KenwoodRadioSetup {
    std::vector<unsigned char> memory;  // 1955 blocks of 256 bytes
    std::string id = "TH-D74";
    uint32_t startBaud = 9600;
    // The speed of programming mode after "0M"; 0: the radio stays at the
    // speed it answered at (as the TH-D75's sources describe it).
    uint32_t programmingBaud = 57600;
    bool questionsEmptyLines = false;  // answers "?" to a line without a command
    bool silent = false;
    bool noisy = false;                    // the line brings noise for whatever is sent, no answer
    std::size_t stopAfterBlocks = kNever;  // read: falls silent at this block
    std::size_t refuseBlock = kNever;      // write: never acknowledges this block
};

class KenwoodRadio : public EmulatedRadio {
  public:
    explicit KenwoodRadio(KenwoodRadioSetup setup);

    void receive(std::span<const unsigned char> bytes, uint32_t baud) override;

    const std::vector<unsigned char>& memory() const { return setup_.memory; }
    std::vector<bool> writtenBlocks;
    std::size_t blocksRead = 0;
    std::size_t leaves = 0;

  private:
    void onLine(const std::string& line);
    void onProgramming();

    KenwoodRadioSetup setup_;
    bool programming_ = false;
    bool awaitingAcknowledge_ = false;
    std::string line_;
    std::vector<unsigned char> in_;
};

struct DriveResult {
    clone::Step::Kind end = clone::Step::Kind::failed;
    uint64_t simulatedMilliseconds = 0;
    std::size_t lostBytes = 0;  // the radio's bytes the PC's port was not at the speed for
    std::size_t sent = 0;       // bytes the session sent
};

// Runs `session` against `radio` until it ends. The radio's output reaches
// the session in pieces of pseudo-random size (seeded), as a port delivers it.
// `onStep`, if given, sees every step before it is carried out.
DriveResult driveInProcess(clone::Session& session, EmulatedRadio& radio, unsigned seed = 1,
                           const std::function<void(const clone::Step&)>& onStep = {});

#ifndef _WIN32
// Serves a radio on a pseudo-terminal from a thread of its own until the
// object goes. The radio may be inspected only after `stop()`.
class PseudoTerminalRadio {
  public:
    // `action`, if given, is called on the serving thread once the PC has
    // sent `after` bytes.
    explicit PseudoTerminalRadio(EmulatedRadio& radio, std::size_t after = kNever,
                                 std::function<void()> action = {});
    ~PseudoTerminalRadio();

    const std::string& portName() const { return slave_; }
    void stop();

  private:
    void serve();

    EmulatedRadio& radio_;
    int master_ = -1;
    std::string slave_;
    std::atomic<bool> stopping_{false};
    std::size_t received_ = 0;
    std::size_t after_;
    std::function<void()> action_;
    std::thread thread_;
};
#endif

}  // namespace chanmill::test
