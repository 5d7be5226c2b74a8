/*
 * Reads and writes the channels of two radios that share one memory map, the first 42988 bytes of
 * their images. Channels 0-799 have short records without D-STAR fields and channels 800-1199 have
 * long ones, each region with its own flag bitmaps and bank entries. The accessors find their
 * bytes through channelRecord, bankRecord or getFlag and setFlag, which turn a channel number into
 * a place in the right region. Call signs take a longer path through setCall, which also enters
 * them in a list shared by all upper channels. The two radio classes at the end differ in the name
 * they report, and their descriptors in model code and image length.
 */
#include "models/Ic9Xd.h"

#include "models/Model.h"
#include "radio/Encodings.h"
#include "radio/GenericMapping.h"

namespace chanmill {

namespace {

// Image layout: the first 42988 bytes are the memory map shared by both
// radios; the rest (1956 or 4612 bytes) is carried through.
constexpr std::size_t kMemorySize = 42988;
// Upper-region tables are indexed from zero, so this is subtracted from the channel number before
// any of them is addressed.
constexpr uint32_t kUpperFirst = 800;     // first channel of the upper region
constexpr std::size_t kLowerRecords = 0;  // 800 records of 20 bytes
constexpr std::size_t kLowerRecordSize = 20;
// The lower records end at 800 * 20 = 16000, so 1000 bytes lie between the regions. The upper
// records run to 17000 + 400 * 45 = 35000.
constexpr std::size_t kUpperRecords = 17000;  // 400 records of 45 bytes
constexpr std::size_t kUpperRecordSize = 45;
// Flag bitmaps (bit set = empty, skipped, programmed-skipped), per region.
constexpr std::size_t kLowerEmptyFlags = 37870;
// The lower maps start 107 bytes apart though 800 flags take 100 bytes, and the upper ones 57
// apart for 50 bytes, so a start cannot be worked out from the channel count.
constexpr std::size_t kLowerSkipFlags = 37977;
constexpr std::size_t kLowerPskipFlags = 38084;
constexpr std::size_t kUpperEmptyFlags = 38191;
constexpr std::size_t kUpperSkipFlags = 38248;
constexpr std::size_t kUpperPskipFlags = 38305;
constexpr std::size_t kLowerBanks = 38380;  // 2 bytes per channel
constexpr std::size_t kUpperBanks = 40080;
constexpr std::size_t kYourCallList = 42028;      // 60 call signs
// Its 60 * 8 = 480 bytes end at 42988, exactly the end of the shared memory map.
constexpr std::size_t kRepeaterCallList = 42508;  // 60 call signs
constexpr std::size_t kCallListEntries = 60;

// Channel record: bytes 0-19 in both regions, 20-44 in the upper one only.
// Counts of 5 kHz or 6.25 kHz, the unit named by a flag (0 = 5 kHz).
constexpr UnitCodedValue kFrequency{BigEndian{0, 3}.bits(), {10, 4, 1}, UnitCoding::flag};
// Has its own unit flag, bit 0 of byte 10, so offset and frequency can use different units. With
// two bytes the count ends at 65535, or 327.675 MHz in 5 kHz units.
constexpr UnitCodedValue kOffset{BigEndian{3, 2}.bits(), {10, 0, 1}, UnitCoding::flag};
constexpr BitField kRepeaterTone{5, 7, 6};
// Crosses a byte: bits 1-0 of byte 5, then bits 7-4 of byte 6.
constexpr BitField kTsqlTone{5, 1, 6};
constexpr BitField kMode{6, 2, 3};
constexpr BitField kDtcsCode{7, 6, 7};
constexpr BitField kStep{8, 7, 4};
constexpr BitField kDvSquelch{8, 3, 2};
constexpr std::size_t kMarkedByte = 9;  // 0xE4 whenever the channel is (re)marked
constexpr uint8_t kMarkedValue = 0xE4;
constexpr BitField kToneMode{11, 7, 4};
constexpr BitField kDuplex{11, 3, 2};
constexpr BitField kDtcsPolarity{11, 1, 2};
constexpr FixedText kName{12, 8};
// Byte 20 is the first one past a lower record. In the lower region this offset and those below it
// would fall into the following channels, so each use needs an isUpper test first.
constexpr BigEndian kDvCsqlCode{20, 1};
constexpr FixedText kYourCall{21, 8};
constexpr FixedText kRpt1Call{29, 8};
constexpr FixedText kRpt2Call{37, 8};

// Bank entry (2 bytes).
constexpr BitField kBankGroup{0, 4, 5};
constexpr BigEndian kBankChannel{1, 1};
constexpr uint32_t kNoBankStored = 26;

// Mode codes 5-7, tone-mode codes 12-15 and step codes 14-15 have no name.
// Channels 0-799 are band A, 800-1199 band B; each receives its own ranges.
constexpr FrequencyRange kBandAReceives[] = {{495000, 999990000}};
constexpr FrequencyRange kBandBReceives[] = {{118000000, 174000000}, {350000000, 470000000}};

const char* const kModes[] = {"FM", "FM-N", "WFM", "AM", "DV"};
const char* const kToneModes[] = {"OFF",
                                  "TONE",
                                  "TSQL(*)",
                                  "TSQL",
                                  "DTCS(*)",
                                  "DTCS",
                                  "TSQL-R",
                                  "DTCS-R",
                                  "DTCS(T)",
                                  "TONE(T)/DTCS(R)",
                                  "DTCS(T)/TSQL(R)",
                                  "TONE(T)/TSQL(R)"};
// In kHz, indexed by the stored four-bit code.
const double kSteps[] = {5, 6.25, 8.33, 9, 10, 12.5, 15, 20, 25, 30, 50, 100, 125, 200};

// The generic layout, code by code (the tone modes as in kToneModes).
const char* const kGenericModes[] = {"FM", "NFM", "WFM", "AM", "DV"};
// Entry n is the meaning of stored code n. The reverse TSQL code comes after both DTCS codes in
// this memory map, so the table cannot be swapped for that of a model with another order.
const std::optional<generic::ToneMeaning> kGenericToneModes[] = {
    generic::kNoTone,
    generic::kTxTone,
    generic::kTsqlBeep,
    generic::kTsql,
    generic::kDtcsBeep,
    generic::kDtcs,
    generic::kTsqlR,
    generic::kDtcsR,
    generic::crossing(generic::Cross::dtcsOpen),
    generic::crossing(generic::Cross::toneDtcs),
    generic::crossing(generic::Cross::dtcsTone),
    generic::crossing(generic::Cross::toneTone)};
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

}  // namespace

// The parameter is moved into the base class and hides the member function of the same name, so
// the check below asks Radio::image() for the size.
Ic9Xd::Ic9Xd(std::string_view header, ImageBytes image) : Dstar(header, std::move(image)) {
    // Every fixed offset above lies within the shared map, so this one comparison covers them all.
    // Both image lengths, 44944 and 47600, satisfy it.
    CHANMILL_ASSERT(kMemorySize <= Radio::image().size());
}

bool Ic9Xd::isUpper(uint32_t ch) const { return ch >= kUpperFirst; }

// Channel 799 is at 20 * 799 = 15980, channel 800 at 17000 and channel 801 at 17045. Channel
// numbers are expected to stay within 0-1199.
Record Ic9Xd::channelRecord(uint32_t ch) {
    if (isUpper(ch)) return record(kUpperRecords + kUpperRecordSize * (ch - kUpperFirst));
    return record(kLowerRecords + kLowerRecordSize * ch);
}

Record Ic9Xd::bankRecord(uint32_t ch) {
    if (isUpper(ch)) return record(kUpperBanks + 2 * (ch - kUpperFirst));
    return record(kLowerBanks + 2 * ch);
}

// Takes the start of both regions' maps and picks one by channel: channel 805 is bit 5 of the
// upper map.
bool Ic9Xd::getFlag(std::size_t lower, std::size_t upper, uint32_t ch) {
    return isUpper(ch) ? getBit(upper, ch - kUpperFirst) : getBit(lower, ch);
}

void Ic9Xd::setFlag(std::size_t lower, std::size_t upper, uint32_t ch, bool value) {
    if (isUpper(ch)) {
        setBit(upper, ch - kUpperFirst, value);
    } else {
        setBit(lower, ch, value);
    }
}

void Ic9Xd::setChannelUsed(uint32_t ch, bool used) {
    const uint8_t fill = used ? 0x00 : 0xFF;
    Record r = channelRecord(ch);
    // The size must follow the region. Filling 45 bytes for a lower channel would wipe the next
    // channel's record and the first 5 bytes of the one after it.
    r.fill(0, isUpper(ch) ? kUpperRecordSize : kLowerRecordSize, fill);
    bankRecord(ch).fill(0, 2, fill);
    setName(ch, "");
    setSkip(ch, 0);
    // Written after the fill, which would replace it.
    r.setByte(kMarkedByte, kMarkedValue);
    // The zero fill has left bank group 0, which is a real bank, so a used channel must be taken
    // out of it. An unused one keeps the 0xFF fill and reads as group 31.
    if (used) startInNoBank(ch);
    setChannelEmpty(ch, !used);
}

// The spans point to constant tables that live as long as the program, so a caller may keep them.
std::span<const FrequencyRange> Ic9Xd::receiveRanges(uint32_t ch) const {
    if (isUpper(ch)) return kBandBReceives;
    return kBandAReceives;
}
const char* Ic9Xd::frequencyGrid() const { return "a multiple of 5 or 6.25 kHz"; }

uint32_t Ic9Xd::getFrequency(uint32_t ch) { return channelRecord(ch).get(kFrequency); }
bool Ic9Xd::setFrequency(uint32_t ch, uint32_t hertz) {
    return channelRecord(ch).set(kFrequency, hertz);
}
uint32_t Ic9Xd::getOffset(uint32_t ch) { return channelRecord(ch).get(kOffset); }
bool Ic9Xd::setOffset(uint32_t ch, uint32_t hertz) { return channelRecord(ch).set(kOffset, hertz); }
uint32_t Ic9Xd::getDuplex(uint32_t ch) { return channelRecord(ch).get(kDuplex); }
bool Ic9Xd::setDuplex(uint32_t ch, uint32_t index) { return channelRecord(ch).set(kDuplex, index); }
// Gives an index into kSteps and not a width: 2 stands for 8.33 kHz.
uint32_t Ic9Xd::getStep(uint32_t ch) { return channelRecord(ch).get(kStep); }
bool Ic9Xd::setStep(uint32_t ch, uint32_t index) { return channelRecord(ch).set(kStep, index); }
Values Ic9Xd::stepTable() { return kSteps; }
uint32_t Ic9Xd::getMode(uint32_t ch) { return channelRecord(ch).get(kMode); }
bool Ic9Xd::setMode(uint32_t ch, uint32_t index) { return channelRecord(ch).set(kMode, index); }
Names Ic9Xd::modeNames() { return kModes; }
std::span<const unsigned char> Ic9Xd::getName(uint32_t ch) { return channelRecord(ch).text(kName); }
bool Ic9Xd::setName(uint32_t ch, const char* text) {
    return channelRecord(ch).setText(kName, text);
}
uint32_t Ic9Xd::getToneMode(uint32_t ch) { return channelRecord(ch).get(kToneMode); }
bool Ic9Xd::setToneMode(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kToneMode, index);
}
Names Ic9Xd::toneModeNames() { return kToneModes; }
const generic::Mapping* Ic9Xd::genericMapping() const { return &kGeneric; }
uint32_t Ic9Xd::getRepeaterTone(uint32_t ch) { return channelRecord(ch).get(kRepeaterTone); }
bool Ic9Xd::setRepeaterTone(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kRepeaterTone, index);
}
uint32_t Ic9Xd::getTsqlTone(uint32_t ch) { return channelRecord(ch).get(kTsqlTone); }
bool Ic9Xd::setTsqlTone(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kTsqlTone, index);
}
uint32_t Ic9Xd::getDtcsCode(uint32_t ch) { return channelRecord(ch).get(kDtcsCode); }
bool Ic9Xd::setDtcsCode(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kDtcsCode, index);
}
uint32_t Ic9Xd::getDtcsPolarity(uint32_t ch) { return channelRecord(ch).get(kDtcsPolarity); }
bool Ic9Xd::setDtcsPolarity(uint32_t ch, uint32_t index) {
    return channelRecord(ch).set(kDtcsPolarity, index);
}

