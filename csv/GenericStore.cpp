// Storing a generic channel into a radio exactly: field by field through the
// radio's declared Mapping and its own parse operations, every value that
// would mean something else on the air refused with the reason, every
// secondary attribute changed counted, and a final check that the channel
// reads back as the row.

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "csv/GenericMap.h"
#include "radio/Codecs.h"
#include "text/CsvText.h"

namespace chanmill::generic {

namespace {

// Characters in a call sign; the last of them is the place of the module letter.
constexpr std::size_t kCallWidth = 8;
constexpr const char* kNotExact = "the radio does not store it exactly";

// Shows the pattern of the frequency steps: leave an equal value unwritten, otherwise write it and
// read it back. The second reading catches a radio that accepts a value but stores a neighbouring
// one.
bool storeFrequency(Radio& radio, uint32_t ch, const Channel& row, Problem& p) {
    if (row.rx == 0) return fail(p, kFrequency, hertzText(0), "no channel receives 0 Hz");
    if (radio.value(Field::frequency, ch) == row.rx) return true;
    if (!radio.setValue(Field::frequency, ch, row.rx) ||
        radio.value(Field::frequency, ch) != row.rx)
        return fail(p, kFrequency, hertzText(row.rx),
                    "the radio's memory cannot hold this frequency exactly");
    return true;
}

// The offset comes separately from the row because storeDuplex may have worked it out from a
// split. The problem still quotes row.offset, the value the user finds in the file.
bool storeOffset(Radio& radio, uint32_t ch, uint32_t offset, const Channel& row, Problem& p) {
    if (radio.value(Field::offset, ch) == offset) return true;
    if (!radio.setValue(Field::offset, ch, offset) || radio.value(Field::offset, ch) != offset)
        return fail(p, kOffset, hertzText(row.offset),
                    row.duplex == Duplex::split
                        ? "the radio's offset cannot reach this transmit frequency exactly"
                        : "the radio's memory cannot hold this offset exactly");
    return true;
}

// For radios that keep a transmit frequency instead of a direction and an offset. Simplex is
// stored as 0. The cast is sound because storeDuplex has already limited tx to 1 through
// UINT32_MAX.
bool storeTransmitFrequency(Radio& radio, uint32_t ch, const Channel& row, int64_t tx, Problem& p,
                            Tally<Change>& changes) {
    const uint32_t wanted = row.duplex == Duplex::simplex ? 0 : static_cast<uint32_t>(tx);
    // Counted before the comparison below, so it is counted even when the channel already holds
    // that transmit frequency.
    if (row.duplex == Duplex::plus || row.duplex == Duplex::minus)
        changes.add(Change::offsetAsSplit);
    if (radio.value(Field::txFrequency, ch) == wanted) return true;
    if (!radio.setValue(Field::txFrequency, ch, wanted) ||
        radio.value(Field::txFrequency, ch) != wanted)
        return fail(p, kOffset, hertzText(row.offset),
                    "the radio's memory cannot hold this transmit frequency exactly");
    return true;
}

// The duplex code that means `direction`, or -1.
int duplexCode(const Mapping& map, Duplex direction) {
    // The position in map.duplexes is the code the radio stores, and the first match wins.
    for (std::size_t i = 0; i < map.duplexes.size(); ++i) {
        if (map.duplexes[i] == direction) return static_cast<int>(i);
    }
    return -1;
}

// Refuses what the radio cannot express, then takes one of two ways: a stored transmit frequency,
// or a direction code with an offset. Receive-only rows are turned away before any transmit
// frequency is worked out.
bool storeDuplex(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row, Problem& p,
                 Tally<Change>& changes) {
    if (row.keepDuplex) return true;
    if (row.duplex == Duplex::off)
        return fail(p, kDuplex, "off",
                    "a receive-only channel, and this radio cannot inhibit transmit on a channel");
    // Signed 64 bits let a result below zero show: receiving on 100 kHz with a minus offset of 600
    // kHz gives -500000, which would wrap to a large frequency in 32 bits.
    const int64_t tx = transmitOf(row);
    if (tx <= 0 || tx > UINT32_MAX)
        return fail(p, kOffset, hertzText(row.offset),
                    "the transmit frequency it gives lies below 0 Hz or beyond 4294.967295 MHz");
    if (map.transmitFrequency) return storeTransmitFrequency(radio, ch, row, tx, p, changes);
    Duplex direction = row.duplex;
    uint32_t offset = row.offset;
    // Without a split code the offset reaches the transmit frequency.
    if (row.duplex == Duplex::split && duplexCode(map, Duplex::split) < 0) {
        changes.add(Change::splitAsOffset);
        // Receiving on 145000000 Hz and transmitting on 144400000 Hz becomes minus with an offset
        // of 600000. Equal frequencies become simplex, which needs no offset.
        direction = tx > row.rx ? Duplex::plus : tx < row.rx ? Duplex::minus : Duplex::simplex;
        offset = static_cast<uint32_t>(std::llabs(tx - static_cast<int64_t>(row.rx)));
    }
    const int code = duplexCode(map, direction);
    if (code < 0)
        return fail(p, kDuplex, kDuplexNames[static_cast<int>(row.duplex)],
                    "this radio has no such duplex");
    if (radio.value(Field::duplex, ch) != static_cast<uint32_t>(code))
        radio.setValue(Field::duplex, ch, static_cast<uint32_t>(code));
    // A simplex channel keeps whatever offset the radio holds, since it plays no part in the
    // transmit frequency.
    return direction == Duplex::simplex || storeOffset(radio, ch, offset, row, p);
}

// The radio stores the index of the tone, not the tone itself. Table entries are compared in
// tenths of a hertz, the unit of the row, so 88.5 Hz is looked for as 885.
bool storeTone(Values table, uint32_t value, Column column, Radio& radio, Field field, uint32_t ch,
               Problem& p) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (tenths(table[i]) != value) continue;
        if (radio.value(field, ch) != i) radio.setValue(field, ch, static_cast<uint32_t>(i));
        return true;
    }
    return fail(p, column, toneText(value), "not one of the radio's tones");
}

