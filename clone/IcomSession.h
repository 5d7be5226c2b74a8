#pragma once
// Icom clone mode. Both directions begin alike: at 9600 baud the PC asks for
// the model (the radio answers with its model code and perhaps more), asks
// for the transfer speed, switches, and sends the clone command. Then either
// the radio sends its memory in data frames and an end frame (clone out), or
// the PC sends the data frames of the model's write ranges and an end frame,
// and the radio answers with its verdict (clone in). On a single-wire cable
// every byte sent comes straight back; the PC recognises its own frames, and
// during a write keeps only a frame or two ahead of their echo: the line
// stays busy while the adapter holds an echo back, and the radio never has
// more coming than that when it stops listening.

#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "clone/CloneModels.h"
#include "clone/IcomFrames.h"
#include "clone/Session.h"

namespace chanmill::clone {

class IcomSession : public Session {
  public:
    // Reads the memory of the radio that answers (or only of `expected`'s
    // model); asks `queries` times before giving up.
    static std::unique_ptr<IcomSession> reader(const Timing& timing, const IcomModel* expected,
                                               uint32_t queries);
    // Writes `image` (the model's whole file image) into the write ranges.
    // With `checkRevision`, a radio that states a memory revision other than
    // the model's is refused, and so is one of a model that must state it.
    static std::unique_ptr<IcomSession> writer(const Timing& timing, const IcomModel& model,
                                               std::span<const unsigned char> image,
                                               bool checkRevision);

    Step next() override;
    void received(std::span<const unsigned char> bytes) override;
    void timedOut() override;
    void abort(Failure why = Failure::interrupted) override;

    // Known once the radio has answered.
    const IcomModel* model() const { return model_; }
    std::span<const unsigned char> answer() const { return answer_; }
    bool echoing() const { return echoing_; }
    // Read, once done: the memory, the model's image length (after a short
    // read, filled).
    const std::vector<unsigned char>& memory() const { return memory_; }
    // Write: data frames sent.
    std::size_t dataFrames() const { return dataFrames_; }

    // The revision a model answer states, or -1 where its layout has none.
    static int revisionOf(std::span<const unsigned char> answer);

  private:
    enum class State {
        openPort,
        sendQuery,
        awaitAnswer,
        requestSpeed,
        speedPause,
        switchSpeed,
        sendClone,
        receiveData,
        sendData,
        awaitEcho,
        sendEnd,
        awaitResult,
        done,
        failed,
    };

    IcomSession(const Timing& timing, bool writing);

    Step send(std::vector<unsigned char> bytes, State then);
    void fail(Failure failure, uint32_t address = 0);
    bool finished() const { return state_ == State::done || state_ == State::failed; }

    void onFrame(const icom::Frame& frame);
    void takeAnswer(const icom::Frame& frame);
    bool acceptable(const IcomModel* found, std::span<const unsigned char> code);
    void takeData(const icom::Frame& frame);
    void finishRead();
    void takeResult(const icom::Frame& frame);
    Step nextDataFrame();
    bool mayRunAhead() const;
    void takeEcho(const icom::Frame& frame);

    Timing timing_;
    bool writing_;
    State state_ = State::openPort;
    const IcomModel* expected_ = nullptr;
    const IcomModel* model_ = nullptr;
    uint32_t queries_ = 0;
    uint32_t queriesSent_ = 0;
    bool checkRevision_ = false;

    icom::FrameReader reader_;
    std::vector<unsigned char> out_;
    std::vector<unsigned char> answer_;
    std::size_t receivedBytes_ = 0;
    std::size_t pauseBytes_ = 0;
    bool echoSeen_ = false;
    bool echoing_ = false;
    // Write: the frames sent since the clone command (which counts) whose
    // echo has not come back yet.
    struct Unechoed {
        unsigned char command;
        uint32_t address;  // of the data (the clone command: of the first frame's)
        std::size_t bytes;
    };
    std::deque<Unechoed> unechoed_;
    std::size_t unechoedBytes_ = 0;

    // Read.
    std::vector<unsigned char> memory_;
    std::vector<bool> covered_;
    std::size_t coveredCount_ = 0;
    uint32_t end_ = 0;
    std::size_t noiseBefore_ = 0;  // noise before the data began
    std::vector<unsigned char> scratch_;

    // Write.
    std::span<const unsigned char> image_;
    icom::RangeFrames frames_{{}};
    std::size_t dataFrames_ = 0;
    uint32_t lastAddress_ = 0;
    uint32_t firstAddress_ = 0;
};

}  // namespace chanmill::clone
