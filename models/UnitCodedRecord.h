#pragma once
// The channel record that the ID-880H, IC-80AD, ID-31, ID-51 family and
// ID-5100 share: frequency and offset kept as counts of a frequency unit
// named by a 3-bit unit index, the tones, mode, step, DV squelch, tone mode,
// duplex and DTCS polarity in bytes 0 to 10, then the name (8 or 16
// characters), the DV code and three call signs packed into seven bytes.

#include <array>
#include <cstdint>

#include "models/IcomTables.h"
#include "radio/Codecs.h"

namespace chanmill::unitrecord {

// Record head (bytes 0x00-0x0A).
constexpr BitField kFrequencyUnit{0x00, 7, 3};
constexpr BitField kOffsetUnit{0x00, 4, 3};
constexpr BitField kFrequencyCount{0x00, 1, 18};  // byte 0 bits 1-0, bytes 1-2
constexpr BigEndian kOffsetCount{0x03, 2};
constexpr unsigned kFrequencyCountBits = 18;
constexpr unsigned kOffsetCountBits = 16;
constexpr UnitCodedValue kFrequency{kFrequencyCount, kFrequencyUnit, UnitCoding::index};
constexpr UnitCodedValue kOffset{kOffsetCount.bits(), kOffsetUnit, UnitCoding::index};
constexpr BitField kRepeaterTone{0x05, 7, 6};
constexpr BitField kTsqlTone{0x05, 1, 6};
constexpr BitField kUnused06{0x06, 3, 1};
constexpr BitField kMode{0x06, 2, 3};
constexpr BitField kUnused07{0x07, 7, 1};
constexpr BitField kDtcsCode{0x07, 6, 7};
constexpr BitField kStep{0x08, 7, 4};
constexpr BitField kDvSquelch{0x08, 3, 2};
constexpr BitField kUnused08{0x08, 1, 2};
constexpr BigEndian kMarked{0x09, 1};  // the radio's; 0xE4 whenever the channel is (re)marked
constexpr uint8_t kMarkedValue = 0xE4;
constexpr BitField kToneMode{0x0A, 7, 4};
constexpr BitField kDuplex{0x0A, 3, 2};
constexpr BitField kDtcsPolarity{0x0A, 1, 2};

// After the head, for a name of `width` characters.
struct Tail {
    FixedText name;
    BigEndian dvCsqlCode;
    FixedText yourCall;  // eight 7-bit characters in seven bytes
    FixedText rpt1Call;
    FixedText rpt2Call;
};
constexpr Tail tailOf(uint32_t width) {
    return {
        {0x0B, width}, {0x0B + width, 1}, {0x0C + width, 7}, {0x13 + width, 7}, {0x1A + width, 7}};
}
constexpr uint32_t recordSize(uint32_t width) { return 0x21 + width; }

constexpr bool recordTiles(uint32_t width) {
    const Tail t = tailOf(width);
    return tiles(recordSize(width), kFrequencyUnit, kOffsetUnit, kFrequencyCount, kOffsetCount,
                 kRepeaterTone, kTsqlTone, kUnused06, kMode, kUnused07, kDtcsCode, kStep,
                 kDvSquelch, kUnused08, kMarked, kToneMode, kDuplex, kDtcsPolarity, t.name,
                 t.dvCsqlCode, t.yourCall, t.rpt1Call, t.rpt2Call);
}
static_assert(recordTiles(8) && recordTiles(16));

// A bank entry (2 bytes).
constexpr BitField kUnusedBank{0x00, 7, 3};
constexpr BitField kBankGroup{0x00, 4, 5};
constexpr BigEndian kBankChannel{0x01, 1};
static_assert(tiles(2, kUnusedBank, kBankGroup, kBankChannel));

// The flags and banks outside the records, where one radio keeps them.
struct Flags {
    Bitmap empty;  // bit set: not in use
    Bitmap skip;
    Bitmap pskip;
    Records banks;
    uint32_t noBank;          // the bank group code that is no bank
    bool bankMarked = false;  // a channel marked used or unused has its bank entry filled too
};

// The columns of these records (in the record's order; icomTable gives
// them the table's).
constexpr std::array<CsvColumn, 20> columnsOf(const Records& channels, uint32_t nameWidth,
                                              Names modes, Names toneModes, const Flags& flags) {
    const Tail t = tailOf(nameWidth);
    return {
        channelNumber(flag(flags.empty)),
        hertz(Field::frequency, at(channels, kFrequency)),
        hertz(Field::offset, at(channels, kOffset)),
        tone(Field::repeaterTone, at(channels, kRepeaterTone)),
        tone(Field::tsqlTone, at(channels, kTsqlTone)),
        named(Field::mode, at(channels, kMode), modes),
        dtcs(at(channels, kDtcsCode)),
        steps(Field::step, at(channels, kStep), icom::kSteps),
        named(Field::dvSquelch, at(channels, kDvSquelch), forms::kDvSquelchNames),
        named(Field::toneMode, at(channels, kToneMode), toneModes),
        named(Field::duplex, at(channels, kDuplex), forms::kDuplexNames),
        named(Field::dtcsPolarity, at(channels, kDtcsPolarity), forms::kDtcsPolarityNames),
        text(at(channels, t.name)),
        number(Field::dvCsqlCode, at(channels, t.dvCsqlCode), 99, 2),
        callSign(Field::yourCall, at(channels, t.yourCall)),
        callSign(Field::rpt1Call, at(channels, t.rpt1Call)),
        callSign(Field::rpt2Call, at(channels, t.rpt2Call)),
        skip(chanmill::flags(flags.skip, flags.pskip)),
        bankLetter(at(flags.banks, kBankGroup), 26, flags.noBank),
        bankChannel(at(flags.banks, kBankChannel)),
    };
}

// Marks a channel used or unused: its record filled with 0x00 or 0xFF, the
// radio's marker byte, a blank name and no skip; a used one starts in no
// bank.
void markChannel(Radio& radio, const Records& channels, uint32_t nameWidth, const Flags& flags,
                 uint32_t ch, bool used);

// The receive frequency grid of these records, in words.
inline constexpr const char* kGrid = "a multiple of 5, 6.25, 8.33 or 9 kHz";

}  // namespace chanmill::unitrecord