// Stores the position of the code in the radio's table. The lookup relies on that table being in
// ascending order, and a negative result means the code is not in it.
bool storeCode(Radio& radio, uint32_t ch, uint32_t code, Column column, Problem& p) {
    const int index = lookupAscendingCode(code, radio.codes(Field::dtcsCode));
    if (index < 0) return fail(p, column, codeText(code), "not one of the radio's DTCS codes");
    if (radio.value(Field::dtcsCode, ch) != static_cast<uint32_t>(index))
        radio.setValue(Field::dtcsCode, ch, static_cast<uint32_t>(index));
    return true;
}

// What happens to a polarity depends on what the radio keeps: receive only, both directions, or
// neither. It is written only if the tone mode uses a code in at least one direction.
bool storePolarity(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row,
                   const ActiveTones& active, Problem& p, Tally<Change>& changes) {
    if (!active.txPolarity && !active.rxPolarity) return true;
    const bool txReversed = active.txPolarity && row.txPolarity == 'R';
    const bool rxReversed = active.rxPolarity && row.rxPolarity == 'R';
    if (map.dtcs == DtcsKept::receivePolarity) {
        // A transmit polarity that differs from the receive one cannot be kept here. It is counted
        // as a change rather than refused, and verify leaves it out for the same radios.
        if (active.txPolarity && row.txPolarity != row.rxPolarity)
            changes.add(Change::txPolarityDropped);
        if (radio.value(Field::dtcsPolarity, ch) != (rxReversed ? 1u : 0u))
            radio.setValue(Field::dtcsPolarity, ch, rxReversed ? 1u : 0u);
        return true;
    }
    if (map.dtcs != DtcsKept::bothPolarities) {
        // An inactive direction never counts as reversed, so a leftover R in an unused position
        // does not refuse the row.
        if (txReversed || rxReversed)
            return fail(p, kDtcsPolarity, polarityText(row.txPolarity, row.rxPolarity),
                        "this radio keeps DTCS codes in normal polarity only");
        return true;
    }
    // Bit 1 is the transmit polarity and bit 0 the receive polarity. Each line below replaces only
    // its own bit, so an inactive direction keeps what the channel holds: with 3 stored and only a
    // normal transmit polarity active, the result is 1.
    uint32_t polarity = radio.value(Field::dtcsPolarity, ch) & 3;
    if (active.txPolarity) polarity = (polarity & 1) | (txReversed ? 2 : 0);
    if (active.rxPolarity) polarity = (polarity & 2) | (rxReversed ? 1 : 0);
    if (radio.value(Field::dtcsPolarity, ch) != polarity)
        radio.setValue(Field::dtcsPolarity, ch, polarity);
    return true;
}

