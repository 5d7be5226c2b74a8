#pragma once
// A radio with D-STAR digital-voice fields and the per-channel empty, skip and
// programmed-skip flags and banks; base of every model except the IC-7300.
// The IC-R6 receiver, without D-STAR, takes its skip setting and banks.

#include "radio/Codecs.h"
#include "radio/Radio.h"

namespace chanmill {

class Dstar : public Radio {
  public:
    using Radio::Radio;

    virtual bool isChannelEmpty(uint32_t ch) = 0;
    virtual void setChannelEmpty(uint32_t ch, bool empty) = 0;
    virtual bool getSkipFlag(uint32_t ch) = 0;
    virtual void setSkipFlag(uint32_t ch, bool value) = 0;
    virtual bool getPskipFlag(uint32_t ch) = 0;
    virtual void setPskipFlag(uint32_t ch, bool value) = 0;
    // 0 none, 1 skip, 2 programmed skip.
    virtual uint32_t getSkip(uint32_t ch);
    virtual bool setSkip(uint32_t ch, uint32_t setting);
    virtual bool formatSkip(uint32_t ch, TextOut out);
    virtual bool parseSkip(uint32_t ch, const char* text);
    virtual void describeSkip(uint32_t ch, ColumnRule& rule);

    virtual uint32_t getDvSquelch(uint32_t ch) = 0;
    virtual bool setDvSquelch(uint32_t ch, uint32_t index) = 0;
    virtual Names dvSquelchNames();
    virtual bool formatDvSquelch(uint32_t ch, TextOut out);
    virtual bool parseDvSquelch(uint32_t ch, const char* text);
    virtual void describeDvSquelch(uint32_t ch, ColumnRule& rule);
    virtual uint32_t getDvCsqlCode(uint32_t ch) = 0;
    virtual bool setDvCsqlCode(uint32_t ch, uint32_t code) = 0;
    virtual bool formatDvCsqlCode(uint32_t ch, TextOut out);
    virtual bool parseDvCsqlCode(uint32_t ch, const char* text);
    virtual void describeDvCsqlCode(uint32_t ch, ColumnRule& rule);

    virtual CallSign getYourCall(uint32_t ch) = 0;
    virtual bool setYourCall(uint32_t ch, const char* text) = 0;
    virtual bool formatYourCall(uint32_t ch, TextOut out);
    virtual bool parseYourCall(uint32_t ch, const char* text);
    virtual CallSign getRpt1Call(uint32_t ch) = 0;
    virtual bool setRpt1Call(uint32_t ch, const char* text) = 0;
    virtual bool formatRpt1Call(uint32_t ch, TextOut out);
    virtual bool parseRpt1Call(uint32_t ch, const char* text);
    virtual CallSign getRpt2Call(uint32_t ch) = 0;
    virtual bool setRpt2Call(uint32_t ch, const char* text) = 0;
    virtual bool formatRpt2Call(uint32_t ch, TextOut out);
    virtual bool parseRpt2Call(uint32_t ch, const char* text);
    virtual void describeCallSign(uint32_t ch, ColumnRule& rule);  // all three

    // 0 to 25 for banks A to Z; anything larger (0xFFFFFFFF on input) is no bank.
    virtual uint32_t getBankGroup(uint32_t ch) = 0;
    virtual bool setBankGroup(uint32_t ch, uint32_t index) = 0;
    virtual bool formatBankGroup(uint32_t ch, TextOut out);
    virtual bool parseBankGroup(uint32_t ch, const char* text);
    virtual void describeBankGroup(uint32_t ch, ColumnRule& rule);
    virtual uint32_t getBankChannel(uint32_t ch) = 0;
    virtual bool setBankChannel(uint32_t ch, uint32_t number) = 0;
    virtual bool formatBankChannel(uint32_t ch, TextOut out);
    virtual bool parseBankChannel(uint32_t ch, const char* text);
    virtual void describeBankChannel(uint32_t ch, ColumnRule& rule);

    std::span<const CsvColumn> columnTable() const override;

    static constexpr uint32_t kNoBank = 0xFFFFFFFF;

  protected:
    // A channel the import adds is in no bank until a column puts it in one.
    void startInNoBank(uint32_t ch) {
        setBankGroup(ch, kNoBank);
        setBankChannel(ch, 0);
    }

  public:
};

}  // namespace chanmill
