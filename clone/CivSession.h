#pragma once
// A conversation with a radio over CI-V, as a pump (Session.h). It finds the
// radio (at the speed named, or at each of the radio's speeds in turn, by
// asking its address), makes sure it is not transmitting, then carries out
// the requests a plan gives it one at a time: each is sent, and its answer is
// the first frame from the radio to the PC that fits it (the data asked for,
// which begins with the request's first bytes, or OK or NG); the PC's own
// frames coming back, the radio's broadcasts and anything else are skipped,
// so an echoing line and a quiet one work alike. A request without answer is
// sent once more before the session gives up.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "clone/CivFrames.h"
#include "clone/Session.h"

namespace chanmill::clone {

// A radio reached over CI-V.
struct CivRadio {
    const char* displayName;
    unsigned char address;            // its CI-V address as it leaves the factory
    std::span<const uint32_t> bauds;  // the speeds tried in turn when none is named
};

// How the user reaches it.
struct CivLine {
    unsigned char address = 0;  // 0: the radio's own
    uint32_t baud = 0;          // 0: each of the radio's speeds in turn
    uint32_t tryFirst = 0;      // without `baud`: the speed tried before the others
};

struct CivRequest {
    std::vector<unsigned char> body;  // command, sub command, data
    // The bytes of `body` a data answer begins with; 0: the answer is OK or NG.
    std::size_t echoed = 0;
    std::string what;  // "the read of channel 101", for a message
};

struct CivAnswer {
    enum class Kind { data, ok, ng };
    Kind kind = Kind::ng;
    std::span<const unsigned char> data;  // after the echoed bytes
};

// What the session carries out.
class CivPlan {
  public:
    virtual ~CivPlan() = default;
    // The next request; false when there is none, and the session is done.
    virtual bool nextRequest(CivRequest& request) = 0;
    // The radio's answer to `request`; false ends the session, failed, with
    // `failure` filled.
    virtual bool answered(const CivRequest& request, const CivAnswer& answer,
                          FailureDetail& failure) = 0;
};

class CivSession : public Session {
  public:
    CivSession(const Timing& timing, const CivRadio& radio, const CivLine& line, CivPlan& plan);

    Step next() override;
    void received(std::span<const unsigned char> bytes) override;
    void timedOut() override;
    void abort(Failure why = Failure::interrupted) override;

    unsigned char address() const { return address_; }
    uint32_t baud() const { return bauds_.empty() ? 0 : bauds_[baud_]; }  // once found
    bool echoing() const { return echoSeen_; }
    std::size_t broadcasts() const { return broadcasts_; }
    // The radio answered NG when asked whether it transmits.
    bool transmitStateUnknown() const { return transmitUnknown_; }
    std::size_t requestsSent() const { return requestsSent_; }

  private:
    enum class State {
        openPort,
        identify,
        awaitIdentity,
        askTransmit,
        awaitTransmit,
        request,
        awaitAnswer,
        done,
        failed,
    };

    Step send(std::span<const unsigned char> body, State then);
    void fail(Failure failure, std::string what = {});
    bool finished() const { return state_ == State::done || state_ == State::failed; }
    void onFrame(const civbus::Frame& frame);
    void takeTransmitState(std::span<const unsigned char> body);
    void takeAnswer(std::span<const unsigned char> body);

    Timing timing_;
    CivPlan& plan_;
    unsigned char address_;
    std::vector<uint32_t> bauds_;
    std::size_t baud_ = 0;
    State state_ = State::openPort;
    civbus::FrameReader reader_;
    std::vector<unsigned char> out_;
    CivRequest request_;
    bool pending_ = false;  // request_ is given and not yet answered
    unsigned attempts_ = 0;
    std::size_t sinceAnswer_ = 0;  // bytes received since the last answer
    bool echoSeen_ = false;
    bool transmitUnknown_ = false;
    std::size_t broadcasts_ = 0;
    std::size_t requestsSent_ = 0;
};

}  // namespace chanmill::clone
