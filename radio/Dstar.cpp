/*
 * Binds each CSV heading of a D-STAR radio to a field and to the operations that format, parse and
 * describe its cell, and implements the text side of the skip, digital squelch, call sign and bank
 * fields. Formatting reads the stored value through a virtual getter and turns it into text;
 * parsing checks the text first and only then calls the virtual setter, whose verdict it returns.
 * No channel data is kept here, so a model supplies the storage by implementing those getters and
 * setters.
 */
#include "radio/Dstar.h"

#include <array>
#include <cstring>

#include "csv/CsvText.h"
#include "radio/Codecs.h"
#include "radio/Column.h"
#include "radio/FormatText.h"
#include "radio/TextForms.h"

namespace chanmill {

using forms::kDvSquelchNames;
using forms::kSkipNames;

namespace {

constexpr uint32_t kMaxTwoDigits = 99;

// A number 0 to 99 that uses up the whole text.
bool readTwoDigits(const char* text, uint32_t& number) {
    return readNumberUpTo(text, kMaxTwoDigits, number);
}

// Entries are pointers to member functions, so a virtual operation that a model overrides is
// reached through this same table. The two tone columns share one describe operation, as do the
// three call signs.
const CsvColumn kDstarColumns[] = {
    column("CH No", Field::channel, &Radio::formatChannel, &Radio::parseChannel,
           &Radio::describeChannel),
    column("Frequency", Field::frequency, &Radio::formatFrequency, &Radio::parseFrequency,
           &Radio::describeFrequency),
    column("Dup", Field::duplex, &Radio::formatDuplex, &Radio::parseDuplex, &Radio::describeDuplex),
    column("Offset", Field::offset, &Radio::formatOffset, &Radio::parseOffset,
           &Radio::describeOffset),
    column("TS", Field::step, &Radio::formatStep, &Radio::parseStep, &Radio::describeStep),
    column("Mode", Field::mode, &Radio::formatMode, &Radio::parseMode, &Radio::describeMode),
    column("Name", Field::name, &Radio::formatName, &Radio::parseName, &Radio::describeName,
           EmptyCell::text),
    column("SKIP", Field::skip, &Dstar::formatSkip, &Dstar::parseSkip, &Dstar::describeSkip),
    column("TONE", Field::toneMode, &Radio::formatToneMode, &Radio::parseToneMode,
           &Radio::describeToneMode),
    column("Repeater Tone", Field::repeaterTone, &Radio::formatRepeaterTone,
           &Radio::parseRepeaterTone, &Radio::describeTone),
    column("TSQL Frequency", Field::tsqlTone, &Radio::formatTsqlTone, &Radio::parseTsqlTone,
           &Radio::describeTone),
    column("DTCS Code", Field::dtcsCode, &Radio::formatDtcsCode, &Radio::parseDtcsCode,
           &Radio::describeDtcsCode),
    column("DTCS Polarity", Field::dtcsPolarity, &Radio::formatDtcsPolarity,
           &Radio::parseDtcsPolarity, &Radio::describeDtcsPolarity),
    column("DV SQL", Field::dvSquelch, &Dstar::formatDvSquelch, &Dstar::parseDvSquelch,
           &Dstar::describeDvSquelch),
    column("DV CSQL Code", Field::dvCsqlCode, &Dstar::formatDvCsqlCode, &Dstar::parseDvCsqlCode,
           &Dstar::describeDvCsqlCode),
    column("Your Call Sign", Field::yourCall, &Dstar::formatYourCall, &Dstar::parseYourCall,
           &Dstar::describeCallSign, EmptyCell::text),
    column("RPT1 Call Sign", Field::rpt1Call, &Dstar::formatRpt1Call, &Dstar::parseRpt1Call,
           &Dstar::describeCallSign, EmptyCell::text),
    column("RPT2 Call Sign", Field::rpt2Call, &Dstar::formatRpt2Call, &Dstar::parseRpt2Call,
           &Dstar::describeCallSign, EmptyCell::text),
    column("Bank Group", Field::bankGroup, &Dstar::formatBankGroup, &Dstar::parseBankGroup,
           &Dstar::describeBankGroup, EmptyCell::none),
    column("Bank Channel", Field::bankChannel, &Dstar::formatBankChannel, &Dstar::parseBankChannel,
           &Dstar::describeBankChannel),
};

}  // namespace

// The span views an array with static storage, so it stays valid after the call.
std::span<const CsvColumn> Dstar::columnTable() const { return kDstarColumns; }

uint32_t Dstar::getSkip(uint32_t ch) {
    // The PSkip flag must be tested first: setting 2 raises both flags, and testing the skip flag
    // first would report such a channel as 1.
    if (getPskipFlag(ch)) return 2;
    return getSkipFlag(ch) ? 1 : 0;
}

// 0 scans, 1 skips, 2 skips as PSkip (both flags); another setting clears both.
bool Dstar::setSkip(uint32_t ch, uint32_t setting) {
    // Both flags are written on each call, so going from 2 to 1 also drops the PSkip flag.
    // Settings 0 and 3 leave the same flags and differ only in the result.
    const bool known = setting <= 2;
    setPskipFlag(ch, known && setting == 2);
    setSkipFlag(ch, known && setting != 0);
    return known;
}

bool Dstar::formatSkip(uint32_t ch, TextOut out) {
    const uint32_t skip = getSkip(ch);
    // getSkip is virtual and an override may return more than 2; the bare number is then written
    // and false reports that it has no name.
    if (skip < 3) return writeString(out, kSkipNames[skip]);
    writeInteger(out, static_cast<int>(skip));
    return false;
}

bool Dstar::parseSkip(uint32_t ch, const char* text) {
    const int index = lookupName(text, kSkipNames);
    // The sign is checked before the cast: -1 would become 0xFFFFFFFF, and setSkip would clear
    // both flags instead of leaving the channel as it was.
    return index >= 0 && setSkip(ch, static_cast<uint32_t>(index));
}

// Formatting and parsing both ask this method, so an override with another list changes the two
// together and their indexes still agree.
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
    // A code above 99 is still written as it is stored; only the result tells the caller that it
    // is out of range.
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
    codec::CallText call;
    // The order matters: call holds no usable text until routableCallSign has accepted the input.
    // A refused call sign leaves the stored one unchanged, here and in the two repeater fields.
    return codec::routableCallSign(text, call) && setYourCall(ch, call.data());
}
bool Dstar::formatRpt1Call(uint32_t ch, TextOut out) {
    return formatCallSign(getRpt1Call(ch), out);
}
bool Dstar::parseRpt1Call(uint32_t ch, const char* text) {
    codec::CallText call;
    return codec::routableCallSign(text, call) && setRpt1Call(ch, call.data());
}
bool Dstar::formatRpt2Call(uint32_t ch, TextOut out) {
    return formatCallSign(getRpt2Call(ch), out);
}
bool Dstar::parseRpt2Call(uint32_t ch, const char* text) {
    codec::CallText call;
    return codec::routableCallSign(text, call) && setRpt2Call(ch, call.data());
}

