/*
 * Reads and writes the channel memory of the ID-31, ID-51, ID-5100 and ID-4100 radios directly in
 * the image bytes. One base class does the byte work: it finds the name, code and call signs
 * inside a channel's record, and the flags, bank entry and comment through the offsets of a layout
 * table. The small subclasses pick a layout, a model name and, for some, the longer tone mode
 * list. At the end, a descriptor per model ties a model code and image length to the function that
 * builds the object and to the cable data; these lengths must agree with the layout's image size.
 */
#include "models/IdDr.h"

#include <algorithm>

#include "models/Model.h"
#include "models/UnitCodedRecord.h"

namespace chanmill {

using namespace unitrecord;

namespace {

// The receive ranges: the ID-31 is a UHF radio; the ID-51's band B also
// takes the AM and FM broadcast bands.
constexpr FrequencyRange kId31Receives[] = {{400000000, 479000000}};
// Both edges are in hertz, so the first range is 520 kHz to 1.71 MHz.
constexpr FrequencyRange kId51Receives[] = {
    {520000, 1710000}, {88000000, 174000000}, {380000000, 479000000}};
constexpr FrequencyRange kId5100Receives[] = {{118000000, 174000000}, {375000000, 550000000}};
// The maker's ID-4100 manual gives it the ID-5100's, on both bands.
constexpr FrequencyRange kId4100Receives[] = {{118000000, 174000000}, {375000000, 550000000}};

// Where each branch keeps what lies outside the channel records.
constexpr IdDrLayout kId31Layout{
    .channels = 500,
    .emptyFlags = 27072,
    .skipFlags = 27142,
    .pskipFlags = 27211,
    .banks = 27328,
    .comment = {28480, 16},
    .imageSize = 87296,
    .receives = kId31Receives,
};
// Each block sits 128 bytes further on than in the ID-31 layout, for example the empty flags at
// 27072 + 128 = 27200.
constexpr IdDrLayout kId51Layout{
    .channels = 500,
    .emptyFlags = 27200,
    .skipFlags = 27270,
    .pskipFlags = 27339,
    .banks = 27456,
    .comment = {28608, 16},
    .imageSize = 129856,
    .receives = kId51Receives,
};
// 1000 flags take 125 bytes, so the skip bitmap ends at 49342 + 125 = 49467, exactly where the
// programmed-skip bitmap begins. A channel number of 1000 or more would reach into the
// neighbouring block.
constexpr IdDrLayout kId5100Layout{
    .channels = 1000,
    .emptyFlags = 49216,
    .skipFlags = 49342,
    .pskipFlags = 49467,
    .banks = 49600,
    .comment = {51648, 16},
    .imageSize = 172928,
    .receives = kId5100Receives,
};
// The ID-4100 keeps its channels, flags, banks and comment where the ID-5100
// does; its memory is 64 bytes longer in the settings behind them.
constexpr IdDrLayout kId4100Layout = [] {
    // Starts from a copy, so a changed ID-5100 offset carries over to the ID-4100 as well.
    IdDrLayout layout = kId5100Layout;
    layout.imageSize = 172992;
    layout.receives = kId4100Receives;
    return layout;
}();

// Channel record (49 bytes): bytes 0-10 as in UnitCodedRecord.h, then
constexpr std::size_t kRecords = 0;
// The last call sign ends at 42 + 7 = 49, so the fields fill the record to its end.
constexpr std::size_t kRecordSize = 49;
constexpr FixedText kName{11, 16};
constexpr BigEndian kDvCsqlCode{27, 1};
// Eight characters of 7 bits make 56 bits, which is why a call sign takes 7 bytes and the three
// offsets lie 7 apart.
constexpr std::size_t kYourCall = 28;  // packed call signs, 7 bytes each
constexpr std::size_t kRpt1Call = 35;
constexpr std::size_t kRpt2Call = 42;

// Bank entry (2 bytes). The group keeps its low 5 bits, so "no bank" is 31.
constexpr std::size_t kBankSize = 2;
constexpr BitField kBankGroup{0, 4, 5};
constexpr BigEndian kBankChannel{1, 1};

// The position is the stored mode code, so DV is 5. Codes without a known name keep a "?n?" entry;
// dropping one would shift the names after it.
const char* const kModes[] = {"FM", "FM-N", "?2?", "AM", "?4?", "DV", "?6?", "?7?"};

// The generic layout, code by code; the ID-31, ID-51 and ID-51+ have the
// shorter list of tone modes.
const char* const kGenericModes[] = {"FM", "NFM", nullptr, "AM", nullptr, "DV", nullptr, nullptr};
// The mode list must stay parallel to kModes: a null stands wherever that table has a "?n?" entry.
constexpr generic::Mapping kGeneric{
    .duplexes = generic::kOffMinusPlusRps,
    .modes = kGenericModes,
    .toneModes = kGenericShortToneModes,
    .dtcs = generic::DtcsKept::bothPolarities,
    .steps = true,
    .skipLevels = 3,
    .dstar = true,
    .banks = true,
};
constexpr generic::Mapping kGenericSplitTones = [] {
    generic::Mapping mapping = kGeneric;
    mapping.toneModes = kGenericToneModes;
    return mapping;
}();

}  // namespace

// The layout is held by reference and the name by pointer, so both must outlive the object. The
// constant tables and string literals passed here do.
IdDr::IdDr(std::string_view header, ImageBytes image, const IdDrLayout& layout,
           const char* modelName)
    : UnitCodedRadio(header, std::move(image), kRecords, kRecordSize),
      layout_(layout),
      modelName_(modelName) {
    // The parameter was moved into the base class above, so the size has to be read from the
    // base's image. A matching size is what keeps the layout's offsets inside the image.
    CHANMILL_ASSERT(Radio::image().size() == layout.imageSize);
}

// Bank entries lie outside the channel records: channel 10 of an ID-31 has its entry at 27328 + 2
// * 10 = 27348.
Record IdDr::bank(uint32_t ch) { return record(layout_.banks + kBankSize * ch); }

// The comment's offset counts from the start of the image, hence record(0). The buffer needs room
// for the whole text and a terminating zero.
const char* IdDr::getModelName(CommentBuffer& comment) {
    const auto text = record(0).text(layout_.comment);
    std::copy(text.begin(), text.end(), comment.begin());
    comment[text.size()] = '\0';
    return modelName_;
}

// Without a comment the stored one stays; the model name is returned either way.
const char* IdDr::setComment(Comment comment) {
    if (comment) record(0).setText(layout_.comment, *comment);
    return modelName_;
}

// The fill wipes the whole record, so the marked byte and the name have to be written after it.
// The skip setting, bank entry and empty flag lie outside the record, where the fill does not
// reach, and are set on their own. Only a channel put into use is moved to "no bank".
void IdDr::setChannelUsed(uint32_t ch, bool used) {
    Record r = channel(ch);
    r.fill(0, kRecordSize, used ? 0x00 : 0xFF);
    r.setByte(kMarkedByte, kMarkedValue);
    setName(ch, "");
    setSkip(ch, 0);
    if (used) startInNoBank(ch);
    setChannelEmpty(ch, !used);
}

Names IdDr::modeNames() { return kModes; }
std::span<const unsigned char> IdDr::getName(uint32_t ch) { return channel(ch).text(kName); }
bool IdDr::setName(uint32_t ch, const char* text) { return channel(ch).setText(kName, text); }
// The shorter list is the default. A subclass that returns the longer one also overrides
// genericMapping(), so that both cover the same tone mode codes.
Names IdDr::toneModeNames() { return toneModes(false); }
const generic::Mapping* IdDr::genericMapping() const { return &kGeneric; }

bool IdDr::isChannelEmpty(uint32_t ch) { return getBit(layout_.emptyFlags, ch); }
// Changes the flag alone and leaves the record's bytes as they are; setChannelUsed() is the call
// that also resets the contents.
void IdDr::setChannelEmpty(uint32_t ch, bool empty) { setBit(layout_.emptyFlags, ch, empty); }
bool IdDr::getSkipFlag(uint32_t ch) { return getBit(layout_.skipFlags, ch); }
void IdDr::setSkipFlag(uint32_t ch, bool value) { setBit(layout_.skipFlags, ch, value); }
bool IdDr::getPskipFlag(uint32_t ch) { return getBit(layout_.pskipFlags, ch); }
void IdDr::setPskipFlag(uint32_t ch, bool value) { setBit(layout_.pskipFlags, ch, value); }

uint32_t IdDr::getDvCsqlCode(uint32_t ch) { return channel(ch).get(kDvCsqlCode); }
bool IdDr::setDvCsqlCode(uint32_t ch, uint32_t code) { return channel(ch).set(kDvCsqlCode, code); }

CallSign IdDr::getYourCall(uint32_t ch) { return unitrecord::callSign(channel(ch), kYourCall); }
bool IdDr::setYourCall(uint32_t ch, const char* text) {
    return unitrecord::setCallSign(channel(ch), kYourCall, text);
}
CallSign IdDr::getRpt1Call(uint32_t ch) { return unitrecord::callSign(channel(ch), kRpt1Call); }
bool IdDr::setRpt1Call(uint32_t ch, const char* text) {
    return unitrecord::setCallSign(channel(ch), kRpt1Call, text);
}
CallSign IdDr::getRpt2Call(uint32_t ch) { return unitrecord::callSign(channel(ch), kRpt2Call); }
bool IdDr::setRpt2Call(uint32_t ch, const char* text) {
    return unitrecord::setCallSign(channel(ch), kRpt2Call, text);
}

uint32_t IdDr::getBankGroup(uint32_t ch) { return bank(ch).get(kBankGroup); }
// Masking keeps the low 5 bits, so 255 becomes 31, the "no bank" value, while 32 would wrap to
// group 0.
bool IdDr::setBankGroup(uint32_t ch, uint32_t index) {
    return bank(ch).set(kBankGroup, index & kBankGroup.mask());
}
uint32_t IdDr::getBankChannel(uint32_t ch) { return bank(ch).get(kBankChannel); }
bool IdDr::setBankChannel(uint32_t ch, uint32_t number) {
    return bank(ch).set(kBankChannel, number);
}

Id31::Id31(std::string_view header, ImageBytes image)
    : IdDr(header, std::move(image), kId31Layout, "Icom ID-31") {}

// The three ID-51 models pass through here with the same layout and differ in the name they hand
// over.
Id51x::Id51x(std::string_view header, ImageBytes image, const char* modelName)
    : IdDr(header, std::move(image), kId51Layout, modelName) {}

Id51::Id51(std::string_view header, ImageBytes image)
    : Id51x(header, std::move(image), "Icom ID-51") {}

Id51p::Id51p(std::string_view header, ImageBytes image)
    : Id51x(header, std::move(image), "Icom ID-51+") {}

Id51p2::Id51p2(std::string_view header, ImageBytes image)
    : Id51x(header, std::move(image), "Icom ID-51++") {}
Names Id51p2::toneModeNames() { return toneModes(true); }
const generic::Mapping* Id51p2::genericMapping() const { return &kGenericSplitTones; }

// Delegates to the constructor below, which is public so that makeId4100() can supply another
// layout and name.
Id5100::Id5100(std::string_view header, ImageBytes image)
    : Id5100(header, std::move(image), kId5100Layout, "Icom ID-5100") {}
Id5100::Id5100(std::string_view header, ImageBytes image, const IdDrLayout& layout,
               const char* modelName)
    : IdDr(header, std::move(image), layout, modelName) {}
Names Id5100::toneModeNames() { return toneModes(true); }
const generic::Mapping* Id5100::genericMapping() const { return &kGenericSplitTones; }

// ---- The models

namespace {

// In these four tables the end address equals the model's image size, here 0x15500 = 87296, so a
// change of one needs the other.
constexpr clone::WriteRange kId31Ranges[] = {{0x00000, 0x15500, 32}};
constexpr clone::WriteRange kId51Ranges[] = {{0x00000, 0x1FB40, 32}};
constexpr clone::WriteRange kId5100Ranges[] = {{0x00000, 0x2A380, 64}};
constexpr clone::WriteRange kId4100Ranges[] = {{0x00000, 0x2A3C0, 64}};
constexpr auto hex = clone::WireEncoding::hex;
constexpr auto raw = clone::WireEncoding::raw;

// clang-format off
const clone::IcomModel kId31Cable{"Icom ID-31", clone::modelCodeBytes("33220001"), 87296, 87296, 0xFF, 4, hex, 38400, kId31Ranges, "Icom Inc.A8", 1, "000005", nullptr, false};
const clone::IcomModel kId51Cable{"Icom ID-51", clone::modelCodeBytes("33900001"), 129856, 129856, 0xFF, 4, hex, 38400, kId51Ranges, "Icom Inc.DA", 1, "000005", nullptr, false};
const clone::IcomModel kId51PlusCable{"Icom ID-51+", clone::modelCodeBytes("33900002"), 129856, 129856, 0xFF, 4, hex, 38400, kId51Ranges, "Icom Inc.DA", 1, "000005", nullptr, false};
// Shares size and ranges with the two rows above, but uses raw encoding and "400001", as the
// ID-5100 and ID-4100 rows do.
const clone::IcomModel kId51PlusPlusCable{"Icom ID-51++", clone::modelCodeBytes("33900003"), 129856, 129856, 0xFF, 4, raw, 38400, kId51Ranges, "Icom Inc.DA", 1, "400001", nullptr, false};
// Memory layout 3; the layouts 1 (260928 bytes, "Icom Inc.EE") and 2
// (148160, "Icom Inc.0C") of other firmware have no chanmill image.
const clone::IcomModel kId5100Cable{"Icom ID-5100", clone::modelCodeBytes("34840001"), 172928, 172928, 0xFF, 4, raw, 38400, kId5100Ranges, "Icom Inc.8E", 3, "400001", nullptr, true};
// As the ID-5100, with its own code, size and end text; its memory revision
// is the one its only known files carry, and no firmware is known to change
// its memory's size.
const clone::IcomModel kId4100Cable{"Icom ID-4100", clone::modelCodeBytes("38660001"), 172992, 172992, 0xFF, 4, raw, 38400, kId4100Ranges, "Icom Inc.8F", 1, "400001", nullptr, false};
// clang-format on

// The ID-4100 is an ID-5100 of a longer memory.
std::unique_ptr<Radio> makeId4100(std::string_view header, ImageBytes image) {
    // A descriptor's make function receives just the header and image, so the layout and name that
    // turn an ID-5100 into an ID-4100 are added here.
    return std::make_unique<Id5100>(header, std::move(image), kId4100Layout, "Icom ID-4100");
}

}  // namespace

namespace models {
// A const object at namespace scope is local to its source file by default; extern lets other
// files refer to the descriptor.
extern const ModelDescriptor id31{
    .displayName = "Icom ID-31",
    .form = ImageForm::hexClone,
    .modelCode = "33220001",
    .imageLength = 87296,
    .make = &makeModel<Id31>,
    .cable = {.icom = &kId31Cable},
    .columnReference = "docs/columns-ID-51.md",
};
extern const ModelDescriptor id51{
    .displayName = "Icom ID-51",
    .form = ImageForm::hexClone,
    .modelCode = "33900001",
    .imageLength = 129856,
    .make = &makeModel<Id51>,
    .cable = {.icom = &kId51Cable},
    .columnReference = "docs/columns-ID-51.md",
};
// The three ID-51 descriptors have the same image length, so the model code is what tells their
// images apart.
extern const ModelDescriptor id51Plus{
    .displayName = "Icom ID-51+",
    .form = ImageForm::hexClone,
    .modelCode = "33900002",
    .imageLength = 129856,
    .make = &makeModel<Id51p>,
    .cable = {.icom = &kId51PlusCable},
    .columnReference = "docs/columns-ID-51.md",
};
// Builds the class with the split tone modes; with Id51p, tone mode codes 8 to 11 would lack their
// names.
extern const ModelDescriptor id51PlusPlus{
    .displayName = "Icom ID-51++",
    .form = ImageForm::hexClone,
    .modelCode = "33900003",
    .imageLength = 129856,
    .make = &makeModel<Id51p2>,
    .cable = {.icom = &kId51PlusPlusCable},
    .columnReference = "docs/columns-ID-51.md",
};
extern const ModelDescriptor id5100{
    .displayName = "Icom ID-5100",
    .form = ImageForm::hexClone,
    .modelCode = "34840001",
    .imageLength = 172928,
    .make = &makeModel<Id5100>,
    .cable = {.icom = &kId5100Cable},
    .columnReference = "docs/columns-ID-51.md",
};
// Needs its own make function, because building a plain Id5100 would check the image against
// 172928 bytes instead of 172992.
extern const ModelDescriptor id4100{
    .displayName = "Icom ID-4100",
    .form = ImageForm::hexClone,
    .modelCode = "38660001",
    .imageLength = 172992,
    .make = &makeId4100,
    .cable = {.icom = &kId4100Cable},
    .columnReference = "docs/columns-ID-51.md",
};
}  // namespace models

}  // namespace chanmill
