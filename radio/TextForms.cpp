// Default text forms of the channel fields, written once in terms of the raw
// getters, setters and tables that each model provides.

#include "radio/TextForms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "radio/FormatText.h"
#include "radio/Radio.h"
#include "radio/ValueTexts.h"
#include "text/CsvText.h"

namespace chanmill {

namespace forms {

const char* const kDuplexNames[4] = {"OFF", "DUP-", "DUP+", "RPS"};
const char* const kDtcsPolarityNames[4] = {"BOTH N", "TN-RR", "TR-RN", "BOTH R"};
const char* const kSkipNames[3] = {"OFF", "Skip", "PSkip"};
const char* const kDvSquelchNames[3] = {"OFF", "DSQL", "CSQL"};
constexpr double kTones[50] = {
    67.0,  69.3,  71.9,  74.4,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,  94.8,  97.4,  100.0,
    103.5, 107.2, 110.9, 114.8, 118.8, 123.0, 127.3, 131.8, 136.5, 141.3, 146.2, 151.4, 156.7,
    159.8, 162.2, 165.5, 167.9, 171.3, 173.8, 177.3, 179.9, 183.5, 186.2, 189.9, 192.8, 196.6,
    199.5, 203.5, 206.5, 210.7, 218.1, 225.7, 229.1, 233.6, 241.8, 250.3, 254.1};
// Decimal numbers whose digits are the octal DTCS code (023 is 23).
constexpr uint16_t kDtcsCodes[104] = {
    23,  25,  26,  31,  32,  36,  43,  47,  51,  53,  54,  65,  71,  72,  73,  74,  114, 115,
    116, 122, 125, 131, 132, 134, 143, 145, 152, 155, 156, 162, 165, 172, 174, 205, 212, 223,
    225, 226, 243, 244, 245, 246, 251, 252, 255, 261, 263, 265, 266, 271, 274, 306, 311, 315,
    325, 331, 332, 343, 346, 351, 356, 364, 365, 371, 411, 412, 413, 423, 431, 432, 445, 446,
    452, 454, 455, 462, 464, 465, 466, 503, 506, 516, 523, 526, 532, 546, 565, 606, 612, 624,
    627, 631, 632, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754};

namespace {

constexpr double kStepTolerance = 0.005;
constexpr double kToneTolerance = 0.05;

// After a frequency in megahertz, its unit as people write it ("146.52 MHz",
// "146.52mhz"): what follows it, or `end` when no unit follows.
const char* afterMegahertzUnit(const char* end) {
    const char* p = end;
    while (*p == ' ') ++p;
    if ((p[0] | 0x20) != 'm' || (p[1] | 0x20) != 'h' || (p[2] | 0x20) != 'z') return end;
    return p + 3;
}

// Copies `size` bytes (1 to 16) with two moves that may overlap.
void copyShort(char* to, const char* from, std::size_t size) {
    if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    }
}

// The texts of table entries as a writer gives them, kept by index together
// with the value each was made from: the import formats the same few dozen
// tones and steps on every line. A different value at an index (another
// model's table) is written afresh and kept instead. Each thread keeps its
// own.
class EntryTexts {
  public:
    using Writer = bool (*)(TextOut, double, const char*);
    constexpr EntryTexts(Writer write, const char* suffix) : write_(write), suffix_(suffix) {}

    bool write(TextOut out, std::size_t index, double value) {
        if (index >= kEntries) return write_(out, value, suffix_);
        Entry& entry = entries_[index];
        if (entry.size == 0 || !sameBits(entry.value, value)) keep(entry, value);
        if (entry.size == 0) return write_(out, value, suffix_);
        if (entry.size > out.size()) return writeString(out, entry.text.data()) && entry.known;
        copyShort(out.data(), entry.text.data(), entry.size);
        return entry.known;
    }

