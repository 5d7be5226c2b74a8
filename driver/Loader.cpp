#include "driver/Loader.h"

#include <cstring>
#include <istream>
#include <string>
#include <vector>

#include "radio/Diagnostics.h"

namespace chanmill {

namespace {

std::string_view lineEnd(std::string_view line) {
    if (line.ends_with("\r\n")) return "\r\n";
    if (line.ends_with('\n')) return "\n";
    return {};
}

// Reads up to and including a line feed, at most kMaxLine bytes at a time (a
// longer line arrives in pieces). The line's text is a C text: a NUL byte ends
// it. The line end stays all the same, so that a header line cut short is
// still written back as a line of its own and not joined to the data after it.
// Reading goes through the stream, which turns a failing read (a directory,
// a disk error) into the end of the input instead of an exception.
bool readHexLine(std::istream& in, std::string& line) {
    line.clear();
    while (line.size() < kMaxLine) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) break;
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (line.empty()) return false;
    const std::size_t textLength = std::strlen(line.c_str());
    if (textLength < line.size()) line.replace(textLength, std::string::npos, lineEnd(line));
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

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
    HexCloneReader(std::istream& in, std::ostream& err) : in_(in), err_(err) {}

    bool read();
    const std::string& header() const { return header_; }
    const std::vector<unsigned char>& image() const { return image_; }

  private:
    bool readHeader(std::string& line, bool& haveDataLine);
    bool appendDataLine(std::string_view line);

    std::istream& in_;
    std::ostream& err_;
    std::string header_;
    std::vector<unsigned char> image_;
};

bool HexCloneReader::readHeader(std::string& line, bool& haveDataLine) {
    haveDataLine = false;
    bool first = true;
    while (readHexLine(in_, line)) {
        if (!first && line[0] != '#') {
            haveDataLine = true;
            return true;
        }
        if (header_.size() + line.size() > kMaxHeader) {
            diag::headerSize(err_);
            return false;
        }
        header_ += line;
        first = false;
    }
    return true;
}

bool HexCloneReader::appendDataLine(std::string_view raw) {
    if (!raw.empty() && raw[0] == '#') return true;
    const DataLine line(trimControl(raw));
    if (line.prefixWidth <= 10 && line.address + line.count > kMaxHexImage) {
        diag::inputTooLarge(err_, line.text);
        return false;
    }
    if (line.prefixWidth > 10 || line.prefixWidth + 2 * line.count != line.length ||
        line.address != image_.size() || image_.size() + line.count > kMaxHexImage) {
        diag::dataLineFormat(err_, line.text, line.length, line.prefixWidth, line.count);
        return false;
    }
    for (std::size_t i = 0; i < line.count; ++i) {
        image_.push_back(static_cast<unsigned char>(
            readHexField(line.text.substr(line.prefixWidth + 2 * i, 2))));
    }
    return true;
}

bool HexCloneReader::read() {
    std::string line;
    bool haveDataLine = false;
    if (!readHeader(line, haveDataLine)) return false;
    if (!haveDataLine) return true;
    do {
        if (!appendDataLine(line)) return false;
    } while (readHexLine(in_, line));
    return true;
}

std::string_view trimBlanks(const char* text) {
    std::string_view view(text);
    while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
    return view;
}

bool accepts(const Recogniser& r, std::string_view header, std::span<const unsigned char> image,
             ImageForm form) {
    if (r.make == nullptr || image.size() != r.length) return false;
    if (form == ImageForm::hexClone && header.substr(0, 8) != r.modelCode) return false;
    return r.furtherTest == nullptr || r.furtherTest(image);
}

}  // namespace

std::unique_ptr<Radio> recognise(std::string_view header, std::span<const unsigned char> image,
                                 ImageForm form, std::ostream& err) {
    const auto list = form == ImageForm::binary ? binaryRecognisers() : hexCloneRecognisers();
    for (const Recogniser& r : list) {
        if (!accepts(r, header, image, form)) continue;
        std::unique_ptr<Radio> model = r.make(header, image);
        CommentBuffer comment{};
        const char* name = model->getModelName(comment);
        comment.back() = '\0';
        diag::found(err, name, trimBlanks(comment.data()));
        return model;
    }
    diag::noMatch(err);
    return nullptr;
}

bool readHexClone(std::istream& file, std::string& header, std::vector<unsigned char>& image,
                  std::ostream& err) {
    HexCloneReader reader(file, err);
    if (!reader.read()) return false;
    header = reader.header();
    image = reader.image();
    return true;
}

std::unique_ptr<Radio> loadImage(std::istream& file, ImageForm form, std::ostream& err) {
    if (form == ImageForm::binary) {
        std::vector<unsigned char> image(kMaxImage);
        file.read(reinterpret_cast<char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        image.resize(static_cast<std::size_t>(file.gcount()));
        return recognise({}, image, form, err);
    }
    std::string header;
    std::vector<unsigned char> image;
    if (!readHexClone(file, header, image, err)) return nullptr;
    return recognise(header, image, form, err);
}

}  // namespace chanmill
