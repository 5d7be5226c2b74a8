// Any bytes as what a CI-V radio (or a noisy bus) answers to chanmill's read
// and write of its memory channels: the jobs end and never crash; a read sends
// nothing but the session's two questions and reads of the radio's channels;
// a write touches only the channels the file changes, each only after the
// radio has answered its read, and writes there the radio's record with
// each setting the file changes as the file has it, whole (the file's whole
// record where the file or the radio held none), or the erase.
//
// The first byte chooses the job (bit 0: read, write) and the radio (the rest);
// the rest of the input is the radio's side, piece by piece
// (fuzz/FuzzSupport.h).

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "clone/CivJob.h"
#include "fuzz/FuzzSupport.h"
#include "models/CivRadios.h"

using namespace chanmill;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes slotRecord(std::span<const unsigned char> file, std::size_t at, const civ::Slot& slot) {
    const auto record = file.subspan(at, slot.run->recordBytes);
    if (record[0] == civ::snapshot::kEmpty) return {};
    return Bytes(record.begin(), record.end());
}

// A file read from a radio with its first three channels in use, then
// changed: a byte of the first channel's name, the second channel erased, a
// fourth channel new.
Bytes changedFile(const civ::CivModel& model) {
    Bytes file = civ::snapshot::blank(model, model.address, model.bauds.front());
    for (uint32_t slot = 0; slot < 3; ++slot) {
        const uint16_t length = civ::slotAt(model, slot).run->recordBytes;
        for (const std::size_t at :
             {civ::snapshot::nowAt(model, slot), civ::snapshot::readAt(model, slot)}) {
            for (uint16_t i = 0; i < length; ++i)
                file[at + i] = static_cast<unsigned char>(0x10 + slot + i % 7);
        }
    }
    file[civ::snapshot::nowAt(model, 0) + civ::slotAt(model, 0).run->recordBytes - 1] ^= 0x21;
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(civ::snapshot::nowAt(model, 1)),
                civ::slotBytes(model), civ::snapshot::kEmpty);
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(civ::snapshot::nowAt(model, 3)),
                civ::slotAt(model, 3).run->recordBytes, 0x33);
    return file;
}

// What the job was told: the first record the radio answered to each read.
class Listener {
  public:
    Listener(const civ::CivModel& model) : model_(model) {}

    void sent(std::span<const unsigned char> body) {
        awaiting_ = -1;
        for (uint32_t slot = 0; slot < civ::slotCount(model_); ++slot) {
            if (!civ::slotAt(model_, slot).exists()) continue;
            const Bytes read = civ::slotRequest(civ::slotAt(model_, slot));
            if (std::equal(read.begin(), read.end(), body.begin(), body.end())) {
                awaiting_ = static_cast<int>(slot);
                answered_.erase(slot);
            }
        }
    }

    void received(std::span<const unsigned char> bytes) {
        frames_.feed(bytes, [this](const clone::civbus::Frame& f) {
            if (awaiting_ < 0 || f.to != 0xE0 || f.from != model_.address) return;
            const Bytes read =
                civ::slotRequest(civ::slotAt(model_, static_cast<uint32_t>(awaiting_)));
            if (f.body.size() < read.size() ||
                !std::equal(read.begin(), read.end(), f.body.begin()))
                return;
            const auto data = f.body.subspan(read.size());
            answered_[static_cast<uint32_t>(awaiting_)] =
                data.size() == 1 && data[0] == civ::snapshot::kEmpty
                    ? Bytes()
                    : Bytes(data.begin(), data.end());
            awaiting_ = -1;
        });
    }

    const Bytes* answer(uint32_t slot) const {
        const auto found = answered_.find(slot);
        return found == answered_.end() ? nullptr : &found->second;
    }

  private:
    const civ::CivModel& model_;
    clone::civbus::FrameReader frames_;
    int awaiting_ = -1;
    std::map<uint32_t, Bytes> answered_;
};

