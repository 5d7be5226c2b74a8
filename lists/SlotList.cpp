/*
 * Exports and imports the numbered lists of MY, UR and repeater call signs and of bank names. The
 * kinds share one code path, told apart by a table of columns and a map of where each text lies.
 * An import writes each accepted row to the radio at once; finish() then clears what the CSV left
 * out if asked, brings the order table up to date and words the changes against a copy taken at
 * the start. A slot is used when it differs from the unused pattern, and one that channels draw
 * call signs from is not cleared.
 */
#include "lists/SlotList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "csv/CsvLines.h"
#include "csv/CsvRow.h"
#include "diagnostics/Diagnostics.h"
#include "lists/ListText.h"
#include "radio/FormatText.h"
#include "radio/ValueTexts.h"
#include "text/CsvText.h"

namespace chanmill::lists {

namespace {

enum class SlotField : uint8_t { number, name, call, note };

struct SlotColumn {
    const char* name;
    SlotField field;
};

// Each list's columns in the order its export writes them: the UR list's are
// those of the UR-list CSV the maker's program loads (`No,Name,Call Sign`).
constexpr SlotColumn kMyCallColumns[] = {
    {"No", SlotField::number}, {"Call Sign", SlotField::call}, {"Note", SlotField::note}};
constexpr SlotColumn kUrCallColumns[] = {
    {"No", SlotField::number}, {"Name", SlotField::name}, {"Call Sign", SlotField::call}};
constexpr SlotColumn kRptCallColumns[] = {{"No", SlotField::number},
                                          {"Call Sign", SlotField::call}};
constexpr SlotColumn kBankColumns[] = {{"Bank", SlotField::number}, {"Name", SlotField::name}};

struct KindFacts {
    std::span<const SlotColumn> columns;
    const char* row;  // how a message names a row: "UR call 12"
    bool lettered;    // banks are A to Z
};

KindFacts factsOf(ListKind kind) {
    switch (kind) {
        case ListKind::myCalls:
            return {kMyCallColumns, "MY call", false};
        case ListKind::urCalls:
            return {kUrCallColumns, "UR call", false};
        case ListKind::rptCalls:
            return {kRptCallColumns, "Repeater call", false};
        default:
            return {kBankColumns, "Bank", true};
    }
}

const SlotText& textOf(const SlotListMap& map, SlotField field) {
    // A static, because the function returns a reference and the number has no text in the map.
    static const SlotText kNone;
    switch (field) {
        case SlotField::name:
            return map.name;
        case SlotField::call:
            return map.call;
        case SlotField::note:
            return map.note;
        default:
            return kNone;
    }
}

// The slot number is part of every list; a text counts as kept when its width in the map is not 0.
bool kept(const SlotListMap& map, SlotField field) {
    return field == SlotField::number || textOf(map, field).width != 0;
}

// No width in a map may exceed this: texts are copied into arrays of this size by width.
constexpr std::size_t kMaxText = 16;
using Text = std::array<unsigned char, kMaxText>;

// One slot's texts, each blank-padded to its width.
struct Slot {
    Text call{}, note{}, name{};
    // Compares all 16 bytes of each text, also those past the model's width, so every slot has to
    // be filled with blanks before its texts are copied in.
    bool operator==(const Slot&) const = default;

    // Gives the name for any field but call and note, so the slot number must not be asked for
    // here.
    Text& text(SlotField field) {
        return field == SlotField::call ? call : field == SlotField::note ? note : name;
    }
    const Text& text(SlotField field) const {
        return field == SlotField::call ? call : field == SlotField::note ? note : name;
    }
};

constexpr unsigned char kCallsign[] = {'C', 'A', 'L', 'L', 'S', 'I', 'G', 'N'};

// A slot no entry holds: blank, or on the handhelds' UR list "CALLSIGN".
Slot unusedSlot(const SlotListMap& map) {
    Slot slot;
    slot.call.fill(' ');
    slot.note.fill(' ');
    slot.name.fill(' ');
    if (map.unusedIsCallsign)
        std::copy(std::begin(kCallsign), std::end(kCallsign), slot.call.begin());
    return slot;
}

// Not the same as unused: where unused slots hold CALLSIGN, a slot of nothing but blanks is blank
// and yet counts as used.
bool isBlank(const Slot& slot) {
    Slot blank;
    blank.call.fill(' ');
    blank.note.fill(' ');
    blank.name.fill(' ');
    return slot == blank;
}

// The slots as they lie in the radio. Nothing is cached here, so a read after a write sees the new
// bytes; radio and map are held by reference and must outlive it.
class SlotImage {
  public:
    SlotImage(const Radio& radio, const SlotListMap& map) : radio_(radio), map_(map) {}

