/*
 * Gives the shared radio code access to the IC-2820H's memory channels, working on the image bytes
 * in place. An accessor takes the channel's 48-byte record through channel() and gets or sets one
 * field in it, so no decoded copy has to be kept in step. The empty, skip and pskip flags, the
 * bank entries and the call sign lists lie outside the records and are reached by their own
 * offsets. setChannelUsed wipes a whole record, so it has to run before the fields of a new
 * channel are set.
 */
#include "models/Ic2820.h"

#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// Image layout (44224 bytes).
constexpr std::size_t kRecords = 0;  // 500 records of 48 bytes
constexpr std::size_t kRecordSize = 48;
constexpr std::size_t kEmptyFlags = 25056;  // bitmap, bit set = unused
constexpr std::size_t kSkipFlags = 25122;   // bitmap
constexpr std::size_t kPskipFlags = 25187;  // bitmap
constexpr std::size_t kBanks = 25252;       // 2 bytes per channel
constexpr FixedText kComment{26976, 16};
// A call sign takes 8 bytes, so 60 of them fill 480 bytes and this list ends at 27544, exactly
// where the repeater list starts.
constexpr std::size_t kYourCallList = 27064;      // 60 call signs
constexpr std::size_t kRepeaterCallList = 27544;  // 60 call signs
constexpr std::size_t kCallListEntries = 60;

// Channel record (48 bytes).
constexpr BigEndian kFrequency{0, 4};
constexpr BigEndian kOffset{4, 4};
constexpr FixedText kYourCall{8, 8};
constexpr FixedText kRpt1Call{16, 8};
constexpr FixedText kRpt2Call{24, 8};
constexpr std::size_t kFilledByte = 32;  // 0xFF whenever the channel is (re)marked
constexpr BitField kDuplex{33, 6, 2};
constexpr BitField kToneMode{33, 4, 3};
constexpr BitField kTsqlTone{34, 7, 6};
// The tone index crosses a byte boundary: bits 1-0 of byte 34 and bits 7-4 of byte 35. The
// neighbouring bits belong to kTsqlTone and kStep, so a plain byte write here would damage them.
constexpr SplitField kRepeaterTone{{34, 1, 2}, {35, 7, 4}};
constexpr BitField kStep{35, 3, 4};
constexpr BitField kDtcsCode{36, 7, 7};
constexpr SplitField kMode{{36, 0, 1}, {37, 7, 2}};
constexpr BitField kDvCsqlCode{38, 7, 7};
constexpr SplitField kDvSquelch{{38, 0, 1}, {39, 7, 1}};
constexpr BitField kDtcsPolarity{39, 5, 2};
constexpr FixedText kName{40, 8};

// Bank entry (2 bytes).
constexpr BitField kBankGroup{0, 4, 5};
constexpr BigEndian kBankChannel{1, 1};
constexpr uint32_t kNoBankStored = 26;

// setChannelUsed writes this as both frequency and offset. As a frequency it lies below the 118
// MHz at which kReceives starts.
constexpr uint32_t kDefaultHertz = 5000;

constexpr FrequencyRange kReceives[] = {{118000000, 999990000}};

// Indexed by the stored mode. The field has 3 bits, so the table needs 8 entries, and codes 5 to 7
// get a text as well.
const char* const kModes[] = {"FM", "FM-N", "AM", "AM-N", "DV", "?5?", "?6?", "?7?"};
const char* const kToneModes[] = {"OFF",    "TONE",    "TSQL(*)", "TSQL",
                                  "TSQL-R", "DTCS(*)", "DTCS",    "DTCS-R"};
// The 4-bit step code can be 0 to 15. Codes 9 to 15 hold their own negated code, such as -9 at
// index 9, which keeps them distinct from each other and from the real steps.
const double kSteps[] = {5, 6.25, 10, 12.5, 15, 20, 25, 30, 50, -9, -10, -11, -12, -13, -14, -15};

// The generic layout, code by code.
const char* const kGenericModes[] = {"FM", "NFM", "AM", "NAM", "DV", nullptr, nullptr, nullptr};
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {
    generic::kNoTone, generic::kTxTone,   generic::kTsqlBeep, generic::kTsql,
    generic::kTsqlR,  generic::kDtcsBeep, generic::kDtcs,     generic::kDtcsR};
