#pragma once
// The abstract radio: owns a loaded image and reaches every channel field
// through virtual operations (raw getter and setter, a table where the field
// is indexed, and a format and a parse operation for its CSV text).

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/ImportReport.h"
#include "radio/Assert.h"
#include "radio/CallSign.h"
#include "radio/Column.h"
#include "radio/Fields.h"

namespace chanmill {

class Radio;
namespace generic {
struct Mapping;
}

using CommentBuffer = std::array<char, 256>;
using Comment = std::optional<std::string_view>;

enum class ImageForm { binary, hexClone };

// A value that a radio keeps unique among its used channels (an IC-R6 bank
// position), given to a channel while another channel holds it.
struct HeldElsewhere {
    std::string what;  // "bank position A03"
    uint32_t holder;   // index of the channel that holds it
};

// A receive range, both ends included.
struct FrequencyRange {
    uint32_t low;  // hertz
    uint32_t high;
};
// "118-174, 375-550 MHz"
std::string frequencyRangesText(std::span<const FrequencyRange> ranges);

// A view of one record (or any area) of a radio's bytes at a fixed offset;
// reads the fields declared with the types of Fields.h.
class RecordView {
  public:
    RecordView(const Radio& radio, std::size_t base) : radio_(&radio), base_(base) {}

    // A field of up to 32 bits; `wide` reads one of up to 64.
    uint32_t get(BitField f) const { return static_cast<uint32_t>(wide(f)); }
    uint64_t wide(BitField f) const;
    uint32_t get(BigEndian f) const { return get(f.bits()); }
    uint32_t get(LittleEndian f) const;
    // A nibble above 9 counts as its value; more than 32 bits as the largest.
    uint32_t get(Bcd f) const;
    // A frequency stored as a count of units.
    uint32_t get(UnitCodedValue f) const;

    uint8_t byte(std::size_t offset) const;
    std::span<const unsigned char> bytes(std::size_t offset, std::size_t length) const;
    std::span<const unsigned char> text(FixedText f) const { return bytes(f.byte, f.width); }
    CallSign callSign(FixedText f) const { return CallSign::fromBytes(text(f)); }

    std::size_t base() const { return base_; }

  protected:
    const Radio* radio_;
    std::size_t base_;
};

// A view that writes as well. Every set returns true, except where a value
// cannot be stored, so that a setter of a model is a single line. A value
// must fit its field: the caller cuts or refuses one that does not.
class Record : public RecordView {
  public:
    Record(Radio& radio, std::size_t base) : RecordView(radio, base) {}

    bool set(BitField f, uint64_t value);
    bool set(BigEndian f, uint32_t value) { return set(f.bits(), value); }
    bool set(LittleEndian f, uint32_t value);
    // False (and nothing written) when the value is no whole number of units
    // or has more digits than the field.
    bool set(Bcd f, uint32_t value);
    // False when the value cannot be stored (the fields are written all the same).
    bool set(UnitCodedValue f, uint32_t hertz);

    void setByte(std::size_t offset, uint8_t value);
    std::span<unsigned char> writable(std::size_t offset, std::size_t length);
    void fill(std::size_t offset, std::size_t length, uint8_t value);
    bool setText(FixedText f, std::string_view text, uint8_t fill = ' ');

  private:
    Radio& radio() const;
};

// An image's bytes on their way into a radio: the loader's vector is moved
// in (a second copy would touch every page of it again); other bytes are
// copied.
class ImageBytes {
  public:
    ImageBytes(std::vector<unsigned char>&& bytes) : bytes_(std::move(bytes)) {}
    ImageBytes(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    ImageBytes(std::span<const unsigned char> bytes) : bytes_(bytes.begin(), bytes.end()) {}
    ImageBytes(ImageBytes&&) = default;
    ImageBytes(const ImageBytes&) = delete;
    ImageBytes& operator=(const ImageBytes&) = delete;

    std::span<const unsigned char> view() const { return bytes_; }
    std::vector<unsigned char> take() { return std::move(bytes_); }

  private:
    std::vector<unsigned char> bytes_;
};

class Radio {
  public:
    Radio(std::string_view header, ImageBytes image);
    virtual ~Radio() = default;
    Radio(const Radio&) = delete;
    Radio& operator=(const Radio&) = delete;

    // Bits of a flag bitmap at `bitmap` (an image offset): bit n is bit n mod 8
    // of byte n / 8, least significant first.
    static uint8_t bitMask(uint32_t bit) { return static_cast<uint8_t>(1u << (bit % 8)); }
    bool getBit(std::size_t bitmap, uint32_t bit) const;
    bool setBit(std::size_t bitmap, uint32_t bit, bool value);

    // The display name; `comment` receives the comment the image keeps
    // (empty when it keeps none).
    virtual const char* getModelName(CommentBuffer& comment) const = 0;
    // Stores the comment, when one is given, in the model's width and fill;
    // returns the display name.
    virtual const char* setComment(Comment comment) = 0;
    virtual bool hasCommentArea() const { return true; }
    // A comment argument is refused rather than dropped: the image keeps no
    // comment and has no header line to keep it in.
    virtual bool refusesComment() const { return false; }

