#pragma once

#include <array>

#include "radio/Dstar.h"

namespace chanmill {

// Kenwood TH-D74: 1000 channels in a 500736-byte binary image (a 256-byte
// file header, then the radio's memory). A channel lives in three places: a
// 40-byte record in blocks of six, a 16-byte name in the name table and a
// 4-byte entry in the flags table (band, lockout, group). The TH-D75 has the
// same memory under its own name.
class ThD74 : public Dstar {
  public:
    ThD74(std::string_view header, ImageBytes image);
    ThD74(std::string_view header, ImageBytes image, const char* modelName);

    // The further test of the recognisers: the image begins with the text
    // that the maker's program ("MCP-D74") or the radio ("TH-D74") writes.
    static bool recognises(std::span<const unsigned char> image);

    const char* getModelName(CommentBuffer& comment) override;
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override;
    const char* setComment(Comment comment) override;
    uint32_t channelCount() const override { return 1000; }
    bool isChannelUsed(uint32_t ch) override;
    void setChannelUsed(uint32_t ch, bool used) override;

    uint32_t getFrequency(uint32_t ch) override;
    bool setFrequency(uint32_t ch, uint32_t hertz) override;
    uint32_t getTxFrequency(uint32_t ch) override;
    bool setTxFrequency(uint32_t ch, uint32_t hertz) override;
    uint32_t getDuplex(uint32_t ch) override;
    bool setDuplex(uint32_t ch, uint32_t index) override;
    Names duplexNames() override;
    void describeDuplex(uint32_t ch, ColumnRule& rule) override;
    uint32_t getOffset(uint32_t ch) override;
    bool setOffset(uint32_t ch, uint32_t hertz) override;
    uint32_t getStep(uint32_t ch) override;
    bool setStep(uint32_t ch, uint32_t index) override;
    bool parseStep(uint32_t ch, const char* text) override;
    Values stepTable() override;
    uint32_t getTxStep(uint32_t ch) override;
    bool setTxStep(uint32_t ch, uint32_t index) override;
    bool parseTxStep(uint32_t ch, const char* text) override;
    void describeStep(uint32_t ch, ColumnRule& rule) override;
    uint32_t getMode(uint32_t ch) override;
    bool setMode(uint32_t ch, uint32_t index) override;
    Names modeNames() override;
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
    bool formatDtcsPolarity(uint32_t ch, TextOut out) override;
    bool parseDtcsPolarity(uint32_t ch, const char* text) override;
    void describeDtcsPolarity(uint32_t ch, ColumnRule& rule) override;

    bool isChannelEmpty(uint32_t ch) override;
    void setChannelEmpty(uint32_t ch, bool empty) override;
    bool getSkipFlag(uint32_t ch) override;
    void setSkipFlag(uint32_t ch, bool value) override;
    bool getPskipFlag(uint32_t ch) override;
    void setPskipFlag(uint32_t ch, bool value) override;
    uint32_t getSkip(uint32_t ch) override;
    bool setSkip(uint32_t ch, uint32_t setting) override;
    bool formatSkip(uint32_t ch, TextOut out) override;
    void describeSkip(uint32_t ch, ColumnRule& rule) override;
    bool parseSkip(uint32_t ch, const char* text) override;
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

    std::span<const CsvColumn> columnTable() const override;
    const generic::Mapping* genericMapping() const override;
    uint32_t virtualValue(Field field, uint32_t ch) override;

    // The channel's 40-byte record.
    virtual Record channelRecord(uint32_t ch);
    // Fine tuning: the enable switch (0 off, 1 on) and an index into the
    // fine steps of 20, 100, 500 and 1000 Hz.
    virtual uint32_t getFineStepEnable(uint32_t ch);
    virtual bool setFineStepEnable(uint32_t ch, uint32_t value);
    virtual bool formatFineStepEnable(uint32_t ch, TextOut out);
    virtual bool parseFineStepEnable(uint32_t ch, const char* text);
    virtual void describeFineStepEnable(uint32_t ch, ColumnRule& rule);
    virtual uint32_t getFineStep(uint32_t ch);
    virtual bool setFineStep(uint32_t ch, uint32_t index);
    virtual bool formatFineStep(uint32_t ch, TextOut out);
    virtual bool parseFineStep(uint32_t ch, const char* text);
    virtual void describeFineStep(uint32_t ch, ColumnRule& rule);
    // Memory group 0 to 29.
    virtual uint32_t getGroup(uint32_t ch);
    virtual bool setGroup(uint32_t ch, uint32_t number);
    virtual bool formatGroup(uint32_t ch, TextOut out);
    virtual bool parseGroup(uint32_t ch, const char* text);
    virtual void describeGroup(uint32_t ch, ColumnRule& rule);

  protected:
    const char* modelName() const { return modelName_; }

  private:
    Record flags(uint32_t ch);
    Record name(uint32_t ch);
    CallSign storedCall(uint32_t ch, FixedText field);
    CallSign repeaterCall(uint32_t ch, FixedText field);
    bool setRepeaterCall(uint32_t ch, FixedText field, const char* text);

    // The name as exported: the stored text up to its first zero byte, padded
    // with blanks (the radio pads with zero bytes, this program with blanks).
    std::array<unsigned char, 16> nameText_{};
    const char* modelName_;
};

// The settings file the TH-D74 saves to its SD card: the first 327936 bytes
// of the same image, beginning "TH-D74" (the channels lie where they lie in
// the maker's program's file), and no comment: the radio leaves both comment
// areas blank, so a comment is refused rather than stored where the radio
// might not expect one.
class ThD74SdCard : public ThD74 {
  public:
    ThD74SdCard(std::string_view header, ImageBytes image);
    ThD74SdCard(std::string_view header, ImageBytes image, const char* modelName);

    const char* getModelName(CommentBuffer& comment) override;
    const char* setComment(Comment comment) override;
    bool hasCommentArea() const override { return false; }
    bool refusesComment() const override { return true; }
};

}  // namespace chanmill