bool Ic9Xd::isChannelEmpty(uint32_t ch) { return getFlag(kLowerEmptyFlags, kUpperEmptyFlags, ch); }
void Ic9Xd::setChannelEmpty(uint32_t ch, bool empty) {
    setFlag(kLowerEmptyFlags, kUpperEmptyFlags, ch, empty);
}
bool Ic9Xd::getSkipFlag(uint32_t ch) { return getFlag(kLowerSkipFlags, kUpperSkipFlags, ch); }
void Ic9Xd::setSkipFlag(uint32_t ch, bool value) {
    setFlag(kLowerSkipFlags, kUpperSkipFlags, ch, value);
}
bool Ic9Xd::getPskipFlag(uint32_t ch) { return getFlag(kLowerPskipFlags, kUpperPskipFlags, ch); }
void Ic9Xd::setPskipFlag(uint32_t ch, bool value) {
    setFlag(kLowerPskipFlags, kUpperPskipFlags, ch, value);
}

// The lower region has no D-STAR fields: they read as defaults, and values
// given for them are accepted and dropped.
uint32_t Ic9Xd::getDvSquelch(uint32_t ch) {
    // Byte 8 exists in lower records too, but its squelch bits are not read there; those channels
    // report 0.
    return isUpper(ch) ? channelRecord(ch).get(kDvSquelch) : 0;
}
bool Ic9Xd::setDvSquelch(uint32_t ch, uint32_t index) {
    if (isUpper(ch)) channelRecord(ch).set(kDvSquelch, index);
    return true;
}
uint32_t Ic9Xd::getDvCsqlCode(uint32_t ch) {
    return isUpper(ch) ? channelRecord(ch).get(kDvCsqlCode) : 0;
}
bool Ic9Xd::setDvCsqlCode(uint32_t ch, uint32_t code) {
    // Without the region test a lower channel's code would land in byte 0 of the next record, the
    // top byte of that channel's frequency.
    if (isUpper(ch)) channelRecord(ch).set(kDvCsqlCode, code);
    return true;
}

