/*
 * Emulates the radio end of a clone cable for Icom and Kenwood models and connects it to the code
 * under test. A connection passes the PC's bytes to receive(), which parses them and queues
 * answers with emit(), and collects these with takeOutput(); idle() tells the radio that time has
 * passed. What the radio finds wrong goes into problems and mostly does not stop it, so a test can
 * check the list at the end. driveInProcess() does all this in simulated time, while
 * PseudoTerminalRadio serves a real terminal device from its own thread.
 */
#include "tests/RadioEmulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iterator>
#include <random>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace chanmill::test {

namespace {

constexpr unsigned char kFE = 0xFE;
constexpr unsigned char kFD = 0xFD;
constexpr std::size_t kBlock = 256;

std::string hex(std::span<const unsigned char> bytes) {
    std::string text;
    // Two digits, a blank and the terminating zero fill this exactly.
    char pair[4];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        text += pair;
    }
    return text;
}

}  // namespace

// ---- Any radio.

std::vector<LineChunk> EmulatedRadio::takeOutput() { return std::move(output_); }

void EmulatedRadio::emit(std::span<const unsigned char> bytes, uint32_t baud) {
    // Output is kept in chunks of one speed. Bytes at the speed of the last chunk join it and a
    // change of speed starts a new one, so the receiver can tell which bytes it could have read.
    if (output_.empty() || output_.back().baud != baud) output_.push_back({baud, {}});
    output_.back().bytes.insert(output_.back().bytes.end(), bytes.begin(), bytes.end());
}

bool EmulatedRadio::understood(uint32_t baud) {
    // Speed 0 stands for a connection that has no speed to compare, as with the pseudo-terminal,
    // and always matches. Other mismatched bytes are counted and lost to the radio.
    if (baud == 0 || baud == baud_) return true;
    ++garbledBytes;
    return false;
}

// ---- Any Icom radio.

bool FrameParser::take(unsigned char b) {
    // A fault lasts for one byte only, so the caller has to look at fault() after every take().
    fault_ = nullptr;
    switch (state_) {
        case State::between:
            if (b == kFE) {
                preambles_ = 1;
                state_ = State::preamble;
            }
            break;
        case State::preamble:
            if (b == kFE) {
                ++preambles_;
            } else if (preambles_ < 2) {
                // The byte that shows the fault is dropped with the lone FE, and the search for a
                // preamble begins again.
                fault_ = "a single FE before a frame";
                state_ = State::between;
            } else {
                frame_.assign(1, b);
                state_ = State::frame;
            }
            break;
        case State::frame:
            if (b == kFD) {
                state_ = State::between;
                // The frame handed out has neither preamble nor FD: FE FE EE EF E0 FD leaves EE EF
                // E0. It stays in frame_ until the next frame's first byte overwrites it.
                return true;
            }
            // An FE cannot occur inside a frame, since data bytes are sent as hex digits or
            // escaped. It therefore counts as the first FE of a new frame, and what was gathered
            // so far is given up.
            if (b == kFE) {
                fault_ = "a frame cut short";
                preambles_ = 1;
                state_ = State::preamble;
            } else {
                frame_.push_back(b);
            }
            break;
    }
    return false;
}

// ---- Icom clone mode.

IcomRadio::IcomRadio(IcomRadioSetup setup) : setup_(std::move(setup)) {
    if (setup_.answer.empty()) setup_.answer.assign(setup_.code.begin(), setup_.code.end());
    // One flag per byte of memory, set by takeData(), shows a test which addresses a write
    // reached.
    written.assign(setup_.memory.size(), false);
}

void IcomRadio::idle(uint32_t milliseconds) {
    // Stops at 0, as the subtraction would otherwise wrap round to a huge unsigned value and leave
    // the radio deaf.
    deaf_ = deaf_ > milliseconds ? deaf_ - milliseconds : 0;
}

