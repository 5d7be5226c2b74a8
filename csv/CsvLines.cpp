#include "csv/CsvLines.h"

#include <algorithm>
#include <cstring>
#include <istream>

#include "diagnostics/Diagnostics.h"

namespace chanmill {

namespace {

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// The first byte below 0x20 or equal to 0x7F at or after `p`, or `stop`.
const char* firstControl(const char* p, const char* stop) {
    return std::find_if(p, stop, [](char c) { return isControl(c); });
}

// Text as no CSV holds it: a NUL byte, or control codes (a tab aside) in
// more than one byte of eight.
bool looksBinary(std::string_view text) {
    const auto controls =
        std::count_if(text.begin(), text.end(), [](char c) { return isControl(c) && c != '\t'; });
    return controls > 0 && (text.find('\0') != std::string_view::npos ||
                            static_cast<std::size_t>(controls) * 8 > text.size());
}

// The continuation bytes a UTF-8 lead byte announces; -1 for a byte that
// leads no character.
int continuations(unsigned char lead) {
    if (lead < 0x80) return 0;
    if (lead < 0xC2) return -1;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    return lead < 0xF5 ? 3 : -1;
}

// Every byte above 127 part of a well-formed UTF-8 sequence (overlong forms
// are not looked for: this tells text from noise, it does not validate).
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const int more = continuations(static_cast<unsigned char>(text[i++]));
        if (more < 0 || text.size() - i < static_cast<std::size_t>(more)) return false;
        for (int k = 0; k < more; ++k, ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
        }
    }
    return true;
}

// A line that holds a control character and is no text at all: binary
// data, or noise (a device read by mistake). A text line with a stray
// control code is not: it is refused on its own.
bool isNoise(std::string_view line) { return looksBinary(line) || !isUtf8(line); }

}  // namespace

CsvLines::CsvLines(std::istream& in) : in_(in), block_(2 * kBlock) {}

// The next block of text, in UTF-8: read straight into the block, or, after
// a UTF-16 byte-order mark, read aside and decoded into it.
void CsvLines::readBlock() {
    end_ = 0;
    if (utf16_ != Utf16::no) {
        // A carried byte already lies at input_[0]; the new bytes go after it, and both together
        // fill at most kBlock.
        const std::size_t room = kBlock - carried_;
        input_.resize(kBlock);
        const std::size_t got = read(reinterpret_cast<char*>(input_.data() + carried_), room);
        const std::size_t count = carried_ + got;
        // Cleared before decoding, because decodeUtf16() may set it again.
        carried_ = 0;
        decodeUtf16(input_.data(), count);
        return;
    }
    end_ = read(block_.data(), kBlock);
    // A byte-order mark counts only at the very start of the input.
    if (started_) return;
    started_ = true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block_.data());
    if (end_ >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) begin_ = 3;
    if (end_ < 2 ||
        !((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return;
    utf16_ = bytes[0] == 0xFF ? Utf16::littleEndian : Utf16::bigEndian;
    // The bytes after the mark are moved out of block_ first, since the decoded text is written
    // over them from end_ = 0.
    input_.assign(bytes + 2, bytes + end_);
    end_ = 0;
    decodeUtf16(input_.data(), input_.size());
}

std::size_t CsvLines::read(char* to, std::size_t size) {
    in_.read(to, static_cast<std::streamsize>(size));
    const auto got = static_cast<std::size_t>(in_.gcount());
    // A short read marks the end. Input that exactly fills the last block needs one more read,
    // which returns nothing.
    atEnd_ = got < size;
    return got;
}

void CsvLines::appendCodePoint(uint32_t code) {
    // Nothing here checks for room: the caller relies on block_ being twice kBlock.
    char* out = block_.data() + end_;
    if (code < 0x80) {
        *out = static_cast<char>(code);
        end_ += 1;
    } else if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | code >> 6);
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        end_ += 2;
    } else if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | code >> 12);
        out[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        end_ += 3;
    } else {
        // U+1F600, for example, becomes F0 9F 98 80.
        out[0] = static_cast<char>(0xF0 | code >> 18);
        out[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out[3] = static_cast<char>(0x80 | (code & 0x3F));
        end_ += 4;
    }
}

// Each unit of two bytes becomes one to three bytes of UTF-8 (a surrogate
// pair, four for two), so a block of input fits twice its size. A surrogate
// without its partner reads as U+FFFD, which no column takes.
void CsvLines::decodeUtf16(const unsigned char* bytes, std::size_t count) {
    constexpr uint32_t kReplacement = 0xFFFD;
    const bool little = utf16_ == Utf16::littleEndian;
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const uint32_t unit =
            little ? (bytes[i] | bytes[i + 1] << 8u) : (bytes[i] << 8u | bytes[i + 1]);
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (highSurrogate_ != 0) appendCodePoint(kReplacement);
            // Held back until the next unit shows whether it is a pair; that unit may come with
            // the next block.
            highSurrogate_ = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendCodePoint(highSurrogate_ != 0
                                ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00)
                                : kReplacement);
            highSurrogate_ = 0;
            continue;
        }
        if (highSurrogate_ != 0) appendCodePoint(kReplacement);
        highSurrogate_ = 0;
        appendCodePoint(unit);
    }
    if (i < count) {
        // Saved before the resize, which may move the storage that `bytes` points into.
        const unsigned char odd = bytes[i];
        input_.resize(kBlock);
        input_[0] = odd;
        carried_ = 1;
    }
    // No partner can follow any more. This relies on read() having set atEnd_ before the decoding.
    if (atEnd_ && highSurrogate_ != 0) {
        appendCodePoint(kReplacement);
        highSurrogate_ = 0;
    }
}