// The radio lists every call sign used in an upper-region channel, "CQCQCQ"
// excepted; a full list just leaves the new sign out.
bool Ic9Xd::setCall(uint32_t ch, FixedText field, std::size_t list, const char* text) {
    // Reports success although nothing is stored, so a row that gives call signs for a lower
    // channel is not refused.
    if (!isUpper(ch)) return true;
    // An empty text is dropped just when the field starts with a zero byte. Over a field that
    // already holds a call sign it goes on to setText and clears it.
    Record r = channelRecord(ch);
    // A field of zero bytes (a freshly marked channel) exports as the empty
    // text; reading that text back keeps the bytes, so an export imports unchanged.
    if (*text == '\0' && r.byte(field.byte) == 0) return true;
    r.setText(field, text);
    // Reads the sign back from the record, so the list receives it in its stored form of eight
    // characters and not as the caller typed it. This has to follow setText.
    addToCallSignList(r.callSign(field), kCqCqCq, record(list).writable(0, 8 * kCallListEntries),
                      kCallListEntries);
    return true;
}

CallSign Ic9Xd::getYourCall(uint32_t ch) {
    // A lower channel reports the general call here, while the two repeater getters report a blank
    // sign.
    return isUpper(ch) ? channelRecord(ch).callSign(kYourCall) : kCqCqCq;
}
bool Ic9Xd::setYourCall(uint32_t ch, const char* text) {
    return setCall(ch, kYourCall, kYourCallList, text);
}
CallSign Ic9Xd::getRpt1Call(uint32_t ch) {
    return isUpper(ch) ? channelRecord(ch).callSign(kRpt1Call) : kBlankCall;
}
bool Ic9Xd::setRpt1Call(uint32_t ch, const char* text) {
    return setCall(ch, kRpt1Call, kRepeaterCallList, text);
}
CallSign Ic9Xd::getRpt2Call(uint32_t ch) {
    return isUpper(ch) ? channelRecord(ch).callSign(kRpt2Call) : kBlankCall;
}
bool Ic9Xd::setRpt2Call(uint32_t ch, const char* text) {
    // Uses the same list as setRpt1Call, so both repeater fields compete for its 60 places.
    return setCall(ch, kRpt2Call, kRepeaterCallList, text);
}

