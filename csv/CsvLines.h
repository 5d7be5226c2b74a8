#pragma once
// The lines of a CSV on its way in: read a block at a time, in UTF-8 whatever
// the file was saved in (UTF-16 with its byte-order mark is converted), with
// LF, CR LF or CR line ends, each line numbered and checked for control
// characters. Memory and time stay bounded: a line longer than kMaxCsvLine,
// or kBinaryLines lines in a row that hold binary data (a control code, and
// a NUL byte, control codes in more than one byte of eight or bytes that are
// no UTF-8), end the input as a fault.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace chanmill {

inline constexpr std::size_t kMaxCsvLine = 1 << 20;
inline constexpr uint32_t kBinaryLines = 16;

class CsvLines {
  public:
    enum class Fault { none, lineTooLong, binaryData };

    explicit CsvLines(std::istream& in);

    // The next line as a zero-terminated text that ends in a line feed, the
    // line end it had (LF, CR LF or CR) made a single line feed. False at the
    // end of the input or after a fault.
    bool next(std::string& line);

    // The line as the file holds it, without its line end (valid until the
    // next call), and its number, the first line being 1.
    std::string_view raw() const { return raw_; }
    uint32_t number() const { return number_; }
    // Where the line holds its first control character (a code below 32 or
    // 127; a tab only while tabs are not allowed), or npos.
    std::size_t controlAt() const { return controlAt_; }
    // A tab separates the cells of a tab-separated file; elsewhere it is a
    // control character like any other.
    void allowTabs(bool allowed) { tabAllowed_ = allowed; }

    Fault fault() const { return fault_; }
    // The diagnostic of the fault that ended the input, if any.
    void reportFault(std::ostream& err) const;
    // The file began with a UTF-16 byte-order mark.
    bool wasUtf16() const { return utf16_ != Utf16::no; }

  private:
    enum class Utf16 { no, littleEndian, bigEndian };
    static constexpr std::size_t kBlock = 64 * 1024;

    bool takeLine();
    bool takeLineSlowly();
    bool fill();
    void readBlock();
    std::size_t read(char* to, std::size_t size);
    void decodeUtf16(const unsigned char* bytes, std::size_t count);
    void appendCodePoint(uint32_t code);

    std::istream& in_;
    std::vector<char> block_;  // text read and not yet handed out, from begin_
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool started_ = false;
    Utf16 utf16_ = Utf16::no;
    std::vector<unsigned char> input_;  // UTF-16 bytes before decoding
    std::size_t carried_ = 0;           // an odd byte kept for the next block
    uint32_t highSurrogate_ = 0;

    std::string pending_;  // a line that spans two blocks
    std::string_view raw_;
    uint32_t number_ = 0;
    std::size_t controlAt_ = std::string::npos;
    bool tabAllowed_ = true;
    bool skipFeed_ = false;   // a CR ended the last line: a LF right after it belongs to it
    uint32_t binaryRun_ = 0;  // lines in a row that hold binary data
    Fault fault_ = Fault::none;
};

// The cell of the line `raw` that holds the character at `at` (separators
// inside quotes do not count), and what such a cell should hold instead: the
// second line of the refusal of a line with a control character.
std::string_view cellHolding(std::string_view raw, std::size_t at, char separator);
const char* controlCharacterRule(char separator);

// What a text that should have been a CSV header looks like instead (null
// when it may be CSV): "an .xlsx or .ods spreadsheet (a zip archive)".
const char* notCsvKind(std::string_view header);
// The kind of document (a spreadsheet, a PDF) a file beginning with `start`
// is, by its signature; null for any other.
const char* documentKind(std::string_view start);

}  // namespace chanmill
