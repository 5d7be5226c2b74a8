#pragma once

#include "models/UnitCodedRecord.h"

namespace chanmill {

// Icom ID-880H and IC-80AD: one memory of 1000 channels in 41-byte records,
// frequencies as counts of a frequency unit, packed call signs and no
// call-sign lists; used, skip and programmed-skip flags in bitmaps.
class Id8X0 : public UnitCodedRadio {
  public:
    Id8X0(std::string_view header, ImageBytes image);

    // The 16-byte comment of the image, with its trailing blanks.
    virtual void readComment(CommentBuffer& comment);
    // Stores a given comment, blank-padded and cut at 16; none keeps the old one.
    virtual void writeComment(Comment comment);

    uint32_t channelCount() const override { return 1000; }
    bool isChannelUsed(uint32_t ch) override { return !isChannelEmpty(ch); }
    void setChannelUsed(uint32_t ch, bool used) override;

    Names modeNames() override;
    bool parseMode(uint32_t ch, const char* text) override;
    std::span<const unsigned char> getName(uint32_t ch) override;
    bool setName(uint32_t ch, const char* text) override;
    Names toneModeNames() override;
    const generic::Mapping* genericMapping() const override;

    bool isChannelEmpty(uint32_t ch) override;
    void setChannelEmpty(uint32_t ch, bool empty) override;
    bool getSkipFlag(uint32_t ch) override;
    void setSkipFlag(uint32_t ch, bool value) override;
    bool getPskipFlag(uint32_t ch) override;
    void setPskipFlag(uint32_t ch, bool value) override;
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
    Record bank(uint32_t ch);
};

// Icom ID-880H.
class Id880 final : public Id8X0 {
  public:
    using Id8X0::Id8X0;
    const char* getModelName(CommentBuffer& comment) override;
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override;
    const char* setComment(Comment comment) override;
};

// Icom IC-80AD: the ID-880H memory under its own model code.
class Ic80d final : public Id8X0 {
  public:
    using Id8X0::Id8X0;
    const char* getModelName(CommentBuffer& comment) override;
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override;
    const char* setComment(Comment comment) override;
};

}  // namespace chanmill
