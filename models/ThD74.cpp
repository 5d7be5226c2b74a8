// Kenwood TH-D74: 1000 channels in a 500736-byte binary image (a 256-byte
// file header, then the radio's memory). A channel lives in three places: a
// 40-byte record in blocks of six, a 16-byte name in the name table and a
// 4-byte entry in the flags table (band, lockout, group). The settings file
// the radio saves to its SD card is the first 327936 bytes of the same image,
// beginning "TH-D74", without a comment.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "models/ListMaps.h"
#include "models/Model.h"
#include "radio/Codecs.h"
#include "radio/FormatText.h"
#include "radio/GenericMapping.h"
#include "text/CsvText.h"

namespace chanmill {

namespace {

// ---- Memory map: image offsets are the radio's memory addresses after the
// file header the maker's program writes before them.

constexpr uint32_t kMemory = 0x100;
constexpr FixedText kFileComment{0x40, 32};                   // in the file header; written only
constexpr Records kFlags{kMemory + 0x2000, 4};                // channels 0-999
constexpr Records kChannels{kMemory + 0x4000, 40, 6, 0x100};  // six records a block
constexpr Records kNames{kMemory + 0x10000, 16};              // channels 0-999
constexpr FixedText kComment{kMemory + 0x4E800, 32};          // in the memory; read and written
constexpr uint8_t kCommentFill = 0xFF;

// Flags entry (4 bytes).
constexpr BigEndian kBand{0x00, 1};  // band-table row of the frequency; 0xFF = unused
constexpr BigEndian kLockout{0x01, 1};
constexpr BigEndian kGroup{0x02, 1};
constexpr BigEndian kFlagsEnd{0x03, 1};  // 0xFF whenever the channel is (re)marked
static_assert(tiles(kFlags.size, kBand, kLockout, kGroup, kFlagsEnd));
constexpr uint8_t kUnused = 0xFF;
constexpr uint8_t kNoBandYet = 13;

// Channel record (40 bytes).
constexpr LittleEndian kFrequency{0x00, 4};
constexpr LittleEndian kOffset{0x04, 4};
constexpr BitField kStep{0x08, 7, 4};
constexpr BitField kTxStep{0x08, 3, 4};
constexpr BitField kMode{0x09, 7, 4};
constexpr BitField kNarrow{0x09, 3, 1};  // set exactly for NFM
constexpr BitField kFineStepEnable{0x09, 2, 1};
constexpr BitField kFineStep{0x09, 1, 2};
constexpr BitField kToneFlags{0x0A, 7, 4};  // one-hot, see kToneFlagOf
constexpr BitField kUnused0A{0x0A, 3, 2};
constexpr BitField kShift{0x0A, 1, 2};
constexpr BigEndian kRepeaterTone{0x0B, 1};
constexpr BigEndian kTsqlTone{0x0C, 1};
constexpr BigEndian kDtcsCode{0x0D, 1};
constexpr BitField kUnused0E{0x0E, 7, 2};
constexpr BitField kCrossTone{0x0E, 5, 2};  // which cross mode, when the flags are 1
constexpr BitField kModeKind{0x0E, 3, 2};   // 0 DV, 1 DR, 3 every other mode
constexpr BitField kDvSquelch{0x0E, 1, 2};
constexpr FixedText kYourCall{0x0F, 8};
constexpr FixedText kRpt1Call{0x17, 8};
constexpr FixedText kRpt2Call{0x1F, 8};
constexpr BigEndian kDvCsqlCode{0x27, 1};
static_assert(tiles(kChannels.size, kFrequency, kOffset, kStep, kTxStep, kMode, kNarrow,
                    kFineStepEnable, kFineStep, kToneFlags, kUnused0A, kShift, kRepeaterTone,
                    kTsqlTone, kDtcsCode, kUnused0E, kCrossTone, kModeKind, kDvSquelch, kYourCall,
                    kRpt1Call, kRpt2Call, kDvCsqlCode));

constexpr FixedText kName{0x00, 16};

// Tone modes 0 to 3 ("Off", "T", "CT", "DCS") each have their own flag;
// the four cross modes share flag 1 and are told apart by kCrossTone.
constexpr uint32_t kToneFlagOf[] = {0, 8, 4, 2};
constexpr uint32_t kCrossToneFlag = 1;
constexpr uint32_t kFirstCrossMode = 4;

// These are positions in kModes and have to follow any change of order there, because setMode
// compares the mode index with them.
constexpr uint32_t kModeDv = 1;
constexpr uint32_t kModeNfm = 6;
constexpr uint32_t kModeDr = 7;

// Receive frequency ranges of the bands, low <= f < high; rows 8 and 11 are empty.
struct Band {
    uint32_t low;
    uint32_t high;
};
// The row number is what the flags entry stores, so the two empty rows must stay: without row 8,
// 174 MHz would be stored as 8 instead of 9. With both limits 0 they match no frequency.
constexpr Band kBands[] = {
    {136000000, 174000000}, {216000000, 260000000}, {410000000, 470000000},
    {100000, 1710000},      {1710000, 29700000},    {29700000, 76000000},
    {76000000, 108000000},  {108000000, 136000000}, {0, 0},
    {174000000, 216000000}, {260000000, 410000000}, {0, 0},
    {470000000, 524000000},
};

// Band A receives 136-174, 216-260 and 410-470 MHz; band B everything the
// band table covers.
constexpr FrequencyRange kReceives[] = {{100000, 524000000}};

// The position is the stored shift code. The empty text stands at 4, binary 100, whose low two
// bits are 0, the code for simplex in the two-bit field.
const char* const kShiftNames[] = {" ", "+", "-", "S", ""};  // "" is stored as " "
// The position is the stored step code, so 12.5 kHz is code 5. The four-bit field could also hold
// 12 to 15, which have no step here.
const double kSteps[] = {5.0, 6.25, 8.33, 9.0, 10.0, 12.5, 15.0, 20.0, 25.0, 30.0, 50.0, 100.0};
// Files written before codes 2 and 3 were named show them as "-2kHz" and "-3kHz".
const double kPlaceholderSteps[] = {5.0, 6.25, -2.0, -3.0};

// The step code of such a placeholder text, or -1.
int placeholderStep(const char* text) {
    // The positions in the table are step codes, and the first two entries are there to put -2 and
    // -3 at 2 and 3. "-2kHz" reads as -2.0 and gives 2, the code of 8.33 kHz; "5.0kHz" finds
    // position 0 and gives -1, which leaves it to the normal parser.
    const int index = lookupNearest(readDouble(text, nullptr), kPlaceholderSteps, 0.005);
    return index >= 2 ? index : -1;
}
const char* const kModes[] = {"FM", "DV", "AM", "LSB", "USB", "CW", "NFM", "DR", "WFM"};
const char* const kToneModes[] = {"Off", "T", "CT", "DCS", "D_O", "T_D", "D_C", "T_C"};
const char* const kSwitchNames[] = {"Off", "On"};
const uint16_t kFineSteps[] = {20, 100, 500, 1000};
// The group takes a whole byte, so an image can hold values up to 255; formatGroup and parseGroup
// check against this limit, setGroup does not.
constexpr uint32_t kMaxGroup = 29;
const char* const kNoPolarity = "----";

// The generic layout, code by code: a split keeps the transmit frequency in
// the offset field; DR is a DV channel through a repeater; DTCS always NN.
const std::optional<generic::Duplex> kGenericShifts[] = {
    generic::Duplex::simplex, generic::Duplex::plus, generic::Duplex::minus,
    generic::Duplex::split};
const char* const kGenericModes[] = {"FM", "DV", "AM", "LSB", "USB", "CW", "NFM", "DV", "WFM"};
constexpr int kDrMode = 7;
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {
    generic::kNoTone,
    generic::kTxTone,
    generic::kTsql,
    generic::kDtcs,
    generic::crossing(generic::Cross::dtcsOpen),
    generic::crossing(generic::Cross::toneDtcs),
    generic::crossing(generic::Cross::dtcsTone),
    generic::crossing(generic::Cross::toneTone)};
const generic::LeftOut kGenericLeftOut[] = {
    {"TH-D74 group not exported", Field::group},
    {"Fine step not exported", Field::fineStepEnable},
    {"Transmit step not exported", Field::txStep, Field::step},
};
// Lockout is either off or on, hence two skip levels. Banks are not claimed, because the bank
// accessors of this class end in unsupported.
const generic::Mapping kGeneric{
    .duplexes = kGenericShifts,
    .modes = kGenericModes,
    .repeaterMode = kDrMode,
    .toneModes = kGenericToneModes,
    .dtcs = generic::DtcsKept::normalOnly,
    .steps = true,
    .skipLevels = 2,
    .dstar = true,
    .leftOut = kGenericLeftOut,
};

constexpr const char* kModelName = "Kenwood TH-D74";
constexpr const char* kSdCardName = "Kenwood TH-D74 (SD card settings file)";
constexpr std::string_view kProgramText = "MCP-D74";
constexpr std::string_view kRadioText = "TH-D74";

// The further test of the recognisers: the image begins with the text that
// the maker's program ("MCP-D74") or the radio ("TH-D74") writes.
bool recognises(std::span<const unsigned char> image) {
    const std::string_view text(reinterpret_cast<const char*>(image.data()), image.size());
    return text.starts_with(kProgramText) || text.starts_with(kRadioText);
}

// ---- The fields no declaration fits

uint32_t unused(const Radio& radio, uint32_t ch) {
    return radio.record(kFlags, ch).get(kBand) == kUnused ? 1 : 0;
}
bool markUnused(Radio&, uint32_t, uint32_t) { return false; }

// The band row follows the frequency.
bool setFrequency(Radio& radio, uint32_t ch, uint32_t hertz) {
    const auto band = std::find_if(std::begin(kBands), std::end(kBands),
                                   [&](const Band& b) { return b.low <= hertz && hertz < b.high; });
    if (band != std::end(kBands))
        radio.record(kFlags, ch).set(kBand, static_cast<uint32_t>(band - kBands));
    return radio.record(kChannels, ch).set(kFrequency, hertz);
}
uint32_t frequency(const Radio& radio, uint32_t ch) {
    return radio.record(kChannels, ch).get(kFrequency);
}

// The radio transmits on the receive frequency plus the shift; the column
// shows the receive frequency and its text is checked but not stored.
bool keepTxFrequency(Radio&, uint32_t, uint32_t) { return true; }

// The empty name ("", index 4) is stored as the blank (" ").
uint32_t shift(const Radio& radio, uint32_t ch) { return radio.record(kChannels, ch).get(kShift); }
bool setShift(Radio& radio, uint32_t ch, uint32_t index) {
    return radio.record(kChannels, ch).set(kShift, index & kShift.mask());
}

// The receive step sets the transmit step too; a "Transmit Step" column after
// it then stores its own value, so a channel whose two steps differ survives
// an export and import.
uint32_t step(const Radio& radio, uint32_t ch) { return radio.record(kChannels, ch).get(kStep); }
bool setStep(Radio& radio, uint32_t ch, uint32_t index) {
    Record r = radio.record(kChannels, ch);
    r.set(kStep, index);
    r.set(kTxStep, index);
    return true;
}

uint32_t mode(const Radio& radio, uint32_t ch) { return radio.record(kChannels, ch).get(kMode); }
bool setMode(Radio& radio, uint32_t ch, uint32_t index) {
    Record r = radio.record(kChannels, ch);
    r.set(kMode, index);
    r.set(kNarrow, index == kModeNfm);
    r.set(kModeKind, index == kModeDv ? 0 : index == kModeDr ? 1 : 3);
    return true;
}

uint32_t toneMode(const Radio& radio, uint32_t ch) {
    const RecordView r = radio.record(kChannels, ch);
    const uint32_t flag = r.get(kToneFlags);
    const auto own = std::find(std::begin(kToneFlagOf), std::end(kToneFlagOf), flag);
    if (own != std::end(kToneFlagOf)) return static_cast<uint32_t>(own - kToneFlagOf);
    return kFirstCrossMode + r.get(kCrossTone);
}
bool setToneMode(Radio& radio, uint32_t ch, uint32_t index) {
    Record r = radio.record(kChannels, ch);
    const bool cross = index >= kFirstCrossMode;
    r.set(kToneFlags, cross ? kCrossToneFlag : kToneFlagOf[index]);
    r.set(kCrossTone, cross ? index - kFirstCrossMode : 0);
    return true;
}

// The radio ends a call sign with zero bytes; it reads as the text before
// the first of them, padded with blanks.
CallSign storedCall(const Radio& radio, uint32_t ch, FixedText field) {
    const auto bytes = radio.record(kChannels, ch).text(field);
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    return CallSign(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<std::size_t>(end - bytes.begin())));
}

CallSign yourCall(const Radio& radio, uint32_t ch) { return storedCall(radio, ch, kYourCall); }
bool setYourCall(Radio& radio, uint32_t ch, const char* text) {
    return radio.record(kChannels, ch).setText(kYourCall, CallSign(text).view());
}

// A repeater call sign of DIRECT means none: it reads as the blank call sign,
// and the blank call sign is stored as DIRECT.
template <const FixedText& Field>
CallSign repeaterCall(const Radio& radio, uint32_t ch) {
    const CallSign call = storedCall(radio, ch, Field);
    return call == kDirect ? kBlankCall : call;
}
template <const FixedText& Field>
bool setRepeaterCall(Radio& radio, uint32_t ch, const char* text) {
    const CallSign call(text);
    radio.record(kChannels, ch).setText(Field, (call == kBlankCall ? kDirect : call).view());
    return true;
}

// ---- The radio's own rules over the shared codecs

// The step code of a placeholder text of files written before codes 2 and 3
// were named, or -1.
bool parseStep(const CsvColumn& c, Radio& radio, uint32_t ch, const char* text) {
    const int code = placeholderStep(text);
    return code < 0 ? codec::parseStep(c, radio, ch, text)
                    : c.setValue(radio, ch, static_cast<uint32_t>(code));
}
constexpr Codec kStepCodec{codec::formatStep, parseStep, codec::describeStep};
constexpr const char* kStepNote = " (-2kHz and -3kHz read as 8.33kHz and 9kHz)";

void describeShift(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    rule.values = {"", "+", "-", "S"};
    rule.text = "one of: +, -, S (split), or empty for simplex";
}
constexpr Codec kShiftCodec{codec::formatNamed, codec::parseNamed, describeShift};

// The name as exported: the stored text up to its first zero byte, padded
// with blanks (the radio pads with zero bytes, this program with blanks).
bool formatName(const CsvColumn& c, const Radio& radio, uint32_t ch, TextOut out) {
    const auto stored = c.bytes(radio, ch);
    std::array<unsigned char, kName.width> text{};
    text.fill(' ');
    std::copy(stored.begin(), std::find(stored.begin(), stored.end(), 0), text.begin());
    return forms::formatQuoted(text, out);
}
constexpr Codec kNameCodec{formatName, codec::parseName, codec::describeName};

// The radio has no DCS polarity; the "Reverse" column is always "----".
bool formatNoPolarity(const CsvColumn&, const Radio&, uint32_t, TextOut out) {
    return writeString(out, kNoPolarity);
}
bool parseNoPolarity(const CsvColumn&, Radio&, uint32_t, const char* text) {
    return std::strcmp(text, kNoPolarity) == 0;
}
void describeNoPolarity(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    rule.values = {kNoPolarity};
    rule.text = std::string("only ") + kNoPolarity + " (the radio keeps no DCS polarity)";
}
constexpr Codec kNoPolarityCodec{formatNoPolarity, parseNoPolarity, describeNoPolarity};

// Fine steps of 20, 100, 500 and 1000 Hz.
bool formatFineStep(const CsvColumn& c, const Radio& radio, uint32_t ch, TextOut out) {
    const uint32_t index = c.value(radio, ch);
    if (index < c.codes.size()) return writeInteger(out, c.codes[index]);
    writeInteger(out, static_cast<int>(index));
    return false;
}
bool parseFineStep(const CsvColumn& c, Radio& radio, uint32_t ch, const char* text) {
    uint32_t hertz = 0;
    if (!readNumberUpTo(text, c.codes.back(), hertz)) return false;
    const int index = lookupCode(hertz, c.codes);
    return index >= 0 && c.setValue(radio, ch, static_cast<uint32_t>(index));
}
void describeFineStep(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    rule.values = {"20", "100", "500", "1000"};
    rule.text = "one of: 20, 100, 500, 1000 (hertz)";
}
constexpr Codec kFineStepCodec{formatFineStep, parseFineStep, describeFineStep};

constexpr CsvColumn fineStep(Place place) {
    CsvColumn c = make(Field::fineStep, kFineStepCodec, place);
    c.codes = kFineSteps;
    return c;
}

const CsvColumn kColumns[] = {
    under("Channel Number", channelNumber(own(unused, markUnused))),
    under("Receive Frequency", hertz(Field::frequency, own(frequency, setFrequency))),
    under("Receive Step",
          withCodec(kStepCodec, steps(Field::step, own(step, setStep), kSteps, kStepNote))),
    under("Offset Frequency", hertz(Field::offset, at(kChannels, kOffset))),
    under("T/CT/DCS", named(Field::toneMode, own(toneMode, setToneMode), kToneModes)),
    under("Tone", tone(Field::repeaterTone, at(kChannels, kRepeaterTone))),
    under("CTCSS", tone(Field::tsqlTone, at(kChannels, kTsqlTone))),
    under("DCS", dtcs(at(kChannels, kDtcsCode))),
    under("Shift/Split", withCodec(kShiftCodec, named(Field::duplex, own(shift, setShift),
                                                      kShiftNames, EmptyCell::none))),
    under("Reverse", make(Field::dtcsPolarity, kNoPolarityCodec, Place{})),
    under("Lockout", named(Field::skip, at(kFlags, kLockout), kSwitchNames)),
    under("Operating Mode", named(Field::mode, own(mode, setMode), kModes)),
    under("Transmit Frequency", hertz(Field::txFrequency, own(frequency, keepTxFrequency))),
    under("Transmit Step",
          withCodec(kStepCodec, steps(Field::txStep, at(kChannels, kTxStep), kSteps, kStepNote))),
    under("Name", withCodec(kNameCodec, text(at(kNames, kName)))),
    under("Fine Step Enable",
          named(Field::fineStepEnable, at(kChannels, kFineStepEnable), kSwitchNames)),
    under("Fine Step", fineStep(at(kChannels, kFineStep))),
    under("Group", number(Field::group, at(kFlags, kGroup), kMaxGroup, 2)),
    under("Digital Squelch",
          named(Field::dvSquelch, at(kChannels, kDvSquelch), forms::kDvSquelchNames)),
    under("Digital Code", number(Field::dvCsqlCode, at(kChannels, kDvCsqlCode), 99, 2)),
    under("Your Callsign", callSign(Field::yourCall, ownCall(yourCall, setYourCall))),
    under("Rpt-1 Callsign",
          callSign(Field::rpt1Call, ownCall(repeaterCall<kRpt1Call>, setRepeaterCall<kRpt1Call>))),
    under("Rpt-2 Callsign",
          callSign(Field::rpt2Call, ownCall(repeaterCall<kRpt2Call>, setRepeaterCall<kRpt2Call>))),
};

// The channel's parts as a radio marks it used or unused.
void markChannel(Radio& radio, uint32_t ch, bool used) {
    radio.record(kChannels, ch).fill(0, kChannels.size, used ? 0x00 : 0xFF);
    radio.record(kNames, ch).fill(0, kName.width, used ? ' ' : 0x00);
    Record f = radio.record(kFlags, ch);
    f.set(kBand, used ? kNoBandYet : kUnused);
    f.set(kLockout, 0);
    f.set(kGroup, 0);
    f.set(kFlagsEnd, 0xFF);
}

// The TH-D75 has the TH-D74's memory under its own name.
class ThD74 : public Radio {
  public:
    ThD74(std::string_view header, ImageBytes image, const char* name = kModelName)
        : Radio(header, std::move(image)), name_(name) {}

