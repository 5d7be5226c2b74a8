/*
 * Turns the rows of a repeater list CSV into ordinary memory channels of a radio. The import first
 * reads and checks the whole file into memory, then settles the target channels, and only then
 * writes, so a broken file or a lack of room leaves the radio's channels untouched. Writing goes
 * row by row, each under its own journal, so a refused row is undone without touching its
 * neighbours. RepeaterRows and the filler share one ImportReport and one count of refusals,
 * whichever stage refuses a row.
 */
#include "lists/IntoChannels.h"

#include <ostream>
#include <vector>

#include "csv/CsvLines.h"
#include "csv/GenericMap.h"
#include "diagnostics/Diagnostics.h"
#include "lists/RepeaterRows.h"
#include "radio/FormatText.h"
#include "radio/ValueTexts.h"

namespace chanmill::lists {

namespace {

// The rows read as the repeater lists with the most in them read them: FM
// and DV, tones, names of 16 characters; any group number below 100.
constexpr RepeaterListMap kAnyList{
    .record = kDrRecord50,
    .records = 0,
    .capacity = 0,
    .gatewayCalls = 0,
    .groups = 99,
    .groupNames = 0,
    .groupStarts = 0,
    .indexTable = 0,
    .rpt1Use = 0,
};

// Rows are stored after the file has been read to its end, so each keeps its line number and raw
// name cell for later messages.
struct Row {
    Repeater entry;
    uint32_t line;
    std::string nameCell;  // as the file holds it
};

std::string trimmedText(std::span<const unsigned char> text) {
    std::string kept(text.begin(), text.end());
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return kept;
}

// What the radio does in DR mode with a repeater it picks: the channel takes
// its frequency, duplex, offset and mode; a DV repeater's call sign becomes
// RPT1 and its gateway RPT2, UR calls CQCQCQ; an FM one its tone.
generic::Channel channelOf(const Repeater& r) {
    generic::Channel c;
    c.name = trimmedText(r.name);
    c.rx = r.frequency;
    // Values other than 1 and 2 give simplex, and the offset is copied all the same.
    c.duplex = r.duplex == 1   ? generic::Duplex::minus
               : r.duplex == 2 ? generic::Duplex::plus
                               : generic::Duplex::simplex;
    c.offset = r.offset;
    c.mode = r.mode == 0 ? "DV" : "FM";
    // r.tone is an index into commonTones() and must lie within that table.
    const uint32_t tone = generic::tenths(commonTones()[r.tone]);
    c.tone = r.toneMode == 1   ? generic::Tone::tone
             : r.toneMode == 2 ? generic::Tone::tsql
                               : generic::Tone::none;
    // Both tone fields get the same value whatever the tone mode; c.tone alone says which of them
    // applies, if any.
    c.rTone = tone;
    c.cTone = tone;
    if (r.mode == 0) {
        const auto text = [](const CallSign& call) {
            std::string kept(call.view());
            while (!kept.empty() && kept.back() == ' ') kept.pop_back();
            return kept;
        };
        // In the order UR, RPT1, RPT2. RPT2 stays empty for a repeater without a gateway, and an
        // FM repeater leaves calls as a new Channel has them.
        c.calls = {"CQCQCQ", text(r.call), r.hasGateway ? text(r.gateway) : std::string()};
    }
    c.keepSkip = true;  // a repeater list says nothing of scanning
    return c;
}

// Call fits() first: it fills targets_, which store() indexes without a check. Then call store()
// once per row and summarise() last. The references passed in must outlive the filler.
class ChannelFiller {
  public:
    ChannelFiller(Radio& radio, std::ostream& err, const ImportOptions& options,
                  ImportReport& report, RepeaterRows& rows)
        : radio_(radio),
          err_(err),
          options_(options),
          report_(report),
          rows_(rows),
          rangeNotes_(err),
          cutNotes_(err) {}

    bool fits(std::size_t rows, std::optional<uint32_t> at);
    void store(const Row& row);
    void summarise(std::size_t rows) const;

  private:
    bool receivable(uint32_t ch, uint32_t line);
    std::string numbersText(const std::vector<uint32_t>& channels) const;
    bool keepsCutName(uint32_t ch, const Row& row, const generic::Channel& channel);
    void sayCutName(uint32_t ch, const Row& row, const generic::Channel& channel);
    // Channels are counted from 0 inside; messages and the report's lines use the radio's own
    // numbering, which starts at firstChannelNumber().
    int32_t numberOf(uint32_t ch) const {
        return static_cast<int32_t>(ch + radio_.firstChannelNumber());
    }