// The cross modes are compared only when both sides are cross; otherwise the field has no meaning.
bool sameToneMode(const ToneMeaning& meaning, const Channel& row) {
    return meaning.tone == row.tone && (row.tone != Tone::cross || meaning.cross == row.cross);
}

// The plain tone-mode code that means what the row means, or -1.
int toneModeCode(const Mapping& map, const Channel& row) {
    for (std::size_t i = 0; i < map.toneModes.size(); ++i) {
        const auto& meaning = map.toneModes[i];
        // Codes without a meaning are passed over, and so are those with a pocket beep, so a newly
        // written mode never switches the beep on.
        if (meaning && !meaning->pocketBeep && sameToneMode(*meaning, row))
            return static_cast<int>(i);
    }
    return -1;
}

// A cross mode the radio lacks that another mode does the same as on the air:
// a tone each way that is the same tone is tone squelch, a code each way that
// is the same code is DTCS.
Channel sameOnTheAir(const Mapping& map, const Channel& row, Tally<Change>& changes) {
    // A cross mode the radio has is left as it is; only a missing one is looked at for a
    // replacement.
    if (row.keepTone || row.tone != Tone::cross || toneModeCode(map, row) >= 0) return row;
    Channel same = row;
    if (row.cross == Cross::toneTone && row.rTone == row.cTone) {
        same.tone = Tone::tsql;
        // If the radio lacks the replacement too, the original row is returned, so that
        // storeToneMode names the cross mode the user wrote.
        if (toneModeCode(map, same) < 0) return row;
        changes.add(Change::crossAsTsql);
    } else if (row.cross == Cross::dtcsDtcs && row.dtcs == row.rxDtcs) {
        same.tone = Tone::dtcs;
        if (toneModeCode(map, same) < 0) return row;
        changes.add(Change::crossAsDtcs);
    }
    // A cross mode that fits neither case comes back unchanged and is refused later by
    // storeToneMode.
    return same;
}

bool storeToneMode(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row, Problem& p) {
    // A mode that means the same (TSQL(*) for TSQL) keeps its pocket beep.
    const uint32_t current = radio.value(Field::toneMode, ch);
    // The stored code may lie outside the table or have no meaning, so both are tested before it
    // is used.
    if (current < map.toneModes.size() && map.toneModes[current] &&
        sameToneMode(*map.toneModes[current], row))
        return true;
    const int code = toneModeCode(map, row);
    if (code >= 0) {
        radio.setValue(Field::toneMode, ch, static_cast<uint32_t>(code));
        return true;
    }
    // A missing cross mode is reported under the CrossMode column with its own name, because the
    // Tone column would say no more than "Cross".
    if (row.tone == Tone::cross)
        return fail(p, kCrossMode, kCrossNames[static_cast<int>(row.cross)],
                    "this radio has no such cross mode");
    return fail(p, kTone, kToneNames[static_cast<int>(row.tone)],
                "this radio has no such tone mode");
}

