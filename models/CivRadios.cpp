#include "models/CivRadios.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace chanmill::civ {

namespace {

// The USB port of the newer radios is usually run at 115200; the IC-7100's
// USB bridge, like the CI-V jack, at 19200 as it leaves the factory.
constexpr uint32_t kUsbFirst[] = {115200, 19200, 9600, 38400, 57600, 4800};
constexpr uint32_t kJackFirst[] = {19200, 115200, 9600, 38400, 57600, 4800};

// Records after the address. IC-9700: the select byte, the 47-byte operating
// block, the name (16). Satellite: two halves of 44 bytes, the name. IC-7100:
// the split/select byte, the receive block, the transmit block, the name.
// IC-7300: the split/select byte, two blocks of 14, the name (10).
constexpr ByteRange kName9700[] = {{48, 16}};
constexpr ByteRange kNameSatellite[] = {{88, 16}};
constexpr ByteRange kName7100[] = {{95, 16}};
constexpr ByteRange kName7300[] = {{29, 10}};

// A record's settings in their order, as a write merges them.
struct Fields {
    std::array<RecordField, 40> items{};
    std::size_t count = 0;
    uint16_t end = 0;

    constexpr Fields& bytes(uint16_t n) {
        items[count++] = {end, n, 0xFF};
        end = static_cast<uint16_t>(end + n);
        return *this;
    }
    constexpr Fields& nibbles() {
        items[count++] = {end, 1, 0xF0};
        items[count++] = {end, 1, 0x0F};
        ++end;
        return *this;
    }
    // Frequency, mode, filter, data mode, duplex and tone type, DV squelch,
    // tones, DTCS polarity and code, CSQL code, offset, UR, R1, R2.
    constexpr Fields& operatingBlock() {
        bytes(5).bytes(1).bytes(1).bytes(1).nibbles().nibbles().bytes(3).bytes(3).bytes(1);
        return bytes(2).bytes(1).bytes(3).bytes(8).bytes(8).bytes(8);
    }
    // The IC-7300's: frequency, mode, filter, data mode and tone type, tones.
    constexpr Fields& hfBlock() { return bytes(5).bytes(1).bytes(1).nibbles().bytes(3).bytes(3); }
    // The operating block without duplex and offset, each setting a byte.
    constexpr Fields& satelliteHalf() {
        bytes(5).bytes(1).bytes(1).bytes(1).nibbles().nibbles().bytes(3).bytes(3).bytes(1);
        return bytes(2).bytes(1).bytes(8).bytes(8).bytes(8);
    }
    constexpr std::span<const RecordField> span() const { return {items.data(), count}; }
};

constexpr Fields kFields9700 = Fields().bytes(1).operatingBlock().bytes(16);
constexpr Fields kFieldsSatellite = Fields().satelliteHalf().satelliteHalf().bytes(16);
constexpr Fields kFields7100 = Fields().bytes(1).operatingBlock().operatingBlock().bytes(16);
constexpr Fields kFields7300 = Fields().nibbles().hfBlock().hfBlock().bytes(10);
static_assert(kFields9700.end == 64 && kFieldsSatellite.end == 104 && kFields7100.end == 111 &&
              kFields7300.end == 39);

constexpr ChannelRun kIc9700Run[] = {
    {0x00, true, 1, 3, 1, 99, 64, kName9700, 101, 100, kFields9700.span()}};
constexpr ChannelRun kIc9700SatRun[] = {
    {0x07, false, 0, 0, 1, 99, 104, kNameSatellite, 1, 0, kFieldsSatellite.span()}};
constexpr ChannelRun kIc7100Run[] = {
    {0x00, true, 1, 5, 1, 99, 111, kName7100, 101, 100, kFields7100.span()}};
// 100 and 101 are the scan edges P1 and P2.
constexpr ChannelRun kIc7300Run[] = {
    {0x00, false, 0, 0, 1, 101, 39, kName7300, 1, 0, kFields7300.span()}};

}  // namespace

extern const CivModel kIc9700{"IC-9700", "Icom IC-9700", 0xA2, kUsbFirst, kIc9700Run, nullptr};
extern const CivModel kIc9700Satellite{
    "IC-9700-SAT", "Icom IC-9700 satellite memories", 0xA2, kUsbFirst, kIc9700SatRun, nullptr};
extern const CivModel kIc7100{"IC-7100", "Icom IC-7100", 0x88, kJackFirst, kIc7100Run, nullptr};
extern const CivModel kIc7300{"IC-7300", "Icom IC-7300", 0x94, kUsbFirst, kIc7300Run, nullptr};
extern const CivModel kIc705{
    "IC-705",
    "Icom IC-705",
    0xA4,
    kUsbFirst,
    {},
    "no source at hand says how its memory groups and channels are numbered, nor where its "
    "split block and name lie in a channel's record, and chanmill does not guess a memory "
    "layout"};

namespace {

const CivModel* const kModels[] = {&kIc9700, &kIc9700Satellite, &kIc7100, &kIc7300, &kIc705};

constexpr char kMagic[16] = "chanmill CI-V";

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
               return lower(x) == lower(y);
           });
}

