#pragma once
// The texts of values that the channel columns and the radio's other lists
// (repeater list, call-sign lists) share: frequencies in megahertz, the
// common CTCSS tones, the duplex names and D-STAR call signs.

#include <cstdint>

#include "radio/Radio.h"

namespace chanmill {

// Megahertz text ("438.775", "438.775000", "438.775 MHz") to hertz, as the
// frequency columns read it; false for any other text, a negative value or
// one beyond 32 bits of hertz.
bool readMegahertz(const char* text, uint32_t& hertz);
// "%.6f" of hertz / 1e6.
bool writeMegahertz(TextOut out, uint32_t hertz);

// The 50 CTCSS tones of the tone columns, in hertz, ascending.
Values commonTones();
// The tone within 0.05 Hz of the number the text begins with ("88.5",
// "88.5Hz", "123"), or -1. What follows the number is not looked at.
int commonToneIndex(const char* text);
// "88.5Hz"; false (the index written) for an index beyond the table.
bool writeCommonTone(TextOut out, uint32_t index);

// OFF, DUP-, DUP+, RPS.
Names defaultDuplexNames();

// A call sign as the network routes it: at most eight letters, digits,
// blanks and '/', lower case stored upper-case; false for any other text.
bool readCallSign(const char* text, CallSign& call);

}  // namespace chanmill