uint32_t Ic9Xd::getBankGroup(uint32_t ch) { return bankRecord(ch).get(kBankGroup); }
bool Ic9Xd::setBankGroup(uint32_t ch, uint32_t index) {
    // Values above 26 are stored as 26, no bank: 31 becomes 26 and 3 stays 3. The getter does not
    // limit what it reads.
    return bankRecord(ch).set(kBankGroup, index > kNoBankStored ? kNoBankStored : index);
}
uint32_t Ic9Xd::getBankChannel(uint32_t ch) { return bankRecord(ch).get(kBankChannel); }
bool Ic9Xd::setBankChannel(uint32_t ch, uint32_t number) {
    return bankRecord(ch).set(kBankChannel, number);
}

// Neither radio keeps an image comment.
const char* Ic91d::getModelName(CommentBuffer& comment) {
    // Ends the caller's buffer at once, so that it reads as an empty comment and not as whatever
    // it held before.
    comment[0] = '\0';
    return "Icom IC-91A/D";
}
// Drops the text and still returns the model name, as there is no place in the image to keep it.
const char* Ic91d::setComment(Comment) { return "Icom IC-91A/D"; }

const char* Ic92d::getModelName(CommentBuffer& comment) {
    comment[0] = '\0';
    return "Icom IC-92AD";
}
const char* Ic92d::setComment(Comment) { return "Icom IC-92AD"; }

