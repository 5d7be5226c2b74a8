/*
 * Presents the memory image of two closely related radios through the Dstar interface, as get/set
 * pairs keyed by channel number. Ic9Xd holds the field access for both radios, and its two
 * subclasses add just the model name and comment handling. Field access depends on the channel's
 * region, so the private helpers take the channel along with both regions' locations or the field
 * to store.
 */
#pragma once

#include "radio/Dstar.h"

namespace chanmill {

// Icom IC-91A/D and IC-92AD: 1200 channels in two regions. Channels 0-799
// have 20-byte records without D-STAR fields, channels 800-1199 45-byte
// records with them; flags and banks are kept per region. Frequencies and
// offsets are counts of 5 kHz or 6.25 kHz, chosen by a unit flag.
class Ic9Xd : public Dstar {
  public:
    Ic9Xd(std::string_view header, ImageBytes image);

    uint32_t channelCount() const override { return 1200; }
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override;
    const char* frequencyGrid() const override;
    // Derived from the empty flag instead of stored, so the two answers cannot disagree.
    bool isChannelUsed(uint32_t ch) override { return !isChannelEmpty(ch); }
    void setChannelUsed(uint32_t ch, bool used) override;

    uint32_t getFrequency(uint32_t ch) override;
    // A frequency is held exactly only if it is a whole count of one unit: 145012500 Hz is 23202 x
    // 6250 but 29002.5 x 5000, so it needs the 6.25 kHz unit.
    bool setFrequency(uint32_t ch, uint32_t hertz) override;
    uint32_t getDuplex(uint32_t ch) override;
    bool setDuplex(uint32_t ch, uint32_t index) override;
    uint32_t getOffset(uint32_t ch) override;
    bool setOffset(uint32_t ch, uint32_t hertz) override;
    uint32_t getStep(uint32_t ch) override;
    bool setStep(uint32_t ch, uint32_t index) override;
    Values stepTable() override;
    uint32_t getMode(uint32_t ch) override;
    bool setMode(uint32_t ch, uint32_t index) override;
    Names modeNames() override;
    std::span<const unsigned char> getName(uint32_t ch) override;
    bool setName(uint32_t ch, const char* text) override;
    uint32_t getToneMode(uint32_t ch) override;
    bool setToneMode(uint32_t ch, uint32_t index) override;
    Names toneModeNames() override;
    const generic::Mapping* genericMapping() const override;
    uint32_t getRepeaterTone(uint32_t ch) override;
    bool setRepeaterTone(uint32_t ch, uint32_t index) override;
    uint32_t getTsqlTone(uint32_t ch) override;
    bool setTsqlTone(uint32_t ch, uint32_t index) override;
    uint32_t getDtcsCode(uint32_t ch) override;
    bool setDtcsCode(uint32_t ch, uint32_t index) override;
    uint32_t getDtcsPolarity(uint32_t ch) override;
    bool setDtcsPolarity(uint32_t ch, uint32_t index) override;

    bool isChannelEmpty(uint32_t ch) override;
    void setChannelEmpty(uint32_t ch, bool empty) override;
    bool getSkipFlag(uint32_t ch) override;
    void setSkipFlag(uint32_t ch, bool value) override;
    bool getPskipFlag(uint32_t ch) override;
    void setPskipFlag(uint32_t ch, bool value) override;
    uint32_t getDvSquelch(uint32_t ch) override;
    bool setDvSquelch(uint32_t ch, uint32_t index) override;
    // The code and the three call signs take the 25 bytes (1 + 3 x 8) by which an upper record is
    // longer; below channel 800 those offsets would land in the next channel's record.
    uint32_t getDvCsqlCode(uint32_t ch) override;
    bool setDvCsqlCode(uint32_t ch, uint32_t code) override;
    CallSign getYourCall(uint32_t ch) override;
    bool setYourCall(uint32_t ch, const char* text) override;
    CallSign getRpt1Call(uint32_t ch) override;
    bool setRpt1Call(uint32_t ch, const char* text) override;
    CallSign getRpt2Call(uint32_t ch) override;
    bool setRpt2Call(uint32_t ch, const char* text) override;
    uint32_t getBankGroup(uint32_t ch) override;
    bool setBankGroup(uint32_t ch, uint32_t index) override;
    uint32_t getBankChannel(uint32_t ch) override;
    bool setBankChannel(uint32_t ch, uint32_t number) override;

    // The channel's record and its bank-table entry, in the channel's region.
    virtual Record channelRecord(uint32_t ch);
    // Entries are two bytes in both regions, yet the region still matters: the lower table ends at
    // 0x95EC + 800 x 2 = 0x9C2C, while the upper one starts at 0x9C90.
    virtual Record bankRecord(uint32_t ch);

  private:
    bool isUpper(uint32_t ch) const;
    // Both offsets have the same type, so swapping lower and upper compiles without complaint.
    bool getFlag(std::size_t lower, std::size_t upper, uint32_t ch);
    void setFlag(std::size_t lower, std::size_t upper, uint32_t ch, bool value);
    bool setCall(uint32_t ch, FixedText field, std::size_t list, const char* text);
};

class Ic91d : public Ic9Xd {
  public:
    using Ic9Xd::Ic9Xd;
    const char* getModelName(CommentBuffer& comment) override;
    const char* setComment(Comment comment) override;
    bool hasCommentArea() const override { return false; }
};

// Shares the first 42988 image bytes with the other model, which is why one set of accessors
// serves both despite different image lengths.
class Ic92d : public Ic9Xd {
  public:
    using Ic9Xd::Ic9Xd;
    const char* getModelName(CommentBuffer& comment) override;
    const char* setComment(Comment comment) override;
    bool hasCommentArea() const override { return false; }
};

}  // namespace chanmill