bool Dstar::formatBankGroup(uint32_t ch, TextOut out) {
    const uint32_t group = getBankGroup(ch);
    const char letter[2] = {static_cast<char>('A' + group), '\0'};
    // Group 2 gives 'C'. For kNoBank the sum wraps to 64, '@', but that letter is dropped and a
    // blank written, which parseBankGroup reads back as no bank.
    return writeString(out, group <= 25 ? letter : " ");
}

bool Dstar::parseBankGroup(uint32_t ch, const char* text) {
    // Empty text must be caught here, since the letter check below would refuse it and a channel
    // could not be taken out of its bank.
    if (text[0] == '\0' || text[0] == ' ') return setBankGroup(ch, kNoBank);
    // Lower case is accepted: 'c' is 99, less 32 is 67, 'C', which is stored as group 2.
    const char letter =
        static_cast<char>((text[0] >= 'a' && text[0] <= 'z') ? text[0] - 32 : text[0]);
    if (letter < 'A' || letter > 'Z') return false;
    return setBankGroup(ch, static_cast<uint32_t>(letter - 'A'));
}

bool Dstar::formatBankChannel(uint32_t ch, TextOut out) {
    const uint32_t number = getBankChannel(ch);
    // A stored number above 99 is shown as 0, unlike the DV CSQL code, which is shown unchanged.
    return writeInteger(out, static_cast<int>(number <= kMaxTwoDigits ? number : 0), 2);
}

bool Dstar::parseBankChannel(uint32_t ch, const char* text) {
    uint32_t number = 0;
    return readTwoDigits(text, number) && setBankChannel(ch, number);
}

}  // namespace chanmill