  private:
    static constexpr std::size_t kEntries = 64;
    struct Entry {
        double value = 0;
        uint8_t size = 0;  // of the text with its zero byte; 0 when none is kept
        bool known = false;
        std::array<char, 16> text{};
    };

    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    // A text that fills the entry may have been cut: it is not kept.
    void keep(Entry& entry, double value) {
        entry.known = write_(entry.text, value, suffix_);
        entry.value = value;
        const std::size_t length = std::strlen(entry.text.data());
        entry.size = length < entry.text.size() - 1 ? static_cast<uint8_t>(length + 1) : 0;
    }

    Writer write_;
    const char* suffix_;
    std::array<Entry, kEntries> entries_{};
};

thread_local EntryTexts stepTextCache{writeGeneral, "kHz"};
thread_local EntryTexts toneTextCache{writeOneDecimal, "Hz"};

// The common tone tables in thousandths of a hertz (every tone has one
// decimal, so these are exact), for the integer look-up below.
constexpr std::array<uint32_t, std::size(kTones)> kToneMillihertz = [] {
    std::array<uint32_t, std::size(kTones)> tones{};
    for (std::size_t i = 0; i < tones.size(); ++i)
        tones[i] = static_cast<uint32_t>(kTones[i] * 1000 + 0.5);
    return tones;
}();

// A tone cell in its usual form ("88.5Hz", "100", "88.54 Hz"): digits and at
// most three decimals, in thousandths of a hertz; -1 for any other form,
// which readDouble reads.
int64_t plainMillihertz(const char* p) {
    constexpr uint32_t kScale[] = {100, 10, 1};
    uint32_t milli = 0;
    int count = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) {
        if (++count > 6) return -1;
        milli = milli * 10 + digit;
    }
    if (count == 0) return -1;
    milli *= 1000;
    if (*p == '.') {
        int decimals = 0;
        for (unsigned digit; (digit = static_cast<unsigned char>(*++p) - unsigned{'0'}) <= 9;) {
            if (decimals == 3) return -1;
            milli += digit * kScale[decimals++];
        }
    }
    const char next = static_cast<char>(*p | 0x20);
    return next == 'e' || next == 'x' ? -1 : milli;
}

// Each tone of the common table, by its tenths of a hertz, to its index plus
// one (0: none). The tones are whole tenths, so a text in whole tenths is
// within the tolerance of a tone only when it is that tone: one load.
constexpr auto kToneByDecihertz = [] {
    std::array<uint8_t, kToneMillihertz.back() / 100 + 1> indexes{};
    for (std::size_t i = 0; i < kToneMillihertz.size(); ++i)
        indexes[kToneMillihertz[i] / 100] = static_cast<uint8_t>(i + 1);
    return indexes;
}();
static_assert(std::all_of(kToneMillihertz.begin(), kToneMillihertz.end(),
                          [](uint32_t milli) { return milli % 100 == 0; }));

// The tone within 0.05 Hz of the text, as lookupNearest finds it: with
// integers for the common table and a plain text (a difference of 49
// thousandths is inside, 50 outside, as the shrunk tolerance has it).
int nearestTone(const char* text, Values tones) {
    const int64_t milli = tones.data() == kTones ? plainMillihertz(text) : -1;
    if (milli < 0) return lookupAscendingNearest(readDouble(text, nullptr), tones, kToneTolerance);
    const auto value = static_cast<uint32_t>(milli);
    if (value % 100 == 0)
        return value / 100 < kToneByDecihertz.size() ? kToneByDecihertz[value / 100] - 1 : -1;
    const auto at = std::lower_bound(kToneMillihertz.begin(), kToneMillihertz.end(),
                                     value >= 49 ? value - 49 : 0);
    return at != kToneMillihertz.end() && *at <= value + 49
               ? static_cast<int>(at - kToneMillihertz.begin())
               : -1;
}

// Each code of the common table to its index plus one (0: none), so that a
// look-up is one load.
constexpr std::array<uint8_t, 755> kDtcsIndexes = [] {
    std::array<uint8_t, 755> indexes{};
    for (std::size_t i = 0; i < std::size(kDtcsCodes); ++i)
        indexes[kDtcsCodes[i]] = static_cast<uint8_t>(i + 1);
    return indexes;
}();

int codeIndex(uint32_t number, Codes codes) {
    if (codes.data() != kDtcsCodes) return lookupAscendingCode(number, codes);
    return number < kDtcsIndexes.size() ? kDtcsIndexes[number] - 1 : -1;
}

}  // namespace