// Sets the mode first, then only the tones, codes and polarities that mode uses. The inactive ones
// keep what the channel holds.
bool storeTones(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row, Problem& p,
                Tally<Change>& changes) {
    if (row.keepTone) return true;
    if (!storeToneMode(radio, map, ch, row, p)) return false;
    const ActiveTones active = activeTones(row.tone, row.cross);
    // One table serves both tones: the repeater tone is looked up in the squelch tone's values as
    // well.
    const Values tones = radio.values(Field::tsqlTone);
    if (active.rTone && !storeTone(tones, row.rTone, kRTone, radio, Field::repeaterTone, ch, p))
        return false;
    if (active.cTone && !storeTone(tones, row.cTone, kCTone, radio, Field::tsqlTone, ch, p))
        return false;
    if (active.dtcs && !storeCode(radio, ch, row.dtcs, kDtcsCode, p)) return false;
    // Both codes go into the same field of the radio, the receive code last. verify afterwards
    // compares each active code with the row.
    if (active.rxDtcs && !storeCode(radio, ch, row.rxDtcs, kRxDtcsCode, p)) return false;
    return storePolarity(radio, map, ch, row, active, p, changes);
}

bool isDv(const std::string& mode) { return compareIgnoringCase(mode.c_str(), "DV") == 0; }

// A call whose eighth character is a module letter names a repeater.
bool namesRepeater(const std::string& call) {
    // The size test comes first, so a shorter call such as "DIRECT" does not reach the index.
    return call.size() >= kCallWidth && call[kCallWidth - 1] != ' ';
}

bool storeMode(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row, Problem& p) {
    if (row.keepMode) return true;
    const uint32_t current = radio.value(Field::mode, ch);
    // Keeps the stored code whenever its name fits, which matters where several codes share one
    // name: the search below would move the channel to the first of them.
    if (current < map.modes.size() && map.modes[current] != nullptr &&
        compareIgnoringCase(map.modes[current], row.mode.c_str()) == 0)
        return true;
    // A DV row with a repeater in its first repeater call takes the radio's repeater mode, if it
    // has one. A negative repeaterMode means there is none, and the search by name follows.
    if (isDv(row.mode) && namesRepeater(row.calls[1]) && map.repeaterMode >= 0)
        return radio.setValue(Field::mode, ch, static_cast<uint32_t>(map.repeaterMode));
    for (std::size_t i = 0; i < map.modes.size(); ++i) {
        // Codes without a name are null in the table and must be skipped before the comparison.
        if (map.modes[i] == nullptr || compareIgnoringCase(map.modes[i], row.mode.c_str()) != 0)
            continue;
        radio.setValue(Field::mode, ch, static_cast<uint32_t>(i));
        return true;
    }
    return fail(p, kMode, row.mode,
                row.mode.empty() ? "the row gives no mode" : "this radio has no such mode");
}

// The table index of `wanted`; else (not exact) the nearest step that
// reaches the frequency, else the nearest step; -1 for an empty table.
int chooseStep(Values steps, uint32_t wanted, uint32_t hertz, bool& exact) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // An entry of zero or less has no value of its own and can never be the exact match.
        exact = steps[i] > 0 && hundredths(steps[i]) == wanted;
        if (exact) return static_cast<int>(i);
    }
    int chosen = -1;
    long best = -1;
    // The first pass admits only steps that reach the frequency. The second admits every step with
    // a value and runs only if the first found none.
    for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const uint32_t step = steps[i] > 0 ? hundredths(steps[i]) : 0;
            if (step == 0 || (pass == 0 && !stepReaches(step, hertz))) continue;
            const long distance = std::labs(static_cast<long>(step) - static_cast<long>(wanted));
            // The strict comparison keeps the earlier entry on a tie: 15 kHz wanted from 10 and 20
            // kHz gives 10 kHz if it stands first. A best of -1 means nothing has been chosen yet.
            if (best < 0 || distance < best) {
                best = distance;
                chosen = static_cast<int>(i);
            }
        }
    }
    return chosen;
}

