#pragma once
// What a model keeps of the generic channel layout (the model-independent CSV
// that repeater directories and other programs share channel lists in): each
// model declares it beside its memory map, and the generic import and export
// (csv/GenericMap.h) read it through Radio::genericMapping. The generic code
// knows the layout; the declaration knows the radio.

#include <cstdint>
#include <optional>
#include <span>

#include "radio/Column.h"

namespace chanmill::generic {

enum class Duplex { simplex, plus, minus, split, off };
enum class Tone { none, tone, tsql, dtcs, tsqlR, dtcsR, cross };
// Transmit side -> receive side; `open` is no tone.
enum class Cross { toneTone, toneDtcs, dtcsTone, dtcsDtcs, dtcsOpen, openDtcs, openTone, toneOpen };

// What one tone-mode code means in the layout. A pocket-beep mode (TSQL(*))
// squelches like its plain mode; an import keeps it where it finds it and
// stores the plain mode otherwise.
struct ToneMeaning {
    Tone tone;
    Cross cross = Cross::toneTone;  // for Tone::cross only
    bool pocketBeep = false;
};

inline constexpr ToneMeaning kNoTone{Tone::none};
inline constexpr ToneMeaning kTxTone{Tone::tone};
inline constexpr ToneMeaning kTsql{Tone::tsql};
inline constexpr ToneMeaning kDtcs{Tone::dtcs};
inline constexpr ToneMeaning kTsqlR{Tone::tsqlR};
inline constexpr ToneMeaning kDtcsR{Tone::dtcsR};
inline constexpr ToneMeaning kTsqlBeep{Tone::tsql, Cross::toneTone, true};
inline constexpr ToneMeaning kDtcsBeep{Tone::dtcs, Cross::toneTone, true};
constexpr ToneMeaning crossing(Cross cross) { return {Tone::cross, cross}; }

// What the radio keeps of a DTCS setting.
enum class DtcsKept {
    none,             // no DTCS at all
    normalOnly,       // the code; the polarity is always NN
    bothPolarities,   // the code and a polarity for each direction
    receivePolarity,  // the code and one polarity: a receiver
};

// One transmit power level: its code is its index in the declaration.
struct PowerLevel {
    const char* text;  // as the layout writes it ("5.0W")
    double watts;
};

// An attribute of the radio's channels that the layout has no column for:
// the export leaves it out and counts the channels where it is set, that is
// where field `value` differs from field `same` (or from 0 when there is none).
struct LeftOut {
    const char* text;  // "Fine step not exported"
    Field value;
    std::optional<Field> same{};
};

// The radio's generic mapping. Tables run parallel to the model's own name
// tables: entry n gives the generic meaning of code n (none, or null for a
// mode, where the layout has no form for it).
struct Mapping {
    // Per duplex code (Radio::getDuplex).
    std::span<const std::optional<Duplex>> duplexes{};
    // The radio keeps a transmit frequency of its own (0: simplex) instead of
    // a duplex and an offset.
    bool transmitFrequency = false;
    // Per mode code: the layout's mode name.
    std::span<const char* const> modes{};
    // The mode code a DV row takes when its RPT1 names a repeater (a module
    // letter eighth), or -1.
    int repeaterMode = -1;
    // Per tone-mode code.
    std::span<const std::optional<ToneMeaning>> toneModes{};
    DtcsKept dtcs = DtcsKept::none;
    bool steps = false;       // a tuning step per channel (TStep)
    uint32_t skipLevels = 0;  // 0 none; 2 off and skip; 3 off, skip and programmed skip
    bool dstar = false;       // call signs and digital code of DV channels
    bool banks = false;       // bank group and bank channel (left out by the export)
    // Per power code (Field::power); empty when the radio has no power levels.
    std::span<const PowerLevel> powerLevels{};
    std::span<const LeftOut> leftOut{};
    // The Location that lists written by the layout's own program give this
    // radio's first channel, when it is not the radio's own first number.
    std::optional<uint32_t> listsFirstLocation{};
};

// The duplex codes of the radios that keep OFF, DUP-, DUP+ and RPS (the
// layout has no RPS).
inline constexpr std::optional<Duplex> kOffMinusPlusRps[] = {Duplex::simplex, Duplex::minus,
                                                             Duplex::plus, std::nullopt};

}  // namespace chanmill::generic
