#pragma once
// A column of a CSV table, as a value: its header name, the field it holds,
// where that field lives (a field of a record, a flag of a bitmap, or the
// model's own code) and the shared codec that formats, parses and describes
// it. A model lists its columns beside its memory map; the CSV engine, the
// generic layout and the page reach every field through them. A column reads
// and writes a record anywhere in a Radio's bytes, so a list that is not the
// channels (repeaters, call signs) or a memory read record by record over the
// cable is a table of the same kind, its index a record's.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "radio/CallSign.h"
#include "radio/Fields.h"

namespace chanmill {

class Radio;
struct CsvColumn;

// Where a format writes its text (1024 bytes in the CSV engine).
using TextOut = std::span<char>;
using Names = std::span<const char* const>;
using Values = std::span<const double>;
using Codes = std::span<const uint16_t>;

// What a column holds, whatever the model calls it: code that needs one
// field of any model (the generic layout, the import's receive check) finds
// it by this, and what a model can do is which fields its columns hold.
enum class Field : uint8_t {
    channel,  // the record's number; its value is 1 when the record is not in use
    frequency,
    txFrequency,
    duplex,
    offset,
    step,
    txStep,
    mode,
    name,
    filter,
    power,
    toneMode,
    repeaterTone,
    tsqlTone,
    dtcsCode,
    dtcsPolarity,
    skip,
    dvSquelch,
    dvCsqlCode,
    yourCall,
    rpt1Call,
    rpt2Call,
    bankGroup,
    bankChannel,
    scan,
    fineStepEnable,
    fineStep,
    group,
    attenuator,
    afFilter,
    vsc,
    canceller,
    cancellerFrequency,
};

// What a column accepts: in words, for a refusal and for the page's column
// help, and as the complete list of its values where it is a list (the page
// offers them).
struct ColumnRule {
    std::string text;                 // "one of: OFF, DUP-, DUP+, RPS"
    std::vector<std::string> values;  // empty: not a list
    uint32_t maxLength = 0;           // a text column: the characters it stores
};

// What an empty cell of a column means. Spreadsheets leave cells empty and
// pad them with blanks: a number or a name from a list ignores blanks around
// it, and an empty one is not given (the field keeps its value). A text keeps
// its blanks, and empty is an empty text. A few lists name "none" by an
// empty cell (no bank, simplex).
enum class EmptyCell : uint8_t { notGiven, text, none };

// The characters a name may hold: every code from the first to the last.
struct CharacterRange {
    unsigned char first;
    unsigned char last;
};

// A model's own code for a value that no declaration fits (a value kept in
// two places, or coded by a rule of the radio's own).
using GetValue = uint32_t (*)(const Radio& radio, uint32_t index);
using SetValue = bool (*)(Radio& radio, uint32_t index, uint32_t value);
using GetCall = CallSign (*)(const Radio& radio, uint32_t index);
using SetCall = bool (*)(Radio& radio, uint32_t index, const char* text);

// Where a column's value lives.
struct Place {
    enum class Kind : uint8_t {
        none,          // the model has no such field
        bits,          // `bits` of a record of `records`
        littleEndian,  // `little` of a record
        unitCoded,     // `unitCoded` of a record
        bcd,           // `bcd` of a record
        text,          // `text` of a record
        flag,          // the record's flag in `bitmap`
        flagPair,      // a setting of two flags: `bitmap` and `second` (skip, programmed skip)
        own,           // the model's own code: `get` and `set`, or `getCall` and `setCall`
    };
    Kind kind = Kind::none;
    const Records* records = nullptr;
    BitField bits{};
    LittleEndian little{};
    UnitCodedValue unitCoded{};
    Bcd bcd{};
    FixedText text{};
    const Bitmap* bitmap = nullptr;
    const Bitmap* second = nullptr;
    // The field has a copy this many bytes further on, written with it (0: none).
    uint32_t copyAt = 0;
    GetValue get = nullptr;
    SetValue set = nullptr;
    GetCall getCall = nullptr;
    SetCall setCall = nullptr;

