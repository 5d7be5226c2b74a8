#include "diagnostics/Output.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <ios>
#include <iterator>
#include <ostream>
#include <string>

#include "diagnostics/Print.h"

namespace chanmill::diag {

void print(std::ostream& err, const char* format, ...) {
    // Most lines fit the buffer on the stack: one formatting pass.
    std::array<char, 512> line;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < line.size()) {
        err.write(line.data(), length);
    } else {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        err.write(text.data(), length);
    }
    va_end(again);
    err.flush();
}

std::string shownName(std::string_view name) { return shown(name, kNameLimit); }

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0
// when it begins with a byte that starts none.
std::size_t utf8Sequence(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

// Characters that are valid UTF-8 but change how a line reads on a terminal:
// C1 controls (U+009B is CSI, which starts an escape sequence), bidi
// embeddings, overrides and isolates that reorder what follows, and
// invisible ones (zero width, separators, tags) that hide or join text.
struct CodeRange {
    uint32_t first, last;
};
constexpr CodeRange kHiddenCharacters[] = {
    {0x0080, 0x009F},    // C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x061C, 0x061C},    // Arabic letter mark
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero width space, non-joiner, joiner; left-to-right, right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators; embeddings, pop, overrides
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // isolates, deprecated format characters
    {0xFEFF, 0xFEFF},    // zero width no-break space (byte-order mark)
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x1D173, 0x1D17A},  // musical formatting
    {0xE0000, 0xE007F},  // tags
};

bool isHidden(uint32_t code) {
    return std::any_of(std::begin(kHiddenCharacters), std::end(kHiddenCharacters),
                       [code](CodeRange r) { return r.first <= code && code <= r.last; });
}

// The code point of a well-formed UTF-8 sequence of `length` bytes.
uint32_t codePoint(std::string_view sequence, std::size_t length) {
    constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t code = static_cast<unsigned char>(sequence[0]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        code = code << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return code;
}

// The stream's own flag of --quiet, so that each run (the page makes many in
// one process) says as much as it was asked to.
int quietIndex() {
    static const int index = std::ios_base::xalloc();
    return index;
}

}  // namespace

void setQuiet(std::ostream& err, bool quiet) { err.iword(quietIndex()) = quiet ? 1 : 0; }
bool quiet(std::ostream& err) { return err.iword(quietIndex()) != 0; }

std::string shown(std::string_view text, std::size_t limit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        if (characters == limit) {
            out += "\xE2\x80\xA6";  // the ellipsis, in UTF-8
            break;
        }
        const auto c = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c >= 0x80 && (length = utf8Sequence(text)) != 0) {
            const uint32_t code = codePoint(text, length);
            if (isHidden(code)) {
                std::array<char, 16> escape{};
                std::snprintf(escape.data(), escape.size(), "\\u{%X}", code);
                out += escape.data();
            } else {
                out.append(text.substr(0, length));
            }
        } else {
            length = 1;
            out.append("\\x").append(1, kDigits[c >> 4]).append(1, kDigits[c & 0x0F]);
        }
        text.remove_prefix(length);
        ++characters;
    }
    return out;
}

namespace {

int verboseSlot() {
    static const int slot = std::ios_base::xalloc();
    return slot;
}

}  // namespace

void setVerbose(std::ostream& err, bool verbose) { err.iword(verboseSlot()) = verbose ? 1 : 0; }

bool isVerbose(std::ostream& err) { return err.iword(verboseSlot()) != 0; }

void Repeats::end(const char* what) const {
    if (count_ <= shown_) return;
    print(err_, "--- %d more %s not shown; --verbose shows them all ---\n", count_ - shown_, what);
}

}  // namespace chanmill::diag
