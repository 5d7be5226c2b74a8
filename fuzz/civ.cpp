// Any bytes as what a CI-V radio (or a noisy bus) answers: the session ends,
// never crashes, and sends nothing but its own two questions and the plan's
// requests, each only once the one before was answered (or sent again after
// silence). The plan reads a channel and, once the radio has answered it with
// a record, writes a record there and reads it back.
//
// The first byte chooses the radio; the rest is the radio's side, piece by
// piece (fuzz/FuzzSupport.h).

#include <algorithm>
#include <vector>

#include "clone/CivSession.h"
#include "fuzz/FuzzSupport.h"

using namespace chanmill;

namespace {

constexpr uint32_t kSpeeds[] = {115200, 19200, 4800};

struct Subject {
    clone::CivRadio radio;
    std::vector<unsigned char> channel;  // 1A 00 and an address
    std::size_t record;                  // bytes after the address
};

const Subject kSubjects[] = {
    {{"Icom IC-9700", 0xA2, kSpeeds}, {0x1A, 0x00, 0x01, 0x00, 0x01}, 64},
    {{"Icom IC-7100", 0x88, kSpeeds}, {0x1A, 0x00, 0x05, 0x00, 0x99}, 111},
    {{"Icom IC-7300", 0x94, kSpeeds}, {0x1A, 0x00, 0x01, 0x01}, 39},
};

class ReadWriteReadBack : public clone::CivPlan {
  public:
    explicit ReadWriteReadBack(const Subject& radio) : radio_(radio) {
        write_ = radio.channel;
        write_.insert(write_.end(), radio.record, 0x11);
    }

    bool next(clone::CivRequest& request) override {
        if (step_ == 3) return false;
        request.body = step_ == 1 ? write_ : radio_.channel;
        request.echoed = step_ == 1 ? 0 : radio_.channel.size();
        request.what = "step";
        return true;
    }

    bool answered(const clone::CivRequest&, const clone::CivAnswer& answer,
                  clone::FailureDetail& failure) override {
        const bool fits = step_ == 1 ? answer.kind == clone::CivAnswer::Kind::ok
                                     : answer.kind == clone::CivAnswer::Kind::data &&
                                           answer.data.size() == radio_.record;
        if (!fits) {
            failure.failure = clone::Failure::badAnswer;
            return false;
        }
        ++step_;
        return true;
    }

    // What may be sent now: a question of the session's, or the request of
    // the step the plan is at.
    bool allowed(std::span<const unsigned char> frame) const {
        const auto body = frame.subspan(4, frame.size() - 5);
        const auto is = [&](std::span<const unsigned char> expected) {
            return std::equal(body.begin(), body.end(), expected.begin(), expected.end());
        };
        if (is(clone::civ::kReadAddress) || is(clone::civ::kTransmitting)) return step_ == 0;
        return is(step_ == 1 ? write_ : radio_.channel);
    }

  private:
    const Subject& radio_;
    std::vector<unsigned char> write_;
    int step_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Subject& radio = kSubjects[data[0] % std::size(kSubjects)];
    fuzz::RadioSide side(data + 1, size - 1);
    ReadWriteReadBack plan(radio);
    clone::CivSession session({}, radio.radio, {}, plan);
    fuzz::run(session, side, [&](clone::CivSession&, std::span<const unsigned char> frame) {
        fuzz::require(frame.size() >= 6 && frame[0] == 0xFE && frame[1] == 0xFE &&
                          frame[2] == radio.radio.address && frame[3] == 0xE0 &&
                          frame.back() == 0xFD,
                      "every frame goes from the controller to the radio");
        fuzz::require(plan.allowed(frame), "only the step's own request is sent");
    });
    return 0;
}
