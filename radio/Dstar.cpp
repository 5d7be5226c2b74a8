#include "radio/Dstar.h"

#include <array>
#include <cstring>

#include "csv/CsvColumn.h"
#include "csv/CsvText.h"
#include "radio/FormatText.h"
#include "radio/ValueTexts.h"

namespace chanmill {

const char* const kSkipNames[3] = {"OFF", "Skip", "PSkip"};

namespace {

const char* const kDvSquelchNames[] = {"OFF", "DSQL", "CSQL"};
constexpr uint32_t kMaxTwoDigits = 99;

// A number 0 to 99 that uses up the whole text.
bool readTwoDigits(const char* text, uint32_t& number) {
    return readNumberUpTo(text, kMaxTwoDigits, number);
}

const CsvColumn kDstarColumns[] = {
    column("CH No", &Radio::formatChannel, &Radio::parseChannel, &Radio::describeChannel),
    column("Frequency", &Radio::formatFrequency, &Radio::parseFrequency, &Radio::describeFrequency),
    column("Dup", &Radio::formatDuplex, &Radio::parseDuplex, &Radio::describeDuplex),
    column("Offset", &Radio::formatOffset, &Radio::parseOffset, &Radio::describeOffset),
    column("TS", &Radio::formatStep, &Radio::parseStep, &Radio::describeStep),
    column("Mode", &Radio::formatMode, &Radio::parseMode, &Radio::describeMode),
    column("Name", &Radio::formatName, &Radio::parseName, &Radio::describeName, EmptyCell::text),
    column("SKIP", &Dstar::formatSkip, &Dstar::parseSkip, &Dstar::describeSkip),
    column("TONE", &Radio::formatToneMode, &Radio::parseToneMode, &Radio::describeToneMode),
    column("Repeater Tone", &Radio::formatRepeaterTone, &Radio::parseRepeaterTone,
           &Radio::describeTone),
    column("TSQL Frequency", &Radio::formatTsqlTone, &Radio::parseTsqlTone, &Radio::describeTone),
    column("DTCS Code", &Radio::formatDtcsCode, &Radio::parseDtcsCode, &Radio::describeDtcsCode),
    column("DTCS Polarity", &Radio::formatDtcsPolarity, &Radio::parseDtcsPolarity,
           &Radio::describeDtcsPolarity),
    column("DV SQL", &Dstar::formatDvSquelch, &Dstar::parseDvSquelch, &Dstar::describeDvSquelch),
    column("DV CSQL Code", &Dstar::formatDvCsqlCode, &Dstar::parseDvCsqlCode,
           &Dstar::describeDvCsqlCode),
    column("Your Call Sign", &Dstar::formatYourCall, &Dstar::parseYourCall,
           &Dstar::describeCallSign, EmptyCell::text),
    column("RPT1 Call Sign", &Dstar::formatRpt1Call, &Dstar::parseRpt1Call,
           &Dstar::describeCallSign, EmptyCell::text),
    column("RPT2 Call Sign", &Dstar::formatRpt2Call, &Dstar::parseRpt2Call,
           &Dstar::describeCallSign, EmptyCell::text),
    column("Bank Group", &Dstar::formatBankGroup, &Dstar::parseBankGroup, &Dstar::describeBankGroup,
           EmptyCell::none),
    column("Bank Channel", &Dstar::formatBankChannel, &Dstar::parseBankChannel,
           &Dstar::describeBankChannel),
    kEndOfColumns,
};

// A call sign as a setter takes it: at most eight characters and a zero byte.
using CallText = std::array<char, 9>;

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

}  // namespace

bool isRoutableCallSign(const char* text) {
    for (; *text != '\0'; ++text) {
        if (kRoutable[static_cast<unsigned char>(*text)] == '\0') return false;
    }
    return true;
}

bool readCallSign(const char* text, CallSign& call) {
    CallText stored;
    if (std::strlen(text) > 8 || !routableCallSign(text, stored)) return false;
    call = CallSign(stored.data());
    return true;
}

// Nearly every call sign goes between the quotes as it is.
bool formatCallSign(const CallSign& call, TextOut out) {
    CHANMILL_ASSERT(out.size() >= 4 * 8 + 3);
    const auto* chars = reinterpret_cast<const unsigned char*>(call.chars().data());
    if (!isPlainInQuotes(chars)) return quoteCsv(out.data(), chars, 8);
    out[0] = '"';
    std::memcpy(out.data() + 1, chars, 8);
    out[9] = '"';
    out[10] = '\0';
    return true;
}

const CsvColumn* Dstar::columnTable() { return kDstarColumns; }

uint32_t Dstar::getSkip(uint32_t ch) {
    if (getPskipFlag(ch)) return 2;
    return getSkipFlag(ch) ? 1 : 0;
}

// 0 scans, 1 skips, 2 skips as PSkip (both flags); another setting clears both.
bool Dstar::setSkip(uint32_t ch, uint32_t setting) {
    const bool known = setting <= 2;
    setPskipFlag(ch, known && setting == 2);
    setSkipFlag(ch, known && setting != 0);
    return known;
}

bool Dstar::formatSkip(uint32_t ch, TextOut out) {
    const uint32_t skip = getSkip(ch);
    if (skip < 3) return writeString(out, kSkipNames[skip]);
    writeInteger(out, static_cast<int>(skip));
    return false;
}

bool Dstar::parseSkip(uint32_t ch, const char* text) {
    const int index = lookupName(text, kSkipNames);
    return index >= 0 && setSkip(ch, static_cast<uint32_t>(index));
}

Names Dstar::dvSquelchNames() { return kDvSquelchNames; }

bool Dstar::formatDvSquelch(uint32_t ch, TextOut out) {
    const uint32_t index = getDvSquelch(ch);
    const Names names = dvSquelchNames();
    if (index < names.size()) return writeString(out, names[index]);
    writeInteger(out, static_cast<int>(index));
    return false;
}

bool Dstar::parseDvSquelch(uint32_t ch, const char* text) {
    const int index = lookupName(text, dvSquelchNames());
    return index >= 0 && setDvSquelch(ch, static_cast<uint32_t>(index));
}

bool Dstar::formatDvCsqlCode(uint32_t ch, TextOut out) {
    const uint32_t code = getDvCsqlCode(ch);
    writeInteger(out, static_cast<int>(code), 2);
    return code <= kMaxTwoDigits;
}

bool Dstar::parseDvCsqlCode(uint32_t ch, const char* text) {
    uint32_t code = 0;
    return readTwoDigits(text, code) && setDvCsqlCode(ch, code);
}

bool Dstar::formatYourCall(uint32_t ch, TextOut out) {
    return formatCallSign(getYourCall(ch), out);
}
bool Dstar::parseYourCall(uint32_t ch, const char* text) {
    CallText call;
    return routableCallSign(text, call) && setYourCall(ch, call.data());
}
bool Dstar::formatRpt1Call(uint32_t ch, TextOut out) {
    return formatCallSign(getRpt1Call(ch), out);
}
bool Dstar::parseRpt1Call(uint32_t ch, const char* text) {
    CallText call;
    return routableCallSign(text, call) && setRpt1Call(ch, call.data());
}
bool Dstar::formatRpt2Call(uint32_t ch, TextOut out) {
    return formatCallSign(getRpt2Call(ch), out);
}
bool Dstar::parseRpt2Call(uint32_t ch, const char* text) {
    CallText call;
    return routableCallSign(text, call) && setRpt2Call(ch, call.data());
}

bool Dstar::formatBankGroup(uint32_t ch, TextOut out) {
    const uint32_t group = getBankGroup(ch);
    const char letter[2] = {static_cast<char>('A' + group), '\0'};
    return writeString(out, group <= 25 ? letter : " ");
}

bool Dstar::parseBankGroup(uint32_t ch, const char* text) {
    if (text[0] == '\0' || text[0] == ' ') return setBankGroup(ch, kNoBank);
    const char letter =
        static_cast<char>((text[0] >= 'a' && text[0] <= 'z') ? text[0] - 32 : text[0]);
    if (letter < 'A' || letter > 'Z') return false;
    return setBankGroup(ch, static_cast<uint32_t>(letter - 'A'));
}

bool Dstar::formatBankChannel(uint32_t ch, TextOut out) {
    const uint32_t number = getBankChannel(ch);
    return writeInteger(out, static_cast<int>(number <= kMaxTwoDigits ? number : 0), 2);
}

bool Dstar::parseBankChannel(uint32_t ch, const char* text) {
    uint32_t number = 0;
    return readTwoDigits(text, number) && setBankChannel(ch, number);
}

}  // namespace chanmill