    virtual uint32_t channelCount() const = 0;
    virtual uint32_t firstChannelNumber() const;
    // False for an index among the channel numbers that no channel has (the
    // numbers between two bands).
    virtual bool hasChannel(uint32_t ch) const { return ch < channelCount(); }
    // In use as the channel column says (its empty flag is clear).
    bool isChannelUsed(uint32_t ch) const;
    // Gives the channel the model's default contents (used) or erases it.
    virtual void setChannelUsed(uint32_t ch, bool used) = 0;
    // For a CSV line: false for a channel beyond the memory; else marks the
    // channel used when `text` (the rest of the line) is not empty, unused
    // otherwise.
    bool parseChannel(uint32_t ch, const char* text);
    // Asked after a CSV line's last field: a value that the line gave channel
    // `ch` while another used channel holds it; the line is then undone.
    virtual std::optional<HeldElsewhere> heldElsewhere(uint32_t ch);

    // What the memory map can hold of a frequency: the channel's receive
    // ranges (none: not checked) and, in words, the steps its encoding
    // stores (null: any hertz).
    virtual std::span<const FrequencyRange> receiveRanges(uint32_t ch) const;
    virtual const char* frequencyGrid() const;
    bool receives(uint32_t ch, uint32_t hertz) const;

    // The CSV columns in their order.
    virtual std::span<const CsvColumn> columnTable() const = 0;
    // The column that holds `field`, or null when the model has none.
    const CsvColumn* column(Field field) const;
    bool has(Field field) const { return column(field) != nullptr; }

    // A field of channel `ch` by what it holds, through the model's column:
    // its stored value as a number, a call sign, the table its codes index,
    // and its text as the column reads and writes it. No caller asks for a
    // field the model has no column of.
    uint32_t value(Field field, uint32_t ch) const { return fieldColumn(field).value(*this, ch); }
    bool setValue(Field field, uint32_t ch, uint32_t value) {
        return fieldColumn(field).setValue(*this, ch, value);
    }
    CallSign callSign(Field field, uint32_t ch) const {
        return fieldColumn(field).callSign(*this, ch);
    }
    bool setCallSign(Field field, uint32_t ch, const char* text) {
        return fieldColumn(field).setCallSign(*this, ch, text);
    }
    Names names(Field field) const { return fieldColumn(field).names; }
    Values values(Field field) const { return fieldColumn(field).values; }
    Codes codes(Field field) const { return fieldColumn(field).codes; }
    bool format(Field field, uint32_t ch, TextOut out) const {
        return fieldColumn(field).format(*this, ch, out);
    }
    bool parse(Field field, uint32_t ch, const char* text) {
        return fieldColumn(field).parse(*this, ch, text);
    }
    // The characters the name column stores.
    CharacterRange nameCharacters() const { return fieldColumn(Field::name).characters; }

    // What the radio keeps of the generic channel layout (radio/GenericMapping.h);
    // null: the layout does not know the radio.
    virtual const generic::Mapping* genericMapping() const;
    // The values a page offers for a list column: each value of its rule
    // that the column's parse takes, as its format then writes it (a model
    // that stores two of them alike gives one). Empty when it is no list.
    std::vector<std::string> columnValues(const CsvColumn& column);

    // Before a save (image/ImageWriter's writeImage): brings what the bytes
    // must agree with up to date, such as a check sum over them; returns the
    // form to save in, `asked` unless the model is saved in one form only.
    virtual ImageForm sealImage(ImageForm asked) { return asked; }

    std::string_view headerText() const { return header_; }
    void setHeaderText(std::string header) { header_ = std::move(header); }
    std::span<const unsigned char> image() const { return image_; }

    // A view of the image from `offset`, and of record `index` of `records`.
    Record record(std::size_t offset) { return Record(*this, offset); }
    RecordView record(std::size_t offset) const { return RecordView(*this, offset); }
    Record record(const Records& records, uint32_t index) { return record(records.at(index)); }
    RecordView record(const Records& records, uint32_t index) const {
        return record(records.at(index));
    }

    // The journal keeps the old contents of every byte written while it is
    // open, so that a CSV line that cannot be applied can be undone exactly.
    void openJournal();
    void rollbackJournal();
    void closeJournal();
    // True when the open line has changed a byte of the image (one it wrote
    // with the value it had does not count).
    bool journalChanged() const;
    // The blocks of kJournalBlock bytes (block n from byte n * kJournalBlock)
    // that the open line has written.
    std::span<const std::size_t> journalBlocks() const {
        return {savedBlocks_.data(), savedCount_};
    }

    // The journal saves each 64-byte block of the image that a line writes,
    // as it was before the line's first write to it; a later write to a
    // saved block costs a look-up.
    static constexpr std::size_t kJournalBlockShift = 6;
    static constexpr std::size_t kJournalBlock = std::size_t{1} << kJournalBlockShift;