// The step the export writes for what the channel holds.
uint32_t exportedStep(const Radio& radio, uint32_t ch, uint32_t hertz) {
    const uint32_t index = radio.value(Field::step, ch);
    const Values steps = radio.values(Field::step);
    // An index beyond the table, or an entry without a value, falls back to the step worked out
    // from the frequency.
    return index < steps.size() && steps[index] > 0 ? hundredths(steps[index])
                                                    : stepReaching(hertz);
}

// Returns nothing because a step never refuses a row: it is stored, replaced by a near one or
// dropped, and the last two are counted.
void storeStep(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row,
               Tally<Change>& changes) {
    // Zero means the row gave no step, so the channel keeps its own.
    if (row.step == 0) return;
    if (!map.steps) {
        // Without stored steps, a row whose step is the one derived from its frequency loses
        // nothing and is not counted.
        if (row.step != stepReaching(row.rx)) changes.add(Change::stepDropped);
        return;
    }
    // A stored step without a value exports as the step that reaches the
    // frequency; that text brings the same channel back unchanged.
    if (exportedStep(radio, ch, row.rx) == row.step) return;
    bool exact = false;
    const int chosen = chooseStep(radio.values(Field::step), row.step, row.rx, exact);
    // No entry of the table has a value, so there is nothing to store.
    if (chosen < 0) return;
    if (!exact) changes.add(Change::stepReplaced);
    if (radio.value(Field::step, ch) != static_cast<uint32_t>(chosen))
        radio.setValue(Field::step, ch, static_cast<uint32_t>(chosen));
}

void storeSkip(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row,
               Tally<Change>& changes) {
    if (row.keepSkip) return;
    // A radio without skip settings loses something only if the row asks for a skip; a blank is
    // not counted.
    if (map.skipLevels == 0 || !radio.has(Field::skip)) {
        if (row.skip != ' ') changes.add(Change::skipDropped);
        return;
    }
    uint32_t wanted = row.skip == 'P' ? 2 : row.skip == 'S' ? 1 : 0;
    // With two levels the highest is 1, so P (2) is stored as 1, the ordinary skip, and counted.
    if (wanted >= map.skipLevels) {
        wanted = map.skipLevels - 1;
        changes.add(Change::pskipAsSkip);
    }
    if (radio.value(Field::skip, ch) != wanted) radio.setValue(Field::skip, ch, wanted);
}

// The radio's own rule for names (its parse operation): what it cannot show
// is refused, not stored as other characters. Where names hold no lower case,
// letters are stored upper-case, as the layout's own program does.
bool storeName(Radio& radio, uint32_t ch, const Channel& row, Problem& p, Tally<Change>& changes) {
    // Comparing with the exported text first means a name that came from this channel is never
    // parsed again and cannot change.
    if (row.keepName || exportedName(radio, ch) == row.name) return true;
    const CharacterRange held = radio.nameCharacters();
    // A character range that ends before 'a' holds no lower case.
    const std::string name = held.last < 'a' ? upperCase(row.name) : row.name;
    if (!radio.parse(Field::name, ch, name.c_str()))
        return fail(p, kName, row.name, "the radio cannot show these characters in a name");
    // A name cut to the radio's length is said by the import, row by row.
    if (exportedName(radio, ch) != row.name && !nameCut(radio, ch, row))
        changes.add(Change::nameCut);
    return true;
}