    const char* getModelName(CommentBuffer& comment) const override {
        const auto text = record(0).text(kComment);
        const auto end = std::find_if(text.begin(), text.end(),
                                      [](unsigned char c) { return c == kCommentFill || c == 0; });
        std::copy(text.begin(), end, comment.begin());
        comment[static_cast<std::size_t>(end - text.begin())] = '\0';
        return name_;
    }
    const char* setComment(Comment comment) override {
        storeComment(kComment, comment, kCommentFill);
        storeComment(kFileComment, comment, kCommentFill);
        return name_;
    }
    uint32_t channelCount() const override { return 1000; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override { return kReceives; }
    std::span<const CsvColumn> columnTable() const override { return kColumns; }
    const generic::Mapping* genericMapping() const override { return &kGeneric; }
    void setChannelUsed(uint32_t ch, bool used) override { markChannel(*this, ch, used); }

  protected:
    const char* name() const { return name_; }

  private:
    const char* name_;
};

// The radio leaves both comment areas of its settings file blank, so a
// comment is refused rather than stored where the radio might not expect one.
class ThD74SdCard final : public ThD74 {
  public:
    ThD74SdCard(std::string_view header, ImageBytes image, const char* name = kSdCardName)
        : ThD74(header, std::move(image), name) {}

    const char* getModelName(CommentBuffer& comment) const override {
        comment[0] = '\0';
        return name();
    }
    const char* setComment(Comment) override { return name(); }
    bool hasCommentArea() const override { return false; }
    bool refusesComment() const override { return true; }
};

void makeRecognisable(std::span<unsigned char> image) {
    std::copy(kProgramText.begin(), kProgramText.end(), image.begin());
}

// The TH-D75 has the TH-D74's memory; its files are told apart by the text
// they begin with. No source shows the header that the maker's program
// MCP-D75 saves: it is taken to be the TH-D74's with the TH-D75's name, and a
// file beginning as the TH-D74's radio file does with that name is taken too.
// One source describes the radio's own SD-card file: "Data For TH-D75" (then
// "A", "E" or a zero byte), then the whole memory.
const char* const kThD75Name = "Kenwood TH-D75";
const char* const kThD75SdCardName = "Kenwood TH-D75 (SD card settings file)";
constexpr std::string_view kThD75ProgramText = "MCP-D75";
constexpr std::string_view kThD75RadioText = "TH-D75";
constexpr std::string_view kThD75SdCardText = "Data For TH-D75";

std::string_view leadingText(std::span<const unsigned char> image) {
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}
bool recognisesThD75(std::span<const unsigned char> image) {
    return leadingText(image).starts_with(kThD75ProgramText) ||
           leadingText(image).starts_with(kThD75RadioText);
}
bool recognisesThD75SdCard(std::span<const unsigned char> image) {
    return leadingText(image).starts_with(kThD75SdCardText);
}
void makeThD75Recognisable(std::span<unsigned char> image) {
    std::copy(kThD75ProgramText.begin(), kThD75ProgramText.end(), image.begin());
}
void makeThD75SdCardRecognisable(std::span<unsigned char> image) {
    constexpr std::string_view kText = "Data For TH-D75A";
    std::copy(kText.begin(), kText.end(), image.begin());
}
std::unique_ptr<Radio> makeThD75(std::string_view header, ImageBytes image) {
    return std::make_unique<ThD74>(header, std::move(image), kThD75Name);
}
std::unique_ptr<Radio> makeThD75SdCard(std::string_view header, ImageBytes image) {
    return std::make_unique<ThD74SdCard>(header, std::move(image), kThD75SdCardName);
}

constexpr uint32_t kCableBauds[] = {9600, 19200, 38400, 57600};

// The header in front of the memory in the file of the maker's program:
// its name at 0, "V1.03" at 8, the radio's at 16, a zero at 32, "K2" at 128;
// FF elsewhere.
constexpr std::array<unsigned char, 256> fileHeader(const char* program, const char* radio) {
    std::array<unsigned char, 256> header{};
    for (auto& b : header) b = 0xFF;
    auto put = [&header](std::size_t at, const char* text) {
        for (; *text != '\0'; ++text) header[at++] = static_cast<unsigned char>(*text);
    };
    put(0, program);
    put(8, "V1.03");
    put(16, radio);
    header[32] = 0x00;
    put(128, "K2");
    return header;
}
constexpr auto kFileHeader = fileHeader("MCP-D74", "TH-D74");
constexpr auto kThD75FileHeader = fileHeader("MCP-D75", "TH-D75");

// The last two blocks are never written (on the TH-D75 they hold the radio's
// calibration). The TH-D74 is switched to 57600 baud for programming; of the
// TH-D75's sources, one switches it as the TH-D74, the others keep 9600 and
// say the switch puts the radio into an error state: it stays at its speed.
const clone::KenwoodModel kCable{kModelName, "TH-D74",    1955, 1953,    kCableBauds,
                                 57600,      kFileHeader, 64,   0x4E800, 32};
const clone::KenwoodModel kThD75Cable{
    kThD75Name,       "TH-D75", 1955,    1953, kCableBauds, clone::kStaysAtItsSpeed,
    kThD75FileHeader, 64,       0x4E800, 32};

// Its DR repeater list, MY call signs and list of UR call signs are somewhere
// in its memory: where is not known.
constexpr const char* kListsUnknown = "where the radio keeps it in its memory is not known";
const lists::ModelLists kLists{.repeatersUnknown = kListsUnknown,
                               .myCalls = {nullptr, kListsUnknown},
                               .urCalls = {nullptr, kListsUnknown}};

}  // namespace

namespace models {
extern const ModelDescriptor thD74{
    .displayName = kModelName,
    .form = ImageForm::binary,
    .imageLength = 500736,
    .recognises = &recognises,
    .make = &makeModel<ThD74>,
    .makeRecognisable = &makeRecognisable,
    .cable = {.kenwood = &kCable},
    .lists = &kLists,
    .columnReference = "docs/columns-TH-D74.md",
};
extern const ModelDescriptor thD74SdCard{
    .displayName = kSdCardName,
    .form = ImageForm::binary,
    .imageLength = 327936,
    .recognises = &recognises,
    .make = &makeModel<ThD74SdCard>,
    .makeRecognisable = &makeRecognisable,
    .cable = {},
    .lists = &kLists,
    .columnReference = "docs/columns-TH-D74.md",
};
extern const ModelDescriptor thD75{
    .displayName = kThD75Name,
    .form = ImageForm::binary,
    .imageLength = 500736,
    .recognises = &recognisesThD75,
    .make = &makeThD75,
    .makeRecognisable = &makeThD75Recognisable,
    .cable = {.kenwood = &kThD75Cable},
    .lists = &kLists,
    .columnReference = "docs/columns-TH-D74.md",
};
extern const ModelDescriptor thD75SdCard{
    .displayName = kThD75SdCardName,
    .form = ImageForm::binary,
    .imageLength = 500736,
    .recognises = &recognisesThD75SdCard,
    .make = &makeThD75SdCard,
    .makeRecognisable = &makeThD75SdCardRecognisable,
    .cable = {},
    .lists = &kLists,
    .columnReference = "docs/columns-TH-D74.md",
};
}  // namespace models

}  // namespace chanmill
