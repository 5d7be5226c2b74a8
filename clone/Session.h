#pragma once
// A conversation with a radio over its programming cable, as a pump: the
// session never touches a port or a clock. Whoever drives it (the command
// line with a serial port, the page with Web Serial, a test with an emulator)
// asks `next()` what to do, does it, and reports what came back:
//
//   send      write `bytes` to the port, then ask again
//   setSpeed  let every byte already written leave the port, switch the port
//             to `baud`, then ask again (a session begins with one: open the
//             port at that speed)
//   wait      wait for input: hand every byte that arrives to `received()`,
//             or call `timedOut()` when `milliseconds` pass without a byte;
//             then ask again
//   done      finished; the result is the session's
//   failed    finished; `failure()` says why
//
// So the session can be driven from JavaScript's asynchronous reads as well
// as from blocking ones, and a test can let time pass instantly.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace chanmill::clone {

struct Step {
    enum class Kind { send, setSpeed, wait, done, failed };
    Kind kind = Kind::done;
    std::span<const unsigned char> bytes;  // send: valid until the session is called again
    uint32_t baud = 0;                     // setSpeed
    uint32_t milliseconds = 0;             // wait: the longest silence

    static Step send(std::span<const unsigned char> bytes) { return {Kind::send, bytes, 0, 0}; }
    static Step setSpeed(uint32_t baud) { return {Kind::setSpeed, {}, baud, 0}; }
    static Step wait(uint32_t milliseconds) { return {Kind::wait, {}, 0, milliseconds}; }
    static Step done() { return {Kind::done, {}, 0, 0}; }
    static Step failed() { return {Kind::failed, {}, 0, 0}; }
};

// How long each side may stay silent. The defaults suit a real cable; tests
// shorten them.
struct Timing {
    uint32_t answer = 500;         // the answer to a model query or a command line
    uint32_t speedSwitch = 250;    // after the high-speed request, before switching
    uint32_t dataSilence = 10000;  // between the radio's data frames or blocks
    uint32_t echo = 1000;          // the echo of a frame on a single-wire cable
    uint32_t verdict = 5000;       // the radio's verdict on a block, or on a whole write
    uint32_t restartQueries = 20;  // queries sent to a radio that may be restarting
    uint32_t reply = 1000;         // a CI-V radio's answer to a request
};

enum class Failure {
    none,
    noAnswer,          // nothing answered the model query
    queryRefused,      // the model query was answered with NG
    unknownModel,      // the radio's model code is in no table
    unsupportedModel,  // a model chanmill knows, without a known clone protocol
    wrongModel,        // write, read-back: the radio is another model than the file's
    wrongRevision,     // write: the radio's memory revision is not the file's
    badFrame,          // a frame that cannot be decoded (bad digits, length, escape)
    badChecksum,       // a data frame whose checksum does not add up
    outsideMemory,     // data beyond the model's memory
    incomplete,        // the end came before the whole memory
    streamStopped,     // the radio fell silent in the middle
    tooMuchData,       // the radio sends without end
    echoMissing,       // write: a frame's echo never came back on an echoing cable
    noResult,          // write: no verdict after the last frame
    rejected,          // write: the verdict was not success
    badAnswer,         // an answer the protocol does not allow
    blockRefused,      // write: a block was not acknowledged
    interrupted,       // stopped by the user
    portLost,          // the port failed (whoever drives the session has said so)
    noImage,           // read: the memory makes no image chanmill recognises
    differs,           // write: the radio read back differs from the file
    transmitting,      // CI-V: the radio is transmitting
    noReply,           // CI-V: no answer to a request (`expected` says which)
    refused,           // CI-V: the radio answered a request with NG (`expected` says which)
};

struct FailureDetail {
    Failure failure = Failure::none;
    std::string model;          // the model concerned (display name), if known
    uint32_t address = 0;       // where in the memory it happened
    std::size_t count = 0;      // bytes that arrived
    std::size_t size = 0;       // bytes the memory holds
    std::string expected;       // what the protocol or the file wants
    std::string received;       // what came instead: a model code, an answer, hex bytes
    std::string receivedName;   // the model that `received` names, if known
    std::size_t noise = 0;      // read: bytes on the line that belonged to no frame
    bool radioTouched = false;  // write: data had reached the radio
};

struct Progress {
    std::size_t done = 0;   // memory bytes transferred
    std::size_t total = 0;  // of this many
};

class Session {
  public:
    virtual ~Session() = default;
    virtual Step next() = 0;
    virtual void received(std::span<const unsigned char> bytes) = 0;
    virtual void timedOut() = 0;
    // Stops the session, at any time (also in place of received() or
    // timedOut()); the next steps finish it, perhaps after a last message to
    // the radio.
    virtual void abort(Failure why = Failure::interrupted) = 0;

    const Progress& progress() const { return progress_; }
    const FailureDetail& failure() const { return failure_; }

  protected:
    Progress progress_;
    FailureDetail failure_;
};

}  // namespace chanmill::clone
