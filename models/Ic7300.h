#pragma once

#include "radio/Radio.h"

namespace chanmill {

// Icom IC-7300: 99 HF channels numbered from 1 in an 8224-byte binary image
// with a 16-bit check sum. Every record keeps its mode, filter and tone
// settings twice, for receive and for transmit. No D-STAR.
class Ic7300 : public Radio {
  public:
    Ic7300(std::string_view header, ImageBytes image);

    // The further test of the recogniser: the length word at offset 16 reads
    // 8224 and the check sum word balances the bytes it covers, so an
    // inconsistent image is never converted.
    static bool recognises(std::span<const unsigned char> image);

    const char* getModelName(CommentBuffer& comment) override;
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override;
    const char* setComment(Comment comment) override;
    bool hasCommentArea() const override { return false; }
    uint32_t channelCount() const override { return 99; }
    uint32_t firstChannelNumber() const override { return 1; }
    bool isChannelUsed(uint32_t ch) override;
    void setChannelUsed(uint32_t ch, bool used) override;

    uint32_t getFrequency(uint32_t ch) override;
    bool setFrequency(uint32_t ch, uint32_t hertz) override;
    uint32_t getTxFrequency(uint32_t ch) override;
    bool setTxFrequency(uint32_t ch, uint32_t hertz) override;
    uint32_t getDuplex(uint32_t ch) override;
    bool setDuplex(uint32_t ch, uint32_t index) override;
    uint32_t getStep(uint32_t ch) override;
    bool setStep(uint32_t ch, uint32_t index) override;
    Values stepTable() override;
    uint32_t getMode(uint32_t ch) override;
    bool setMode(uint32_t ch, uint32_t index) override;
    Names modeNames() override;
    std::span<const unsigned char> getName(uint32_t ch) override;
    bool setName(uint32_t ch, const char* text) override;
    uint32_t getFilter(uint32_t ch) override;
    bool setFilter(uint32_t ch, uint32_t filter) override;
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
    uint32_t getOffset(uint32_t ch) override;
    bool setOffset(uint32_t ch, uint32_t hertz) override;
    uint32_t getTxStep(uint32_t ch) override;
    bool setTxStep(uint32_t ch, uint32_t index) override;

    std::span<const CsvColumn> columnTable() const override;
    const generic::Mapping* genericMapping() const override;
    uint32_t virtualValue(Field field, uint32_t ch) override;
    bool setVirtualValue(Field field, uint32_t ch, uint32_t value) override;

    // Recomputes the check sum and writes the raw image, whatever the form.
    bool writeImage(ImageSink& sink, ImageForm form, Comment comment, std::ostream& err) override;

    // Scan setting of a channel, 0 to 3.
    virtual uint32_t getScan(uint32_t ch);
    virtual bool setScan(uint32_t ch, uint32_t code);
    virtual bool formatScan(uint32_t ch, TextOut out);
    virtual bool parseScan(uint32_t ch, const char* text);
    virtual void describeScan(uint32_t ch, ColumnRule& rule);

  private:
    Record channel(uint32_t ch);
    // Stores a receive-half settings field and its transmit copy 8 bytes on.
    void setBothHalves(uint32_t ch, BitField field, uint32_t value);
};

}  // namespace chanmill
