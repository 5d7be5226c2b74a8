// Writes a model's image back in the form it was read: raw bytes, or the hex
// clone text that the loader reads (short form up to 64 KiB, long form above,
// the long form closed by its "#CD=" check line).

#include "image/ImageWriter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "platform/Platform.h"
#include "radio/Radio.h"

namespace chanmill {

namespace {

constexpr std::size_t kShortFormLimit = 65536;

// The "%02X" of a byte.
void appendHexByte(std::string& text, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// MD5 over six bytes made from the model code (AB CD -> AA BB CC DD AB CD)
// and the binary form of every data line. SD-card radios refuse a file
// without it.
class CheckLine {
  public:
    explicit CheckLine(std::string_view header) {
        int n[4] = {};
        for (std::size_t i = 0; i < 4 && i < header.size(); ++i) n[i] = hexValue(header[i]);
        const unsigned char seed[6] = {static_cast<unsigned char>(n[0] << 4 | n[0]),
                                       static_cast<unsigned char>(n[1] << 4 | n[1]),
                                       static_cast<unsigned char>(n[2] << 4 | n[2]),
                                       static_cast<unsigned char>(n[3] << 4 | n[3]),
                                       static_cast<unsigned char>(n[0] << 4 | n[1]),
                                       static_cast<unsigned char>(n[2] << 4 | n[3])};
        add(seed, sizeof seed);
    }

    void add(const unsigned char* bytes, std::size_t length) { md5_.add(bytes, length); }

    bool text(std::string& out) {
        platform::Md5::Digest digest;
        if (!md5_.finish(digest)) return false;
        out = "#CD=";
        for (unsigned char byte : digest) appendHexByte(out, byte);
        return true;
    }

  private:
    platform::Md5 md5_;
};

constexpr std::size_t kShortLine = 16;
constexpr std::size_t kLongLine = 32;

// Writes `width` hex digits of `value` at `out`; returns the end.
char* putHex(char* out, std::size_t value, int width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = width; i-- > 0; value >>= 4) out[i] = kDigits[value & 0x0F];
    return out + width;
}

// The makers' cloning software ends every line alike; data lines and the
// check line follow the header's first line.
std::string_view lineEndOf(std::string_view header) {
    const auto feed = header.find('\n');
    return feed != std::string_view::npos && feed > 0 && header[feed - 1] == '\r' ? "\r\n" : "\n";
}

// The whole file is formatted into one buffer and written at once.
bool writeHexClone(ImageSink& sink, std::string_view header, std::span<const unsigned char> image) {
    const bool longForm = writesCheckLine(image.size());
    const std::size_t perLine = longForm ? kLongLine : kShortLine;
    const int addressDigits = longForm ? 8 : 4;
    const std::string_view lineEnd = lineEndOf(header);
    const std::size_t lines = (image.size() + perLine - 1) / perLine;
    const std::size_t length =
        header.size() + image.size() * 2 +
        lines * (static_cast<std::size_t>(addressDigits) + 2 + lineEnd.size());
    std::string text;
    text.reserve(length + 64);  // room for the check line
    text.assign(header);
    text.resize(length);
    char* out = text.data() + header.size();
    for (std::size_t address = 0; address < image.size(); address += perLine) {
        const std::size_t count = std::min(perLine, image.size() - address);
        out = putHex(out, address, addressDigits);
        out = putHex(out, count, 2);
        for (std::size_t i = 0; i < count; ++i) out = putHex(out, image[address + i], 2);
        out = std::copy(lineEnd.begin(), lineEnd.end(), out);
    }
    CHANMILL_ASSERT(out == text.data() + text.size());
    if (longForm) {
        const std::string line = checkLine(header, image);
        if (line.empty()) return false;
        text += line;
        text += lineEnd;
    }
    return sink.write(text.data(), text.size());
}

constexpr std::string_view kCommentKey = "#Comment=";

// Where the header's "#Comment=" line begins, or the header's size.
std::size_t commentLineOf(std::string_view header) {
    std::size_t start = 0;
    while (start < header.size() && header.substr(start, kCommentKey.size()) != kCommentKey) {
        const auto feed = header.find('\n', start);
        start = feed == std::string_view::npos ? header.size() : feed + 1;
    }
    return start;
}

// The header with its "#Comment=" line saying what the image now holds.
std::string headerWithComment(std::string_view header, std::string_view comment) {
    constexpr std::string_view kKey = kCommentKey;
    const std::size_t start = commentLineOf(header);
    if (start == header.size()) return std::string(header);
    std::size_t end = header.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = header.size();
    comment = comment.substr(0, comment.find_first_of("\r\n"));
    std::string text(header.substr(0, start));
    text.append(kKey).append(comment).append(header.substr(end));
    return text;
}

// The comment as the model stores it (cut to its width, without the trailing
// fill); for a model without a comment area, the text as given.
std::string storedComment(Radio& radio, std::string_view given) {
    if (!radio.hasCommentArea()) return std::string(given);
    CommentBuffer buffer{};
    radio.getModelName(buffer);
    buffer.back() = '\0';
    std::string text(buffer.data());
    while (!text.empty() && (text.back() == ' ' || text.back() == '\xFF')) text.pop_back();
    return text;
}

// The end of a save, with the comment as the image now holds it: cut to the
// comment area, or nowhere when neither the image nor the header has a place.
void reportUpdated(std::ostream& err, const char* name, Comment given,
                   const std::optional<std::string>& stored) {
    if (!given) {
        diag::updated(err, name, nullptr);
        return;
    }
    if (!stored) {
        diag::updated(err, name, nullptr);
        diag::commentNotStored(err);
        return;
    }
    const std::string_view shown = *stored;
    diag::updated(err, name, &shown);
    std::string_view meant = *given;
    while (meant.ends_with(' ')) meant.remove_suffix(1);
    if (meant.size() > stored->size()) diag::commentCut(err, stored->size(), meant.size());
}

}  // namespace

bool writesCheckLine(std::size_t imageLength) { return imageLength > kShortFormLimit; }

std::string checkLine(std::string_view header, std::span<const unsigned char> image) {
    CheckLine check(header);
    // The digest goes over each line's address, count and bytes; lines are
    // gathered into larger pieces, as every call into the digest costs.
    constexpr std::size_t kLinesAPiece = 64;
    std::array<unsigned char, kLinesAPiece*(5 + kLongLine)> piece{};
    std::size_t used = 0;
    for (std::size_t address = 0; address < image.size(); address += kLongLine) {
        const std::size_t count = std::min(kLongLine, image.size() - address);
        unsigned char* out = piece.data() + used;
        out[0] = static_cast<unsigned char>(address >> 24);
        out[1] = static_cast<unsigned char>(address >> 16);
        out[2] = static_cast<unsigned char>(address >> 8);
        out[3] = static_cast<unsigned char>(address);
        out[4] = static_cast<unsigned char>(count);
        std::copy_n(image.data() + address, count, out + 5);
        used += 5 + count;
        if (used > piece.size() - (5 + kLongLine)) {
            check.add(piece.data(), used);
            used = 0;
        }
    }
    check.add(piece.data(), used);
    std::string line;
    return check.text(line) ? line : std::string();
}

bool writeImageFile(ImageSink& sink, ImageForm form, std::string_view header,
                    std::span<const unsigned char> image) {
    return form == ImageForm::binary ? sink.write(image.data(), image.size())
                                     : writeHexClone(sink, header, image);
}

bool writeImage(Radio& radio, ImageSink& sink, ImageForm form, Comment comment, std::ostream& err) {
    const char* name = radio.setComment(comment);
    std::optional<std::string> stored;
    if (comment) {
        const std::string text = storedComment(radio, *comment);
        const std::string_view header = radio.headerText();
        const bool headerHolds = commentLineOf(header) != header.size();
        radio.setHeaderText(headerWithComment(header, text));
        if (radio.hasCommentArea() || headerHolds) stored = text;
    }
    const ImageForm saved = radio.sealImage(form);
    if (!writeImageFile(sink, saved, radio.headerText(), radio.image()) || !sink.finish())
        return false;
    reportUpdated(err, name, comment, stored);
    return true;
}

}  // namespace chanmill
