#pragma once
// The text forms of the channel fields, written once: how a number, a name
// from a list, a step, a tone, a DTCS code, a frequency and a name read and
// write in a CSV cell, and the words that say what a column accepts. The
// codecs of Codecs.h are made of these.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "radio/Column.h"

namespace chanmill {

struct FrequencyRange;

namespace forms {

// The common tables.
extern const char* const kDuplexNames[4];        // OFF, DUP-, DUP+, RPS
extern const char* const kDtcsPolarityNames[4];  // BOTH N, TN-RR, TR-RN, BOTH R
extern const double kTones[50];                  // the 50 CTCSS tones in hertz
extern const uint16_t kDtcsCodes[104];           // decimal numbers whose digits are the octal code
extern const char* const kSkipNames[3];          // OFF, Skip, PSkip
extern const char* const kDvSquelchNames[3];     // OFF, DSQL, CSQL

// Megahertz with six decimals ("146.520000").
bool formatHertz(uint32_t hertz, TextOut out);
// Megahertz text to hertz, rounded to the nearest hertz: a decimal number,
// perhaps followed by its unit ("146.52 MHz"). False when the text is no
// frequency of 0 to 4294.967295 MHz.
bool readHertz(const char* text, uint32_t& hertz);

// The name of code `index`; the code as a number (false) when it has none.
bool formatNamed(uint32_t index, Names names, TextOut out);
// "%gkHz" of the step of code `index`; the code as a number (false) when
// the table has none.
bool formatStep(uint32_t index, Values steps, TextOut out);
// The entry within 0.005 kHz of the text's number ("12.5kHz", "12.5"), or -1.
int stepIndex(const char* text, Values steps);
// "%.1fHz" of the tone of code `index`.
bool formatTone(uint32_t index, Values tones, TextOut out);
// The tone within 0.05 Hz of the text's number ("88.5Hz"), or -1.
int toneIndex(const char* text, Values tones);
// The code's three octal digits ("023").
bool formatDtcs(uint32_t index, Codes codes, TextOut out);
// The code a text of digits names ("023" and "23" alike), or -1.
int dtcsIndex(const char* text, Codes codes);
// The bytes in CSV quotes (at most their count, ending at a zero byte).
bool formatQuoted(std::span<const unsigned char> bytes, TextOut out);
// True when every character of the text lies in `range`.
bool allIn(const char* text, CharacterRange range);

// ---- What a column accepts, in words

// "one of: A, B": the values that are neither empty nor placeholders ("?5?").
void listRule(ColumnRule& rule, std::vector<std::string> values);
std::vector<std::string> namesOf(Names names);
// The texts formatStep writes for each step.
std::vector<std::string> stepTexts(Values steps);
// "a frequency in MHz such as 146.520000", with the radio's grid.
std::string hertzRule(const Radio& radio, const char* what, const char* example);
// "a number from 00 to 99"
std::string numberRule(const char* what, uint32_t first, uint32_t last, int digits);
void toneRule(ColumnRule& rule, Values tones);
void dtcsRule(ColumnRule& rule, Codes codes);
void nameRule(ColumnRule& rule, uint32_t width, CharacterRange range);

}  // namespace forms
}  // namespace chanmill
