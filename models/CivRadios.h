#pragma once
// Radios whose memory channels are reached one at a time over CI-V, with the
// command 1A and a sub command (00 memory channels, 07 the IC-9700's
// satellite memories), a BCD address (a band or bank byte on some radios, then
// a 2-byte channel number) and a record of the radio's own layout after it;
// an empty channel answers FF. As data: each radio's CI-V address and speeds,
// its runs of channels, and the snapshot file chanmill keeps them in.
//
// The snapshot file: a 96-byte header, then every slot's record as the
// radio holds it now (as the file was read, or as an import changed it), then
// the same records as they were read from the radio, which nothing but a read
// changes; a write sends only what differs between the two. A slot is as long
// as the radio's longest record: the record, FF after it; an empty channel is
// FF throughout.
//
//   0x00  16  "chanmill CI-V" and NUL bytes
//   0x10  16  the radio's name as --radio names it ("IC-9700"), NUL bytes after
//   0x20   1  the CI-V address it was read at
//   0x22   4  the speed it was read at, little-endian
//   0x26   2  channels, little-endian
//   0x28   2  bytes a slot, little-endian
//   0x40  32  the comment, blanks after it
//   0x60      the channels now; then the channels as read

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chanmill::civ {

// Bytes of a record a radio may store in a form of its own (a name in
// capitals): a read-back that differs there is shown and counted, not a fault.
struct ByteRange {
    uint16_t first;
    uint16_t count;
};

// A setting of a record as a write merges it: its bytes, and the bits of each
// that are its own (a nibble where two settings share a byte). A write takes
// the file's whole setting where the file changes it, else the radio's.
struct RecordField {
    uint16_t first;
    uint16_t count;
    unsigned char bits;
};

// Channels one command reaches: a group number (band, bank) of one BCD byte
// or none, then a channel number of two.
struct ChannelRun {
    unsigned char sub;  // of 1A
    bool grouped;
    uint8_t firstGroup, lastGroup;
    uint16_t firstChannel, lastChannel;
    uint16_t recordBytes;  // after the address
    std::span<const ByteRange> ownForm;
    // The channel numbers of the CSV: the run's first one, and the step
    // from one group to the next (band 2 channel 1 is 201).
    uint16_t firstNumber;
    uint16_t groupStep;
    std::span<const RecordField> fields;  // the record's settings, one after another
};

struct CivModel {
    const char* name;                 // as --radio names it
    const char* displayName;          // as the model is reported
    unsigned char address;            // its CI-V address as it leaves the factory
    std::span<const uint32_t> bauds;  // tried in turn when none is named
    std::span<const ChannelRun> runs;
    // A radio chanmill does not reach, and why: completes "... cannot be read
    // or written over CI-V: ".
    const char* refusal;
};

extern const CivModel kIc9700, kIc9700Satellite, kIc7100, kIc7300, kIc705;
std::span<const CivModel* const> civModels();
// By the name --radio gives (any letter case) or the display name.
const CivModel* civModelNamed(std::string_view name);

// A channel's place in the snapshot, by its number in the CSV: the numbers
// between groups (200 between 199 and 201) have a slot and no channel.
struct Slot {
    const ChannelRun* run = nullptr;  // null: no channel has this number
    unsigned group = 0;
    unsigned channel = 0;
    unsigned number = 0;  // in the CSV
    bool exists() const { return run != nullptr; }
};

uint32_t slotCount(const CivModel& model);
uint32_t channelCount(const CivModel& model);  // of the slots that are channels
uint16_t slotBytes(const CivModel& model);
Slot slotAt(const CivModel& model, uint32_t index);
// 1A, the sub command and the address: what a read sends.
std::vector<unsigned char> slotRequest(const Slot& slot);

namespace snapshot {

inline constexpr std::size_t kHeader = 0x60;
inline constexpr std::size_t kModel = 0x10;
inline constexpr std::size_t kAddress = 0x20;
inline constexpr std::size_t kBaud = 0x22;
inline constexpr std::size_t kSlots = 0x26;
inline constexpr std::size_t kSlotBytes = 0x28;
inline constexpr std::size_t kComment = 0x40;
inline constexpr std::size_t kCommentLength = 32;
inline constexpr unsigned char kEmpty = 0xFF;

std::size_t fileLength(const CivModel& model);
std::size_t nowAt(const CivModel& model, uint32_t slot);
std::size_t readAt(const CivModel& model, uint32_t slot);
// Every channel empty, the address and speed of the line it comes from.
std::vector<unsigned char> blank(const CivModel& model, unsigned char address, uint32_t baud);
// The model a file is the snapshot of (its length too must be the model's), or null.
const CivModel* modelOf(std::span<const unsigned char> file);
unsigned char addressOf(std::span<const unsigned char> file);
uint32_t baudOf(std::span<const unsigned char> file);

}  // namespace snapshot

}  // namespace chanmill::civ