    constexpr bool exists() const { return kind != Kind::none; }
    // The same place, written also `bytes` further on.
    constexpr Place alsoAt(uint32_t bytes) const {
        Place copy = *this;
        copy.copyAt = bytes;
        return copy;
    }
};

constexpr Place at(const Records& records, BitField bits) {
    return {.kind = Place::Kind::bits, .records = &records, .bits = bits};
}
constexpr Place at(const Records& records, BigEndian number) { return at(records, number.bits()); }
constexpr Place at(const Records& records, LittleEndian number) {
    return {.kind = Place::Kind::littleEndian, .records = &records, .little = number};
}
constexpr Place at(const Records& records, UnitCodedValue value) {
    return {.kind = Place::Kind::unitCoded, .records = &records, .unitCoded = value};
}
constexpr Place at(const Records& records, Bcd number) {
    return {.kind = Place::Kind::bcd, .records = &records, .bcd = number};
}
constexpr Place at(const Records& records, FixedText text) {
    return {.kind = Place::Kind::text, .records = &records, .text = text};
}
constexpr Place flag(const Bitmap& bitmap) {
    return {.kind = Place::Kind::flag, .bitmap = &bitmap};
}
constexpr Place flags(const Bitmap& first, const Bitmap& second) {
    return {.kind = Place::Kind::flagPair, .bitmap = &first, .second = &second};
}
constexpr Place own(GetValue get, SetValue set) {
    return {.kind = Place::Kind::own, .get = get, .set = set};
}
constexpr Place ownCall(GetCall get, SetCall set) {
    return {.kind = Place::Kind::own, .getCall = get, .setCall = set};
}

// How a column's text reads and writes, shared by every column of its kind.
// A format writes the field's text and returns false when the stored value
// has no text (it writes the raw number then); a parse stores the text's
// value and returns false when it refuses the text.
struct Codec {
    bool (*format)(const CsvColumn& column, const Radio& radio, uint32_t index, TextOut out);
    bool (*parse)(const CsvColumn& column, Radio& radio, uint32_t index, const char* text);
    void (*describe)(const CsvColumn& column, const Radio& radio, uint32_t index, ColumnRule& rule);
    // Stores a value as the radio takes it (a bank beyond its letters as no
    // bank); null: as it is.
    bool (*store)(const CsvColumn& column, Radio& radio, uint32_t index, uint32_t value) = nullptr;
};

struct CsvColumn {
    const char* name = nullptr;  // the header name
    Field field = Field::channel;
    const Codec* codec = nullptr;
    Place place{};
    EmptyCell empty = EmptyCell::notGiven;
    // What the codec reads besides the place: the names or values of a
    // list, a largest number, the code that stands for none, ...
    Names names{};
    Values values{};
    Codes codes{};
    uint32_t limit = 0;
    uint32_t special = 0;
    const char* note = nullptr;
    CharacterRange characters{' ', '~'};
    const Records* list = nullptr;
    const CallSign* excluded = nullptr;  // a call sign the list leaves out
    const CallSign* absent = nullptr;    // what a record without the place reads as

    bool format(const Radio& radio, uint32_t index, TextOut out) const {
        return codec->format(*this, radio, index, out);
    }
    bool parse(Radio& radio, uint32_t index, const char* text) const {
        return codec->parse(*this, radio, index, text);
    }
    ColumnRule rule(const Radio& radio, uint32_t index) const {
        ColumnRule rule;
        codec->describe(*this, radio, index, rule);
        if (!holds(index)) describeNotHeld(radio, index, rule);
        return rule;
    }
    // False for a record the place's records leave out (the lower region of
    // the IC-91A/D keeps no D-STAR fields): there the column reads as its
    // default and takes only that.
    bool holds(uint32_t index) const;

    // The stored value as a number (an index into the column's table, a
    // count of hertz, ...).
    uint32_t value(const Radio& radio, uint32_t index) const;
    // Stores a number as the radio takes it; false when it refuses it.
    bool setValue(Radio& radio, uint32_t index, uint32_t value) const {
        return codec->store != nullptr ? codec->store(*this, radio, index, value)
                                       : write(radio, index, value);
    }
    // Writes a number into the place as it is (it must fit the field).
    bool write(Radio& radio, uint32_t index, uint32_t value) const;
    // The same for a field of up to 64 bits (`bits` only).
    uint64_t wideValue(const Radio& radio, uint32_t index) const;
    bool writeWide(Radio& radio, uint32_t index, uint64_t value) const;
    // A call-sign column's call sign, and storing one (the text's first
    // eight characters as they are).
    CallSign callSign(const Radio& radio, uint32_t index) const;
    bool setCallSign(Radio& radio, uint32_t index, const char* text) const;
    // The bytes of a text place.
    std::span<const unsigned char> bytes(const Radio& radio, uint32_t index) const;

  private:
    void describeNotHeld(const Radio& radio, uint32_t index, ColumnRule& rule) const;
};

// What `column` accepts for record `index`, of the radio whose table holds it.
inline ColumnRule ruleOf(const Radio& radio, const CsvColumn& column, uint32_t index) {
    return column.rule(radio, index);
}

}  // namespace chanmill