// ---- The models

namespace {

// Stands in the descriptor where a cable model would go and carries the reason why there is none.
const clone::NoCloneModel kIc91dCable{"Icom IC-91A/D", "28880000",
                                      "no source documents its clone protocol"};
const clone::NoCloneModel kIc92dCable{"Icom IC-92AD", "30660000",
                                      "no source documents its clone protocol"};

}  // namespace

namespace models {
// The length is the shared 42988 bytes plus 1956 that belong to this radio alone.
extern const ModelDescriptor ic91ad{
    .displayName = "Icom IC-91A/D",
    .form = ImageForm::hexClone,
    .modelCode = "28880000",
    .imageLength = 44944,
    .make = &makeModel<Ic91d>,
    .cable = {.none = &kIc91dCable},
    .columnReference = "docs/columns-IC-91AD-IC-92AD.md",
};
// Shares the memory map and the column reference with the radio above. Its own part is larger,
// 47600 - 42988 = 4612 bytes.
extern const ModelDescriptor ic92ad{
    .displayName = "Icom IC-92AD",
    .form = ImageForm::hexClone,
    .modelCode = "30660000",
    .imageLength = 47600,
    .make = &makeModel<Ic92d>,
    .cable = {.none = &kIc92dCable},
    .columnReference = "docs/columns-IC-91AD-IC-92AD.md",
};
}  // namespace models

}  // namespace chanmill
