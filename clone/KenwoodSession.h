#pragma once
// Kenwood programming mode (TH-D74, TH-D75). In command mode the radio takes
// lines ending in CR: the PC finds the radio's speed by asking "ID" at each of
// the model's start speeds, then sends "0M PROGRAM" and both switch to the
// model's programming speed (or stay where they are). There the memory moves in
// 256-byte blocks: "R" and the block number fetch one ("W", the number and the
// data come back; the PC acknowledges with 06 and the radio answers 06), "W",
// the number and the data store one (the radio acknowledges with 06). "E" ends
// programming mode.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "clone/CloneModels.h"
#include "clone/Session.h"

namespace chanmill::clone {

class KenwoodSession : public Session {
  public:
    // Reads the memory of the radio that answers (or only of `expected`'s
    // model); with `attempts` above one, the speeds are tried that many times
    // (for a radio that is restarting).
    static std::unique_ptr<KenwoodSession> reader(const Timing& timing,
                                                  const KenwoodModel* expected, uint32_t attempts);
    // Writes the blocks the model writes from `memory` (the memory alone,
    // without the file's header).
    static std::unique_ptr<KenwoodSession> writer(const Timing& timing, const KenwoodModel& model,
                                                  std::span<const unsigned char> memory);

    Step next() override;
    void received(std::span<const unsigned char> bytes) override;
    void timedOut() override;
    void abort(Failure why = Failure::interrupted) override;

    const KenwoodModel* model() const { return model_; }
    const std::vector<unsigned char>& memory() const { return memory_; }
    std::size_t blocksWritten() const { return blocksWritten_; }

  private:
    enum class State {
        setSpeed,
        wake,
        wakePause,
        askId,
        awaitId,
        askProgram,
        awaitProgram,
        switchSpeed,
        switchPause,
        requestBlock,
        awaitBlock,
        acknowledge,
        awaitAcknowledge,
        sendBlock,
        awaitStored,
        leave,
        done,
        failed,
    };

    KenwoodSession(const Timing& timing, bool writing);

    Step send(std::vector<unsigned char> bytes, State then);
    void fail(Failure failure, uint32_t address = 0);
    bool finished() const { return state_ == State::done || state_ == State::failed; }
    bool takeLine(std::string& line);
    void takeId(const std::string& line);
    void takeBlock();
    void nextSpeed();

    Timing timing_;
    bool writing_;
    State state_ = State::setSpeed;
    const KenwoodModel* expected_ = nullptr;
    const KenwoodModel* model_ = nullptr;
    std::span<const uint32_t> bauds_;
    std::size_t baud_ = 0;
    uint32_t attempts_ = 1;
    uint32_t attempt_ = 0;
    bool inProgrammingMode_ = false;

    std::vector<unsigned char> out_;
    std::vector<unsigned char> in_;
    std::size_t receivedBytes_ = 0;
    std::vector<unsigned char> firstHeard_;  // the first bytes before the radio named itself
    uint32_t block_ = 0;

    std::vector<unsigned char> memory_;
    std::span<const unsigned char> source_;
    std::size_t blocksWritten_ = 0;
};

}  // namespace chanmill::clone
