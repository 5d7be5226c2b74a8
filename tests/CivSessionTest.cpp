// The CI-V session against emulated radios: finding the radio, the lines it
// meets (echo, broadcasts, noise, a lost answer, another speed or address)
// and its faults, with a plan of whole-record reads and writes.

#include <gtest/gtest.h>

#include <map>

#include "clone/CivSession.h"
#include "tests/CivEmulator.h"

namespace chanmill::test {

namespace {

// The session tries the speeds in this order, and the tests lean on it: 115200 stays first because
// a radio at that speed is expected to see no garbled bytes, and 4800 stays last for the case
// named after it.
constexpr uint32_t kSpeeds[] = {115200, 19200, 9600, 38400, 57600, 4800};
const clone::CivRadio k9700 = {"Icom IC-9700", 0xA2, kSpeeds};
const clone::CivRadio k7100 = {"Icom IC-7100", 0x88, kSpeeds};
const clone::CivRadio k7300 = {"Icom IC-7300", 0x94, kSpeeds};

// Reads and writes of whole records: empty data reads the channel, FF
// erases it.
class RecordPlan : public clone::CivPlan {
  public:
    struct Step {
        CivChannel channel;
        Bytes data;
    };
    explicit RecordPlan(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // Builds the request for the step at at_ without moving on. Only answered() advances, so
    // asking again before an answer gives the same request. An empty plan is finished at once.
    bool nextRequest(clone::CivRequest& request) override {
        if (at_ == steps_.size()) return false;
        const Step& step = steps_[at_];
        request.body = {0x1A};
        request.body.insert(request.body.end(), step.channel.begin(), step.channel.end());
        // The answer to a read repeats the command and channel ahead of the record; their count
        // goes here so that only the record ends up in `read`. A write expects no such repeat.
        request.echoed = step.data.empty() ? request.body.size() : 0;
        request.body.insert(request.body.end(), step.data.begin(), step.data.end());
        request.what = "step " + std::to_string(at_);
        return true;
    }

    // An NG stops the plan at this step and names it in the failure. Other answers move on to the
    // next step, but only one with data is stored, so a write leaves no entry in `read`.
    bool answered(const clone::CivRequest& request, const clone::CivAnswer& answer,
                  clone::FailureDetail& failure) override {
        if (answer.kind == clone::CivAnswer::Kind::ng) {
            failure.failure = clone::Failure::refused;
            failure.expected = request.what;
            return false;
        }
        if (answer.kind == clone::CivAnswer::Kind::data)
            read[steps_[at_].channel] = Bytes(answer.data.begin(), answer.data.end());
        ++at_;
        return true;
    }

    std::map<CivChannel, Bytes> read;

  private:
    std::vector<Step> steps_;
    std::size_t at_ = 0;
};

// Steps follow the key order of the map, not the order of insertion. In ic9700() channel (2, 1) is
// inserted first but is read as "step 1", after (1, 99), and the NG case below expects that name.
std::vector<RecordPlan::Step> readsOf(const std::map<CivChannel, Bytes>& channels) {
    std::vector<RecordPlan::Step> steps;
    for (const auto& [channel, data] : channels) steps.push_back({channel, {}});
    return steps;
}

// Four used channels, one of them a satellite channel. Both the expected reads and the check for
// untouched memory compare with these bytes, and a new key that sorts earlier would shift the step
// numbers in the fault cases.
CivRadioSetup ic9700() {
    CivRadioSetup setup;
    setup.model = CivModel::ic9700;
    CivBlock dv{.hertz = 439'412'500,
                .mode = 0x17,
                .duplex = 1,
                .dvSquelch = 1,
                .csql = 12,
                .offset = 7'600'000,
                .ur = "CQCQCQ",
                .r1 = "DB0XYZ B",
                .r2 = "DB0XYZ G"};
    setup.channels[civChannel(CivModel::ic9700, 2, 1)] = civRecord9700(dv, "Relais", 2);
    setup.channels[civChannel(CivModel::ic9700, 1, 99)] =
        civRecord9700({.hertz = 145'500'000, .toneType = 1, .tone = 1230}, "Calling");
    setup.channels[civChannel(CivModel::ic9700, 3, 5)] =
        civRecord9700({.hertz = 1'297'500'000, .mode = 0x22}, "DD link");
    setup.channels[civSatellite(7)] = civSatelliteRecord(
        {.hertz = 145'950'000, .mode = 0x05}, {.hertz = 435'800'000, .mode = 0x05}, "SO-50");
    return setup;
}

struct Outcome {
    clone::Step::Kind end;
    clone::FailureDetail failure;
    std::map<CivChannel, Bytes> read;
    uint64_t milliseconds;
};

// Runs one session to its end. The session fills the plan in place, so the plan is declared first
// and outlives it, and the results are copied out before both go. The radio belongs to the caller
// and keeps its memory, so a second run sees what the first one wrote.
Outcome run(CivTransceiver& radio, const clone::CivRadio& model,
            std::vector<RecordPlan::Step> steps, clone::CivLine line = {}) {
    RecordPlan plan(std::move(steps));
    clone::CivSession session({}, model, line, plan);
    const DriveResult drive = driveInProcess(session, radio);
    return {drive.end, session.failure(), plan.read, drive.simulatedMilliseconds};
}

}  // namespace

// Whatever else is on the line, each read answers with the radio's own record.
TEST(CivSession, ReadsEveryChannelAsTheRadioHoldsItWhateverElseIsOnTheLine) {
    struct Case {
        const char* name;
        void (*change)(CivRadioSetup&);
        clone::CivLine line;
    };
    const Case cases[] = {
        {"a quiet line", [](CivRadioSetup&) {}, {}},
        {"echo", [](CivRadioSetup& s) { s.echo = true; }, {}},
        {"broadcasts", [](CivRadioSetup& s) { s.transceive = true; }, {}},
        {"noise before answers", [](CivRadioSetup& s) { s.noiseEvery = 2; }, {}},
        {"an answer lost", [](CivRadioSetup& s) { s.answerLost = 3; }, {}},
        {"the last speed tried", [](CivRadioSetup& s) { s.baud = 4800; }, {}},
        {"echo, broadcasts and noise at once",
         [](CivRadioSetup& s) {
             s.echo = s.transceive = true;
             s.noiseEvery = 3;
         },
         {}},
        {"an address and speed of the user's",
         [](CivRadioSetup& s) {
             // This differs from the 0xA2 of k9700, so the case passes the address in its line
             // too. The fault cases use the same 0x70 without doing so and end in noAnswer.
             s.address = 0x70;
             s.baud = 9600;
         },
         {.address = 0x70, .baud = 9600}},
    };
    for (const Case& c : cases) {
        CivRadioSetup setup = ic9700();
        c.change(setup);
        CivTransceiver radio(setup);
        const Outcome r = run(radio, k9700, readsOf(setup.channels), c.line);
        EXPECT_EQ(r.end, clone::Step::Kind::done) << c.name;
        EXPECT_EQ(r.read, setup.channels) << c.name;
        // Garbled bytes are demanded as well as forbidden. At 115200, or with the speed given
        // (9600), there must be none. For the radio at 4800 with no speed given the right side is
        // false, so the speeds tried before must have garbled some.
        EXPECT_EQ(radio.garbledBytes == 0, setup.baud == 115200 || c.line.baud != 0) << c.name;
        // The message is evaluated only when the check fails, and then the list has a front().
        EXPECT_TRUE(radio.problems.empty()) << c.name << ": " << radio.problems.front();
    }
}

TEST(CivSession, EachRadioReadsWritesAndErasesItsChannels) {
    struct Case {
        const clone::CivRadio& model;
        CivModel emulated;
        CivChannel channel;
        Bytes record;
    };
    const CivBlock fm{.hertz = 145'600'000, .duplex = 1, .toneType = 1, .tone = 885};
    const CivBlock split{.hertz = 433'500'000};
    const CivBlock hf{.hertz = 7'074'000, .mode = 0x01, .data = 1};
    const Case cases[] = {
        {k9700, CivModel::ic9700, civChannel(CivModel::ic9700, 1, 1),
         civRecord9700(fm, "Repeater")},
        {k9700, CivModel::ic9700, civSatellite(99), civSatelliteRecord(fm, split, "AO-91")},
        {k7100, CivModel::ic7100, civChannel(CivModel::ic7100, 5, 99),
         civRecord7100(fm, split, "Split", 0x10)},
        {k7300, CivModel::ic7300, civChannel(CivModel::ic7300, 0, 101),
         civRecord7300(hf, hf, "FT8 40m")},
    };
    for (const Case& c : cases) {
        CivRadioSetup setup;
        setup.model = c.emulated;
        CivTransceiver radio(setup);
        // The write leaves no entry in `read`, so the record compared below can only come from the
        // second step.
        const Outcome written = run(radio, c.model, {{c.channel, c.record}, {c.channel, {}}});
        EXPECT_EQ(written.end, clone::Step::Kind::done) << c.model.displayName;
        EXPECT_EQ(written.read.at(c.channel), c.record) << c.model.displayName;
        // The radio still holds the record from the first run, so this erases a used channel.
        // Reading it back gives a single FF, not an NG.
        const Outcome erased = run(radio, c.model, {{c.channel, {0xFF}}, {c.channel, {}}});
        EXPECT_EQ(erased.end, clone::Step::Kind::done) << c.model.displayName;
        EXPECT_EQ(erased.read.at(c.channel), Bytes{0xFF}) << c.model.displayName;
        EXPECT_EQ(radio.written, (std::vector<CivChannel>{c.channel, c.channel}));
        EXPECT_TRUE(radio.problems.empty()) << radio.problems.front();
    }
}

TEST(CivSession, EveryFaultEndsTheSessionAndSaysWhereAndWhy) {
    const CivChannel first = civChannel(CivModel::ic9700, 2, 1);
    struct Case {
        const char* name;
        void (*change)(CivRadioSetup&);
        std::vector<RecordPlan::Step> steps;
        clone::Failure failure;
        std::string expected;
        // Two requests come before the plan, so step n is request n + 3. An NG to step 1 ends at
        // request 4. A radio silent after 4 has answered steps 0 and 1, and step 2 is not counted.
        // A transmitting radio ends it at 2, before any step.
        std::size_t requests;  // the radio took
    };
    const Case cases[] = {
        {"silence at every speed",
         [](CivRadioSetup& s) { s.silent = true; },
         {},
         clone::Failure::noAnswer,
         "",
         0},
        {"another address",
         [](CivRadioSetup& s) { s.address = 0x70; },
         {},
         clone::Failure::noAnswer,
         "",
         0},
        {"transmitting", [](CivRadioSetup& s) { s.transmitting = true; },
         readsOf(ic9700().channels), clone::Failure::transmitting, "", 2},
        {"silent in the middle", [](CivRadioSetup& s) { s.silentAfter = 4; },
         readsOf(ic9700().channels), clone::Failure::noReply, "step 2", 4},
        {"NG to a read",
         [](CivRadioSetup& s) { s.refused.insert(civChannel(CivModel::ic9700, 2, 1)); },
         readsOf(ic9700().channels), clone::Failure::refused, "step 1", 4},
        {"NG to a record out of range",
         [](CivRadioSetup&) {},
         {{first, civRecord9700({.hertz = 439'000'000, .mode = 0x22}, "DD on 70cm")}},
         clone::Failure::refused,
         "step 0",
         3},
    };
    for (const Case& c : cases) {
        CivRadioSetup setup = ic9700();
        c.change(setup);
        CivTransceiver radio(setup);
        const Outcome r = run(radio, k9700, c.steps);
        EXPECT_EQ(r.end, clone::Step::Kind::failed) << c.name;
        EXPECT_EQ(r.failure.failure, c.failure) << c.name;
        // Empty when the session fails before the plan's first step. For a lost reply the plan
        // sets nothing, so the session itself supplies the step's name.
        EXPECT_EQ(r.failure.expected, c.expected) << c.name;
        EXPECT_EQ(r.failure.model, "Icom IC-9700") << c.name;
        EXPECT_EQ(radio.requests, c.requests) << c.name;
        // A fault must leave the memory whole; the refused record in the last case was aimed at a
        // used channel.
        EXPECT_EQ(radio.channels(), ic9700().channels) << c.name;
    }
}

}  // namespace chanmill::test
