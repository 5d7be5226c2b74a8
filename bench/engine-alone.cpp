// The import engine alone: a radio of 1000 channels whose 19 data columns
// (named as the D-STAR table names them) format nothing and accept every
// text. Importing bench/dstar-csv.sh's CSV from standard input into it costs
// what the engine costs per line (reading, splitting, comparing, calling the
// columns), apart from any model's fields: bench/instructions.sh counts it.

#include <iostream>

#include "csv/CsvEngine.h"
#include "radio/Codecs.h"
#include "radio/Radio.h"

namespace chanmill {

namespace {

constexpr uint32_t kChannels = 1000;

bool formatNothing(const CsvColumn&, const Radio&, uint32_t, TextOut) { return true; }
bool acceptAny(const CsvColumn&, Radio&, uint32_t, const char*) { return true; }
void describeNothing(const CsvColumn&, const Radio&, uint32_t, ColumnRule&) {}
constexpr Codec kNothing{formatNothing, acceptAny, describeNothing};

uint32_t inUse(const Radio&, uint32_t) { return 0; }
bool keep(Radio&, uint32_t, uint32_t) { return true; }

constexpr CsvColumn nothing(const char* name, Field field) {
    return under(name, make(field, kNothing, Place{}));
}

constexpr CsvColumn kColumns[] = {
    under("CH No", channelNumber(own(inUse, keep))),
    nothing("Frequency", Field::frequency),
    nothing("Dup", Field::duplex),
    nothing("Offset", Field::offset),
    nothing("TS", Field::step),
    nothing("Mode", Field::mode),
    nothing("Name", Field::name),
    nothing("SKIP", Field::skip),
    nothing("TONE", Field::toneMode),
    nothing("Repeater Tone", Field::repeaterTone),
    nothing("TSQL Frequency", Field::tsqlTone),
    nothing("DTCS Code", Field::dtcsCode),
    nothing("DTCS Polarity", Field::dtcsPolarity),
    nothing("DV SQL", Field::dvSquelch),
    nothing("DV CSQL Code", Field::dvCsqlCode),
    nothing("Your Call Sign", Field::yourCall),
    nothing("RPT1 Call Sign", Field::rpt1Call),
    nothing("RPT2 Call Sign", Field::rpt2Call),
    nothing("Bank Group", Field::bankGroup),
    nothing("Bank Channel", Field::bankChannel),
};

class EmptyColumns : public Radio {
  public:
    // One zero byte per channel and an empty header; the overrides below never look at the image.
    EmptyColumns() : Radio("", std::vector<unsigned char>(kChannels, 0)) {}

    const char* getModelName(CommentBuffer& comment) const override {
        comment[0] = '\0';
        return "Engine alone";
    }
    const char* setComment(Comment) override { return "Engine alone"; }
    uint32_t channelCount() const override { return kChannels; }
    void setChannelUsed(uint32_t, bool) override {}
    std::span<const CsvColumn> columnTable() const override { return kColumns; }
};

}  // namespace

}  // namespace chanmill

int main() {
    chanmill::EmptyColumns radio;
    return importCsv(radio, std::cin, std::cerr) ? 0 : 1;
}
