/*
 * Implements the ID-880H and the IC-80AD over one 62976-byte memory layout. Id8X0 holds the shared
 * channel access, and the two derived classes add their model name and receive ranges. A channel
 * is spread over its 41-byte record, one bit in each of three bitmaps and a 2-byte bank entry, so
 * marking it used or unused has to reset all of them together. The descriptors at the end tie each
 * model code to its class and cable settings.
 */
#include "models/Id880.h"

#include <algorithm>

#include "csv/CsvText.h"
#include "models/Model.h"
#include "models/UnitCodedRecord.h"

namespace chanmill {

using namespace unitrecord;

namespace {

// Image layout (62976 bytes).
constexpr std::size_t kImageSize = 62976;
// The records end at 41000, before the first bitmap.
constexpr std::size_t kRecords = 0;  // 1000 records of 41 bytes
constexpr std::size_t kRecordSize = 41;
// The bitmaps start 132 bytes apart; 1000 channels need 125 bytes in each.
constexpr std::size_t kEmptyFlags = 43648;  // bitmap, bit set = unused
constexpr std::size_t kSkipFlags = 43780;   // bitmap
constexpr std::size_t kPskipFlags = 43912;  // bitmap
constexpr std::size_t kBanks = 44288;       // 2 bytes per channel
constexpr std::size_t kBankSize = 2;
constexpr FixedText kComment{46400, 16};

// Channel record (41 bytes): bytes 0-10 as in UnitCodedRecord.h, then
constexpr FixedText kName{11, 8};
constexpr BigEndian kDvCsqlCode{19, 1};
// The three call signs close the record without a gap: 20 + 7 = 27, 27 + 7 = 34, and 34 + 7 = 41,
// the record size. Moving one of them moves its neighbours too.
constexpr std::size_t kYourCall = 20;  // packed call signs, 7 bytes each
constexpr std::size_t kRpt1Call = 27;
constexpr std::size_t kRpt2Call = 34;

// Bank entry (2 bytes). The ID-880H keeps "no bank" as 26.
constexpr BitField kBankGroup{0, 4, 5};
constexpr BigEndian kBankChannel{1, 1};
// Groups 0 to 25 are real banks. The 5-bit field can hold up to 31, so reading may also give 27 to
// 31.
constexpr uint32_t kNoBankStored = 26;

// The ID-880H receives the air band to 1 GHz with gaps; the IC-80AD (ID-80H)
// from the broadcast bands up, without gaps.
constexpr FrequencyRange kId880Receives[] = {
    {118000000, 173995000}, {230000000, 549995000}, {810000000, 999990000}};
constexpr FrequencyRange kIc80dReceives[] = {{495000, 999990000}};

// Mode code 2 is wide FM: the ID-80H keeps broadcast channels with it.
const char* const kModes[] = {"FM", "FM-N", "WFM", "AM", "AM-N", "DV", "?6?", "?7?"};

// The generic layout, code by code.
const char* const kGenericModes[] = {"FM", "NFM", "WFM", "AM", "NAM", "DV", nullptr, nullptr};
// kGenericModes runs parallel to kModes, so one stored code picks the same mode from both: 4 is
// "AM-N" there and "NAM" here. Codes 6 and 7 have no generic name and stay null to keep the
// positions aligned.
constexpr generic::Mapping kGeneric{
    .duplexes = generic::kOffMinusPlusRps,
    .modes = kGenericModes,
    .toneModes = kGenericToneModes,
    .dtcs = generic::DtcsKept::bothPolarities,
    .steps = true,
    .skipLevels = 3,
    .dstar = true,
    .banks = true,
};

}  // namespace

Id8X0::Id8X0(std::string_view header, ImageBytes image)
    : UnitCodedRadio(header, std::move(image), kRecords, kRecordSize) {
    // Asks the base for the image because the parameter of the same name has already been moved
    // from. The offsets above are fixed and hold only for an image of exactly this size.
    CHANMILL_ASSERT(Radio::image().size() == kImageSize);
}

// For ch 0 to 999; the last entry starts at 44288 + 2 * 999 = 46286.
Record Id8X0::bank(uint32_t ch) { return record(kBanks + kBankSize * ch); }

// The stored text is 16 characters without a terminator, so the buffer needs room for 17.
void Id8X0::readComment(CommentBuffer& comment) {
    const auto text = record(0).text(kComment);
    std::copy(text.begin(), text.end(), comment.begin());
    comment[text.size()] = '\0';
}

// An unset comment leaves the stored text as it is.
void Id8X0::writeComment(Comment comment) {
    if (comment) record(0).setText(kComment, *comment);
}

// The fill has to come first, since it also overwrites the marker byte and the name, which are
// then written again. The skip and empty bits lie outside the record, so the fill does not reach
// them and they are set separately. Earlier settings of the channel are lost, so mark a channel
// before giving it new ones.
void Id8X0::setChannelUsed(uint32_t ch, bool used) {
    const uint8_t fill = used ? 0x00 : 0xFF;
    Record r = channel(ch);
    r.fill(0, kRecordSize, fill);
    bank(ch).fill(0, kBankSize, fill);
    r.setByte(kMarkedByte, kMarkedValue);
    setName(ch, "");
    setSkip(ch, 0);
    // A zeroed bank entry would put the channel in group 0, a real bank. An unused channel keeps
    // 0xFF there, which reads as group 31.
    if (used) startInNoBank(ch);
    setChannelEmpty(ch, !used);
}

Names Id8X0::modeNames() { return kModes; }

// Earlier exports wrote mode code 2 as "?2?": such a file still reads.
bool Id8X0::parseMode(uint32_t ch, const char* text) {
    // Tested before the general lookup because "?2?" is not among the names in kModes.
    if (compareIgnoringCase(text, "?2?") == 0) return setMode(ch, 2);
    return Radio::parseMode(ch, text);
}
std::span<const unsigned char> Id8X0::getName(uint32_t ch) { return channel(ch).text(kName); }
bool Id8X0::setName(uint32_t ch, const char* text) { return channel(ch).setText(kName, text); }
Names Id8X0::toneModeNames() { return toneModes(true); }
const generic::Mapping* Id8X0::genericMapping() const { return &kGeneric; }

// A set bit means empty, the opposite sense of the used argument of setChannelUsed.
bool Id8X0::isChannelEmpty(uint32_t ch) { return getBit(kEmptyFlags, ch); }
void Id8X0::setChannelEmpty(uint32_t ch, bool empty) { setBit(kEmptyFlags, ch, empty); }
bool Id8X0::getSkipFlag(uint32_t ch) { return getBit(kSkipFlags, ch); }
void Id8X0::setSkipFlag(uint32_t ch, bool value) { setBit(kSkipFlags, ch, value); }
bool Id8X0::getPskipFlag(uint32_t ch) { return getBit(kPskipFlags, ch); }
void Id8X0::setPskipFlag(uint32_t ch, bool value) { setBit(kPskipFlags, ch, value); }

uint32_t Id8X0::getDvCsqlCode(uint32_t ch) { return channel(ch).get(kDvCsqlCode); }
bool Id8X0::setDvCsqlCode(uint32_t ch, uint32_t code) { return channel(ch).set(kDvCsqlCode, code); }

// The call signs are kept in the record itself, not as positions in a shared list, so changing one
// affects this channel alone.
CallSign Id8X0::getYourCall(uint32_t ch) { return unitrecord::callSign(channel(ch), kYourCall); }
bool Id8X0::setYourCall(uint32_t ch, const char* text) {
    return unitrecord::setCallSign(channel(ch), kYourCall, text);
}
CallSign Id8X0::getRpt1Call(uint32_t ch) { return unitrecord::callSign(channel(ch), kRpt1Call); }
bool Id8X0::setRpt1Call(uint32_t ch, const char* text) {
    return unitrecord::setCallSign(channel(ch), kRpt1Call, text);
}
CallSign Id8X0::getRpt2Call(uint32_t ch) { return unitrecord::callSign(channel(ch), kRpt2Call); }
bool Id8X0::setRpt2Call(uint32_t ch, const char* text) {
    return unitrecord::setCallSign(channel(ch), kRpt2Call, text);
}

uint32_t Id8X0::getBankGroup(uint32_t ch) { return bank(ch).get(kBankGroup); }
// An index above 26 is stored as no bank: 40 becomes 26. Without the limit it would not fit the 5
// bits.
bool Id8X0::setBankGroup(uint32_t ch, uint32_t index) {
    return bank(ch).set(kBankGroup, std::min(index, kNoBankStored));
}
uint32_t Id8X0::getBankChannel(uint32_t ch) { return bank(ch).get(kBankChannel); }
// The number has a byte of its own, so writing it leaves the group alone.
bool Id8X0::setBankChannel(uint32_t ch, uint32_t number) {
    return bank(ch).set(kBankChannel, number);
}

// The ranges are the same for every channel, so the channel number is ignored.
std::span<const FrequencyRange> Id880::receiveRanges(uint32_t) const { return kId880Receives; }
std::span<const FrequencyRange> Ic80d::receiveRanges(uint32_t) const { return kIc80dReceives; }

const char* Id880::getModelName(CommentBuffer& comment) {
    readComment(comment);
    return "Icom ID-880H";
}
// Returns the model name even when no comment is given and nothing is written.
const char* Id880::setComment(Comment comment) {
    writeComment(comment);
    return "Icom ID-880H";
}

const char* Ic80d::getModelName(CommentBuffer& comment) {
    readComment(comment);
    return "Icom IC-80AD";
}
const char* Ic80d::setComment(Comment comment) {
    writeComment(comment);
    return "Icom IC-80AD";
}

// ---- The models

namespace {

// The IC-80AD shares the ID-880H's memory.
constexpr clone::WriteRange kCableRanges[] = {
    {0x0000, 0xF5C0, 32}, {0xF5C0, 0xF5E0, 16}, {0xF5E0, 0xF600, 32}};
// The write ranges join up and end at 0xF600 = 62976, so they cover the whole image. The model
// code here has to match the one in the ic80ad descriptor.
const clone::IcomModel kIc80dCable{"Icom IC-80AD",
                                   clone::modelCodeBytes("31550001"),
                                   62976,
                                   62976,
                                   0xFF,
                                   2,
                                   clone::WireEncoding::hex,
                                   38400,
                                   kCableRanges,
                                   "Icom Inc.B1",
                                   1,
                                   "000000",
                                   nullptr,
                                   false};
// Differs from kIc80dCable only in name and model code; a change to the other values belongs in
// both.
const clone::IcomModel kId880Cable{"Icom ID-880H",
                                   clone::modelCodeBytes("31670001"),
                                   62976,
                                   62976,
                                   0xFF,
                                   2,
                                   clone::WireEncoding::hex,
                                   38400,
                                   kCableRanges,
                                   "Icom Inc.B1",
                                   1,
                                   "000000",
                                   nullptr,
                                   false};

}  // namespace

namespace models {
// A const object at namespace scope is local to its file by default; extern makes it visible to
// others.
extern const ModelDescriptor ic80ad{
    .displayName = "Icom IC-80AD",
    .form = ImageForm::hexClone,
    .modelCode = "31550001",
    .imageLength = kImageSize,
    .make = &makeModel<Ic80d>,
    .cable = {.icom = &kIc80dCable},
    .columnReference = "docs/columns-ID-880H.md",
};
// The make member decides the receive ranges: Id880 has the gaps, Ic80d does not.
extern const ModelDescriptor id880h{
    .displayName = "Icom ID-880H",
    .form = ImageForm::hexClone,
    .modelCode = "31670001",
    .imageLength = kImageSize,
    .make = &makeModel<Id880>,
    .cable = {.icom = &kId880Cable},
    .columnReference = "docs/columns-ID-880H.md",
};
}  // namespace models

}  // namespace chanmill