const generic::Mapping kGeneric{
    .duplexes = generic::kOffMinusPlusRps,
    .modes = kGenericModes,
    .toneModes = kGenericToneModes,
    .dtcs = generic::DtcsKept::bothPolarities,
    .steps = true,
    .skipLevels = 3,
    .dstar = true,
    .banks = true,
};

const char* const kModelName = "Icom IC-2820H";

}  // namespace

Ic2820::Ic2820(std::string_view header, ImageBytes image) : Dstar(header, std::move(image)) {}

// Channels count from 0: channel 499 starts at 48 * 499 = 23952 and ends at 24000, the end of the
// record area.
Record Ic2820::channel(uint32_t ch) { return record(kRecords + kRecordSize * ch); }
Record Ic2820::bank(uint32_t ch) { return record(kBanks + 2 * ch); }

const char* Ic2820::getModelName(CommentBuffer& comment) {
    const auto text = record(0).text(kComment);
    std::copy(text.begin(), text.end(), comment.begin());
    comment[text.size()] = '\0';
    return kModelName;
}

// Without a comment the stored text stays as it is; an empty comment is still written.
const char* Ic2820::setComment(Comment comment) {
    if (comment) record(0).setText(kComment, *comment);
    return kModelName;
}

// Resets the channel in either direction. The fill covers all 48 bytes, so it has to come first;
// the calls after it put back the values that differ from the fill. In a used channel the call
// sign fields stay zero bytes, the case setCall looks for.
void Ic2820::setChannelUsed(uint32_t ch, bool used) {
    Record r = channel(ch);
    r.fill(0, kRecordSize, used ? 0x00 : 0xFF);
    setFrequency(ch, kDefaultHertz);
    setOffset(ch, kDefaultHertz);
    setName(ch, "");
    setSkip(ch, 0);
    r.setByte(kFilledByte, 0xFF);
    // For an unused channel the fill left every bit of byte 33 set; clearing bits 6-5 turns 0xFF
    // into 0x9F.
    r.set(kDuplex, 0);
    // The bank entry lies outside the record, so the fill has not touched it.
    if (used) startInNoBank(ch);
    setChannelEmpty(ch, !used);
}

std::span<const FrequencyRange> Ic2820::receiveRanges(uint32_t) { return kReceives; }

uint32_t Ic2820::getFrequency(uint32_t ch) { return channel(ch).get(kFrequency); }
bool Ic2820::setFrequency(uint32_t ch, uint32_t hertz) {
    return channel(ch).set(kFrequency, hertz);
}
uint32_t Ic2820::getDuplex(uint32_t ch) { return channel(ch).get(kDuplex); }
bool Ic2820::setDuplex(uint32_t ch, uint32_t index) { return channel(ch).set(kDuplex, index); }
uint32_t Ic2820::getOffset(uint32_t ch) { return channel(ch).get(kOffset); }
bool Ic2820::setOffset(uint32_t ch, uint32_t hertz) { return channel(ch).set(kOffset, hertz); }
uint32_t Ic2820::getStep(uint32_t ch) { return channel(ch).get(kStep); }
bool Ic2820::setStep(uint32_t ch, uint32_t index) { return channel(ch).set(kStep, index); }
Values Ic2820::stepTable() { return kSteps; }
uint32_t Ic2820::getMode(uint32_t ch) { return channel(ch).get(kMode); }
bool Ic2820::setMode(uint32_t ch, uint32_t index) { return channel(ch).set(kMode, index); }
Names Ic2820::modeNames() { return kModes; }
std::span<const unsigned char> Ic2820::getName(uint32_t ch) { return channel(ch).text(kName); }
bool Ic2820::setName(uint32_t ch, const char* text) { return channel(ch).setText(kName, text); }
uint32_t Ic2820::getToneMode(uint32_t ch) { return channel(ch).get(kToneMode); }
bool Ic2820::setToneMode(uint32_t ch, uint32_t index) { return channel(ch).set(kToneMode, index); }
Names Ic2820::toneModeNames() { return kToneModes; }
const generic::Mapping* Ic2820::genericMapping() { return &kGeneric; }
uint32_t Ic2820::getRepeaterTone(uint32_t ch) { return channel(ch).get(kRepeaterTone); }
bool Ic2820::setRepeaterTone(uint32_t ch, uint32_t index) {
    return channel(ch).set(kRepeaterTone, index);
}
uint32_t Ic2820::getTsqlTone(uint32_t ch) { return channel(ch).get(kTsqlTone); }
bool Ic2820::setTsqlTone(uint32_t ch, uint32_t index) { return channel(ch).set(kTsqlTone, index); }
uint32_t Ic2820::getDtcsCode(uint32_t ch) { return channel(ch).get(kDtcsCode); }
bool Ic2820::setDtcsCode(uint32_t ch, uint32_t index) { return channel(ch).set(kDtcsCode, index); }
uint32_t Ic2820::getDtcsPolarity(uint32_t ch) { return channel(ch).get(kDtcsPolarity); }
bool Ic2820::setDtcsPolarity(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDtcsPolarity, index);
}