// The frame parser of the radio: FE FE (more FE allowed), then everything up
// to the first FD; a lone FD or noise between frames is skipped.
void IcomRadio::receive(std::span<const unsigned char> bytes, uint32_t baud) {
    for (const unsigned char b : bytes) {
        // The cable's echo comes back at the PC's own speed, radio or not.
        if (setup_.echo && echoed_ < setup_.echoLostAfter) {
            ++echoed_;
            emit(std::span(&b, 1), baud);
        }
        if (deaf_ > 0 || !understood(baud)) continue;
        const bool ended = parser_.take(b);
        // The fault is a pointer to fixed text and is null for nearly all bytes; it must be read
        // before the next take() resets it.
        if (parser_.fault() != nullptr) problems.push_back(parser_.fault());
        if (ended) onFrame(parser_.frame());
    }
    // The radio changes speed after the request; the rest of the request
    // (its second FD) still arrives at the old speed.
    if (switchAfterChunk_) {
        baud_ = 38400;
        switchAfterChunk_ = false;
    }
}

void IcomRadio::answer(std::vector<unsigned char> payload, unsigned char command) {
    std::vector<unsigned char> frame = {kFE, kFE, 0xEF, 0xEE, command};
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(kFD);
    emit(frame);
}

// Handles one complete frame from the PC: two address bytes, EE and EF, a command byte, then the
// payload. A wrong payload is noted in problems, but the command is carried out all the same, so
// one mistake does not hide what follows.
void IcomRadio::onFrame(std::span<const unsigned char> frame) {
    if (frame.size() < 3 || frame[0] != 0xEE || frame[1] != 0xEF) {
        problems.push_back("a frame not from the PC: " + hex(frame));
        return;
    }
    const std::span<const unsigned char> payload = frame.subspan(3);
    const std::vector<unsigned char> code(setup_.code.begin(), setup_.code.end());
    std::vector<unsigned char> cloneCode = code;
    // After a high-speed request the clone commands carry the model code with its last byte zero:
    // 34 84 00 01 becomes 34 84 00 00.
    if (setup_.highSpeed) cloneCode[3] = 0;
    // The four-iterator form of std::equal compares the lengths too, so a payload that is merely a
    // prefix does not match.
    const auto is = [&payload](const std::vector<unsigned char>& expected) {
        return std::equal(payload.begin(), payload.end(), expected.begin(), expected.end());
    };
    switch (frame[2]) {
        case 0xE0:
            ++queries;
            if (payload.size() != 4) problems.push_back("a query of " + hex(payload));
            if (setup_.refuseQuery) {
                answer({}, 0xFA);
            } else if (!setup_.silent) {
                answer(setup_.answer, 0xE1);
            }
            break;
        case 0xE8: {
            std::vector<unsigned char> expected = code;
            expected.insert(expected.end(), {0x00, 0x00, 0x02, 0x01});
            if (!setup_.highSpeed || !is(expected))
                problems.push_back("a high-speed request of " + hex(payload));
            // The speed is not changed here but at the end of receive(), after the rest of this
            // chunk has been read.
            switchAfterChunk_ = setup_.highSpeed;
            break;
        }
        case 0xE2:
            ++cloneOuts;
            if (!is(cloneCode)) problems.push_back("a clone out for " + hex(payload));
            cloneOut();
            break;
        case 0xE3:
            ++cloneIns;
            if (!is(cloneCode)) problems.push_back("a clone in for " + hex(payload));
            cloneIn_ = true;
            // A new clone in starts with a clean record; from here on one bad data frame is enough
            // to spoil the verdict.
            cloneInFaulty_ = false;
            break;
        case 0xE4:
            if (cloneIn_) {
                takeData(payload);
            } else {
                problems.push_back("data outside a clone in");
            }
            break;
        case 0xE5: {
            if (!cloneIn_) {
                problems.push_back("an end frame outside a clone in");
                break;
            }
            const std::string text(payload.begin(), payload.end());
            if (text != setup_.endText) problems.push_back("the end text " + text);
            // The verdict is 0x00 only if the end text matches, no data frame was bad and the
            // setup does not ask for a refusal; otherwise it is 0x01. It has to be queued before
            // the speed is reset below, so that it still leaves at the session's speed.
            const bool good = text == setup_.endText && !cloneInFaulty_ && !setup_.refuse;
            if (!setup_.noVerdict) answer({static_cast<unsigned char>(good ? 0x00 : 0x01)}, 0xE6);
            cloneIn_ = false;
            // From now on receive() ignores the PC's bytes, apart from echoing them, until idle()
            // has counted this time down.
            deaf_ = setup_.restart;
            baud_ = 9600;  // every session starts at 9600
            break;
        }
        default:
            problems.push_back("the command " + hex(frame.first(3)));
    }
}