// Stores the level nearest to the watts in the row. An empty cell keeps the channel's level, and
// text that is not a power is refused even if the radio has no levels.
bool storePower(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row, Problem& p,
                Tally<Change>& changes) {
    if (row.power.empty()) return true;
    const char* end = nullptr;
    const double watts = readDouble(row.power.c_str(), &end);
    // The number may stand alone or be followed by a single W or w, so "5" and "5W" pass. An end
    // pointer still at the start means no number was read.
    const bool valid = end != row.power.c_str() &&
                       (*end == '\0' || ((*end == 'W' || *end == 'w') && end[1] == '\0'));
    if (!valid || !(watts >= 0)) return fail(p, kPower, row.power, "not a power in watts");
    if (map.powerLevels.empty()) {
        // A radio without levels ignores the power. The text kNoPowerLevels is not counted as a
        // loss.
        if (row.power != kNoPowerLevels) changes.add(Change::powerDropped);
        return true;
    }
    uint32_t level = 0;
    for (uint32_t i = 1; i < map.powerLevels.size(); ++i) {
        // Levels of 50, 10 and 5 W with 8 W wanted lie 42, 2 and 3 W away, so 10 W is chosen and
        // counted as rounded below. On a tie the lower index stays.
        if (std::fabs(map.powerLevels[i].watts - watts) <
            std::fabs(map.powerLevels[level].watts - watts))
            level = i;
    }
    // A gap of up to 0.05 W counts as the same power and is not reported.
    if (std::fabs(map.powerLevels[level].watts - watts) > 0.05) changes.add(Change::powerRounded);
    if (radio.value(Field::power, ch) != level) radio.setValue(Field::power, ch, level);
    return true;
}

// Repeater calls: the radios show a blank for DIRECT.
std::string comparableCall(std::string call, int which) {
    call = trimmedRight(call);
    // Only the repeater calls, numbers 1 and 2, treat DIRECT as blank; in your call it stays an
    // ordinary text.
    if (which > 0 && call == "DIRECT") call.clear();
    return call;
}

// Your call, repeater 1 and repeater 2 by number, through the radio's own
// rule for call signs (its parse operations).
constexpr Field kCalls[] = {Field::yourCall, Field::rpt1Call, Field::rpt2Call};

// Reads the call as the export would show it, without its quotes, so it can be compared with a
// cell that splitFields has already unquoted.
std::string storedCall(const Radio& radio, uint32_t ch, int which) {
    std::array<char, kTextSize> text{};
    formatCallSign(radio.callSign(kCalls[which], ch), text);
    return unquoted(text.data());
}

// The lower region of the IC-91A/D keeps no D-STAR fields: a value other
// than what such a channel reads as is refused.
bool keepsField(const Radio& radio, Field field, uint32_t ch) {
    const CsvColumn* column = radio.column(field);
    // A radio that describes no column for the field sets no limit by channel here, so the field
    // counts as kept.
    return column == nullptr || column->holds(ch);
}
constexpr const char* kNoDstarFields = "this channel keeps no D-STAR fields";