    Slot read(uint32_t i) const {
        // Texts the model does not keep, and bytes past a width, take the value of an unused slot
        // and so never make a slot look used.
        Slot slot = unusedSlot(map_);
        for (SlotField field : {SlotField::call, SlotField::note, SlotField::name}) {
            const SlotText& t = textOf(map_, field);
            if (t.width == 0) continue;
            const auto bytes = radio_.image().subspan(t.offset + i * t.stride, t.width);
            std::copy(bytes.begin(), bytes.end(), slot.text(field).begin());
        }
        return slot;
    }

    // Writes go to the radio it reads, given writable.
    void write(Radio& radio, uint32_t i, const Slot& slot) const {
        for (SlotField field : {SlotField::call, SlotField::note, SlotField::name}) {
            const SlotText& t = textOf(map_, field);
            if (t.width == 0) continue;
            auto bytes = Record(radio, t.offset + i * t.stride).writable(0, t.width);
            std::copy_n(slot.text(field).begin(), t.width, bytes.begin());
        }
    }

    // One differing byte in one text is enough: a bank with a name, or a UR slot with a name and
    // no call sign, is used.
    bool used(uint32_t i) const { return !(read(i) == unusedSlot(map_)); }

    // The used slots' numbers in order, then 0xFF (or 0xFFFF).
    void writeOrder(Radio& radio) const {
        if (map_.orderSize == 0) return;
        const std::size_t size = map_.orderSize;
        auto table = Record(radio, map_.order).writable(0, size * map_.slots);
        // Ends the list whatever its length: slots 0, 2 and 5 in one-byte entries give 00 02 05 FF
        // and so on.
        std::fill(table.begin(), table.end(), 0xFF);
        std::size_t at = 0;
        for (uint32_t i = 0; i < map_.slots; ++i) {
            if (!used(i)) continue;
            // Two-byte entries go high byte first: slot 300 is stored as 01 2C.
            if (size == 2) table[at++] = static_cast<unsigned char>(i >> 8);
            table[at++] = static_cast<unsigned char>(i);
        }
    }

  private:
    const Radio& radio_;
    const SlotListMap& map_;
};

std::span<const unsigned char> shownPart(const Text& text, uint32_t width) {
    return std::span(text).first(width);
}

// The call signs channels read through a list (the ID-800H's channels keep
// their positions in its lists), per used channel, to see which channels a
// change of a slot changes.
class ChannelCalls {
  public:
    // On a radio without that field there is nothing to watch: the pointer stays null and
    // changed() gives an empty list.
    explicit ChannelCalls(Radio& radio) : radio_(radio.has(Field::yourCall) ? &radio : nullptr) {
        if (radio_ != nullptr) calls_ = now();
    }

    // The channels whose call signs the last change altered (numbered as
    // the CSV numbers them); takes the change as the new state when `keep`.
    std::vector<uint32_t> changed(bool keep) {
        std::vector<uint32_t> channels;
        if (radio_ == nullptr) return channels;
        auto after = now();
        for (uint32_t ch = 0; ch < after.size(); ++ch) {
            // Compares with the last state taken over, not with the last call, so a change that is
            // not kept must be undone in the radio or it shows up again.
            if (after[ch] != calls_[ch]) channels.push_back(ch + radio_->firstChannelNumber());
        }
        if (keep) calls_ = std::move(after);
        return channels;
    }