  protected:
    // The comment kept in `area` of the image, for getModelName.
    void commentIn(FixedText area, CommentBuffer& comment) const;
    // Stores a given comment in `area`, padded with `fill` and cut to fit.
    void storeComment(FixedText area, Comment comment, uint8_t fill = ' ');
    // The byte at image offset `offset` as it was before the open CSV line
    // wrote to it (as it is, when no line is open or the line left it).
    uint8_t byteBeforeLine(std::size_t offset) const;

    // The column of a field the model has.
    const CsvColumn& fieldColumn(Field field) const;

  private:
    friend class RecordView;
    friend class Record;
    std::span<unsigned char> writable(std::size_t offset, std::size_t length);
    std::span<const unsigned char> readable(std::size_t offset, std::size_t length) const;

    void journalWrite(std::size_t offset, std::size_t length);
    void saveBlocks(std::size_t first, std::size_t last);

    std::string header_;
    std::vector<unsigned char> image_;
    uint32_t journalLine_ = 0;  // the open line's number; 0 while the journal is closed
    uint32_t linesOpened_ = 0;
    std::vector<uint32_t> blockLine_;  // per block: the last line that saved it
    // The blocks the open line saved (the first savedCount_ entries) and
    // their old bytes, kJournalBlock a block; kept from line to line.
    std::size_t savedCount_ = 0;
    std::vector<std::size_t> savedBlocks_;
    std::vector<unsigned char> savedBytes_;
};

// Every field access passes here; the import makes dozens a line, so these
// stay inline.

inline std::span<const unsigned char> Radio::readable(std::size_t offset,
                                                      std::size_t length) const {
    CHANMILL_ASSERT(offset <= image_.size() && length <= image_.size() - offset);
    return {image_.data() + offset, length};
}

inline std::span<unsigned char> Radio::writable(std::size_t offset, std::size_t length) {
    CHANMILL_ASSERT(offset <= image_.size() && length <= image_.size() - offset);
    if (journalLine_ != 0) journalWrite(offset, length);
    return {image_.data() + offset, length};
}

// Writes are a field or a flag, so they span at most two blocks.
inline void Radio::journalWrite(std::size_t offset, std::size_t length) {
    if (length == 0) return;
    const std::size_t first = offset >> kJournalBlockShift;
    const std::size_t last = (offset + length - 1) >> kJournalBlockShift;
    if (last - first > 1 || blockLine_[first] != journalLine_ || blockLine_[last] != journalLine_)
        saveBlocks(first, last);
}

inline bool Radio::getBit(std::size_t bitmap, uint32_t bit) const {
    return (readable(bitmap + bit / 8, 1)[0] & bitMask(bit)) != 0;
}

// A flag that keeps its value is not written, so the journal saves no block
// of a bitmap the line leaves as it was.
inline bool Radio::setBit(std::size_t bitmap, uint32_t bit, bool value) {
    const uint8_t mask = bitMask(bit);
    const uint8_t old = readable(bitmap + bit / 8, 1)[0];
    const auto updated = static_cast<uint8_t>(value ? (old | mask) : (old & ~mask));
    if (updated != old) writable(bitmap + bit / 8, 1)[0] = updated;
    return true;
}

inline uint8_t RecordView::byte(std::size_t offset) const {
    return radio_->readable(base_ + offset, 1)[0];
}

inline std::span<const unsigned char> RecordView::bytes(std::size_t offset,
                                                        std::size_t length) const {
    return radio_->readable(base_ + offset, length);
}

inline uint64_t RecordView::wide(BitField f) const {
    uint64_t word = 0;
    for (unsigned char b : bytes(f.byte, f.bytes())) word = word << 8 | b;
    return word >> f.shift() & f.mask();
}

// The only place besides the journal that writes a model's image. The view
// was made from a Radio that may be written.
inline Radio& Record::radio() const { return const_cast<Radio&>(*radio_); }

inline void Record::setByte(std::size_t offset, uint8_t value) {
    radio().writable(base_ + offset, 1)[0] = value;
}

inline std::span<unsigned char> Record::writable(std::size_t offset, std::size_t length) {
    return radio().writable(base_ + offset, length);
}

inline bool Record::set(BitField f, uint64_t value) {
    CHANMILL_DEBUG_ASSERT(value <= f.mask());
    const auto area = writable(f.byte, f.bytes());
    uint64_t word = 0;
    for (unsigned char b : area) word = word << 8 | b;
    const uint64_t mask = f.mask() << f.shift();
    word = (word & ~mask) | (value << f.shift() & mask);
    for (std::size_t i = area.size(); i-- > 0; word >>= 8) area[i] = static_cast<uint8_t>(word);
    return true;
}

// Reads a little-endian field of an image that no model owns yet (a
// recogniser's further test).
uint32_t readField(std::span<const unsigned char> bytes, LittleEndian f);

// Writes printf-style text into a format operation's buffer (cut to fit).
bool writeText(TextOut out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace chanmill