// A run's slots: one for every number from its first to its last, so that a
// number's slot is its distance from the first; the numbers between groups
// (200 between 199 and 201) are slots no channel has.
uint32_t runSlots(const ChannelRun& run) {
    if (!run.grouped) return run.lastChannel - run.firstChannel + 1u;
    return run.lastGroup * run.groupStep + run.lastChannel - run.firstNumber + 1u;
}

void putBcd(std::vector<unsigned char>& out, unsigned value, unsigned bytes) {
    for (unsigned i = bytes; i-- > 0;) {
        unsigned v = value;
        for (unsigned j = 0; j < i; ++j) v /= 100;
        v %= 100;
        out.push_back(static_cast<unsigned char>(v / 10 << 4 | v % 10));
    }
}

unsigned little(std::span<const unsigned char> file, std::size_t at, unsigned bytes) {
    unsigned value = 0;
    for (unsigned i = bytes; i-- > 0;) value = value << 8 | file[at + i];
    return value;
}

}  // namespace

std::span<const CivModel* const> civModels() { return kModels; }

const CivModel* civModelNamed(std::string_view name) {
    for (const CivModel* m : kModels)
        if (sameName(name, m->name) || name == m->displayName) return m;
    return nullptr;
}

uint32_t slotCount(const CivModel& model) {
    uint32_t count = 0;
    for (const ChannelRun& run : model.runs) count += runSlots(run);
    return count;
}

uint16_t slotBytes(const CivModel& model) {
    uint16_t most = 0;
    for (const ChannelRun& run : model.runs) most = std::max(most, run.recordBytes);
    return most;
}

Slot slotAt(const CivModel& model, uint32_t index) {
    for (const ChannelRun& run : model.runs) {
        const uint32_t slots = runSlots(run);
        if (index >= slots) {
            index -= slots;
            continue;
        }
        Slot slot;
        slot.number = run.firstNumber + index;
        slot.group = run.grouped ? slot.number / run.groupStep : 0;
        slot.channel = run.grouped ? slot.number % run.groupStep : run.firstChannel + index;
        if (slot.channel >= run.firstChannel && slot.channel <= run.lastChannel &&
            (!run.grouped || (slot.group >= run.firstGroup && slot.group <= run.lastGroup)))
            slot.run = &run;
        return slot;
    }
    return {};
}

uint32_t channelCount(const CivModel& model) {
    uint32_t count = 0;
    for (const ChannelRun& run : model.runs) {
        const uint32_t groups = run.grouped ? run.lastGroup - run.firstGroup + 1u : 1u;
        count += groups * (run.lastChannel - run.firstChannel + 1u);
    }
    return count;
}

std::vector<unsigned char> slotRequest(const Slot& slot) {
    std::vector<unsigned char> request = {0x1A, slot.run->sub};
    if (slot.run->grouped) putBcd(request, slot.group, 1);
    putBcd(request, slot.channel, 2);
    return request;
}

namespace snapshot {

std::size_t fileLength(const CivModel& model) {
    return kHeader + 2 * std::size_t{slotCount(model)} * slotBytes(model);
}

std::size_t nowAt(const CivModel& model, uint32_t slot) {
    return kHeader + std::size_t{slot} * slotBytes(model);
}

std::size_t readAt(const CivModel& model, uint32_t slot) {
    return nowAt(model, slot + slotCount(model));
}

std::vector<unsigned char> blank(const CivModel& model, unsigned char address, uint32_t baud) {
    std::vector<unsigned char> file(fileLength(model), kEmpty);
    std::fill_n(file.begin(), kHeader, 0x00);
    std::copy(std::begin(kMagic), std::end(kMagic), file.begin());
    std::copy_n(model.name, std::strlen(model.name), file.begin() + kModel);
    file[kAddress] = address;
    for (unsigned i = 0; i < 4; ++i) file[kBaud + i] = static_cast<unsigned char>(baud >> (8 * i));
    const uint32_t slots = slotCount(model);
    const uint16_t bytes = slotBytes(model);
    file[kSlots] = static_cast<unsigned char>(slots);
    file[kSlots + 1] = static_cast<unsigned char>(slots >> 8);
    file[kSlotBytes] = static_cast<unsigned char>(bytes);
    file[kSlotBytes + 1] = static_cast<unsigned char>(bytes >> 8);
    std::fill_n(file.begin() + kComment, kCommentLength, ' ');
    return file;
}

const CivModel* modelOf(std::span<const unsigned char> file) {
    if (file.size() < kHeader || !std::equal(std::begin(kMagic), std::end(kMagic), file.begin()))
        return nullptr;
    const auto name = file.subspan(kModel, 16);
    const std::string_view text(reinterpret_cast<const char*>(name.data()),
                                std::find(name.begin(), name.end(), 0) - name.begin());
    const CivModel* model = civModelNamed(text);
    if (model == nullptr || model->runs.empty() || file.size() != fileLength(*model) ||
        little(file, kSlots, 2) != slotCount(*model) ||
        little(file, kSlotBytes, 2) != slotBytes(*model))
        return nullptr;
    return model;
}

unsigned char addressOf(std::span<const unsigned char> file) { return file[kAddress]; }

uint32_t baudOf(std::span<const unsigned char> file) { return little(file, kBaud, 4); }

}  // namespace snapshot

}  // namespace chanmill::civ