// A call the row leaves empty keeps what the channel holds; a new channel
// gets CQCQCQ and no repeaters rather than its erased record's bytes.
bool storeCalls(Radio& radio, const Mapping& map, uint32_t ch, const Channel& row, bool fresh,
                Problem& p, Tally<Change>& changes) {
    // On a radio without D-STAR, or in a row of another mode, the calls are left alone without
    // being counted.
    if (!map.dstar || !radio.has(Field::yourCall) || !isDv(row.mode)) return true;
    for (int i = 0; i < 3; ++i) {
        // Relies on the three call columns standing next to each other in the order of kCalls.
        const auto column = static_cast<Column>(kUrCall + i);
        std::string given = row.calls[static_cast<std::size_t>(i)];
        if (given.empty() && !fresh) continue;
        if (given.empty()) given = i == 0 ? "CQCQCQ" : "";
        // A call as the export writes it is what the channel holds.
        if (comparableCall(storedCall(radio, ch, i), i) == comparableCall(given, i)) continue;
        // The cut and upper-cased form is what the radio is expected to hold. It is used for
        // comparing; the parse operation below gets the text as given.
        const std::string call = upperCase(given.substr(0, kCallWidth));
        // A call cut to the radio's length is said by the import, row by row.
        if (given.size() <= kCallWidth && call != given) changes.add(Change::callChanged);
        if (comparableCall(storedCall(radio, ch, i), i) == comparableCall(call, i)) continue;
        // Tested only after both comparisons, so a call equal to what the channel already reads as
        // is accepted even where the field is not kept.
        if (!keepsField(radio, kCalls[i], ch)) return fail(p, column, given, kNoDstarFields);
        if (!radio.parse(kCalls[i], ch, given.c_str()))
            return fail(p, column, given,
                        isRoutableCallSign(given.c_str())
                            ? "the radio's list of call signs is full"
                            : "the radio cannot store these characters in a call sign");
        // The parse operation can accept a call and the channel still show another, so the result
        // is read back.
        if (comparableCall(storedCall(radio, ch, i), i) != comparableCall(call, i))
            return fail(p, column, given, "the radio cannot store this call sign here");
    }
    // A negative code means the row gave none, and the channel keeps its own.
    if (row.dvCode < 0) return true;
    const auto code = static_cast<uint32_t>(row.dvCode);
    // As with the calls, a code the channel already reads as passes even if the channel does not
    // keep the field.
    if (radio.value(Field::dvCsqlCode, ch) != code && !keepsField(radio, Field::dvCsqlCode, ch))
        return fail(p, kDvCode, std::to_string(code), kNoDstarFields);
    if (radio.value(Field::dvCsqlCode, ch) != code &&
        (!radio.setValue(Field::dvCsqlCode, ch, code) ||
         radio.value(Field::dvCsqlCode, ch) != code))
        return fail(p, kDvCode, std::to_string(code), "the radio cannot store this code here");
    return true;
}

// An empty or different mode fails unless the header had no Mode column, in which case there is
// nothing to compare.
bool verifyMode(const Channel& back, const Channel& row, Problem& p) {
    if (!row.keepMode && compareIgnoringCase(back.mode.c_str(), row.mode.c_str()) != 0)
        return fail(p, kMode, row.mode, kNotExact);
    return true;
}

// The final check: what the channel now holds means on the air what the row
// means (for a receiver: what it receives).
bool verify(const Radio& radio, const Mapping& map, uint32_t ch, const Channel& row, Problem& p) {
    // Starts from an empty Channel and fills it through the same reading that the radio's channels
    // go through, so an error in any step above shows up as a difference.
    Channel back;
    if (!readChannel(radio, ch, back, p, nullptr)) return false;
    if (back.rx != row.rx) return fail(p, kFrequency, hertzText(row.rx), kNotExact);
    // Compares where the channel transmits, not the duplex itself, so a split stored as an offset,
    // or the reverse, still passes.
    if (!row.keepDuplex && transmitOf(back) != transmitOf(row))
        return fail(p, kOffset, hertzText(row.offset), kNotExact);
    // With no tone column the row says nothing about tones, which leaves only the mode to check.
    if (row.keepTone) return verifyMode(back, row, p);
    if (back.tone != row.tone || (row.tone == Tone::cross && back.cross != row.cross))
        return fail(p, kTone, kToneNames[static_cast<int>(row.tone)], kNotExact);
    // Inactive tones and codes are not compared, because storeTones left them as they were.
    const ActiveTones a = activeTones(row.tone, row.cross);
    if (a.rTone && back.rTone != row.rTone) return fail(p, kRTone, toneText(row.rTone), kNotExact);
    if (a.cTone && back.cTone != row.cTone) return fail(p, kCTone, toneText(row.cTone), kNotExact);
    if (a.dtcs && back.dtcs != row.dtcs) return fail(p, kDtcsCode, codeText(row.dtcs), kNotExact);
    if (a.rxDtcs && back.rxDtcs != row.rxDtcs)
        return fail(p, kRxDtcsCode, codeText(row.rxDtcs), kNotExact);
    // These radios keep no transmit polarity. storePolarity has already counted the loss, so
    // comparing it here would refuse the row after all.
    const bool receiver = map.dtcs == DtcsKept::receivePolarity;
    if ((a.txPolarity && !receiver && back.txPolarity != row.txPolarity) ||
        (a.rxPolarity && back.rxPolarity != row.rxPolarity))
        return fail(p, kDtcsPolarity, polarityText(row.txPolarity, row.rxPolarity), kNotExact);
    return verifyMode(back, row, p);
}

}  // namespace

