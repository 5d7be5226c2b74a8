/*
 * Reads and writes typed fields in a radio's image and keeps an undo journal over its bytes.
 * Record views decode little-endian, decimal and unit-coded fields from bounds-checked spans;
 * writes get their span from writable(), which, while a line is open, saves the touched blocks
 * before a byte changes. A CSV line runs from openJournal to closeJournal, which keeps its writes,
 * or to rollbackJournal, which restores the old bytes. Channel and field lookups go through the
 * model's column table.
 */
#include "radio/Radio.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace chanmill {

void failAssertion(const char* expression, const char* source, int line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, source, line);
    std::abort();
}

bool writeText(TextOut out, const char* format, ...) {
    CHANMILL_ASSERT(!out.empty());
    // Only the exact format "%s" qualifies; "%s dB" fails the third test and goes to vsnprintf,
    // which cuts and terminates by itself.
    if (format[0] == '%' && format[1] == 's' && format[2] == '\0') {
        // Names are most of what the formats write; skip the printf machinery.
        va_list args;
        va_start(args, format);
        const char* text = va_arg(args, const char*);
        va_end(args);
        const std::size_t length = std::min(std::strlen(text), out.size() - 1);
        std::memcpy(out.data(), text, length);
        out[length] = '\0';
        return true;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    return true;
}

// ---- Record: every field access of a memory map goes through here.

void Record::fill(std::size_t offset, std::size_t length, uint8_t value) {
    auto area = writable(offset, length);
    std::memset(area.data(), value, area.size());
}

uint32_t readField(std::span<const unsigned char> bytes, LittleEndian f) {
    CHANMILL_ASSERT(f.byte <= bytes.size() && f.size <= bytes.size() - f.byte);
    uint32_t value = 0;
    // The highest byte is stored last, so the loop runs backwards: bytes 34 12 give 0x12, then
    // 0x1234.
    for (std::size_t i = f.size; i-- > 0;) value = (value << 8) | bytes[f.byte + i];
    return value;
}

uint32_t RecordView::get(LittleEndian f) const {
    return readField(bytes(f.byte, f.size), {0, f.size});
}

bool Record::set(LittleEndian f, uint32_t value) {
    for (unsigned char& b : writable(f.byte, f.size)) {
        b = static_cast<uint8_t>(value);
        value >>= 8;
    }
    return true;
}

uint32_t RecordView::get(Bcd f) const {
    const auto b = bytes(f.byte, f.size);
    uint64_t value = 0;
    for (std::size_t i = 0; i < f.size; ++i) {
        const unsigned char pair = b[f.leastFirst ? f.size - 1 - i : i];
        // Each byte holds two decimal digits: 14 55 00 builds 14, 1455, 145500, and a unit of 1000
        // then makes 145500000.
        value = value * 100 + (pair >> 4) * 10u + (pair & 0x0Fu);
    }
    value *= f.unit;
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

bool Record::set(Bcd f, uint32_t value) {
    if (f.unit == 0 || value % f.unit != 0) return false;
    uint64_t units = value / f.unit;
    std::array<unsigned char, 8> digits{};
    for (std::size_t i = 0; i < f.size; ++i, units /= 100)
        digits[i] = static_cast<unsigned char>((units % 100 / 10) << 4 | units % 10);
    // Pairs come out lowest first, so 145500 gives 00, 55, 14; in a two-byte field the 14 is left
    // over. Refusing before writable() is called leaves both image and journal untouched.
    if (units != 0) return false;
    const auto out = writable(f.byte, f.size);
    for (std::size_t i = 0; i < f.size; ++i) out[f.leastFirst ? i : f.size - 1 - i] = digits[i];
    return true;
}

uint32_t RecordView::get(UnitCodedValue f) const { return decodeUnits(get(f.unit), get(f.count)); }

bool Record::set(UnitCodedValue f, uint32_t hertz) {
    const UnitCount coded = encodeUnits(hertz, f.coding, f.count.width);
    set(f.unit, coded.unit);
    set(f.count, coded.count);
    return coded.exact;
}

bool Record::setText(FixedText f, std::string_view text, uint8_t fill) {
    auto area = writable(f.byte, f.width);
    const std::size_t n = text.size() < area.size() ? text.size() : area.size();
    std::memcpy(area.data(), text.data(), n);
    std::memset(area.data() + n, fill, area.size() - n);
    return true;
}

// ---- Radio

void Radio::commentIn(FixedText area, CommentBuffer& comment) const {
    const auto text = record(0).text(area);
    std::copy(text.begin(), text.end(), comment.begin());
    // The NUL goes after the whole area, padding included, so an area may have at most 255 bytes
    // to fit the buffer.
    comment[text.size()] = '\0';
}

void Radio::storeComment(FixedText area, Comment comment, uint8_t fill) {
    if (comment) record(0).setText(area, *comment, fill);
}

Radio::Radio(std::string_view header, ImageBytes image) : header_(header), image_(image.take()) {}

void Radio::saveBlocks(std::size_t first, std::size_t last) {
    for (std::size_t block = first; block <= last; ++block) {
        // A block is saved once a line: a second copy would hold bytes the line has already
        // changed, and rollback would restore those last.
        if (blockLine_[block] == journalLine_) continue;
        blockLine_[block] = journalLine_;
        if (savedCount_ == savedBlocks_.size()) {
            savedBlocks_.resize(2 * savedCount_ + 8);
            savedBytes_.resize(savedBlocks_.size() * kJournalBlock);
        }
        savedBlocks_[savedCount_] = block;
        unsigned char* saved = savedBytes_.data() + savedCount_ * kJournalBlock;
        const std::size_t begin = block << kJournalBlockShift;
        // The last block may be short: in a 100-byte image, block 1 starts at 64 and holds 36
        // bytes.
        if (image_.size() - begin >= kJournalBlock)
            std::memcpy(saved, image_.data() + begin, kJournalBlock);
        else
            std::memcpy(saved, image_.data() + begin, image_.size() - begin);
        ++savedCount_;
    }
}

void Radio::openJournal() {
    // A line still open keeps its writes and can no longer be undone, since its saved blocks are
    // forgotten here.
    closeJournal();
    // Room for the last block even when the image ends inside it.
    if (blockLine_.empty()) blockLine_.assign((image_.size() >> kJournalBlockShift) + 1, 0);
    // The line numbers tell this line's blocks from earlier lines'; after
    // 2^32 lines they start again from a clean slate.
    if (++linesOpened_ == 0) {
        std::fill(blockLine_.begin(), blockLine_.end(), 0);
        linesOpened_ = 1;
    }
    journalLine_ = linesOpened_;
}

void Radio::rollbackJournal() {
    for (std::size_t i = 0; i < savedCount_; ++i) {
        const std::size_t begin = savedBlocks_[i] << kJournalBlockShift;
        const std::size_t size = std::min(kJournalBlock, image_.size() - begin);
        std::memcpy(image_.data() + begin, savedBytes_.data() + i * kJournalBlock, size);
    }
    closeJournal();
}

uint8_t Radio::byteBeforeLine(std::size_t offset) const {
    const std::size_t block = offset >> kJournalBlockShift;
    // A closed journal must be ruled out first: its number 0 equals the mark of blocks never
    // saved, and blockLine_ is empty until the first open.
    if (journalLine_ != 0 && blockLine_[block] == journalLine_) {
        for (std::size_t i = 0; i < savedCount_; ++i) {
            // Offset 130 lies in block 2 and is byte 2 of that block's saved copy.
            if (savedBlocks_[i] == block)
                return savedBytes_[i * kJournalBlock + (offset & (kJournalBlock - 1))];
        }
    }
    return readable(offset, 1)[0];
}

// Must be asked before the line is closed or rolled back: with no saved blocks the answer is
// false.
bool Radio::journalChanged() const {
    for (std::size_t i = 0; i < savedCount_; ++i) {
        const std::size_t begin = savedBlocks_[i] << kJournalBlockShift;
        const std::size_t size = std::min(kJournalBlock, image_.size() - begin);
        if (std::memcmp(image_.data() + begin, savedBytes_.data() + i * kJournalBlock, size) != 0)
            return true;
    }
    return false;
}

void Radio::closeJournal() {
    // The marks in blockLine_ may stay, because the next line gets a new number; the buffers keep
    // their size for it.
    savedCount_ = 0;
    journalLine_ = 0;
}

uint32_t Radio::firstChannelNumber() const { return 0; }

// Null is an ordinary answer here; fieldColumn is for callers that know the model has the field.
const CsvColumn* Radio::column(Field field) const {
    for (const CsvColumn& c : columnTable()) {
        if (c.field == field) return &c;
    }
    return nullptr;
}

const CsvColumn& Radio::fieldColumn(Field field) const {
    const CsvColumn* c = column(field);
    CHANMILL_ASSERT(c != nullptr);
    return *c;
}

bool Radio::isChannelUsed(uint32_t ch) const {
    return fieldColumn(Field::channel).value(*this, ch) == 0;
}

const generic::Mapping* Radio::genericMapping() const { return nullptr; }

bool Radio::parseChannel(uint32_t ch, const char* text) {
    if (ch >= channelCount()) return false;
    // Null counts as empty text and marks the channel unused.
    setChannelUsed(ch, text != nullptr && *text != '\0');
    return true;
}

std::optional<HeldElsewhere> Radio::heldElsewhere(uint32_t) { return std::nullopt; }

}  // namespace chanmill