  private:
    using Calls = std::optional<std::array<CallSign, 3>>;
    std::vector<Calls> now() const {
        // An unused channel has no value, so whatever call signs it still holds are not compared.
        std::vector<Calls> calls(radio_->channelCount());
        for (uint32_t ch = 0; ch < calls.size(); ++ch) {
            if (radio_->isChannelUsed(ch))
                calls[ch] = {radio_->callSign(Field::yourCall, ch),
                             radio_->callSign(Field::rpt1Call, ch),
                             radio_->callSign(Field::rpt2Call, ch)};
        }
        return calls;
    }

    Radio* radio_;
    std::vector<Calls> calls_;
};

// What a column of the list takes, in words.
ColumnRule ruleOf(const SlotListMap& map, const KindFacts& facts, SlotField field) {
    if (field == SlotField::number) {
        ColumnRule rule;
        rule.text = facts.lettered ? "a bank letter from A to " +
                                         std::string(1, static_cast<char>('A' + map.slots - 1))
                                   : "a number from 1 to " + std::to_string(map.slots);
        return rule;
    }
    if (field != SlotField::call) return textRule(textOf(map, field).width);
    ColumnRule rule;
    rule.maxLength = 8;
    rule.text = "at most 8 characters: letters, digits, blanks and '/' (stored upper-case)";
    if (map.unusedIsCallsign) rule.text += "; not CALLSIGN, which marks an unused slot";
    return rule;
}

// Slot 0 is bank A or number 1, slot 2 is bank C or number 3; readNumber() is the way back.
std::string numberText(bool lettered, uint32_t slot) {
    if (lettered) return std::string(1, static_cast<char>('A' + slot));
    std::array<char, 16> text{};
    writeInteger(text, slot + 1, 2);
    return text.data();
}

std::string textCell(std::span<const unsigned char> bytes) {
    std::array<char, 4 * kMaxText + 3> text{};
    writeListText(text, bytes);
    return text.data();
}

// Runs one import: readHeader() once, applyLine() for each line, finish() once at the end. Rows
// are stored as they come, so a later row for the same slot builds on the earlier one and not on
// the slot as it was before the import.
class SlotImporter {
  public:
    SlotImporter(Radio& radio, ListKind kind, const SlotListMap& map, std::ostream& err,
                 const ImportOptions& options, ListOutcome& outcome)
        : radio_(radio),
          map_(map),
          facts_(factsOf(kind)),
          err_(err),
          options_(options),
          outcome_(outcome),
          image_(radio, map),
          named_(map.slots, false),
          repeated_(map.slots, false),
          channels_(radio),
          refusals_(err),
          notes_(err) {
        // Taken before any row is stored; finish() and changes() measure against it.
        for (uint32_t i = 0; i < map.slots; ++i) before_.push_back(image_.read(i));
    }

    bool readHeader(std::string& line);
    char separator() const { return separator_; }
    void applyLine(std::string& line, const CsvLines& lines);
    void finish();

  private:
    std::string where(uint32_t slot) const {
        return std::string(facts_.row) + " " + numberText(facts_.lettered, slot);
    }
    bool readNumber(const CsvField& cell, uint32_t& slot) const;
    // `current`: the slot's texts when it is used, else null.
    bool readCell(SlotField field, const char* cell, const Slot* current, Slot& slot) const;
    ColumnRule ruleOf(SlotField field) const { return lists::ruleOf(map_, facts_, field); }
    void refuse(std::string_view where, std::size_t cell, const char* text,
                const std::string& rule);
    void refuseControl(std::string& line);
    bool store(uint32_t slot, const Slot& now, std::string& users);
    void clearMissing();
    std::string changes() const;