std::vector<unsigned char> IcomRadio::dataFrame(std::size_t address, std::size_t length,
                                                bool corrupt) {
    std::vector<unsigned char> body;
    // The address goes out with its highest byte first: 0x0120 in two address bytes is 01 20.
    for (unsigned i = setup_.addressBytes; i-- > 0;)
        body.push_back(static_cast<unsigned char>(address >> (8 * i)));
    body.push_back(static_cast<unsigned char>(length));
    for (std::size_t i = 0; i < length; ++i)
        body.push_back(setup_.memory[address + i] ^ (setup_.raw ? 0x80 : 0x00));
    unsigned sum = 0;
    for (unsigned char b : body) sum += b;
    // The checksum makes all body bytes add up to 0 modulo 256. For address 00 00, length 02 and
    // data 10 20 the sum is 0x32 and the checksum 0xCE. A corrupt frame gets one more than that,
    // so only its sum is wrong.
    body.push_back(static_cast<unsigned char>(-sum + (corrupt ? 1 : 0)));
    std::vector<unsigned char> frame = {kFE, kFE, 0xEF, 0xEE, 0xE4};
    for (unsigned char b : body) {
        if (!setup_.raw) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            frame.insert(frame.end(), {static_cast<unsigned char>(kDigits[b >> 4]),
                                       static_cast<unsigned char>(kDigits[b & 0x0F])});
        } else if (b >= 0xFA) {
            // Bytes from FA up become FF and their low four bits, FD for example FF 0D. This keeps
            // FE and FD, which frame the message, out of the data; takeData() reverses it.
            frame.insert(frame.end(), {0xFF, static_cast<unsigned char>(b & 0x0F)});
        } else {
            frame.push_back(b);
        }
    }
    frame.push_back(kFD);
    return frame;
}

// Sends the memory as data frames, then the end frame, and goes back to 9600. With 100 bytes and a
// frame size of 32 the lengths are 32, 32, 32 and 4. The frame size must not be 0, or the address
// would never advance, and must fit the single length byte; sends must not exceed the memory.
void IcomRadio::cloneOut() {
    const std::size_t size = setup_.sends != 0 ? setup_.sends : setup_.memory.size();
    std::size_t frames = 0;
    for (std::size_t address = 0; address < size; ++frames) {
        // Stops as if the cable had been pulled: no end frame follows and the speed stays as it
        // is.
        if (frames == setup_.stopAfterFrames) return;
        const std::size_t length = std::min<std::size_t>(setup_.frameSize, size - address);
        std::vector<unsigned char> frame =
            dataFrame(address, length, frames == setup_.corruptFrame);
        if (frames == setup_.noisyFrame) {
            static constexpr unsigned char kBurst[] = {0x13, 0xFE, 0x77, 0x00};
            // Overwrites four bytes in the middle and keeps the length. The FE among them makes a
            // reader see the frame as cut short.
            std::copy(std::begin(kBurst), std::end(kBurst), frame.begin() + frame.size() / 2);
        }
        // A skipped frame still counts and still moves the address on, so the PC sees a gap
        // between the addresses of its neighbours.
        if (frames != setup_.skippedFrame) emit(frame);
        address += length;
    }
    answer(std::vector<unsigned char>(setup_.endText.begin(), setup_.endText.end()), 0xE5);
    baud_ = 9600;
}

