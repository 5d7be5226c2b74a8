// The import engine alone: a radio of 1000 channels whose 19 data columns
// (named as the D-STAR table names them) format nothing and accept every
// text. Importing bench/dstar-csv.sh's CSV from standard input into it costs
// what the engine costs per line (reading, splitting, comparing, calling the
// columns), apart from any model's fields: bench/instructions.sh counts it.

#include <iostream>

#include "radio/Column.h"
#include "radio/Radio.h"

namespace chanmill {

namespace {

class EmptyColumns : public Radio {
  public:
    static constexpr uint32_t kChannels = 1000;

    EmptyColumns() : Radio("", std::vector<unsigned char>(kChannels, 0)) {}

    const char* getModelName(CommentBuffer& comment) override {
        comment[0] = '\0';
        return "Engine alone";
    }
    const char* setComment(Comment) override { return "Engine alone"; }
    uint32_t channelCount() const override { return kChannels; }
    bool isChannelUsed(uint32_t) override { return true; }
    void setChannelUsed(uint32_t, bool) override {}

    bool formatNothing(uint32_t, TextOut) { return true; }
    bool acceptAny(uint32_t, const char*) { return true; }
    std::span<const CsvColumn> columnTable() const override;

    // No column reaches the channel fields.
    uint32_t getFrequency(uint32_t) override { return 0; }
    bool setFrequency(uint32_t, uint32_t) override { return true; }
    uint32_t getDuplex(uint32_t) override { return 0; }
    bool setDuplex(uint32_t, uint32_t) override { return true; }
    uint32_t getStep(uint32_t) override { return 0; }
    bool setStep(uint32_t, uint32_t) override { return true; }
    Values stepTable() override { return {}; }
    uint32_t getMode(uint32_t) override { return 0; }
    bool setMode(uint32_t, uint32_t) override { return true; }
    Names modeNames() override { return {}; }
    std::span<const unsigned char> getName(uint32_t) override { return {}; }
    bool setName(uint32_t, const char*) override { return true; }
    uint32_t getToneMode(uint32_t) override { return 0; }
    bool setToneMode(uint32_t, uint32_t) override { return true; }
    Names toneModeNames() override { return {}; }
    uint32_t getRepeaterTone(uint32_t) override { return 0; }
    bool setRepeaterTone(uint32_t, uint32_t) override { return true; }
    uint32_t getTsqlTone(uint32_t) override { return 0; }
    bool setTsqlTone(uint32_t, uint32_t) override { return true; }
    uint32_t getDtcsCode(uint32_t) override { return 0; }
    bool setDtcsCode(uint32_t, uint32_t) override { return true; }
    uint32_t getDtcsPolarity(uint32_t) override { return 0; }
    bool setDtcsPolarity(uint32_t, uint32_t) override { return true; }
};

constexpr CsvColumn empty(const char* name) {
    return column(name, Field::name, &EmptyColumns::formatNothing, &EmptyColumns::acceptAny,
                  &Radio::describeName);
}

const CsvColumn kColumns[] = {
    column("CH No", Field::channel, &Radio::formatChannel, &Radio::parseChannel,
           &Radio::describeChannel),
    empty("Frequency"),
    empty("Dup"),
    empty("Offset"),
    empty("TS"),
    empty("Mode"),
    empty("Name"),
    empty("SKIP"),
    empty("TONE"),
    empty("Repeater Tone"),
    empty("TSQL Frequency"),
    empty("DTCS Code"),
    empty("DTCS Polarity"),
    empty("DV SQL"),
    empty("DV CSQL Code"),
    empty("Your Call Sign"),
    empty("RPT1 Call Sign"),
    empty("RPT2 Call Sign"),
    empty("Bank Group"),
    empty("Bank Channel"),
};

std::span<const CsvColumn> EmptyColumns::columnTable() const { return kColumns; }

}  // namespace

}  // namespace chanmill

int main() {
    chanmill::EmptyColumns radio;
    return radio.importCsv(std::cin, std::cerr) ? 0 : 1;
}