    Radio& radio_;
    const SlotListMap& map_;
    const KindFacts facts_;
    std::ostream& err_;
    const ImportOptions& options_;
    ListOutcome& outcome_;
    SlotImage image_;
    std::vector<Slot> before_;
    // Slots a line named, also one that was refused; clearMissing() leaves them alone.
    std::vector<bool> named_;
    // Slots named more than once, so that the note about it is given once a slot.
    std::vector<bool> repeated_;
    ChannelCalls channels_;
    char separator_ = ',';
    std::vector<const SlotColumn*> header_;  // null: a column the list does not keep
    const CsvLines* lines_ = nullptr;
    // Two counts, so that notes do not use up the share of messages that refusals have.
    diag::Repeats refusals_;
    diag::Repeats notes_;
};

bool SlotImporter::readHeader(std::string& line) {
    separator_ = separatorOf(line);
    char* cursor = line.data();
    CommentBuffer comment{};
    const char* model = radio_.getModelName(comment);
    while (*cursor != '\0') {
        const char* name = trimmed(splitCsvField(cursor, separator_)).text;
        const auto column = std::find_if(
            facts_.columns.begin(), facts_.columns.end(),
            [&](const SlotColumn& c) { return compareIgnoringCase(name, c.name) == 0; });
        const bool again = column != facts_.columns.end() &&
                           std::find(header_.begin(), header_.end(), &*column) != header_.end();
        if (column == facts_.columns.end() || again) {
            if (again) {
                diag::headerNamedTwice(err_, name, column->name);
                return false;
            }
            diag::unknownHeader(err_, name);
            std::string names;
            for (const SlotColumn& c : facts_.columns) {
                if (kept(map_, c.field)) names.append(names.empty() ? "" : ", ").append(c.name);
            }
            diag::listColumns(err_, names);
            return false;
        }
        if (!kept(map_, column->field)) diag::listColumnNotKept(err_, column->name, model);
        // The null keeps header positions and cell positions in step.
        header_.push_back(kept(map_, column->field) ? &*column : nullptr);
    }
    // The number has to come first, because applyLine() and refuseControl() take the slot from the
    // first cell without looking at the header.
    if (header_.empty() || header_[0] == nullptr || header_[0]->field != SlotField::number) {
        diag::listLacksColumn(err_, facts_.columns[0].name);
        return false;
    }
    return true;
}

bool SlotImporter::readNumber(const CsvField& cell, uint32_t& slot) const {
    if (facts_.lettered) {
        // Clearing bit 0x20 makes a small letter a capital: 'c' (0x63) becomes 'C' (0x43), slot 2.
        const char letter = static_cast<char>(cell.text[0] & ~0x20);
        if (cell.length != 1 || letter < 'A' || letter - 'A' >= static_cast<int>(map_.slots))
            return false;
        slot = static_cast<uint32_t>(letter - 'A');
        return true;
    }
    uint32_t number = 0;
    // 0 is refused here because slots are numbered from 1 and `number - 1` would wrap round.
    if (!readNumberUpTo(cell.text, map_.slots, number) || number == 0) return false;
    slot = number - 1;
    return true;
}

// A cell onto the slot: a text (empty: a blank one), as stored when it is
// what the export shows of the slot.
bool SlotImporter::readCell(SlotField field, const char* cell, const Slot* current,
                            Slot& slot) const {
    const uint32_t width = textOf(map_, field).width;
    auto stored = std::span(slot.text(field)).first(width);
    // Tried before parsing, so stored bytes the parser might turn down survive an export and
    // import without change. It also lets CALLSIGN through on a used slot that already holds it
    // beside a name.
    if (current != nullptr && isStoredText(cell, shownPart(current->text(field), width))) {
        std::copy_n(current->text(field).begin(), width, stored.begin());
        return true;
    }
    if (field != SlotField::call) return readListText(cell, stored);
    CallSign call;
    // CALLSIGN typed as a call could make an entry that reads as unused.
    if (!readCallSign(cell, call) || (map_.unusedIsCallsign && call.view() == "CALLSIGN"))
        return false;
    // The call has 8 characters, so the width of a call in the map must not be more.
    std::copy_n(call.chars().begin(), width, stored.begin());
    return true;
}

void SlotImporter::refuse(std::string_view where, std::size_t cell, const char* text,
                          const std::string& rule) {
    const char* column = cell < header_.size() && header_[cell] != nullptr ? header_[cell]->name
                                                                           : facts_.columns[0].name;
    const std::string_view raw = rawCellAt(lines_->raw(), cell, separator_);
    refuseLine(outcome_.lines, lines_->number(), column, raw, rule);
    if (!refusals_.show()) return;
    if (cell == 0) {
        diag::listInvalidNumber(err_, where, text);
    } else {
        diag::listInvalidField(err_, where, column, text);
    }
    diag::refusalDetail(err_, lines_->number(), raw, rule);
}

// Writes the slot; a slot that channels take their call signs from is not
// cleared (false, and `users` names them), and a change of it names those
// channels.
bool SlotImporter::store(uint32_t slot, const Slot& now, std::string& users) {
    // Writes first and asks afterwards: what the channels now read is compared with what they read
    // before, which needs no knowledge of how they refer to slots. `was` is for putting the slot
    // back.
    const Slot was = image_.read(slot);
    image_.write(radio_, slot, now);
    const bool clears = now == unusedSlot(map_);
    // The effect of clearing is not taken over: either no channel changed and the old state still
    // holds, or the slot is put back below and it holds again.
    const std::vector<uint32_t> channels = channels_.changed(!clears);
    if (channels.empty()) return true;
    users = rangesText(channels);
    if (clears) {
        image_.write(radio_, slot, was);
        return false;
    }
    if (notes_.show())
        diag::listSlotChannels(err_, where(slot), users,
                               textCell(shownPart(now.call, map_.call.width)));
    return true;
}

// A line with a control character is refused; the slot it names keeps its
// texts, also with --erase-missing.
void SlotImporter::refuseControl(std::string& line) {
    const std::size_t at = lines_->controlAt();
    const std::string_view cell = cellHolding(lines_->raw(), at, separator_);
    char* cursor = line.data();
    uint32_t slot = 0;
    if (readNumber(trimmed(splitCsvField(cursor, separator_)), slot)) named_[slot] = true;
    refuseLine(outcome_.lines, lines_->number(), "", cell, controlCharacterRule(separator_));
    if (!refusals_.show()) return;
    diag::controlCharacter(err_, lines_->number(), lines_->raw().substr(at, 1));
    diag::refusalDetail(err_, lines_->number(), cell, controlCharacterRule(separator_));
}

void SlotImporter::applyLine(std::string& line, const CsvLines& lines) {
    lines_ = &lines;
    if (lines.controlAt() != std::string::npos) {
        refuseControl(line);
        return;
    }
    if (onlySeparators(line.c_str(), separator_)) return;
    char* cursor = line.data();
    const char* const start = cursor;
    std::vector<CsvField> cells;
    std::vector<bool> given;
    for (std::size_t i = 0; i < header_.size() && *cursor != '\0'; ++i) {
        CsvField field = splitCsvField(cursor, separator_);
        if (i == 0) {
            field = trimmed(field);
        } else if (field.text == start || field.text[-1] != '"') {
            field.length = unescapeText(field.text, field.length);
        }
        cells.push_back(field);
    }
    uint32_t slot = 0;
    if (!readNumber(cells[0], slot)) {
        refuse(std::string(facts_.row), 0, cells[0].text, ruleOf(SlotField::number).text);
        return;
    }
    if (named_[slot] && !repeated_[slot] && notes_.show()) diag::listNamedAgain(err_, where(slot));
    // Takes the old value of named_ before that is set. The first row for a slot leaves repeated_
    // false, the second gives the note and sets it, later ones pass in silence.
    repeated_[slot] = named_[slot];
    // Set before the texts are read, so that a row refused for a bad text still keeps its slot
    // from being cleared as missing.
    named_[slot] = true;
    // A number with nothing but empty cells clears the slot, and so does a number on its own: both
    // "5,," and "5" clear the slot numbered 5.
    const bool clears = std::all_of(cells.begin() + 1, cells.end(),
                                    [](const CsvField& cell) { return cell.length == 0; });
    const bool used = image_.used(slot);
    const Slot current = image_.read(slot);
    // An unused slot a row fills starts blank (not "CALLSIGN").
    Slot now = used ? current : unusedSlot(map_);
    if (!used) now.call.fill(' ');
    if (clears) now = unusedSlot(map_);
    // Cells the row does not reach leave `now` as it was: under No,Name,Call Sign the row "3,HOME"
    // sets the name of number 3 and keeps its call sign.
    for (std::size_t i = 1; i < cells.size() && !clears; ++i) {
        if (header_[i] == nullptr) continue;
        if (readCell(header_[i]->field, cells[i].text, used ? &current : nullptr, now)) continue;
        // Nothing of this row has been stored yet, so a refused cell drops the whole row.
        refuse(where(slot), i, cells[i].text, ruleOf(header_[i]->field).text);
        return;
    }
    // Only blanks is no entry: the export shows it as empty cells, which clear.
    if (isBlank(now)) now = unusedSlot(map_);
    std::string users;
    if (store(slot, now, users)) {
        storeLine(outcome_.lines, lines.number(), !(now == current));
        return;
    }
    constexpr const char* kRule = "a slot no channel takes its call sign from";
    const std::string_view raw = rawCellAt(lines.raw(), 0, separator_);
    refuseLine(outcome_.lines, lines.number(), facts_.columns[0].name, raw, kRule);
    if (!refusals_.show()) return;
    diag::listSlotInUse(err_, where(slot), users);
    diag::refusalDetail(err_, lines.number(), raw, kRule);
}

void SlotImporter::clearMissing() {
    lines_ = nullptr;
    int cleared = 0;
    for (uint32_t slot = 0; slot < map_.slots; ++slot) {
        if (named_[slot] || !image_.used(slot)) continue;
        std::string users;
        // Goes through store(), so a slot that channels draw from stays, with a note in place of a
        // refusal.
        if (store(slot, unusedSlot(map_), users)) {
            ++cleared;
        } else if (notes_.show()) {
            diag::listSlotKept(err_, where(slot), users);
        }
    }
    if (cleared > 0) diag::listCount(err_, "Slots cleared (used, not in the CSV)", cleared);
}

void SlotImporter::finish() {
    outcome_.loaded = outcome_.lines.loaded;
    outcome_.refused = outcome_.lines.refused;
    refusals_.end("refused lines");
    diag::linesLoaded(err_, outcome_.loaded);
    // Has to come before the order table and changes(), as both look at the slots as they finally
    // stand.
    if (options_.eraseMissing) clearMissing();
    notes_.end("notes");
    // The table is rewritten when a slot went from used to unused or back; a mere change of text
    // leaves its stored bytes alone.
    bool reordered = false;
    for (uint32_t i = 0; i < map_.slots; ++i)
        reordered |= image_.used(i) != !(before_[i] == unusedSlot(map_));
    if (reordered) image_.writeOrder(radio_);
    outcome_.changes = changes();
}

// Words the difference between the slots at the start and now, so several rows on one slot count
// once.
std::string SlotImporter::changes() const {
    std::string text;
    int changed = 0, added = 0, cleared = 0, unchanged = 0;
    std::vector<uint32_t> keptSlots;
    const Slot unused = unusedSlot(map_);
    for (uint32_t i = 0; i < map_.slots; ++i) {
        const Slot& was = before_[i];
        const Slot is = image_.read(i);
        const bool wasUsed = !(was == unused), isUsed = !(is == unused);
        if (!named_[i] && isUsed && was == is) keptSlots.push_back(i + 1);
        if (was == is) {
            // Adds 0 or 1; a slot the CSV named that was and stays unused is counted nowhere.
            unchanged += named_[i] && isUsed;
            continue;
        }
        // Equal slots are gone by now, so exactly one of the two is unused: both would be the same
        // pattern.
        if (!wasUsed || !isUsed) {
            text += where(i) + (isUsed ? ": added\n" : ": cleared\n");
            (isUsed ? added : cleared) += 1;
            continue;
        }
        text += where(i) + ": changed\n";
        for (const SlotColumn& column : facts_.columns) {
            if (column.field == SlotField::number || !kept(map_, column.field)) continue;
            const uint32_t width = textOf(map_, column.field).width;
            const std::string a = textCell(shownPart(was.text(column.field), width));
            const std::string b = textCell(shownPart(is.text(column.field), width));
            if (a != b) text += std::string("  ") + column.name + ": " + a + " -> " + b + "\n";
        }
        ++changed;
    }
    text += "Changed: " + std::to_string(changed) + ", added: " + std::to_string(added) +
            ", cleared: " + std::to_string(cleared) + ", unchanged: " + std::to_string(unchanged) +
            ", refused lines: " + std::to_string(outcome_.refused) + "\n";
    if (!facts_.lettered)
        text += "Kept (used, not in the CSV): " +
                (keptSlots.empty() ? std::string("none") : rangesText(keptSlots)) + "\n";
    return text;
}

}  // namespace

std::vector<ListColumn> slotColumns(ListKind kind, const SlotListMap& map) {
    const KindFacts facts = factsOf(kind);
    std::vector<ListColumn> columns;
    for (const SlotColumn& column : facts.columns) {
        if (kept(map, column.field))
            columns.push_back({column.name, ruleOf(map, facts, column.field)});
    }
    return columns;
}

bool isUrListHeader(std::string_view line) {
    // A copy, because splitCsvField() needs a buffer it may write to.
    std::string copy(line);
    char* cursor = copy.data();
    const char separator = separatorOf(line);
    std::size_t i = 0;
    for (; *cursor != '\0'; ++i) {
        const char* name = trimmed(splitCsvField(cursor, separator)).text;
        if (i >= std::size(kUrCallColumns) ||
            compareIgnoringCase(name, kUrCallColumns[i].name) != 0)
            return false;
    }
    // A header that ends early has matched so far but is refused here: No,Name gives 2 of 3.
    return i == std::size(kUrCallColumns);
}

void exportSlots(const Radio& radio, ListKind kind, const SlotListMap& map, std::ostream& out,
                 std::ostream&) {
    const KindFacts facts = factsOf(kind);
    const SlotImage image(radio, map);
    // Gathered whole and written in one go at the end; header and rows skip the same columns,
    // which keeps them in line.
    std::string text;
    for (const SlotColumn& column : facts.columns) {
        if (kept(map, column.field)) text.append(text.empty() ? "" : ",").append(column.name);
    }
    text += "\r\n";
    for (uint32_t i = 0; i < map.slots; ++i) {
        // Every bank has a name, if only a blank one.
        if (!facts.lettered && !image.used(i)) continue;
        const Slot slot = image.read(i);
        bool first = true;
        for (const SlotColumn& column : facts.columns) {
            if (!kept(map, column.field)) continue;
            if (!first) text += ',';
            first = false;
            text +=
                column.field == SlotField::number
                    ? numberText(facts.lettered, i)
                    : textCell(shownPart(slot.text(column.field), textOf(map, column.field).width));
        }
        text += "\r\n";
    }
    out << text;
    out.flush();
}

bool importSlots(Radio& radio, ListKind kind, const SlotListMap& map, std::string& line,
                 CsvLines& lines, std::ostream& err, const ImportOptions& options,
                 ListOutcome& outcome) {
    SlotImporter importer(radio, kind, map, err, options, outcome);
    if (!importer.readHeader(line)) return false;
    // In a tab-separated file the tabs part the cells and must not be taken for control
    // characters; set before the first row is read.
    lines.allowTabs(importer.separator() == '\t');
    while (lines.next(line)) importer.applyLine(line, lines);
    // The rows before the fault are already in the radio, while the order table and the outcome's
    // changes are not done; after false the radio is not to be used as imported.
    if (lines.fault() != CsvLines::Fault::none) {
        lines.reportFault(err);
        return false;
    }
    importer.finish();
    return true;
}

}  // namespace chanmill::lists
