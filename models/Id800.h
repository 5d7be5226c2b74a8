/*
 * Declares the ID-800H model as a set of virtual accessors over Dstar, where a channel number
 * selects the channel and most settings travel as an index or a value in hertz. Text columns such
 * as name, power and bank group have format, parse or describe methods beside the plain getters
 * and setters. Used and empty are one state seen from two sides. The private helpers split the
 * work between a channel's record, its flag byte and the call-sign lists shared by the channels.
 */
#pragma once

#include "radio/Dstar.h"

namespace chanmill {

// Icom ID-800H: 500 packed 22-byte records. Frequencies are counts of 5 kHz
// or 6.25 kHz, the name is six 6-bit characters, and the call signs are
// indexes into two call-sign lists; bank group and flags share one byte per
// channel outside the records.
class Id800 : public Dstar {
  public:
    Id800(std::string_view header, ImageBytes image);

    const char* getModelName(CommentBuffer& comment) override;
    std::span<const FrequencyRange> receiveRanges(uint32_t ch) const override;
    const char* frequencyGrid() const override;
    const char* setComment(Comment comment) override;
    // Channels run from 0 to 499. The records take 500 * 22 = 11000 bytes, from 0x0020 up to
    // 0x2B18.
    uint32_t channelCount() const override { return 500; }
    // Derived from the empty flag, so the two answers cannot disagree.
    bool isChannelUsed(uint32_t ch) override { return !isChannelEmpty(ch); }
    void setChannelUsed(uint32_t ch, bool used) override;

    // The record keeps a count and a unit flag: 145500000 Hz is 29100 steps of 5 kHz, while
    // 145506250 Hz fits only the 6.25 kHz unit, as 23281.
    uint32_t getFrequency(uint32_t ch) override;
    bool setFrequency(uint32_t ch, uint32_t hertz) override;
    // Two stored bits: 0 and 1 both read as index 0, 2 as 1 and 3 as 2. Index 3 would become 4,
    // whose low two bits are 0, and so reads back as off.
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
    // Six codes of 6 bits fill the low half of byte 11 and bytes 12 to 15. "A" (65) is stored as
    // 33; "a" (97) would need 65, more than 6 bits hold.
    bool setName(uint32_t ch, const char* text) override;
    bool formatName(uint32_t ch, TextOut out) override;
    void describeName(uint32_t ch, ColumnRule& rule) override;
    // Six-bit codes of the characters from blank to underscore: no lower case.
    CharacterRange nameCharacters() const override { return {' ', '_'}; }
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
    uint32_t virtualValue(Field field, uint32_t ch) override;
    bool setVirtualValue(Field field, uint32_t ch, uint32_t value) override;

    bool isChannelEmpty(uint32_t ch) override;
    void setChannelEmpty(uint32_t ch, bool empty) override;
    bool getSkipFlag(uint32_t ch) override;
    void setSkipFlag(uint32_t ch, bool value) override;
    bool getPskipFlag(uint32_t ch) override;
    void setPskipFlag(uint32_t ch, bool value) override;
    uint32_t getDvSquelch(uint32_t ch) override;
    bool setDvSquelch(uint32_t ch, uint32_t index) override;
    uint32_t getDvCsqlCode(uint32_t ch) override;
    bool setDvCsqlCode(uint32_t ch, uint32_t code) override;
    // In gateway form the text is put together from a repeater entry: "N0CALL B" gives "/N0CALLB".
    CallSign getYourCall(uint32_t ch) override;
    bool setYourCall(uint32_t ch, const char* text) override;
    CallSign getRpt1Call(uint32_t ch) override;
    bool setRpt1Call(uint32_t ch, const char* text) override;
    CallSign getRpt2Call(uint32_t ch) override;
    bool setRpt2Call(uint32_t ch, const char* text) override;
    uint32_t getBankGroup(uint32_t ch) override;
    bool formatBankGroup(uint32_t ch, TextOut out) override;
    bool setBankGroup(uint32_t ch, uint32_t index) override;
    uint32_t getBankChannel(uint32_t ch) override;
    bool setBankChannel(uint32_t ch, uint32_t number) override;

    // Output power: 0 "High", 1 "Low", 2 "Mid".
    virtual uint32_t getPower(uint32_t ch);
    // The index does not rank the levels: 1 is 5 W and 2 is 15 W, so never compare powers by
    // index.
    virtual bool setPower(uint32_t ch, uint32_t index);
    virtual Names powerNames();
    virtual bool formatPower(uint32_t ch, TextOut out);
    virtual bool parsePower(uint32_t ch, const char* text);
    virtual void describePower(uint32_t ch, ColumnRule& rule);
    // The record from byte 11 on, where the five bytes of the packed name lie.
    virtual Record packedName(uint32_t ch);
    // Shares byte 11 with the DTCS polarity and the top of the name, so a write must keep the
    // other bits.
    virtual uint32_t getRecordFlag(uint32_t ch);
    virtual bool setRecordFlag(uint32_t ch, uint32_t value);

  private:
    bool storeCall(uint32_t ch, BitField index, std::size_t list, std::size_t entries,
                   const CallSign& excluded, const char* text);
    Record channel(uint32_t ch);
    Record flags(uint32_t ch);
    // Positions count from 1: entry 1 of the UR list lies at 0x3250 and entry 99 at 0x3560.
    CallSign listedCall(std::size_t list, uint32_t position);
    uint32_t enterCall(std::size_t list, std::size_t entries, const CallSign& excluded,
                       const char* text);
};

}  // namespace chanmill
