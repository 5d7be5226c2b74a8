#include "image/Loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "image/ImageWriter.h"
#include "models/Registry.h"

namespace chanmill {

namespace {

std::string_view lineEnd(std::string_view line) {
    if (line.ends_with("\r\n")) return "\r\n";
    if (line.ends_with('\n')) return "\n";
    return {};
}

// Hands out the input's lines: each up to and including a line feed, at most
// kMaxLine bytes at a time (a longer line arrives in pieces). A line's text is
// a C text: a NUL byte ends it. The line end stays all the same, so that a
// header line cut short is still written back as a line of its own and not
// joined to the data after it. The input is read in large blocks through the
// stream, which turns a failing read (a directory, a disk error) into the end
// of the input instead of an exception; the lines are cut from memory, and a
// line stays valid until the next one is asked for. Comment lines and empty
// data lines may follow in any number, so the input is never held whole.
class LineReader {
  public:
    explicit LineReader(std::istream& in) : in_(in), buffer_(kBlock) {}

    bool next(std::string_view& line);

  private:
    static constexpr std::size_t kBlock = 131072;

    void refill();

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    std::string cut_;  // a line cut short by a NUL byte
};

void LineReader::refill() {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    end_ += static_cast<std::size_t>(in_.gcount());
    atEnd_ = !in_;
}

bool LineReader::next(std::string_view& line) {
    if (end_ - begin_ < kMaxLine && !atEnd_) refill();
    if (begin_ == end_) return false;
    const char* start = buffer_.data() + begin_;
    const std::size_t available = std::min(end_ - begin_, kMaxLine);
    const void* feed = std::memchr(start, '\n', available);
    const std::size_t length =
        feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1
                        : available;
    begin_ += length;
    line = {start, length};
    const void* nul = std::memchr(start, '\0', length);
    if (nul != nullptr) {
        cut_.assign(start, static_cast<const char*>(nul));
        cut_ += lineEnd(line);
        line = cut_;
    }
    return true;
}

// The value of each character as a hex digit, -1 where it is none.
constexpr std::array<int8_t, 256> kHexDigits = [] {
    std::array<int8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            table[c] = static_cast<int8_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            table[c] = static_cast<int8_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            table[c] = static_cast<int8_t>(c - 'a' + 10);
        else
            table[c] = -1;
    }
    return table;
}();

int hexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

// Hex digits up to the first character that is not one; no digit reads as 0.
uint32_t readHexField(std::string_view field) {
    uint32_t value = 0;
    for (char c : field) {
        const int digit = hexDigit(c);
        if (digit < 0) break;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

// A two-character field as readHexField reads it: a first character that is
// no hex digit gives 0, a second one that is none gives the first digit alone.
unsigned char hexByte(char first, char second) {
    const int high = hexDigit(first);
    if (high < 0) return 0;
    const int low = hexDigit(second);
    return static_cast<unsigned char>(low < 0 ? high : high << 4 | low);
}

// Decodes `count` two-digit fields at `digits` into `out`, each as hexByte
// reads it. Returns the index of the first character that is no hex digit,
// or npos.
std::size_t decodeHexBytes(const char* digits, std::size_t count, unsigned char* out) {
    std::size_t firstBad = std::string_view::npos;
    for (std::size_t i = 0; i < count; ++i, digits += 2) {
        out[i] = hexByte(digits[0], digits[1]);
        if (firstBad == std::string_view::npos &&
            (hexDigit(digits[0]) < 0 || hexDigit(digits[1]) < 0))
            firstBad = 2 * i + (hexDigit(digits[0]) < 0 ? 0 : 1);
    }
    return firstBad;
}

std::string_view trimControl(std::string_view line) {
    while (!line.empty() && static_cast<unsigned char>(line.back()) < 32) line.remove_suffix(1);
    return line;
}

// A data line: address field, two-character length field, data. The prefix
// width is the trimmed length modulo 16 (6 at least): 6 for the short form
// with a 4-digit address, 10 for the long form with an 8-digit address.
struct DataLine {
    std::string_view text;
    std::size_t length;
    std::size_t prefixWidth;
    uint64_t address;
    uint32_t count;

    explicit DataLine(std::string_view trimmed)
        : text(trimmed), length(trimmed.size()), prefixWidth(trimmed.size() % 16) {
        if (prefixWidth < 6) prefixWidth = 6;
        address = readHexField(text.substr(0, prefixWidth - 2));
        count = readHexField(text.substr(std::min(prefixWidth - 2, length), 2));
    }
};

class HexCloneReader {
  public:
    HexCloneReader(std::istream& in, std::ostream& err, LoadReport& report)
        : in_(in), err_(err), report_(report), damageNotes_(err) {}

    bool read();
    std::string& header() { return header_; }
    std::vector<unsigned char>& image() { return image_; }
    // The "#CD=" line the file carries, without its line end; empty if none.
    const std::string& checkText() const { return checkText_; }

  private:
    bool next(std::string_view& line);
    bool readHeader(std::string_view& line, bool& haveDataLine);
    bool appendDataLine(std::string_view line);
    void noteNonHex(std::string_view text, std::size_t at, std::size_t dataStart);

    LineReader in_;
    std::ostream& err_;
    LoadReport& report_;
    diag::Repeats damageNotes_;
    std::string header_;
    std::vector<unsigned char> image_;
    std::string checkText_;
    uint32_t lineNumber_ = 0;  // of the line last read, the first being 1
    bool lineEnded_ = true;    // a piece of a longer line continues the same line
};

bool HexCloneReader::next(std::string_view& line) {
    if (!in_.next(line)) return false;
    if (lineEnded_) ++lineNumber_;
    lineEnded_ = line.ends_with('\n');
    return true;
}

// The loader reads a character that is no hex digit leniently (a pair "1Z"
// as 01); the file is damaged all the same, and says so.
void HexCloneReader::noteNonHex(std::string_view text, std::size_t at, std::size_t dataStart) {
    ++report_.damagedLines;
    if (!damageNotes_.show()) return;
    // A view of the whole literal: a copy of it into a string is built from
    // pieces that lintian's spelling check reads as misspelt words.
    std::string_view readAs = "the digits before it";
    char pairDigits[2];
    if (at >= dataStart) {
        const std::size_t pair = dataStart + (at - dataStart) / 2 * 2;
        const unsigned char byte = hexByte(text[pair], text[pair + 1]);
        static constexpr char kDigits[] = "0123456789ABCDEF";
        pairDigits[0] = kDigits[byte >> 4];
        pairDigits[1] = kDigits[byte & 0x0F];
        readAs = {pairDigits, 2};
    }
    diag::notHexDigit(err_, lineNumber_, text.substr(at, 1), readAs);
}

bool HexCloneReader::readHeader(std::string_view& line, bool& haveDataLine) {
    haveDataLine = false;
    bool first = true;
    while (next(line)) {
        if (!first && (line.empty() || line[0] != '#')) {
            haveDataLine = true;
            return true;
        }
        if (header_.size() + line.size() > kMaxHeader) {
            report_.failure = LoadFailure::header;
            diag::headerSize(err_);
            return false;
        }
        header_ += line;
        first = false;
    }
    return true;
}

bool HexCloneReader::appendDataLine(std::string_view raw) {
    if (!raw.empty() && raw[0] == '#') {
        if (raw.starts_with("#CD=")) checkText_ = trimControl(raw);
        return true;
    }
    const DataLine line(trimControl(raw));
    if (line.prefixWidth <= 10 && line.address + line.count > kMaxHexImage) {
        report_.failure = LoadFailure::tooLarge;
        diag::inputTooLarge(err_, line.text);
        return false;
    }
    if (line.prefixWidth > 10 || line.prefixWidth + 2 * line.count != line.length ||
        line.address != image_.size() || image_.size() + line.count > kMaxHexImage) {
        report_.failure = LoadFailure::dataLine;
        diag::dataLineFormat(err_, line.text, line.length, line.prefixWidth, line.count);
        return false;
    }
    const std::size_t start = image_.size();
    image_.resize(start + line.count);
    const std::size_t bad =
        decodeHexBytes(line.text.data() + line.prefixWidth, line.count, image_.data() + start);
    const std::string_view prefix = line.text.substr(0, line.prefixWidth);
    const std::size_t badPrefix =
        std::find_if(prefix.begin(), prefix.end(), [](char c) { return hexDigit(c) < 0; }) -
        prefix.begin();
    if (badPrefix < prefix.size()) {
        noteNonHex(line.text, badPrefix, line.prefixWidth);
    } else if (bad != std::string_view::npos) {
        noteNonHex(line.text, line.prefixWidth + bad, line.prefixWidth);
    }
    return true;
}

bool HexCloneReader::read() {
    // Room for the largest image at once: growing by doubling would copy the
    // bytes and touch fresh pages at every step.
    image_.reserve(kMaxHexImage);
    std::string_view line;
    bool haveDataLine = false;
    if (!readHeader(line, haveDataLine)) return false;
    if (!haveDataLine) return true;
    do {
        if (!appendDataLine(line)) return false;
    } while (next(line));
    damageNotes_.end("lines with a character that is no hexadecimal digit");
    return true;
}

// At most kMaxImage bytes, read in steps so that only the pages the file
// fills are touched (and once: the vector goes on into the radio).
std::vector<unsigned char> readBinary(std::istream& file) {
    constexpr std::size_t kStep = 65536;
    std::vector<unsigned char> image;
    image.reserve(kMaxImage);
    while (image.size() < kMaxImage) {
        const std::size_t start = image.size();
        const std::size_t wanted = std::min(kStep, kMaxImage - start);
        image.resize(start + wanted);
        file.read(reinterpret_cast<char*>(image.data() + start),
                  static_cast<std::streamsize>(wanted));
        const auto got = static_cast<std::size_t>(file.gcount());
        image.resize(start + got);
        if (got < wanted) break;
    }
    return image;
}

std::string_view trimBlanks(const char* text) {
    std::string_view view(text);
    while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
    return view;
}

// Every test is an exact length (and, for hex clone files, an exact model
// code), so at most one model accepts an image. A binary image of a length
// alone could be anything: each also checks what its files begin with.
bool accepts(const ModelDescriptor& m, std::string_view header,
             std::span<const unsigned char> image, ImageForm form) {
    if (m.form != form || image.size() != m.imageLength) return false;
    if (form == ImageForm::hexClone && header.substr(0, 8) != m.modelCode) return false;
    return m.recognises == nullptr || m.recognises(image);
}

}  // namespace

FoundModel foundModel(Radio& model) {
    CommentBuffer comment{};
    const char* name = model.getModelName(comment);
    comment.back() = '\0';
    return {name, std::string(trimBlanks(comment.data()))};
}

void reportFound(Radio& model, std::ostream& err) {
    const FoundModel found = foundModel(model);
    diag::found(err, found.name.c_str(), found.comment);
}

std::unique_ptr<Radio> recognise(std::string_view header, ImageBytes image, ImageForm form,
                                 std::ostream& err) {
    for (const ModelDescriptor* m : registeredModels()) {
        if (!accepts(*m, header, image.view(), form)) continue;
        std::unique_ptr<Radio> model = m->make(header, std::move(image));
        reportFound(*model, err);
        return model;
    }
    diag::noMatch(err);
    return nullptr;
}

bool readHexClone(std::istream& file, std::string& header, std::vector<unsigned char>& image,
                  std::ostream& err, LoadReport& report) {
    HexCloneReader reader(file, err, report);
    if (!reader.read()) return false;
    header = std::move(reader.header());
    image = std::move(reader.image());
    // A check line is kept by the makers' software over the whole file; one
    // that does not match says the data was changed since.
    if (const std::string& given = reader.checkText(); !given.empty()) {
        const std::string expected = checkLine(header, image);
        report.checkLineMismatch =
            expected.size() != given.size() ||
            !std::equal(given.begin(), given.end(), expected.begin(),
                        [](char a, char b) { return (a | 0x20) == (b | 0x20); });
        if (report.checkLineMismatch) diag::checkLineMismatch(err);
    } else if (writesCheckLine(image.size())) {
        report.checkLineMissing = true;
        diag::noCheckLine(err);
    }
    return true;
}

std::unique_ptr<Radio> loadImage(std::istream& file, ImageForm form, std::ostream& err) {
    LoadReport report;
    return loadImage(file, form, err, report);
}

std::unique_ptr<Radio> loadImage(std::istream& file, ImageForm form, std::ostream& err,
                                 LoadReport& report) {
    std::string header;
    std::vector<unsigned char> image;
    if (form == ImageForm::binary) {
        image = readBinary(file);
    } else if (!readHexClone(file, header, image, err, report)) {
        return nullptr;
    }
    std::unique_ptr<Radio> model = recognise(header, std::move(image), form, err);
    report.unrecognised = model == nullptr;
    return model;
}

}  // namespace chanmill