// Requires a radio with a generic mapping. The writes go straight into the radio and are not taken
// back here, so after false the channel may hold part of the row.
bool storeChannel(Radio& radio, uint32_t ch, const Channel& given, Problem& p,
                  Tally<Change>& changes) {
    const Mapping* map = radio.genericMapping();
    CHANMILL_ASSERT(map != nullptr);
    // Settled before the first write, so that every step and the final check work on the same row.
    const Channel row = sameOnTheAir(*map, given, changes);
    // Must be asked before the channel is marked as used; storeCalls needs the answer to know
    // whether the calls it finds are real or left from an erased record.
    const bool fresh = !radio.isChannelUsed(ch);
    if (fresh) radio.setChannelUsed(ch, true);
    // The steps that can refuse the row come first, and the first refusal ends the chain with its
    // reason in p.
    if (!storeFrequency(radio, ch, row, p) || !storeDuplex(radio, *map, ch, row, p, changes) ||
        !storeTones(radio, *map, ch, row, p, changes) || !storeMode(radio, *map, ch, row, p) ||
        !storePower(radio, *map, ch, row, p, changes) ||
        !storeCalls(radio, *map, ch, row, fresh, p, changes) ||
        !storeName(radio, ch, row, p, changes))
        return false;
    // Step and skip cannot refuse the row, so they follow once everything else has been accepted.
    storeStep(radio, *map, ch, row, changes);
    storeSkip(radio, *map, ch, row, changes);
    if (!row.comment.empty()) changes.add(Change::commentDropped);
    return verify(radio, *map, ch, row, p);
}

// Looks only at the length of the row's name, not at what is stored. Trailing blanks do not count:
// with room for 6 characters, "REPEATER" is cut and "BASE" with blanks after it is not.
bool nameCut(const Radio& radio, uint32_t ch, const Channel& row) {
    if (row.keepName) return false;
    return trimmedRight(row.name).size() > radio.column(Field::name)->rule(radio, ch).maxLength;
}

// Meant to run after storeChannel, because the shortened texts are read back from the radio and
// shown beside those of the row. Requires a generic mapping.
std::vector<TextCut> textsCut(const Radio& radio, uint32_t ch, const Channel& row) {
    std::vector<TextCut> cuts;
    if (nameCut(radio, ch, row)) {
        std::array<char, kTextSize> text{};
        radio.format(Field::name, ch, text);
        cuts.push_back({kColumnNames[kName], row.name, unquoted(text.data()),
                        radio.column(Field::name)->rule(radio, ch).maxLength});
    }
    const Mapping* map = radio.genericMapping();
    // The same three conditions as in storeCalls: where no calls were stored, none can have been
    // cut.
    if (!map->dstar || !radio.has(Field::yourCall) || !isDv(row.mode)) return cuts;
    for (int i = 0; i < 3; ++i) {
        const std::string& given = row.calls[static_cast<std::size_t>(i)];
        // Exactly eight characters still fit; a ninth makes it a cut.
        if (given.size() > kCallWidth)
            cuts.push_back(
                {kColumnNames[kUrCall + i], given, storedCall(radio, ch, i), kCallWidth});
    }
    return cuts;
}

}  // namespace chanmill::generic
