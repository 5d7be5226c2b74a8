#pragma once
// The channel record head that the ID-880H, IC-80AD, ID-31, ID-51 family and
// ID-5100 share: frequency and offset kept as counts of a frequency unit
// named by a 3-bit unit index, the tones, mode, step, DV squelch, tone mode,
// duplex and DTCS polarity in bytes 0 to 10, and call signs packed into seven
// bytes further on (where depends on the model).

#include "radio/Dstar.h"
#include "radio/Encodings.h"
#include "radio/GenericMapping.h"
#include "radio/Radio.h"

namespace chanmill::unitrecord {

// Byte 0 holds both unit indexes and the top of the frequency count.
constexpr BitField kFrequencyUnit{0, 7, 3};
constexpr BitField kOffsetUnit{0, 4, 3};
constexpr BitField kFrequencyCount{0, 1, 18};  // byte 0 bits 1-0, bytes 1-2
constexpr BigEndian kOffsetCount{3, 2};
constexpr unsigned kFrequencyCountBits = 18;
constexpr unsigned kOffsetCountBits = 16;

constexpr BitField kRepeaterTone{5, 7, 6};
// TSQL tone: bits 5-4 at the foot of byte 5, bits 3-0 at the top of byte 6.
constexpr BitField kTsqlTone{5, 1, 6};
constexpr BitField kMode{6, 2, 3};
constexpr BitField kDtcsCode{7, 6, 7};
constexpr BitField kStep{8, 7, 4};
constexpr BitField kDvSquelch{8, 3, 2};
constexpr std::size_t kMarkedByte = 9;  // the radio's; rewritten whenever a channel is marked
constexpr uint8_t kMarkedValue = 0xE4;
constexpr BitField kToneMode{10, 7, 4};
constexpr BitField kDuplex{10, 3, 2};
constexpr BitField kDtcsPolarity{10, 1, 2};

constexpr std::size_t kPackedCallSize = 7;

// The setters take the record view by value, so a caller may pass channel(ch).
uint32_t frequency(const Record& r);
// False when no unit holds the value exactly (an 8.333 kHz grid value as the
// export writes it counts as exact), when its count does not fit the field,
// or when three times the value exceeds 32 bits. The fields are written all
// the same; the CSV engine undoes the line.
bool setFrequency(Record r, uint32_t hertz);
uint32_t offset(const Record& r);
bool setOffset(Record r, uint32_t hertz);

CallSign callSign(const Record& r, std::size_t byte);
// Packs the text's first eight characters (blank-padded); never fails.
bool setCallSign(Record r, std::size_t byte, const char* text);

// Tuning steps in kHz, shared by all these radios.
Values stepTable();
// The tone modes of the radios with the longer list; the first eight are
// those of the shorter list and mean the same.
Names toneModes(bool longList);
inline constexpr std::size_t kShortToneModes = 8;
// What each tone mode means in the generic layout, code by code. The split
// tone modes keep the transmit tone in the repeater tone, the receive tone in
// the TSQL tone and whichever code is in use in the one DTCS code.
inline constexpr std::optional<generic::ToneMeaning> kGenericToneModes[] = {
    generic::kNoTone,
    generic::kTxTone,
    generic::kTsqlBeep,
    generic::kTsql,
    generic::kDtcsBeep,
    generic::kDtcs,
    generic::kTsqlR,
    generic::kDtcsR,
    generic::crossing(generic::Cross::dtcsOpen),   // DTCS(T)
    generic::crossing(generic::Cross::toneDtcs),   // TONE(T)/DTCS(R)
    generic::crossing(generic::Cross::dtcsTone),   // DTCS(T)/TSQL(R)
    generic::crossing(generic::Cross::toneTone)};  // TONE(T)/TSQL(R)
inline constexpr std::span<const std::optional<generic::ToneMeaning>> kGenericShortToneModes =
    std::span(kGenericToneModes).first<kShortToneModes>();

}  // namespace chanmill::unitrecord

namespace chanmill {

// The fields of the shared record head, for the radios that keep it: each
// model says where a channel's record lies and supplies the rest.
class UnitCodedRadio : public Dstar {
  public:
    // The channel records lie one after the other from image offset
    // `recordsAt`, `recordSize` bytes each.
    UnitCodedRadio(std::string_view header, ImageBytes image, std::size_t recordsAt,
                   std::size_t recordSize)
        : Dstar(header, std::move(image)), recordsAt_(recordsAt), recordSize_(recordSize) {}

    uint32_t getFrequency(uint32_t ch) override;
    bool setFrequency(uint32_t ch, uint32_t hertz) override;
    uint32_t getDuplex(uint32_t ch) override;
    bool setDuplex(uint32_t ch, uint32_t index) override;
    uint32_t getOffset(uint32_t ch) override;
    bool setOffset(uint32_t ch, uint32_t hertz) override;
    uint32_t getStep(uint32_t ch) override;
    bool setStep(uint32_t ch, uint32_t index) override;
    Values stepTable() override;
    const char* frequencyGrid() const override;
    uint32_t getMode(uint32_t ch) override;
    bool setMode(uint32_t ch, uint32_t index) override;
    uint32_t getToneMode(uint32_t ch) override;
    bool setToneMode(uint32_t ch, uint32_t index) override;
    uint32_t getRepeaterTone(uint32_t ch) override;
    bool setRepeaterTone(uint32_t ch, uint32_t index) override;
    uint32_t getTsqlTone(uint32_t ch) override;
    bool setTsqlTone(uint32_t ch, uint32_t index) override;
    uint32_t getDtcsCode(uint32_t ch) override;
    bool setDtcsCode(uint32_t ch, uint32_t index) override;
    uint32_t getDtcsPolarity(uint32_t ch) override;
    bool setDtcsPolarity(uint32_t ch, uint32_t index) override;
    uint32_t getDvSquelch(uint32_t ch) override;
    bool setDvSquelch(uint32_t ch, uint32_t index) override;

  protected:
    // The record of channel `ch`. Every field access of a line passes here:
    // a plain computation, not a virtual call.
    Record channel(uint32_t ch) { return record(recordsAt_ + recordSize_ * ch); }

  private:
    std::size_t recordsAt_;
    std::size_t recordSize_;
};

}  // namespace chanmill
