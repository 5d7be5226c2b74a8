#pragma once
// Tables that several Icom memory maps share: the fourteen tuning steps, the
// twelve tone modes (the first eight of them are the shorter list of the
// radios without split tones) and what each means in the generic layout,
// and the generic mapping of the D-STAR radios.

#include <cstddef>
#include <optional>
#include <span>

#include "radio/GenericMapping.h"

namespace chanmill::icom {

// Tuning steps in kHz.
inline constexpr double kSteps[] = {5, 6.25, 8.33, 9, 10, 12.5, 15, 20, 25, 30, 50, 100, 125, 200};

inline constexpr const char* kToneModes[] = {"OFF",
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
inline constexpr std::size_t kShortToneModes = 8;
inline constexpr std::span<const char* const> kShortToneModeNames =
    std::span(kToneModes).first<kShortToneModes>();

// What each tone mode means in the generic layout, code by code. The split
// tone modes keep the transmit tone in the repeater tone, the receive tone
// in the TSQL tone and whichever code is in use in the one DTCS code.
inline constexpr std::optional<generic::ToneMeaning> kGenericToneModes[] = {
    generic::kNoTone,
    generic::kTxTone,
    generic::kTsqlBeep,
    generic::kTsql,
    generic::kDtcsBeep,
    generic::kDtcs,
    generic::kTsqlR,
    generic::kDtcsR,
    generic::crossing(generic::Cross::dtcsOpen),   // DTCS(T)
    generic::crossing(generic::Cross::toneDtcs),   // TONE(T)/DTCS(R)
    generic::crossing(generic::Cross::dtcsTone),   // DTCS(T)/TSQL(R)
    generic::crossing(generic::Cross::toneTone)};  // TONE(T)/TSQL(R)
inline constexpr std::span<const std::optional<generic::ToneMeaning>> kGenericShortToneModes =
    std::span(kGenericToneModes).first<kShortToneModes>();

// The generic mapping of a D-STAR radio with the Icom duplex codes, both
// DTCS polarities, tuning steps, three skip settings and banks.
constexpr generic::Mapping dstarMapping(
    std::span<const char* const> modes,
    std::span<const std::optional<generic::ToneMeaning>> toneModes) {
    return {
        .duplexes = generic::kOffMinusPlusRps,
        .modes = modes,
        .toneModes = toneModes,
        .dtcs = generic::DtcsKept::bothPolarities,
        .steps = true,
        .skipLevels = 3,
        .dstar = true,
        .banks = true,
    };
}

}  // namespace chanmill::icom