    Radio& radio_;
    std::ostream& err_;
    const ImportOptions& options_;
    ImportReport& report_;
    RepeaterRows& rows_;  // whose refusals these are counted with
    diag::Repeats rangeNotes_;
    diag::Repeats cutNotes_;
    std::vector<uint32_t> targets_;  // the channels in the order rows take them
    // Index into targets_ of the channel the next row gets. It advances only when a row is stored,
    // so a refused row leaves no gap: the row after it tries the same channel.
    std::size_t next_ = 0;
    std::vector<uint32_t> filled_;
    std::vector<uint32_t> replaced_;  // used channels (from --at on) whose bytes changed
    generic::Tally<generic::Change> changes_;
};

// The channels the rows go to: from channel `at` on, or the free ones; all
// rows must find one, or none is stored.
bool ChannelFiller::fits(std::size_t rows, std::optional<uint32_t> at) {
    const uint32_t first = radio_.firstChannelNumber(), count = radio_.channelCount();
    CommentBuffer comment{};
    const char* model = radio_.getModelName(comment);
    if (at) {
        // The test against first must come before the subtraction, which is unsigned and would
        // wrap. With first 1, count 100 and at 95, the offset is 94 and 6 channels are left, so 6
        // rows fit and 7 do not.
        if (*at < first || *at - first >= count || rows > count - (*at - first)) {
            diag::repeatersDoNotFit(
                err_, rows, model, "from channel " + std::to_string(*at),
                *at < first || *at - first >= count ? 0 : count - (*at - first));
            return false;
        }
        // Channels in use are targets here too, so rows from `at` on may replace them.
        for (uint32_t ch = *at - first; ch < count; ++ch) targets_.push_back(ch);
        return true;
    }
    for (uint32_t ch = 0; ch < count; ++ch) {
        if (!radio_.isChannelUsed(ch)) targets_.push_back(ch);
    }
    if (rows <= targets_.size()) return true;
    diag::repeatersDoNotFit(err_, rows, model, "in its free channels", targets_.size());
    return false;
}

// A frequency outside the radio's receive ranges is stored and said, as in
// every channel import (--strict refuses the row).
bool ChannelFiller::receivable(uint32_t ch, uint32_t line) {
    // Reads the frequency back from the radio, so the channel must already be stored and its
    // journal still open.
    const uint32_t hertz = radio_.value(Field::frequency, ch);
    if (radio_.receives(ch, hertz)) return true;
    const std::string ranges = frequencyRangesText(radio_.receiveRanges(ch));
    if (options_.strict) {
        const char* const column = generic::kColumnNames[generic::kFrequency];
        const std::string rule = generic::ruleOf(radio_, ch, column);
        const std::string cell = generic::hertzText(hertz);
        refuseLine(report_, line, column, cell, rule, numberOf(ch));
        // showRefusal() decides only whether the message is printed; the row is in the report by
        // now and is refused either way.
        if (!rows_.showRefusal()) return false;
        diag::outsideReceiveRangesRefused(err_, numberOf(ch), cell, ranges);
        diag::refusalDetail(err_, line, cell, rule);
        return false;
    }
    if (rangeNotes_.show())
        diag::outsideReceiveRanges(err_, line, numberOf(ch), generic::hertzText(hertz), ranges);
    // Counted even when the note is held back, so the summary gives the full number.
    ++report_.outOfRange;
    return true;
}

// A name longer than the radio's is stored cut and said, as the generic
// layout does; with --strict it refuses the row.
bool ChannelFiller::keepsCutName(uint32_t ch, const Row& row, const generic::Channel& channel) {
    if (!options_.strict || !generic::nameCut(radio_, ch, channel)) return true;
    const ColumnRule rule = radio_.column(Field::name)->rule(radio_, ch);
    refuseLine(report_, row.line, generic::kColumnNames[generic::kName], row.nameCell, rule.text,
               numberOf(ch));
    if (!rows_.showRefusal()) return false;
    diag::textTooLong(err_, row.line, numberOf(ch), "name", channel.name, rule.maxLength);
    diag::refusalDetail(err_, row.line, row.nameCell, rule.text);
    return false;
}

void ChannelFiller::sayCutName(uint32_t ch, const Row& row, const generic::Channel& channel) {
    const uint32_t width = radio_.column(Field::name)->rule(radio_, ch).maxLength;
    // Read back from the radio, so the note and the report show the name as it is kept.
    const std::string stored = generic::exportedName(radio_, ch);
    if (cutNotes_.show())
        diag::textCut(err_, row.line, numberOf(ch), "name", channel.name, stored, width);
    report_.add({row.line, numberOf(ch), LineResult::cut},
                {generic::kColumnNames[generic::kName], row.nameCell, stored});
    ++report_.namesCut;
}

void ChannelFiller::store(const Row& row) {
    const uint32_t ch = targets_[next_];
    const generic::Channel channel = channelOf(row.entry);
    generic::Problem problem;
    // A tally for this row alone, merged into changes_ once the row is kept; a refused row thus
    // adds nothing to the summary.
    generic::Tally<generic::Change> changes;
    // Asked before storeChannel writes to the channel, since afterwards the old state can no
    // longer be told.
    const bool wasUsed = radio_.isChannelUsed(ch);
    radio_.openJournal();
    if (!generic::storeChannel(radio_, ch, channel, problem, changes)) {
        // Undone before ruleOf is asked, so the rule is that of the channel as it was before this
        // row.
        radio_.rollbackJournal();
        const std::string rule = generic::ruleOf(radio_, ch, problem.column);
        refuseLine(report_, row.line, problem.column, problem.value, rule, numberOf(ch));
        if (!rows_.showRefusal()) return;
        diag::genericRowRefused(err_, row.line, std::to_string(numberOf(ch)), problem.column,
                                problem.value, problem.reason);
        diag::refusalDetail(err_, row.line, problem.value, rule);
        return;
    }
    // Both checks look at the stored channel, hence the rollback on failure. The name goes first,
    // so a row with two faults is refused once, for its name.
    if (!keepsCutName(ch, row, channel) || !receivable(ch, row.line)) {
        radio_.rollbackJournal();
        return;
    }
    // A cut name gets this far only without --strict; keepsCutName has refused it otherwise.
    if (generic::nameCut(radio_, ch, channel)) sayCutName(ch, row, channel);
    // Must be asked while the journal is still open.
    const bool changed = radio_.journalChanged();
    radio_.closeJournal();
    changes_.merge(changes);
    report_.named[ch] = true;
    report_.changed[ch] = changed;
    filled_.push_back(ch);
    // With free channels as targets wasUsed is false, so this list fills only when a start channel
    // was given.
    if (wasUsed && changed) replaced_.push_back(ch);
    storeLine(report_, row.line, changed, numberOf(ch));
    ++next_;
}

// The channels as the CSV numbers them, in runs ("5-11, 20").
std::string ChannelFiller::numbersText(const std::vector<uint32_t>& channels) const {
    std::vector<uint32_t> numbers;
    // With a first number of 1, indexes 4 to 10 and 19 become 5 to 11 and 20, the runs shown
    // above.
    for (uint32_t ch : channels) numbers.push_back(ch + radio_.firstChannelNumber());
    return rangesText(numbers);
}

void ChannelFiller::summarise(std::size_t rows) const {
    rangeNotes_.end("frequencies outside the receive ranges");
    cutNotes_.end("names cut to the radio's length");
    // The tally's index is also the index of its text in kChangeTexts; kinds with a count of zero
    // are left out.
    for (std::size_t i = 0; i < changes_.counts.size(); ++i) {
        if (changes_.counts[i] != 0)
            diag::genericSummary(err_, generic::kChangeTexts[i], changes_.counts[i]);
    }
    diag::repeatersInChannels(err_, static_cast<int>(filled_.size()), static_cast<int>(rows),
                              filled_.empty() ? "none" : numbersText(filled_));
    if (!replaced_.empty())
        diag::channelsReplaced(err_, static_cast<int>(replaced_.size()), numbersText(replaced_));
    diag::textsCut(err_, report_);
    if (report_.outOfRange > 0) diag::channelsOutsideRanges(err_, report_.outOfRange);
}

}  // namespace

// False means that nothing was stored. True says only that the rows were tried: some or all may
// have been refused, which the report tells.
bool importRepeatersIntoChannels(Radio& radio, std::string& line, CsvLines& lines,
                                 std::ostream& err, const ImportOptions& options,
                                 std::optional<uint32_t> at, ImportReport& report) {
    if (radio.genericMapping() == nullptr) {
        diag::genericModelUnknown(err);
        return false;
    }
    CommentBuffer comment{};
    // Sized here because store() writes to both by channel index.
    report.named.assign(radio.channelCount(), false);
    report.changed.assign(radio.channelCount(), false);
    RepeaterRows rows(kAnyList, radio.getModelName(comment), err, report);
    if (!rows.readHeader(line, RepeaterField::frequency)) return false;
    lines.allowTabs(rows.separator() == '\t');
    std::vector<Row> read;
    // Every row starts as a copy of this record, so whatever applyCells does not set keeps the
    // value of a fresh repeater.
    const Repeater fresh = decodeRepeater(kAnyList.record, kAnyList.record.fresh);
    while (lines.next(line)) {
        const RepeaterRows::Line kind = rows.split(line, lines);
        if (kind == RepeaterRows::Line::blank) continue;
        Row row{fresh, lines.number(), std::string(rows.rawCell(RepeaterField::name))};
        // The group number is read for its check alone and then dropped; a list without that
        // column is accepted.
        uint32_t group = 0;
        const bool grouped = rows.cellOf(RepeaterField::groupNo) != nullptr;
        if (kind == RepeaterRows::Line::refused || (grouped && !rows.readGroup(group)) ||
            !rows.applyCells(row.entry, false, "Line " + std::to_string(lines.number())))
            continue;
        // Refused rows never get here, so they take no room in the fits() test and are not in the
        // summary's row total.
        read.push_back(row);
    }
    // The loop also ends on a fault, so this has to be tested before anything is stored; otherwise
    // the rows ahead of the fault would go in.
    if (lines.fault() != CsvLines::Fault::none) {
        lines.reportFault(err);
        return false;
    }
    ChannelFiller filler(radio, err, options, report, rows);
    if (!filler.fits(read.size(), at)) {
        rows.endRefusals();
        return false;
    }
    for (const Row& row : read) filler.store(row);
    rows.endRefusals();
    filler.summarise(read.size());
    return true;
}

}  // namespace chanmill::lists
