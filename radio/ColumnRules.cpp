// What each column accepts, in words and as value lists: the default rules of
// the fields of Radio and Dstar, built from the same tables the parse
// operations read, so that the words cannot disagree with the parse.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "radio/FormatText.h"
#include "radio/Radio.h"
#include "radio/TextForms.h"

namespace chanmill {

namespace {

// A table entry that stands for a stored code without a name ("?5?"): it
// reads back, but nobody chooses it.
bool isPlaceholder(const char* name) { return name[0] == '?'; }

// Leaves out empty names and placeholders, so "OFF", "?1?" and "TSQL" give "OFF, TSQL". The value
// list itself keeps them.
std::string joined(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) {
        if (value.empty() || isPlaceholder(value.c_str())) continue;
        if (!text.empty()) text += ", ";
        text += value;
    }
    return text;
}

// A whole number of hertz in megahertz, without the zeros a reader skips.
std::string megahertz(uint32_t hertz) {
    std::string text = std::to_string(hertz / 1000000);
    if (const uint32_t rest = hertz % 1000000; rest != 0) {
        // Adding 1000000 keeps the leading zeros of the fraction: for 145025000 Hz the rest 25000
        // becomes "1025000", then "025000", then "025", giving "145.025". The rest is not zero
        // here, so a digit other than '0' is found.
        std::string decimals = std::to_string(1000000 + rest).substr(1);
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += "." + decimals;
    }
    return text;
}

// Steps, tones: the texts the format operations write for them.
template <class Writer>
std::vector<std::string> textsOf(Values values, Writer write) {
    std::vector<std::string> texts;
    std::array<char, 32> text{};
    for (double value : values) {
        write(text, value);
        // Copies the text up to its zero byte before the next round reuses the buffer.
        texts.emplace_back(text.data());
    }
    return texts;
}

}  // namespace

// With no ranges only the unit would come out, so describeFrequency asks for this text only when
// there are some.
std::string frequencyRangesText(std::span<const FrequencyRange> ranges) {
    std::string text;
    for (const FrequencyRange& range : ranges) {
        if (!text.empty()) text += ", ";
        text += megahertz(range.low) + "-" + megahertz(range.high);
    }
    return text + " MHz";
}

namespace forms {

void listRule(ColumnRule& rule, std::vector<std::string> values) {
    // After the move only rule.values holds the names, so the text is built from there.
    rule.values = std::move(values);
    rule.text = "one of: " + joined(rule.values);
}

std::vector<std::string> namesOf(Names names) { return {names.begin(), names.end()}; }

std::vector<std::string> stepTexts(Values steps) {
    return textsOf(steps, [](TextOut out, double step) { return writeGeneral(out, step, "kHz"); });
}

std::string hertzRule(const Radio& radio, const char* what, const char* example) {
    std::string text = std::string(what) + " in MHz such as " + example;
    if (const char* grid = radio.frequencyGrid()) text += std::string(", ") + grid;
    return text;
}

std::string numberRule(const char* what, uint32_t first, uint32_t last, int digits) {
    std::array<char, 16> low{}, high{};
    writeInteger(low, first, digits);
    writeInteger(high, last, digits);
    return std::string(what) + " from " + low.data() + " to " + high.data();
}

void toneRule(ColumnRule& rule, Values tones) {
    rule.values =
        textsOf(tones, [](TextOut out, double tone) { return writeOneDecimal(out, tone, "Hz"); });
    if (rule.values.empty()) return;
    rule.text = "one of the radio's " + std::to_string(rule.values.size()) + " tones, from " +
                rule.values.front() + " to " + rule.values.back();
}

void dtcsRule(ColumnRule& rule, Codes codes) {
    std::array<char, 16> text{};
    for (uint16_t code : codes) {
        writeInteger(text, code, 3);
        rule.values.emplace_back(text.data());
    }
    if (rule.values.empty()) return;
    rule.text = "one of the radio's " + std::to_string(rule.values.size()) + " DTCS codes, from " +
                rule.values.front() + " to " + rule.values.back();
}

void nameRule(ColumnRule& rule, uint32_t width, CharacterRange range) {
    rule.maxLength = width;
    rule.text = "at most " + std::to_string(width) + " characters, ";
    if (range.first == ' ' && range.last == '~') {
        rule.text += "printable ASCII (no accents)";
    } else {
        rule.text += std::string("ASCII from '") + static_cast<char>(range.first) + "' to '" +
                     static_cast<char>(range.last) + "'";
        if (range.last < 'a') rule.text += " (no lower case)";
    }
}

}  // namespace forms

using namespace forms;

std::span<const FrequencyRange> Radio::receiveRanges(uint32_t) const { return {}; }
const char* Radio::frequencyGrid() const { return nullptr; }

bool Radio::receives(uint32_t ch, uint32_t hertz) const {
    const auto ranges = receiveRanges(ch);
    return ranges.empty() || std::any_of(ranges.begin(), ranges.end(), [hertz](auto r) {
               return r.low <= hertz && hertz <= r.high;
           });
}

namespace {

bool isDstarField(Field field) { return field >= Field::dvSquelch && field <= Field::rpt2Call; }

// The first record a place holds; the records from it to the last channel
// keep the field.
uint32_t firstHeld(const Place& place) {
    if (place.kind == Place::Kind::flag || place.kind == Place::Kind::flagPair)
        return place.bitmap->first;
    return place.records->first;
}

}  // namespace

// A record without the field takes only what it reads as: the rule names
// the channels that keep the field, and that one value.
void CsvColumn::describeNotHeld(const Radio& radio, uint32_t index, ColumnRule& rule) const {
    std::array<char, 1024> text{};
    format(radio, index, text);
    std::string value = text.data();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    const uint32_t first = radio.firstChannelNumber();
    rule.text = "only channels " + std::to_string(firstHeld(place) + first) + "-" +
                std::to_string(radio.channelCount() - 1 + first) + " keep " +
                (isDstarField(field) ? "the D-STAR fields" : "this field") + "; channel " +
                std::to_string(index + first) + " takes only '" + value + "', as exported";
    rule.values = {value};
}

}  // namespace chanmill