// A data frame as the radio takes it: upper-case hex digits or escaped bytes,
// a length that fits, a checksum that adds up, an address inside the memory.
void IcomRadio::takeData(std::span<const unsigned char> payload) {
    std::vector<unsigned char> body;
    bool good = true;
    if (!setup_.raw) {
        const auto digit = [](unsigned char c) {
            // Lower-case digits give -1 as well and so make the frame bad.
            return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        good = payload.size() % 2 == 0;
        for (std::size_t i = 0; good && i < payload.size(); i += 2) {
            const int high = digit(payload[i]);
            const int low = digit(payload[i + 1]);
            good = high >= 0 && low >= 0;
            body.push_back(static_cast<unsigned char>(high << 4 | low));
        }
    } else {
        for (std::size_t i = 0; good && i < payload.size(); ++i) {
            if (payload[i] != 0xFF) {
                good = payload[i] < 0xFA;
                body.push_back(payload[i]);
            } else {
                // After FF only 0A to 0F is valid, the range dataFrame() produces; the bound check
                // comes first because FF may be the last byte. The increment in the next line
                // steps over the second byte of the pair.
                good = i + 1 < payload.size() && payload[i + 1] >= 0x0A && payload[i + 1] <= 0x0F;
                if (good) body.push_back(static_cast<unsigned char>(0xF0 | payload[++i]));
            }
        }
    }
    // head counts the address and length bytes, so body[head - 1] is the length. With two address
    // bytes and 32 data bytes the body has 3 + 32 + 1 = 36 bytes. The size is tested before the
    // length is read, as the body may be shorter than the head, and at least one data byte is
    // required.
    const std::size_t head = setup_.addressBytes + 1;
    good = good && body.size() > head + 1 && body.size() == head + body[head - 1] + 1;
    unsigned sum = 0;
    for (unsigned char b : body) sum += b;
    good = good && (sum & 0xFF) == 0;
    std::size_t address = 0;
    for (std::size_t i = 0; good && i + 1 < head; ++i) address = address << 8 | body[i];
    const std::size_t length = good ? body[head - 1] : 0;
    good = good && address + length <= setup_.memory.size();
    // A bad frame changes no memory. The clone in goes on, but its verdict will be 0x01.
    if (!good) {
        problems.push_back("a bad data frame " + hex(payload));
        cloneInFaulty_ = true;
        return;
    }
    ++dataFrames;
    for (std::size_t i = 0; i < length; ++i) {
        written[address + i] = true;
        // The byte counts as written though the memory keeps its old value, so only reading back
        // can show the difference.
        if (address + i == setup_.stuckByte) continue;
        setup_.memory[address + i] = body[head + i] ^ (setup_.raw ? 0x80 : 0x00);
    }
}

// ---- Kenwood programming mode.

KenwoodRadio::KenwoodRadio(KenwoodRadioSetup setup) : setup_(std::move(setup)) {
    baud_ = setup_.startBaud;
    // Only whole blocks of 256 bytes can be addressed; the size of this vector is also the limit
    // for block numbers in onProgramming().
    writtenBlocks.assign(setup_.memory.size() / kBlock, false);
}

void KenwoodRadio::receive(std::span<const unsigned char> bytes, uint32_t baud) {
    if (setup_.noisy) {
        const std::vector<unsigned char> noise(100, 0xF5);
        emit(noise);
        return;
    }
    for (const unsigned char b : bytes) {
        // The speed is checked first, so garbled bytes are counted even while the radio is silent.
        if (!understood(baud) || setup_.silent) continue;
        // The mode is looked at again for every byte, so bytes behind the "0M PROGRAM" line in the
        // same chunk already count as programming commands, provided the speed still matches.
        if (programming_) {
            in_.push_back(b);
            onProgramming();
        } else if (b == '\r') {
            onLine(line_);
            // The line is kept to 100 characters; more are dropped until the carriage return,
            // which then empties it.
            line_.clear();
        } else if (line_.size() < 100) {
            line_ += static_cast<char>(b);
        }
    }
}

void KenwoodRadio::onLine(const std::string& line) {
    const auto say = [this](const std::string& text) {
        emit(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    };
    if (line.empty()) {
        if (setup_.questionsEmptyLines) say("?\r");
        return;
    }
    if (line == "ID") {
        say("ID " + setup_.id + "\r");
    } else if (line == "0M PROGRAM") {
        // The reply is queued before baud_ changes, so it belongs to the old speed; the next byte
        // from the PC must come at the new one.
        say("0M\r");
        programming_ = true;
        if (setup_.programmingBaud != 0) baud_ = setup_.programmingBaud;
    } else {
        say("?\r");
    }
}

// Works through the bytes gathered in in_ and returns when a command is not yet complete, to be
// called again with the next byte. A read is R, a two-byte block number and two zeros; a write has
// 256 data bytes more. The answer to a read has the form of a write, 261 bytes, and the PC's 06
// after it is answered with 06.
void KenwoodRadio::onProgramming() {
    while (!in_.empty() && !setup_.silent) {
        if (awaitingAcknowledge_) {
            if (in_.front() == 0x06) {
                emit(std::span(in_.data(), 1));
            } else {
                problems.push_back("no acknowledgement but " + hex(std::span(in_.data(), 1)));
            }
            // The wait ends whatever the byte was. Another byte than 06 is noted and dropped, not
            // taken as a command.
            awaitingAcknowledge_ = false;
            in_.erase(in_.begin());
            continue;
        }
        const unsigned char command = in_.front();
        if (command == 'E') {
            programming_ = false;
            baud_ = setup_.startBaud;
            ++leaves;
            in_.clear();
            return;
        }
        if (command != 'R' && command != 'W') {
            problems.push_back("the programming command " + hex(std::span(in_.data(), 1)));
            in_.erase(in_.begin());
            continue;
        }
        const std::size_t needed = command == 'R' ? 5 : 5 + kBlock;
        if (in_.size() < needed) return;
        // The high byte comes first: 01 23 is block 291, which starts at byte 74496 of the memory.
        const std::size_t block = std::size_t{in_[1]} << 8 | in_[2];
        if (in_[3] != 0 || in_[4] != 0 || block >= writtenBlocks.size()) {
            problems.push_back("a block header " + hex(std::span(in_.data(), 5)));
        } else if (command == 'R') {
            // Tested before counting, so exactly that many blocks are answered. After that the
            // radio stays silent for good.
            if (blocksRead == setup_.stopAfterBlocks) {
                setup_.silent = true;
                return;
            }
            ++blocksRead;
            std::vector<unsigned char> answer(in_.begin(), in_.begin() + 5);
            answer[0] = 'W';
            const auto data = setup_.memory.begin() + static_cast<std::ptrdiff_t>(block * kBlock);
            answer.insert(answer.end(), data, data + kBlock);
            emit(answer);
            // A block to be refused falls through both branches: it is neither stored nor
            // acknowledged, and the PC runs into its timeout.
            awaitingAcknowledge_ = true;
        } else if (block != setup_.refuseBlock) {
            std::copy_n(in_.begin() + 5, kBlock, setup_.memory.begin() + block * kBlock);
            writtenBlocks[block] = true;
            const unsigned char acknowledge = 0x06;
            emit(std::span(&acknowledge, 1));
        }
        // Also removes commands with a bad header, including the data of a write, so that the data
        // is not read as commands.
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(needed));
    }
}

// ---- Connections.

DriveResult driveInProcess(clone::Session& session, EmulatedRadio& radio, unsigned seed,
                           const std::function<void(const clone::Step&)>& onStep) {
    DriveResult result;
    std::mt19937 random(seed);
    uint32_t portBaud = 0;
    std::deque<unsigned char> pending;  // arrived at the port intact, not yet read
    const auto collect = [&] {
        for (LineChunk& chunk : radio.takeOutput()) {
            // Bytes sent at another speed than the port's never arrive; they are only counted.
            if (chunk.baud == portBaud) {
                pending.insert(pending.end(), chunk.bytes.begin(), chunk.bytes.end());
            } else {
                result.lostBytes += chunk.bytes.size();
            }
        }
    };
    for (std::size_t steps = 0; steps < 100'000'000; ++steps) {
        const clone::Step step = session.next();
        if (onStep) onStep(step);
        switch (step.kind) {
            case clone::Step::Kind::setSpeed:
                // Output already queued has to be judged by the speed the port had until now, so
                // it is collected before the change.
                collect();
                portBaud = step.baud;
                break;
            case clone::Step::Kind::send:
                result.sent += step.bytes.size();
                radio.receive(step.bytes, portBaud);
                collect();
                break;
            case clone::Step::Kind::wait: {
                collect();
                // Time passes only if nothing is waiting to be read, and then by the full length
                // of the wait. This is what ends a radio's deaf time.
                if (pending.empty()) {
                    radio.idle(step.milliseconds);
                    result.simulatedMilliseconds += step.milliseconds;
                    collect();
                }
                if (pending.empty()) {
                    session.timedOut();
                    break;
                }
                // Hands over between 1 and 300 bytes, fewer if fewer are pending, so that frames
                // are split at arbitrary places as on a real port.
                const std::size_t n = std::min<std::size_t>(pending.size(), 1 + random() % 300);
                const std::vector<unsigned char> piece(pending.begin(), pending.begin() + n);
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
                session.received(piece);
                break;
            }
            case clone::Step::Kind::done:
            case clone::Step::Kind::failed:
                result.end = step.kind;
                return result;
        }
    }
    // Reached only when the step limit ran out; end then keeps the value it was created with.
    return result;
}

#ifndef _WIN32

PseudoTerminalRadio::PseudoTerminalRadio(EmulatedRadio& radio, std::size_t after,
                                         std::function<void()> action)
    : radio_(radio), after_(after), action_(std::move(action)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    // On failure no thread is started, and stop() and the destructor still work.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::ptsname(master_);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    thread_ = std::thread([this] { serve(); });
}

PseudoTerminalRadio::~PseudoTerminalRadio() {
    // The thread must have ended before the descriptor is closed, as serve() uses it.
    stop();
    if (master_ >= 0) ::close(master_);
}

void PseudoTerminalRadio::stop() {
    stopping_ = true;
    // A second call finds nothing to join. serve() uses the radio without a lock, so look at the
    // radio's state after this has returned.
    if (thread_.joinable()) thread_.join();
}

// Reads and writes never block each other: the PC may be sending while the
// radio's output waits to be read.
void PseudoTerminalRadio::serve() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::vector<unsigned char> buffer(4096);
    std::vector<unsigned char> out;
    std::size_t outStart = 0;
    while (!stopping_) {
        const bool writing = outStart < out.size();
        // POLLOUT is asked for only when output is waiting; an idle terminal is nearly always
        // writable, and poll() would then return at once each time. The limit of 5 ms lets the
        // loop notice stopping_ and keeps the radio's clock moving.
        pollfd p{master_, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
        const int ready = ::poll(&p, 1, 5);
        const auto now = Clock::now();
        radio_.idle(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
        last = now;
        if (ready > 0 && (p.revents & POLLIN) != 0) {
            const ssize_t n = ::read(master_, buffer.data(), buffer.size());
            if (n > 0) {
                received_ += static_cast<std::size_t>(n);
                radio_.receive(std::span(buffer.data(), static_cast<std::size_t>(n)), 0);
                // The action runs once, on this thread, after the radio has dealt with the bytes
                // that reached the limit. It must not call stop(), since a thread cannot join
                // itself.
                if (received_ >= after_ && action_) {
                    action_();
                    action_ = nullptr;
                }
            }
        }
        for (const LineChunk& chunk : radio_.takeOutput())
            out.insert(out.end(), chunk.bytes.begin(), chunk.bytes.end());
        if (outStart < out.size()) {
            const ssize_t n = ::write(master_, out.data() + outStart, out.size() - outStart);
            // A write may take only part of the bytes, or none if the terminal is full; outStart
            // marks where the next round goes on.
            if (n > 0) outStart += static_cast<std::size_t>(n);
            if (outStart == out.size()) {
                out.clear();
                outStart = 0;
            }
        }
        if (ready > 0 && (p.revents & (POLLIN | POLLOUT)) == 0) ::usleep(2000);  // no slave yet
    }
}

#endif

}  // namespace chanmill::test