// The text of "%.6f" for hertz / 1e6, built from integers: every 32-bit count
// of hertz is exact to the sixth decimal, so no rounding can differ.
bool formatHertz(uint32_t hertz, TextOut out) { return writeDecimalFraction(out, hertz, 6); }

// x * 1e6 + 0.5 truncated, as strtod reads x. A value below 0 Hz or beyond
// 32 bits of hertz is refused: it would wrap to another frequency.
bool readHertz(const char* text, uint32_t& hertz) {
    const char* end = nullptr;
    const double scaled = readDouble(text, &end) * 1000000.0 + 0.5;
    if (!(scaled >= 0 && scaled < 4294967296.0)) return false;
    // A unit alone is no frequency.
    if (*end != '\0' && (end == text || *afterMegahertzUnit(end) != '\0')) return false;
    hertz = static_cast<uint32_t>(scaled);
    return true;
}

bool formatNamed(uint32_t index, Names names, TextOut out) {
    if (index < names.size()) return writeString(out, names[index]);
    writeInteger(out, static_cast<int>(index));
    return false;
}

bool formatStep(uint32_t index, Values steps, TextOut out) {
    if (index < steps.size()) return stepTextCache.write(out, index, steps[index]);
    writeInteger(out, static_cast<int>(index));
    return false;
}

int stepIndex(const char* text, Values steps) {
    return lookupNearest(readDouble(text, nullptr), steps, kStepTolerance);
}

bool formatTone(uint32_t index, Values tones, TextOut out) {
    if (index < tones.size()) return toneTextCache.write(out, index, tones[index]);
    writeInteger(out, static_cast<int>(index));
    return false;
}

int toneIndex(const char* text, Values tones) { return nearestTone(text, tones); }

bool formatDtcs(uint32_t index, Codes codes, TextOut out) {
    if (index < codes.size()) return writeInteger(out, codes[index], 3);
    writeInteger(out, static_cast<int>(index));
    return false;
}

int dtcsIndex(const char* text, Codes codes) {
    uint32_t number = 0;
    if (!readNumberUpTo(text, UINT16_MAX, number)) return -1;
    return codeIndex(number, codes);
}

bool formatQuoted(std::span<const unsigned char> bytes, TextOut out) {
    CHANMILL_ASSERT(out.size() >= 4 * bytes.size() + 3);
    return quoteCsv(out.data(), bytes.data(), bytes.size());
}

// One test a character: a code below the range, taken unsigned from its
// start, comes out as large as one above it. The zero byte is never inside,
// so the same test stops at the end of the text.
bool allIn(const char* text, CharacterRange range) {
    const unsigned first = range.first > 0 ? range.first : 1;
    const unsigned count = range.last >= first ? range.last - first + 1 : 0;
    const char* c = text;
    while (static_cast<unsigned char>(*c) - first < count) ++c;
    return *c == '\0';
}

}  // namespace forms

using namespace forms;

bool readMegahertz(const char* text, uint32_t& hertz) {
    return *text != '\0' && readHertz(text, hertz);
}
bool writeMegahertz(TextOut out, uint32_t hertz) { return formatHertz(hertz, out); }
Values commonTones() { return kTones; }
int commonToneIndex(const char* text) { return toneIndex(text, kTones); }
bool writeCommonTone(TextOut out, uint32_t index) { return formatTone(index, kTones, out); }
Names defaultDuplexNames() { return kDuplexNames; }

}  // namespace chanmill
