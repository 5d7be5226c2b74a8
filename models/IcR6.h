#pragma once

#include <array>
#include <optional>

#include "radio/Dstar.h"

namespace chanmill {

// Icom IC-R6: a scanning receiver with 1300 channels in a 28256-byte image.
// A 16-byte record holds the frequency and offset as little-endian counts of
// a unit the record names (5, 6.25, 8.333 or 9 kHz) and a six-character
// name of 6-bit codes; two flag bytes per channel hold the hidden (unused)
// flag, the skip setting and the bank with its position. It has no D-STAR:
// of Dstar it keeps the skip setting and the banks, and no transmitter: one
// squelch tone, one DTCS polarity.
class IcR6 : public Dstar {
  public:
    IcR6(std::string_view header, ImageBytes image);

    const char* getModelName(CommentBuffer& comment) override;
    const char* setComment(Comment comment) override;
    uint32_t channelCount() const override { return 1300; }
    bool isChannelUsed(uint32_t ch) override { return !isChannelEmpty(ch); }
    void setChannelUsed(uint32_t ch, bool used) override;
    std::optional<HeldElsewhere> heldElsewhere(uint32_t ch) override;
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override;
    const char* frequencyGrid() const override;

    uint32_t getFrequency(uint32_t ch) override;
    bool setFrequency(uint32_t ch, uint32_t hertz) override;
    uint32_t getDuplex(uint32_t ch) override;
    bool setDuplex(uint32_t ch, uint32_t index) override;
    Names duplexNames() override;
    uint32_t getOffset(uint32_t ch) override;
    bool setOffset(uint32_t ch, uint32_t hertz) override;
    void describeOffset(uint32_t ch, ColumnRule& rule) override;
    uint32_t getStep(uint32_t ch) override;
    bool setStep(uint32_t ch, uint32_t index) override;
    Values stepTable() override;
    bool formatStep(uint32_t ch, TextOut out) override;
    bool parseStep(uint32_t ch, const char* text) override;
    void describeStep(uint32_t ch, ColumnRule& rule) override;
    uint32_t getMode(uint32_t ch) override;
    bool setMode(uint32_t ch, uint32_t index) override;
    Names modeNames() override;
    std::span<const unsigned char> getName(uint32_t ch) override;
    bool setName(uint32_t ch, const char* text) override;
    bool formatName(uint32_t ch, TextOut out) override;
    bool parseName(uint32_t ch, const char* text) override;
    void describeName(uint32_t ch, ColumnRule& rule) override;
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
    Names dtcsPolarityNames() override;

    bool isChannelEmpty(uint32_t ch) override;
    void setChannelEmpty(uint32_t ch, bool empty) override;
    bool getSkipFlag(uint32_t ch) override;
    void setSkipFlag(uint32_t ch, bool value) override;
    bool getPskipFlag(uint32_t ch) override;
    void setPskipFlag(uint32_t ch, bool value) override;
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
    bool formatBankGroup(uint32_t ch, TextOut out) override;
    void describeBankGroup(uint32_t ch, ColumnRule& rule) override;
    uint32_t getBankChannel(uint32_t ch) override;
    bool setBankChannel(uint32_t ch, uint32_t number) override;
    bool formatBankChannel(uint32_t ch, TextOut out) override;

    std::span<const CsvColumn> columnTable() const override;
    const generic::Mapping* genericMapping() const override;

    // Switches, 0 off and 1 on: attenuator, audio filter, voice squelch control.
    virtual uint32_t getAttenuator(uint32_t ch);
    virtual bool setAttenuator(uint32_t ch, uint32_t value);
    virtual bool formatAttenuator(uint32_t ch, TextOut out);
    virtual bool parseAttenuator(uint32_t ch, const char* text);
    virtual uint32_t getAfFilter(uint32_t ch);
    virtual bool setAfFilter(uint32_t ch, uint32_t value);
    virtual bool formatAfFilter(uint32_t ch, TextOut out);
    virtual bool parseAfFilter(uint32_t ch, const char* text);
    virtual uint32_t getVsc(uint32_t ch);
    virtual bool setVsc(uint32_t ch, uint32_t value);
    virtual bool formatVsc(uint32_t ch, TextOut out);
    virtual bool parseVsc(uint32_t ch, const char* text);
    virtual void describeSwitch(uint32_t ch, ColumnRule& rule);  // all three
    // Noise canceller of the Japanese radios: 0 off, 1 TRAIN1, 2 TRAIN2, 3 MSK;
    // its frequency in hertz, 300 to 3000 in steps of 10.
    virtual uint32_t getCanceller(uint32_t ch);
    virtual bool setCanceller(uint32_t ch, uint32_t index);
    virtual bool formatCanceller(uint32_t ch, TextOut out);
    virtual bool parseCanceller(uint32_t ch, const char* text);
    virtual void describeCanceller(uint32_t ch, ColumnRule& rule);
    virtual uint32_t getCancellerFrequency(uint32_t ch);
    virtual bool setCancellerFrequency(uint32_t ch, uint32_t hertz);
    virtual bool formatCancellerFrequency(uint32_t ch, TextOut out);
    virtual bool parseCancellerFrequency(uint32_t ch, const char* text);
    virtual void describeCancellerFrequency(uint32_t ch, ColumnRule& rule);

  private:
    Record channel(uint32_t ch);
    Record flags(uint32_t ch);
    // Stores a frequency and an offset with the units the radio chooses for
    // the pair; false when `hertz` (the value being set) fits no unit.
    bool storeFrequencies(uint32_t ch, uint32_t frequency, uint32_t offset, bool settingOffset);

    std::array<unsigned char, 6> nameText_{};
};

}  // namespace chanmill