bool CsvLines::fill() {
    begin_ = end_ = 0;
    // Input that holds only a byte-order mark leaves the block empty; the second turn then sees
    // atEnd_ and returns false.
    while (begin_ == end_) {
        if (atEnd_) return false;
        begin_ = 0;
        readBlock();
    }
    return true;
}

bool CsvLines::next(std::string& line) {
    controlAt_ = std::string::npos;
    if (!takeLine()) return false;
    ++number_;
    // Endless binary data (a device, an image given by mistake) would be
    // refused line by line for ever.
    binaryRun_ = controlAt_ != std::string::npos && isNoise(raw_) ? binaryRun_ + 1 : 0;
    if (binaryRun_ == kBinaryLines) {
        fault_ = Fault::binaryData;
        return false;
    }
    const std::size_t size = raw_.size();
    line.resize(size + 1);
    std::memcpy(line.data(), raw_.data(), size);
    line[size] = '\n';
    return true;
}

// Most lines lie whole in the block: they are found in one scan.
bool CsvLines::takeLine() {
    if (skipFeed_ || begin_ == end_ || fault_ != Fault::none) return takeLineSlowly();
    const char* start = block_.data() + begin_;
    const char* stop = block_.data() + end_;
    const char* p = firstControl(start, stop);
    // begin_ has not moved yet, so the slow path scans the same line again from its start and
    // loses nothing.
    if (p == stop || (*p != '\n' && *p != '\r')) return takeLineSlowly();
    // A CR is only remembered, as the LF that may belong to it can be the first byte of the next
    // block.
    skipFeed_ = *p == '\r';
    begin_ = static_cast<std::size_t>(p + 1 - block_.data());
    raw_ = {start, static_cast<std::size_t>(p - start)};
    return true;
}

bool CsvLines::takeLineSlowly() {
    if (fault_ != Fault::none) return false;
    pending_.clear();
    bool spans = false;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            if (!spans) return false;
            raw_ = pending_;  // the last line, without a line end
            return true;
        }
        if (skipFeed_) {
            skipFeed_ = false;
            if (block_[begin_] == '\n' && ++begin_ == end_) continue;
        }
        const char* start = block_.data() + begin_;
        const char* stop = block_.data() + end_;
        // The line ends at the first LF or CR; any other control character
        // found on the way is noted.
        const char* p = start;
        for (;; ++p) {
            p = firstControl(p, stop);
            if (p == stop || *p == '\n' || *p == '\r') break;
            if ((*p != '\t' || !tabAllowed_) && controlAt_ == std::string::npos)
                controlAt_ = pending_.size() + static_cast<std::size_t>(p - start);
        }
        if (pending_.size() + static_cast<std::size_t>(p - start) > kMaxCsvLine) {
            fault_ = Fault::lineTooLong;
            return false;
        }
        if (p == stop) {
            pending_.append(start, p);
            begin_ = end_;
            spans = true;
            continue;
        }
        skipFeed_ = *p == '\r';
        begin_ = static_cast<std::size_t>(p + 1 - block_.data());
        if (spans) {
            pending_.append(start, p);
            raw_ = pending_;
        } else {
            raw_ = {start, static_cast<std::size_t>(p - start)};
        }
        return true;
    }
}

void CsvLines::reportFault(std::ostream& err) const {
    if (fault_ == Fault::lineTooLong) diag::csvLineTooLong(err, number_ + 1);
    if (fault_ == Fault::binaryData) diag::csvBinaryData(err, number_ - kBinaryLines + 1, number_);
}

const char* documentKind(std::string_view start) {
    if (start.starts_with("PK\x03\x04")) return "an .xlsx or .ods spreadsheet (a zip archive)";
    if (start.starts_with("\xD0\xCF\x11\xE0")) return "an Excel .xls workbook";
    if (start.starts_with("%PDF")) return "a PDF document";
    if (start.starts_with("{\\rtf")) return "a rich text document";
    return nullptr;
}

const char* notCsvKind(std::string_view header) {
    if (const char* kind = documentKind(header)) return kind;
    const bool modelCode =
        header.size() == 8 &&
        std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (modelCode) return "a hex clone radio image (.ICF)";
    if (looksBinary(header)) return "binary data (a radio image?)";
    return nullptr;
}

// `at` must not exceed the length of `raw`, so npos has to be ruled out first. In `a,"b,c",d` with
// `at` 5 (the c), the comma inside the quotes is passed over and the result is `"b,c"`, quotes
// included.
std::string_view cellHolding(std::string_view raw, std::size_t at, char separator) {
    std::size_t begin = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < at; ++i) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (raw[i] == '"') quoted = !quoted;
        if (raw[i] == separator && !quoted) begin = i + 1;
    }
    std::size_t end = at;
    while (end < raw.size() && (raw[end] != separator || quoted)) {
        if (raw[end] == '"') quoted = !quoted;
        ++end;
    }
    return raw.substr(begin, end - begin);
}

const char* controlCharacterRule(char separator) {
    return separator == '\t' ? "printable characters; a tab only between cells"
                             : "printable characters (no control codes, no tab)";
}

}  // namespace chanmill
