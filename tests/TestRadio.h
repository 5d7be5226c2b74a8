#pragma once
// A small model that exists only for the tests: channels of 20-byte records
// in a plain byte array, declared as columns like any model, so that the
// engine and the shared codecs can be proven without any real memory map.

#include <vector>

#include "radio/Codecs.h"
#include "radio/Radio.h"

namespace chanmill::test {

class TestRadio : public Radio {
  public:
    // The layout below fills this exactly: the last field, kOffset, starts at byte 16 and takes 4.
    // A field added past it needs a larger size here, or it would run into the next channel.
    static constexpr std::size_t kRecordSize = 20;

    // The image starts as 0xFF throughout, so a new radio has no used channel until
    // setChannelUsed() is called.
    explicit TestRadio(uint32_t channels = 10, uint32_t first = 0)
        : Radio("", std::vector<unsigned char>(channels * kRecordSize, 0xFF)),
          channels_(channels),
          first_(first) {}

    // Any image, for the writer's tests.
    TestRadio(std::string_view header, const std::vector<unsigned char>& image)
        : Radio(header, image),
          channels_(static_cast<uint32_t>(image.size() / kRecordSize)),
          first_(0) {}

    const char* getModelName(CommentBuffer& comment) const override {
        comment[0] = '\0';
        return "Test radio";
    }
    const char* setComment(Comment) override { return "Test radio"; }
    uint32_t channelCount() const override { return channels_; }
    uint32_t firstChannelNumber() const override { return first_; }
    void setChannelUsed(uint32_t ch, bool used) override {
        at(ch).fill(0, kRecordSize, used ? 0x00 : 0xFF);
        at(ch).set(kUsed, used ? 1 : 0xFF);
    }
    std::span<const CsvColumn> columnTable() const override { return columns_; }

    Record at(uint32_t ch) { return record(kChannels, ch); }

    // The step and tone tables its columns read from now on (a test's own).
    void useTables(Values steps, Values tones) {
        for (CsvColumn& c : columns_) {
            if (c.field == Field::step) c.values = steps;
            if (c.field == Field::repeaterTone || c.field == Field::tsqlTone) c.values = tones;
        }
    }

    // The frequency column stores this value but refuses it, like a
    // unit-coded model.
    static constexpr uint32_t kRefusedHertz = 145001000;

  private:
    static constexpr Records kChannels{0, kRecordSize};
    static constexpr BigEndian kUsed{0, 1};  // 1: in use
    static constexpr BigEndian kFrequency{1, 4};
    // Read as byte, top bit and width, the four fields of byte 5 tile it: duplex in bits 7-6, tone
    // mode in 5-4, polarity in 3-2 and filter in 1-0. Widening one would overlap a neighbour.
    static constexpr BitField kDuplex{5, 7, 2};
    static constexpr BitField kToneMode{5, 5, 2};
    static constexpr BitField kPolarity{5, 3, 2};
    static constexpr BitField kFilter{5, 1, 2};
    // Four bits hold 0 to 15, while kSteps has four entries and kModes three, so a record can
    // carry an index without a table entry. The text tests use step 9 and mode 3 for that.
    static constexpr BitField kStep{6, 7, 4};
    static constexpr BitField kMode{6, 3, 4};
    static constexpr BitField kRepeaterTone{7, 5, 6};
    static constexpr BitField kTsqlTone{8, 5, 6};
    // Seven bits, because code indexes run up to 103 and six bits would stop at 63.
    static constexpr BitField kDtcsCode{9, 6, 7};
    static constexpr FixedText kName{10, 6};
    static constexpr BigEndian kOffset{16, 4};

    static constexpr const char* kModes[] = {"FM", "AM", "DV"};
    static constexpr const char* kToneModes[] = {"OFF", "TONE", "TSQL", "DTCS"};
    static constexpr double kSteps[] = {5, 6.25, 12.5, 25};

    static uint32_t unused(const Radio& radio, uint32_t ch) {
        return radio.record(kChannels, ch).get(kUsed) == 1 ? 0 : 1;
    }
    static bool markUnused(Radio&, uint32_t, uint32_t) { return false; }
    static uint32_t frequency(const Radio& radio, uint32_t ch) {
        return radio.record(kChannels, ch).get(kFrequency);
    }
    static bool setFrequency(Radio& radio, uint32_t ch, uint32_t hertz) {
        radio.record(kChannels, ch).set(kFrequency, hertz);
        return hertz != kRefusedHertz;
    }
    // A name whose empty cell is not given, as the default rule has it.
    static CsvColumn nameColumn() {
        CsvColumn c = text(chanmill::at(kChannels, kName));
        c.empty = EmptyCell::notGiven;
        return c;
    }

    std::vector<CsvColumn> columns_ = {
        under("CH No", channelNumber(own(unused, markUnused))),
        under("Frequency", hertz(Field::frequency, own(frequency, setFrequency))),
        under("Dup", named(Field::duplex, chanmill::at(kChannels, kDuplex), forms::kDuplexNames)),
        under("Offset", hertz(Field::offset, chanmill::at(kChannels, kOffset))),
        under("TS", steps(Field::step, chanmill::at(kChannels, kStep), kSteps)),
        under("Mode", named(Field::mode, chanmill::at(kChannels, kMode), kModes)),
        under("Name", nameColumn()),
        under("TONE", named(Field::toneMode, chanmill::at(kChannels, kToneMode), kToneModes)),
        under("Repeater Tone", tone(Field::repeaterTone, chanmill::at(kChannels, kRepeaterTone))),
        under("TSQL Frequency", tone(Field::tsqlTone, chanmill::at(kChannels, kTsqlTone))),
        under("DTCS Code", dtcs(chanmill::at(kChannels, kDtcsCode))),
        under("DTCS Polarity", named(Field::dtcsPolarity, chanmill::at(kChannels, kPolarity),
                                     forms::kDtcsPolarityNames)),
        under("Filter", filter(chanmill::at(kChannels, kFilter))),
    };
    uint32_t channels_;
    uint32_t first_;
};

}  // namespace chanmill::test
