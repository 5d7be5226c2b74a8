#pragma once
// Small helpers shared by the harnesses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>

#include "clone/Session.h"
#include "csv/CsvEngine.h"
#include "fuzz/FuzzModels.h"
#include "platform/ImageSink.h"
#include "radio/Radio.h"

namespace chanmill::fuzz {

class StringSink : public ImageSink {
  public:
    bool write(const void* bytes, std::size_t length) override {
        data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    bool finish() override { return true; }
    std::string data;
};

inline std::string exportOf(Radio& radio, std::string* diagnostics = nullptr) {
    std::ostringstream out, err;
    exportCsv(radio, out, err);
    if (diagnostics) *diagnostics = err.str();
    return out.str();
}

inline bool importInto(Radio& radio, const std::string& csv) {
    std::istringstream in(csv);
    std::ostringstream err;
    return importCsv(radio, in, err);
}

// A radio's side of a cable, from the fuzzer's bytes: a length byte and that
// many bytes answer each wait; a length of 0 (or the end of the input) lets
// the wait time out.
class RadioSide {
  public:
    RadioSide(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next answer; empty: the wait times out.
    std::span<const unsigned char> next() {
        if (at_ >= size_) return {};
        const std::size_t length = std::min<std::size_t>(data_[at_], size_ - at_ - 1);
        const std::span<const unsigned char> piece(data_ + at_ + 1, length);
        at_ += 1 + length;
        return piece;
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Runs a session (or a job) against `radio` to its end; `sent(session,
// bytes)` sees every byte it sends, `heard(bytes)` every byte it receives
// before it does.
template <class Pump, class Sent, class Heard>
clone::Step::Kind run(Pump& session, RadioSide& radio, Sent&& sent, Heard&& heard) {
    for (std::size_t steps = 0; steps < 20'000'000; ++steps) {
        const clone::Step step = session.next();
        switch (step.kind) {
            case clone::Step::Kind::send:
                sent(session, step.bytes);
                break;
            case clone::Step::Kind::setSpeed:
                break;
            case clone::Step::Kind::wait: {
                const auto answer = radio.next();
                if (answer.empty()) {
                    session.timedOut();
                } else {
                    heard(answer);
                    session.received(answer);
                }
                break;
            }
            case clone::Step::Kind::done:
            case clone::Step::Kind::failed:
                return step.kind;
        }
    }
    require(false, "the session ends");
    return clone::Step::Kind::failed;
}

template <class Pump, class Sent>
clone::Step::Kind run(Pump& session, RadioSide& radio, Sent&& sent) {
    return run(session, radio, sent, [](std::span<const unsigned char>) {});
}

}  // namespace chanmill::fuzz
