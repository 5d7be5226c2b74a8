// The shared codecs, and where a column's value is read and written.

#include "radio/Codecs.h"

#include <array>
#include <cstring>

#include "radio/Encodings.h"
#include "radio/FormatText.h"
#include "radio/Radio.h"
#include "radio/ValueTexts.h"
#include "text/CsvText.h"

namespace chanmill {

namespace {

// The record of `index` in the run of `records` that holds it, or none.
const Records* runOf(const Place& p, uint32_t index) { return p.records->holding(index); }

// The field `bytes` further on in its record.
BitField movedBy(BitField f, uint32_t bytes) { return {f.byte + bytes, f.highBit, f.width}; }
LittleEndian movedBy(LittleEndian f, uint32_t bytes) { return {f.byte + bytes, f.size}; }
Bcd movedBy(Bcd f, uint32_t bytes) { return {f.byte + bytes, f.size, f.leastFirst, f.unit}; }

bool getFlag(const Radio& radio, const Bitmap& bitmap, uint32_t index) {
    const Bitmap* run = bitmap.holding(index);
    return run != nullptr && radio.getBit(run->base, index - run->first);
}

void setFlag(Radio& radio, const Bitmap& bitmap, uint32_t index, bool value) {
    if (const Bitmap* run = bitmap.holding(index))
        radio.setBit(run->base, index - run->first, value);
}

}  // namespace

uint32_t CsvColumn::value(const Radio& radio, uint32_t index) const {
    switch (place.kind) {
        case Place::Kind::bits:
        case Place::Kind::littleEndian:
        case Place::Kind::unitCoded:
        case Place::Kind::bcd: {
            const Records* run = runOf(place, index);
            if (run == nullptr) return 0;
            const RecordView r(radio, run->at(index));
            if (place.kind == Place::Kind::bits) return r.get(place.bits);
            if (place.kind == Place::Kind::littleEndian) return r.get(place.little);
            if (place.kind == Place::Kind::bcd) return r.get(place.bcd);
            return r.get(place.unitCoded);
        }
        case Place::Kind::flag:
            return getFlag(radio, *place.bitmap, index) ? 1 : 0;
        case Place::Kind::flagPair:
            if (getFlag(radio, *place.second, index)) return 2;
            return getFlag(radio, *place.bitmap, index) ? 1 : 0;
        case Place::Kind::own:
            return place.get(radio, index);
        case Place::Kind::text:
        case Place::Kind::none:
            break;
    }
    return 0;
}

bool CsvColumn::holds(uint32_t index) const {
    switch (place.kind) {
        case Place::Kind::bits:
        case Place::Kind::littleEndian:
        case Place::Kind::unitCoded:
        case Place::Kind::bcd:
        case Place::Kind::text:
            return runOf(place, index) != nullptr;
        case Place::Kind::flag:
        case Place::Kind::flagPair:
            return place.bitmap->holding(index) != nullptr;
        case Place::Kind::own:
        case Place::Kind::none:
            break;
    }
    return true;
}

// A record that the place's records do not hold (the lower region of the
// IC-91A/D, without D-STAR fields) keeps nothing: it takes only the value it
// reads as, so that a value given for it is refused, not dropped.
bool CsvColumn::write(Radio& radio, uint32_t index, uint32_t value) const {
    switch (place.kind) {
        case Place::Kind::bits:
        case Place::Kind::littleEndian:
        case Place::Kind::unitCoded:
        case Place::Kind::bcd: {
            const Records* run = runOf(place, index);
            if (run == nullptr) return value == 0;
            Record r(radio, run->at(index));
            if (place.kind == Place::Kind::unitCoded) return r.set(place.unitCoded, value);
            if (place.kind == Place::Kind::bcd) {
                if (!r.set(place.bcd, value)) return false;
                return place.copyAt == 0 || r.set(movedBy(place.bcd, place.copyAt), value);
            }
            if (place.kind == Place::Kind::bits) {
                r.set(place.bits, value);
                if (place.copyAt != 0) r.set(movedBy(place.bits, place.copyAt), value);
            } else {
                r.set(place.little, value);
                if (place.copyAt != 0) r.set(movedBy(place.little, place.copyAt), value);
            }
            return true;
        }
        case Place::Kind::flag:
            setFlag(radio, *place.bitmap, index, value != 0);
            return true;
        case Place::Kind::flagPair: {
            // 0 scans, 1 skips, 2 skips as PSkip (both flags); another setting clears both.
            const bool known = value <= 2;
            setFlag(radio, *place.second, index, known && value == 2);
            setFlag(radio, *place.bitmap, index, known && value != 0);
            return known;
        }
        case Place::Kind::own:
            return place.set(radio, index, value);
        case Place::Kind::text:
        case Place::Kind::none:
            break;
    }
    return false;
}

uint64_t CsvColumn::wideValue(const Radio& radio, uint32_t index) const {
    const Records* run = runOf(place, index);
    return run == nullptr ? 0 : RecordView(radio, run->at(index)).wide(place.bits);
}

bool CsvColumn::writeWide(Radio& radio, uint32_t index, uint64_t value) const {
    const Records* run = runOf(place, index);
    if (run == nullptr) return value == 0;
    return Record(radio, run->at(index)).set(place.bits, value);
}

std::span<const unsigned char> CsvColumn::bytes(const Radio& radio, uint32_t index) const {
    const Records* run = runOf(place, index);
    if (run == nullptr) return {};
    return RecordView(radio, run->at(index)).text(place.text);
}

CallSign CsvColumn::callSign(const Radio& radio, uint32_t index) const {
    if (place.kind == Place::Kind::own) return place.getCall(radio, index);
    const Records* run = runOf(place, index);
    if (run == nullptr) return *absent;
    const auto stored = RecordView(radio, run->at(index)).text(place.text);
    return stored.size() == std::tuple_size_v<PackedCallSign> ? unpackCallSign(stored)
                                                              : CallSign::fromBytes(stored);
}

// Stores the call sign in its place. A field of zero bytes (a freshly marked
// channel, or one the radio left so) exports as the empty text; reading that
// text back keeps the bytes, so an export imports unchanged. The radios
// with a list of call signs enter every call sign a channel uses into it;
// the list keeps its entries when the channel changes again.
bool CsvColumn::setCallSign(Radio& radio, uint32_t index, const char* text) const {
    if (place.kind == Place::Kind::own) return place.setCall(radio, index, text);
    const Records* run = runOf(place, index);
    // An empty cell there carries no call sign the radio could lose.
    if (run == nullptr) return *text == '\0' || CallSign(text) == *absent;
    Record r(radio, run->at(index));
    const FixedText field = place.text;
    if (field.width == std::tuple_size_v<PackedCallSign>) {
        const PackedCallSign packed = packCallSign(CallSign(text));
        std::memcpy(r.writable(field.byte, packed.size()).data(), packed.data(), packed.size());
        return true;
    }
    if (*text == '\0' && r.byte(field.byte) == 0) return true;
    r.setText(field, text);
    if (list != nullptr) {
        Record entries(radio, list->at(0));
        addToCallSignList(r.callSign(field), *excluded, entries.writable(0, 8 * limit), limit);
    }
    return true;
}

namespace codec {

namespace {

constexpr uint32_t kMaxTwoDigits = 99;

template <class Value>
bool stored(const CsvColumn& c, Radio& radio, uint32_t index, int found, Value value) {
    return found >= 0 && c.setValue(radio, index, value(static_cast<uint32_t>(found)));
}

bool setIndex(const CsvColumn& c, Radio& radio, uint32_t index, int found) {
    return found >= 0 && c.setValue(radio, index, static_cast<uint32_t>(found));
}

// ---- Channel number

bool formatChannel(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut) {
    return c.value(radio, index) == 0;
}
bool parseChannel(const CsvColumn&, Radio& radio, uint32_t index, const char* text) {
    return radio.parseChannel(index, text);
}
// Numbers no channel has (those between two bands) part the range in runs.
void describeChannel(const CsvColumn&, const Radio& radio, uint32_t, ColumnRule& rule) {
    const uint32_t first = radio.firstChannelNumber();
    std::string runs;
    std::size_t count = 0;
    for (uint32_t ch = 0; ch < radio.channelCount();) {
        if (!radio.hasChannel(ch)) {
            ++ch;
            continue;
        }
        const uint32_t start = ch;
        while (ch < radio.channelCount() && radio.hasChannel(ch)) ++ch;
        runs += (count++ == 0 ? "" : ", ") + std::to_string(first + start) + "-" +
                std::to_string(first + ch - 1);
    }
    if (count > 1) {
        rule.text = "a channel number of " + runs;
        return;
    }
    rule.text = forms::numberRule("a channel number", first, first + radio.channelCount() - 1, 0);
}

// ---- Hertz

bool formatHertz(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return forms::formatHertz(c.value(radio, index), out);
}
// A text that is no frequency stores nothing.
bool parseHertz(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    uint32_t hertz = 0;
    return forms::readHertz(text, hertz) && c.setValue(radio, index, hertz);
}

// ---- Tones, DTCS codes

bool formatTone(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return forms::formatTone(c.value(radio, index), c.values, out);
}
bool parseTone(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    return setIndex(c, radio, index, forms::toneIndex(text, c.values));
}
void describeTone(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    forms::toneRule(rule, c.values);
}

bool formatDtcs(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return forms::formatDtcs(c.value(radio, index), c.codes, out);
}
bool parseDtcs(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    return setIndex(c, radio, index, forms::dtcsIndex(text, c.codes));
}
void describeDtcs(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    forms::dtcsRule(rule, c.codes);
}

}  // namespace

// ---- Names

// A name the radio cannot show as typed is refused, not stored mangled: a
// UTF-8 letter would be stored as bytes and could be cut in two.
bool parseName(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    if (!forms::allIn(text, c.characters)) return false;
    const Records* run = c.place.records->holding(index);
    return run == nullptr || Record(radio, run->at(index)).setText(c.place.text, text);
}
void describeName(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    forms::nameRule(rule, c.place.text.width, c.characters);
}

namespace {

// ---- Six-bit names: six codes of 6 bits (character - 32), the first on top.

constexpr std::size_t kSixBitLength = 6;

bool inSixBitSet(const CsvColumn& c, unsigned char character) {
    if (c.note == nullptr) return character >= c.characters.first && character <= c.characters.last;
    return character != '\0' && std::strchr(c.note, character) != nullptr;
}

}  // namespace

// A code outside the radio's characters is shown as the character it would
// be in ASCII, and reported.
bool formatSixBitName(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    const uint64_t bits = c.wideValue(radio, index);
    std::array<unsigned char, kSixBitLength> text{};
    bool known = true;
    for (std::size_t i = 0; i < kSixBitLength; ++i) {
        text[i] = static_cast<unsigned char>(' ' + (bits >> 6 * (kSixBitLength - 1 - i) & 0x3F));
        known = known && inSixBitSet(c, text[i]);
    }
    return forms::formatQuoted(text, out) && known;
}

// Cut to six characters; a name with a character the radio cannot show is
// refused.
bool parseSixBitName(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (!inSixBitSet(c, static_cast<unsigned char>(*p))) return false;
    }
    uint64_t bits = 0;
    std::size_t i = 0;
    for (; i < kSixBitLength && text[i] != '\0'; ++i)
        bits = bits << 6 | ((static_cast<unsigned char>(text[i]) - 32u) & 0x3Fu);
    bits <<= 6 * (kSixBitLength - i);  // blanks (code 0) after the text
    return c.writeWide(radio, index, bits);
}

namespace {

void describeSixBitName(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    forms::nameRule(rule, kSixBitLength, c.characters);
}

// ---- Call signs

// The network routes upper-case letters, digits, blanks and '/': a lower-case
// call sign is stored upper-case; anything else cannot be a call sign.
// Indexed by byte: the character stored, or 0 for one that cannot be.
constexpr std::array<char, 256> kRoutable = [] {
    std::array<char, 256> stored{};
    auto at = [&](char c) -> char& { return stored[static_cast<unsigned char>(c)]; };
    for (char c = 'A'; c <= 'Z'; ++c) at(c) = at(static_cast<char>(c - 'A' + 'a')) = c;
    for (char c = '0'; c <= '9'; ++c) at(c) = c;
    at(' ') = ' ';
    at('/') = '/';
    return stored;
}();

}  // namespace

// Every character is checked; a radio keeps the first eight. The zero byte
// maps to 0 as well, so one test stops the copy at the end of the text or at
// a character that cannot be routed, and the check of the rest tells which.
bool routableCallSign(const char* text, CallText& call) {
    std::size_t length = 0;
#pragma GCC unroll 8
    for (; length < call.size() - 1; ++length) {
        const char c = kRoutable[static_cast<unsigned char>(text[length])];
        if (c == '\0') break;
        call[length] = c;
    }
    call[length] = '\0';
    for (text += length; *text != '\0'; ++text) {
        if (kRoutable[static_cast<unsigned char>(*text)] == '\0') return false;
    }
    return true;
}

namespace {

bool formatCall(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return formatCallSign(c.callSign(radio, index), out);
}
bool parseCall(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    CallText call;
    return routableCallSign(text, call) && c.setCallSign(radio, index, call.data());
}
// A note says what else the radio needs (a free entry of its list).
void describeCall(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    rule.maxLength = 8;
    rule.text = "at most 8 characters: letters, digits, blanks and '/' (stored upper-case)";
    if (c.note != nullptr) rule.text += c.note;
}

}  // namespace

// ---- Banks

constexpr uint32_t kReported = 0x100;

bool formatBankLetter(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    const uint32_t code = c.value(radio, index);
    const uint32_t none = c.special & 0xFF;
    if (code < c.limit) {
        const char letter[2] = {static_cast<char>('A' + code), '\0'};
        return writeString(out, letter);
    }
    if (code > none && (c.special & kReported) != 0) {
        writeInteger(out, static_cast<int>(code));
        return false;
    }
    return writeString(out, " ");
}

// Empty, or a first character that is a blank, is no bank; else only the
// first character counts, a letter in either case.
bool parseBankLetter(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    if (text[0] == '\0' || text[0] == ' ') return c.setValue(radio, index, kNoBank);
    const char letter =
        static_cast<char>((text[0] >= 'a' && text[0] <= 'z') ? text[0] - 32 : text[0]);
    if (letter < 'A' || letter > 'Z') return false;
    return c.setValue(radio, index, static_cast<uint32_t>(letter - 'A'));
}

// A code beyond the one for no bank is stored as no bank; where codes above
// it are reported, a letter beyond the radio's banks is refused rather than
// silently stored as no bank.
bool storeBankLetter(const CsvColumn& c, Radio& radio, uint32_t index, uint32_t code) {
    const uint32_t none = c.special & 0xFF;
    if (code > none) {
        if ((c.special & kReported) != 0 && code != kNoBank) return false;
        code = none;
    }
    return c.write(radio, index, code);
}

void describeBankLetter(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    rule.text = "a bank letter from A to Z, or empty for no bank";
}

bool formatBankNumber(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    const uint32_t number = c.value(radio, index);
    return writeInteger(out, static_cast<int>(number <= kMaxTwoDigits ? number : 0), 2);
}
bool parseBankNumber(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    uint32_t number = 0;
    return readNumberUpTo(text, kMaxTwoDigits, number) && c.setValue(radio, index, number);
}
void describeTwoDigits(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    rule.text = forms::numberRule("a number", 0, kMaxTwoDigits, 2);
}

namespace {

// ---- Numbers, filters, skip

bool formatNumber(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    const uint32_t number = c.value(radio, index);
    writeInteger(out, static_cast<int>(number), static_cast<int>(c.special));
    return number <= c.limit;
}
bool parseNumber(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    uint32_t number = 0;
    return readNumberUpTo(text, c.limit, number) && c.setValue(radio, index, number);
}
void describeNumber(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    rule.text = forms::numberRule("a number", 0, c.limit, static_cast<int>(c.special));
}
void describeNumberList(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    std::vector<std::string> numbers;
    for (uint32_t n = 0; n <= c.limit; ++n) numbers.push_back(std::to_string(n));
    forms::listRule(rule, std::move(numbers));
}

bool formatFilter(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return writeInteger(out, static_cast<int>(c.value(radio, index)));
}
bool parseFilter(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    uint32_t filter = 0;
    return readNumberUpTo(text, 3, filter) && filter >= 1 && c.setValue(radio, index, filter);
}
void describeFilter(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    forms::listRule(rule, {"1", "2", "3"});
}

bool formatSkip(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return forms::formatNamed(c.value(radio, index), forms::kSkipNames, out);
}
bool parseSkip(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    return setIndex(c, radio, index, lookupName(text, forms::kSkipNames));
}
void describeSkip(const CsvColumn&, const Radio&, uint32_t, ColumnRule& rule) {
    forms::listRule(rule, forms::namesOf(forms::kSkipNames));
}

}  // namespace

bool formatNamed(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return forms::formatNamed(c.value(radio, index), c.names, out);
}
bool parseNamed(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    return setIndex(c, radio, index, lookupName(text, c.names));
}
void describeNamed(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    forms::listRule(rule, forms::namesOf(c.names));
}

bool formatStep(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return forms::formatStep(c.value(radio, index), c.values, out);
}
bool parseStep(const CsvColumn& c, Radio& radio, uint32_t index, const char* text) {
    return setIndex(c, radio, index, forms::stepIndex(text, c.values));
}
void describeStep(const CsvColumn& c, const Radio&, uint32_t, ColumnRule& rule) {
    forms::listRule(rule, forms::stepTexts(c.values));
    if (c.note != nullptr) rule.text += c.note;
}

bool formatName(const CsvColumn& c, const Radio& radio, uint32_t index, TextOut out) {
    return forms::formatQuoted(c.bytes(radio, index), out);
}

void describeHertz(const CsvColumn& c, const Radio& radio, uint32_t index, ColumnRule& rule) {
    if (c.field == Field::offset) {
        rule.text = forms::hertzRule(radio, "an offset", "0.600000");
    } else {
        rule.text = forms::hertzRule(radio, "a frequency", "146.520000");
    }
    if (c.field == Field::frequency) {
        if (const auto ranges = radio.receiveRanges(index); !ranges.empty())
            rule.text += "; the radio receives " + frequencyRangesText(ranges);
    }
    if (c.note != nullptr) rule.text += c.note;
}

const Codec kChannel{formatChannel, parseChannel, describeChannel};
const Codec kHertz{formatHertz, parseHertz, describeHertz};
const Codec kNamed{formatNamed, parseNamed, describeNamed};
const Codec kStep{formatStep, parseStep, describeStep};
const Codec kTone{formatTone, parseTone, describeTone};
const Codec kDtcs{formatDtcs, parseDtcs, describeDtcs};
const Codec kName{formatName, parseName, describeName};
const Codec kSixBitName{formatSixBitName, parseSixBitName, describeSixBitName};
const Codec kCallSign{formatCall, parseCall, describeCall};
const Codec kBankLetter{formatBankLetter, parseBankLetter, describeBankLetter, storeBankLetter};
const Codec kBankChannel{formatBankNumber, parseBankNumber, describeTwoDigits};
const Codec kNumber{formatNumber, parseNumber, describeNumber};
const Codec kNumberList{formatNumber, parseNumber, describeNumberList};
const Codec kFilter{formatFilter, parseFilter, describeFilter};
const Codec kSkip{formatSkip, parseSkip, describeSkip};

}  // namespace codec

bool isRoutableCallSign(const char* text) {
    for (; *text != '\0'; ++text) {
        if (codec::kRoutable[static_cast<unsigned char>(*text)] == '\0') return false;
    }
    return true;
}

bool readCallSign(const char* text, CallSign& call) {
    codec::CallText stored;
    if (std::strlen(text) > 8 || !codec::routableCallSign(text, stored)) return false;
    call = CallSign(stored.data());
    return true;
}

bool formatCallSign(const CallSign& call, TextOut out) {
    CHANMILL_ASSERT(out.size() >= 4 * 8 + 3);
    return quoteCsv(out.data(), reinterpret_cast<const unsigned char*>(call.chars().data()), 8);
}

}  // namespace chanmill
