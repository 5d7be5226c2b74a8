#pragma once
// A small model that exists only for the tests: channels of 20-byte records
// in a plain byte array, so that the engine and the default text forms can
// be proven without any real memory map.

#include "radio/Column.h"
#include "radio/Radio.h"

namespace chanmill::test {

class TestRadio : public Radio {
  public:
    static constexpr std::size_t kRecordSize = 20;

    explicit TestRadio(uint32_t channels = 10, uint32_t first = 0)
        : Radio("", std::vector<unsigned char>(channels * kRecordSize, 0xFF)),
          channels_(channels),
          first_(first) {}

    // Any image, for the writer's tests.
    TestRadio(std::string_view header, const std::vector<unsigned char>& image)
        : Radio(header, image),
          channels_(static_cast<uint32_t>(image.size() / kRecordSize)),
          first_(0) {}

    const char* getModelName(CommentBuffer& comment) override {
        comment[0] = '\0';
        return "Test radio";
    }
    const char* setComment(Comment) override { return "Test radio"; }
    uint32_t channelCount() const override { return channels_; }
    uint32_t firstChannelNumber() const override { return first_; }
    bool isChannelUsed(uint32_t ch) override { return at(ch).byte(kUsed) == 1; }
    void setChannelUsed(uint32_t ch, bool used) override {
        at(ch).fill(0, kRecordSize, used ? 0x00 : 0xFF);
        at(ch).setByte(kUsed, used ? 1 : 0xFF);
    }

    uint32_t getFrequency(uint32_t ch) override { return at(ch).get(kFrequency); }
    bool setFrequency(uint32_t ch, uint32_t hz) override {
        at(ch).set(kFrequency, hz);
        return hz != kRefusedHertz;
    }
    uint32_t getDuplex(uint32_t ch) override { return at(ch).get(kDuplex); }
    bool setDuplex(uint32_t ch, uint32_t i) override { return at(ch).set(kDuplex, i); }
    uint32_t getOffset(uint32_t ch) override { return at(ch).get(kOffset); }
    bool setOffset(uint32_t ch, uint32_t hz) override { return at(ch).set(kOffset, hz); }
    uint32_t getStep(uint32_t ch) override { return at(ch).get(kStep); }
    bool setStep(uint32_t ch, uint32_t i) override { return at(ch).set(kStep, i); }
    Values stepTable() override { return kSteps; }
    uint32_t getMode(uint32_t ch) override { return at(ch).get(kMode); }
    bool setMode(uint32_t ch, uint32_t i) override { return at(ch).set(kMode, i); }
    Names modeNames() override { return kModes; }
    std::span<const unsigned char> getName(uint32_t ch) override { return at(ch).text(kName); }
    bool setName(uint32_t ch, const char* text) override { return at(ch).setText(kName, text); }
    uint32_t getFilter(uint32_t ch) override { return at(ch).get(kFilter); }
    bool setFilter(uint32_t ch, uint32_t f) override { return at(ch).set(kFilter, f); }
    uint32_t getToneMode(uint32_t ch) override { return at(ch).get(kToneMode); }
    bool setToneMode(uint32_t ch, uint32_t i) override { return at(ch).set(kToneMode, i); }
    Names toneModeNames() override { return kToneModes; }
    uint32_t getRepeaterTone(uint32_t ch) override { return at(ch).get(kRepeaterTone); }
    bool setRepeaterTone(uint32_t ch, uint32_t i) override { return at(ch).set(kRepeaterTone, i); }
    uint32_t getTsqlTone(uint32_t ch) override { return at(ch).get(kTsqlTone); }
    bool setTsqlTone(uint32_t ch, uint32_t i) override { return at(ch).set(kTsqlTone, i); }
    uint32_t getDtcsCode(uint32_t ch) override { return at(ch).get(kDtcsCode); }
    bool setDtcsCode(uint32_t ch, uint32_t i) override { return at(ch).set(kDtcsCode, i); }
    uint32_t getDtcsPolarity(uint32_t ch) override { return at(ch).get(kPolarity); }
    bool setDtcsPolarity(uint32_t ch, uint32_t i) override { return at(ch).set(kPolarity, i); }

    std::span<const CsvColumn> columnTable() const override { return kColumns; }

    Record at(uint32_t ch) { return record(kRecordSize * ch); }

    // setFrequency stores this value but refuses it, like a unit-coded model.
    static constexpr uint32_t kRefusedHertz = 145001000;

  private:
    static constexpr uint8_t kUsed = 0;
    static constexpr BigEndian kFrequency{1, 4};
    static constexpr BitField kDuplex{5, 7, 2};
    static constexpr BitField kToneMode{5, 5, 2};
    static constexpr BitField kPolarity{5, 3, 2};
    static constexpr BitField kFilter{5, 1, 2};
    static constexpr BitField kStep{6, 7, 4};
    static constexpr BitField kMode{6, 3, 4};
    static constexpr BitField kRepeaterTone{7, 5, 6};
    static constexpr BitField kTsqlTone{8, 5, 6};
    static constexpr BitField kDtcsCode{9, 6, 7};
    static constexpr FixedText kName{10, 6};
    static constexpr BigEndian kOffset{16, 4};

    static constexpr const char* kModes[] = {"FM", "AM", "DV"};
    static constexpr const char* kToneModes[] = {"OFF", "TONE", "TSQL", "DTCS"};
    static constexpr double kSteps[] = {5, 6.25, 12.5, 25};
    static constexpr CsvColumn kColumns[] = {
        chanmill::column("CH No", Field::channel, &Radio::formatChannel, &Radio::parseChannel,
                         &Radio::describeChannel),
        chanmill::column("Frequency", Field::frequency, &Radio::formatFrequency,
                         &Radio::parseFrequency, &Radio::describeFrequency),
        chanmill::column("Dup", Field::duplex, &Radio::formatDuplex, &Radio::parseDuplex,
                         &Radio::describeDuplex),
        chanmill::column("Offset", Field::offset, &Radio::formatOffset, &Radio::parseOffset,
                         &Radio::describeOffset),
        chanmill::column("TS", Field::step, &Radio::formatStep, &Radio::parseStep,
                         &Radio::describeStep),
        chanmill::column("Mode", Field::mode, &Radio::formatMode, &Radio::parseMode,
                         &Radio::describeMode),
        chanmill::column("Name", Field::name, &Radio::formatName, &Radio::parseName,
                         &Radio::describeName),
        chanmill::column("TONE", Field::toneMode, &Radio::formatToneMode, &Radio::parseToneMode,
                         &Radio::describeToneMode),
        chanmill::column("Repeater Tone", Field::repeaterTone, &Radio::formatRepeaterTone,
                         &Radio::parseRepeaterTone, &Radio::describeTone),
        chanmill::column("TSQL Frequency", Field::tsqlTone, &Radio::formatTsqlTone,
                         &Radio::parseTsqlTone, &Radio::describeTone),
        chanmill::column("DTCS Code", Field::dtcsCode, &Radio::formatDtcsCode,
                         &Radio::parseDtcsCode, &Radio::describeDtcsCode),
        chanmill::column("DTCS Polarity", Field::dtcsPolarity, &Radio::formatDtcsPolarity,
                         &Radio::parseDtcsPolarity, &Radio::describeDtcsPolarity),
        chanmill::column("Filter", Field::filter, &Radio::formatFilter, &Radio::parseFilter,
                         &Radio::describeFilter),
    };

    uint32_t channels_;
    uint32_t first_;
};

}  // namespace chanmill::test
