#include "models/Id880.h"

#include <algorithm>

#include "models/UnitCodedRecord.h"

namespace chanmill {

using namespace unitrecord;

namespace {

// Image layout (62976 bytes).
constexpr std::size_t kImageSize = 62976;
constexpr std::size_t kRecords = 0;  // 1000 records of 41 bytes
constexpr std::size_t kRecordSize = 41;
constexpr std::size_t kEmptyFlags = 43648;  // bitmap, bit set = unused
constexpr std::size_t kSkipFlags = 43780;   // bitmap
constexpr std::size_t kPskipFlags = 43912;  // bitmap
constexpr std::size_t kBanks = 44288;       // 2 bytes per channel
constexpr std::size_t kBankSize = 2;
constexpr FixedText kComment{46400, 16};

// Channel record (41 bytes): bytes 0-10 as in UnitCodedRecord.h, then
constexpr FixedText kName{11, 8};
constexpr BigEndian kDvCsqlCode{19, 1};
constexpr std::size_t kYourCall = 20;  // packed call signs, 7 bytes each
constexpr std::size_t kRpt1Call = 27;
constexpr std::size_t kRpt2Call = 34;

// Bank entry (2 bytes). The ID-880H keeps "no bank" as 26.
constexpr BitField kBankGroup{0, 4, 5};
constexpr BigEndian kBankChannel{1, 1};
constexpr uint32_t kNoBankStored = 26;

const char* const kModes[] = {"FM", "FM-N", "?2?", "AM", "AM-N", "DV", "?6?", "?7?"};

}  // namespace

Id8X0::Id8X0(std::string_view header, std::span<const unsigned char> image) : Dstar(header, image) {
    CHANMILL_ASSERT(image.size() == kImageSize);
}

Record Id8X0::channel(uint32_t ch) { return record(kRecords + kRecordSize * ch); }
Record Id8X0::bank(uint32_t ch) { return record(kBanks + kBankSize * ch); }

void Id8X0::readComment(CommentBuffer& comment) {
    const auto text = record(0).text(kComment);
    std::ranges::copy(text, comment.begin());
    comment[text.size()] = '\0';
}

void Id8X0::writeComment(Comment comment) {
    if (comment) record(0).setText(kComment, *comment);
}

void Id8X0::setChannelUsed(uint32_t ch, bool used) {
    const uint8_t fill = used ? 0x00 : 0xFF;
    Record r = channel(ch);
    r.fill(0, kRecordSize, fill);
    bank(ch).fill(0, kBankSize, fill);
    r.setByte(kMarkedByte, kMarkedValue);
    setName(ch, "");
    setSkip(ch, 0);
    setChannelEmpty(ch, !used);
}

uint32_t Id8X0::getFrequency(uint32_t ch) { return frequency(channel(ch)); }
bool Id8X0::setFrequency(uint32_t ch, uint32_t hertz) {
    return unitrecord::setFrequency(channel(ch), hertz);
}
uint32_t Id8X0::getDuplex(uint32_t ch) { return channel(ch).get(kDuplex); }
bool Id8X0::setDuplex(uint32_t ch, uint32_t index) { return setField(channel(ch), kDuplex, index); }
uint32_t Id8X0::getOffset(uint32_t ch) { return offset(channel(ch)); }
bool Id8X0::setOffset(uint32_t ch, uint32_t hertz) {
    return unitrecord::setOffset(channel(ch), hertz);
}
uint32_t Id8X0::getStep(uint32_t ch) { return channel(ch).get(kStep); }
bool Id8X0::setStep(uint32_t ch, uint32_t index) { return setField(channel(ch), kStep, index); }
Values Id8X0::stepTable() { return unitrecord::stepTable(); }
uint32_t Id8X0::getMode(uint32_t ch) { return channel(ch).get(kMode); }
bool Id8X0::setMode(uint32_t ch, uint32_t index) { return setField(channel(ch), kMode, index); }
Names Id8X0::modeNames() { return kModes; }
std::span<const unsigned char> Id8X0::getName(uint32_t ch) { return channel(ch).text(kName); }
bool Id8X0::setName(uint32_t ch, const char* text) { return channel(ch).setText(kName, text); }
uint32_t Id8X0::getToneMode(uint32_t ch) { return channel(ch).get(kToneMode); }
bool Id8X0::setToneMode(uint32_t ch, uint32_t index) {
    return setField(channel(ch), kToneMode, index);
}
Names Id8X0::toneModeNames() { return toneModes(true); }
uint32_t Id8X0::getRepeaterTone(uint32_t ch) { return channel(ch).get(kRepeaterTone); }
bool Id8X0::setRepeaterTone(uint32_t ch, uint32_t index) {
    return setField(channel(ch), kRepeaterTone, index);
}
uint32_t Id8X0::getTsqlTone(uint32_t ch) { return channel(ch).get(kTsqlTone); }
bool Id8X0::setTsqlTone(uint32_t ch, uint32_t index) {
    return setField(channel(ch), kTsqlTone, index);
}
uint32_t Id8X0::getDtcsCode(uint32_t ch) { return channel(ch).get(kDtcsCode); }
bool Id8X0::setDtcsCode(uint32_t ch, uint32_t index) {
    return setField(channel(ch), kDtcsCode, index);
}
uint32_t Id8X0::getDtcsPolarity(uint32_t ch) { return channel(ch).get(kDtcsPolarity); }
bool Id8X0::setDtcsPolarity(uint32_t ch, uint32_t index) {
    return setField(channel(ch), kDtcsPolarity, index);
}

bool Id8X0::isChannelEmpty(uint32_t ch) { return getBit(kEmptyFlags, ch); }
void Id8X0::setChannelEmpty(uint32_t ch, bool empty) { setBit(kEmptyFlags, ch, empty); }
bool Id8X0::getSkipFlag(uint32_t ch) { return getBit(kSkipFlags, ch); }
void Id8X0::setSkipFlag(uint32_t ch, bool value) { setBit(kSkipFlags, ch, value); }
bool Id8X0::getPskipFlag(uint32_t ch) { return getBit(kPskipFlags, ch); }
void Id8X0::setPskipFlag(uint32_t ch, bool value) { setBit(kPskipFlags, ch, value); }

uint32_t Id8X0::getDvSquelch(uint32_t ch) { return channel(ch).get(kDvSquelch); }
bool Id8X0::setDvSquelch(uint32_t ch, uint32_t index) {
    return setField(channel(ch), kDvSquelch, index);
}
uint32_t Id8X0::getDvCsqlCode(uint32_t ch) { return channel(ch).get(kDvCsqlCode); }
bool Id8X0::setDvCsqlCode(uint32_t ch, uint32_t code) {
    return setField(channel(ch), kDvCsqlCode, code);
}

CallSign Id8X0::getYourCall(uint32_t ch) { return callSign(channel(ch), kYourCall); }
bool Id8X0::setYourCall(uint32_t ch, const char* text) {
    return setCallSign(channel(ch), kYourCall, text);
}
CallSign Id8X0::getRpt1Call(uint32_t ch) { return callSign(channel(ch), kRpt1Call); }
bool Id8X0::setRpt1Call(uint32_t ch, const char* text) {
    return setCallSign(channel(ch), kRpt1Call, text);
}
CallSign Id8X0::getRpt2Call(uint32_t ch) { return callSign(channel(ch), kRpt2Call); }
bool Id8X0::setRpt2Call(uint32_t ch, const char* text) {
    return setCallSign(channel(ch), kRpt2Call, text);
}

uint32_t Id8X0::getBankGroup(uint32_t ch) { return bank(ch).get(kBankGroup); }
bool Id8X0::setBankGroup(uint32_t ch, uint32_t index) {
    return setField(bank(ch), kBankGroup, std::min(index, kNoBankStored));
}
uint32_t Id8X0::getBankChannel(uint32_t ch) { return bank(ch).get(kBankChannel); }
bool Id8X0::setBankChannel(uint32_t ch, uint32_t number) {
    return setField(bank(ch), kBankChannel, number);
}

const char* Id880::getModelName(CommentBuffer& comment) {
    readComment(comment);
    return "Icom ID-880H";
}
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

}  // namespace chanmill
