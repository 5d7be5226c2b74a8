/*
 * Adapts a flat image of fixed-size records to the per-channel accessors of Dstar. Whether a
 * channel is in use is worked out from its frequency, so storing a frequency also decides that
 * state. Tuning step, DTCS and bank are overridden too, although the record has no bits for them.
 */
#pragma once

#include "radio/Dstar.h"

namespace chanmill {

// Icom ID-1: 100 flat 48-byte records in little-endian hertz, no flag
// bitmaps, banks or comment; a channel is in use when its frequency is not 0.
class Id1 : public Dstar {
  public:
    Id1(std::string_view header, ImageBytes image);

    const char* getModelName(CommentBuffer& comment) override;
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override;
    const char* setComment(Comment comment) override;
    bool hasCommentArea() const override { return false; }
    // Channels run from 0 to 99: at 48 bytes each, the last record starts at byte 4752 and ends
    // before byte 4800.
    uint32_t channelCount() const override { return 100; }
    bool isChannelUsed(uint32_t ch) override { return getFrequency(ch) != 0; }
    // Because isChannelUsed looks at the frequency alone, a channel marked used still reads as
    // unused until its frequency is something other than 0.
    void setChannelUsed(uint32_t ch, bool used) override;

    uint32_t getFrequency(uint32_t ch) override;
    bool setFrequency(uint32_t ch, uint32_t hertz) override;
    // The index refers to the inherited duplex names; unlike the modes and tone modes, this class
    // has no list of its own for them.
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
    // The span owns no bytes, so copy the name first if the old text is needed after a change.
    std::span<const unsigned char> getName(uint32_t ch) override;
    bool setName(uint32_t ch, const char* text) override;
    uint32_t getToneMode(uint32_t ch) override;
    bool setToneMode(uint32_t ch, uint32_t index) override;
    Names toneModeNames() override;
    uint32_t getRepeaterTone(uint32_t ch) override;
    bool setRepeaterTone(uint32_t ch, uint32_t index) override;
    uint32_t getTsqlTone(uint32_t ch) override;
    bool setTsqlTone(uint32_t ch, uint32_t index) override;
    uint32_t getDtcsCode(uint32_t ch) override;
    bool setDtcsCode(uint32_t ch, uint32_t index) override;
    uint32_t getDtcsPolarity(uint32_t ch) override;
    bool setDtcsPolarity(uint32_t ch, uint32_t index) override;
    std::span<const CsvColumn> columnTable() const override;
    const generic::Mapping* genericMapping() const override;

    bool isChannelEmpty(uint32_t ch) override;
    void setChannelEmpty(uint32_t ch, bool empty) override;
    bool getSkipFlag(uint32_t ch) override;
    void setSkipFlag(uint32_t ch, bool value) override;
    bool getPskipFlag(uint32_t ch) override;
    void setPskipFlag(uint32_t ch, bool value) override;
    // The record spends one bit on this, enough for two settings and not for a separate PSkip.
    uint32_t getSkip(uint32_t ch) override;
    bool setSkip(uint32_t ch, uint32_t setting) override;
    uint32_t getDvSquelch(uint32_t ch) override;
    bool setDvSquelch(uint32_t ch, uint32_t index) override;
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

  private:
    Record channel(uint32_t ch);
    // Taking the field as a parameter lets one body serve all three call signs, which are 8
    // characters wide and adjacent: 0x0C, 0x14 and 0x1C.
    bool setCall(uint32_t ch, FixedText field, const char* text);
};

}  // namespace chanmill