bool Ic2820::isChannelEmpty(uint32_t ch) { return getBit(kEmptyFlags, ch); }
void Ic2820::setChannelEmpty(uint32_t ch, bool empty) { setBit(kEmptyFlags, ch, empty); }
bool Ic2820::getSkipFlag(uint32_t ch) { return getBit(kSkipFlags, ch); }
void Ic2820::setSkipFlag(uint32_t ch, bool value) { setBit(kSkipFlags, ch, value); }
bool Ic2820::getPskipFlag(uint32_t ch) { return getBit(kPskipFlags, ch); }
void Ic2820::setPskipFlag(uint32_t ch, bool value) { setBit(kPskipFlags, ch, value); }

uint32_t Ic2820::getDvSquelch(uint32_t ch) { return channel(ch).get(kDvSquelch); }
bool Ic2820::setDvSquelch(uint32_t ch, uint32_t index) {
    return channel(ch).set(kDvSquelch, index);
}
uint32_t Ic2820::getDvCsqlCode(uint32_t ch) { return channel(ch).get(kDvCsqlCode); }
bool Ic2820::setDvCsqlCode(uint32_t ch, uint32_t code) {
    return channel(ch).set(kDvCsqlCode, code);
}

// The radio lists every call sign used in a channel; the list keeps its
// entries when the channel changes again.
bool Ic2820::setCall(uint32_t ch, FixedText field, std::size_t list, const CallSign& excluded,
                     const char* text) {
    Record r = channel(ch);
    // A field of zero bytes (a freshly marked channel, or one the radio left
    // so) exports as the empty text; reading that text back keeps the bytes,
    // so an export imports unchanged.
    if (*text == '\0' && r.byte(field.byte) == 0) return true;
    // The order matters: the list entry below is read back from the record, so it has the form the
    // field holds, not the caller's text.
    r.setText(field, text);
    Record entries = record(list);
    addToCallSignList(r.callSign(field), excluded, entries.writable(0, 8 * kCallListEntries),
                      kCallListEntries);
    return true;
}

CallSign Ic2820::getYourCall(uint32_t ch) { return channel(ch).callSign(kYourCall); }
// The general call kCqCqCq is passed as the one to keep out of the list.
bool Ic2820::setYourCall(uint32_t ch, const char* text) {
    return setCall(ch, kYourCall, kYourCallList, kCqCqCq, text);
}
CallSign Ic2820::getRpt1Call(uint32_t ch) { return channel(ch).callSign(kRpt1Call); }
// Both repeater fields feed the same list, with the blank call kept out of it.
bool Ic2820::setRpt1Call(uint32_t ch, const char* text) {
    return setCall(ch, kRpt1Call, kRepeaterCallList, kBlankCall, text);
}
CallSign Ic2820::getRpt2Call(uint32_t ch) { return channel(ch).callSign(kRpt2Call); }
bool Ic2820::setRpt2Call(uint32_t ch, const char* text) {
    return setCall(ch, kRpt2Call, kRepeaterCallList, kBlankCall, text);
}

uint32_t Ic2820::getBankGroup(uint32_t ch) { return bank(ch).get(kBankGroup); }
// The 5-bit field could hold up to 31, but anything above 26 is stored as 26, no bank; an index of
// 30 reads back as 26.
bool Ic2820::setBankGroup(uint32_t ch, uint32_t index) {
    return bank(ch).set(kBankGroup, index > kNoBankStored ? kNoBankStored : index);
}
uint32_t Ic2820::getBankChannel(uint32_t ch) { return bank(ch).get(kBankChannel); }
bool Ic2820::setBankChannel(uint32_t ch, uint32_t number) {
    return bank(ch).set(kBankChannel, number);
}

}  // namespace chanmill