template <class Check>
void drive(clone::Job& job, fuzz::RadioSide& side, const civ::CivModel& model, Listener& listener,
           Check&& check) {
    fuzz::run(
        job, side,
        [&](clone::Job&, std::span<const unsigned char> frame) {
            fuzz::require(frame.size() >= 6 && frame[0] == 0xFE && frame[1] == 0xFE &&
                              frame[2] == model.address && frame[3] == 0xE0 && frame.back() == 0xFD,
                          "every frame goes from the controller to the radio");
            const auto body = frame.subspan(4, frame.size() - 5);
            check(body);
            listener.sent(body);
        },
        [&](std::span<const unsigned char> bytes) { listener.received(bytes); });
}

bool isQuestion(std::span<const unsigned char> body) {
    const auto is = [&](std::span<const unsigned char> expected) {
        return std::equal(body.begin(), body.end(), expected.begin(), expected.end());
    };
    return is(clone::civbus::kReadAddress) || is(clone::civbus::kTransmitting);
}

// The slot a body reads or writes, and the data after its address.
int slotOf(const civ::CivModel& model, std::span<const unsigned char> body,
           std::span<const unsigned char>& data) {
    for (uint32_t slot = 0; slot < civ::slotCount(model); ++slot) {
        if (!civ::slotAt(model, slot).exists()) continue;
        const Bytes read = civ::slotRequest(civ::slotAt(model, slot));
        if (body.size() >= read.size() && std::equal(read.begin(), read.end(), body.begin())) {
            data = body.subspan(read.size());
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void readRadio(const civ::CivModel& model, fuzz::RadioSide& side) {
    std::ostringstream err;
    clone::CivReadJob job(model, {}, {}, err);
    Listener listener(model);
    drive(job, side, model, listener, [&](std::span<const unsigned char> body) {
        std::span<const unsigned char> data;
        fuzz::require(isQuestion(body) || (slotOf(model, body, data) >= 0 && data.empty()),
                      "a read sends only questions and reads");
    });
}

void writeRadio(const civ::CivModel& model, fuzz::RadioSide& side) {
    const Bytes file = changedFile(model);
    std::ostringstream err;
    auto job = clone::CivWriteJob::create(file, {}, {}, err);
    fuzz::require(job != nullptr && !job->nothingToWrite(), "the file writes");
    Listener listener(model);
    drive(*job, side, model, listener, [&](std::span<const unsigned char> body) {
        if (isQuestion(body)) return;
        std::span<const unsigned char> data;
        const int index = slotOf(model, body, data);
        fuzz::require(index >= 0 && index <= 3 && index != 2, "only the changed channels");
        if (data.empty()) return;  // a read
        const auto slot = static_cast<uint32_t>(index);
        const civ::Slot s = civ::slotAt(model, slot);
        const Bytes* radio = listener.answer(slot);
        fuzz::require(radio != nullptr, "a channel is written only after it was read");
        const Bytes read = slotRecord(file, civ::snapshot::readAt(model, slot), s);
        const Bytes now = slotRecord(file, civ::snapshot::nowAt(model, slot), s);
        if (now.empty()) {
            fuzz::require(data.size() == 1 && data[0] == civ::snapshot::kEmpty, "an erase is FF");
            return;
        }
        fuzz::require(data.size() == s.run->recordBytes, "a whole record");
        if (read.empty() || radio->size() != data.size()) {
            fuzz::require(std::equal(data.begin(), data.end(), now.begin(), now.end()),
                          "a new channel is the file's");
            return;
        }
        for (const civ::RecordField& f : s.run->fields) {
            bool changes = false;
            for (std::size_t i = f.first; i < f.first + f.count; ++i)
                changes = changes || ((read[i] ^ now[i]) & f.bits) != 0;
            const Bytes& wanted = changes ? now : *radio;
            for (std::size_t i = f.first; i < f.first + f.count; ++i)
                fuzz::require(((data[i] ^ wanted[i]) & f.bits) == 0,
                              changes ? "a setting the file changes is written whole"
                                      : "a setting the file does not change is the radio's");
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<const civ::CivModel*> models;
    for (const civ::CivModel* m : civ::civModels())
        if (!m->runs.empty()) models.push_back(m);
    const civ::CivModel& model = *models[(data[0] >> 1) % models.size()];
    fuzz::RadioSide side(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        readRadio(model, side);
    } else {
        writeRadio(model, side);
    }
    return 0;
}
