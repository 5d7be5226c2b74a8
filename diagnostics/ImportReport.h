#pragma once
// What an import did, as data: per CSV line what happened to it, and per
// channel whether its bytes changed. The driver's summary lines, the dry-run
// report and the exit code are made from it, and the page reads it as it is.

#include <cstdint>
#include <string>
#include <vector>

namespace chanmill {

struct ImportOptions {
    bool eraseMissing = false;  // the CSV is the whole memory: erase what it does not name
    bool strict = false;        // a frequency outside the receive ranges, or a cut text,
                                // refuses its line
    bool netChanges = false;    // ImportReport::changed leaves out a channel changed back
                                // by a later line (the dry run's list; costs a little a line)
};

// What happened to a line, or to one cell of it. A line is changed or
// unchanged by the image's bytes before and after it, whatever its text.
enum class LineResult : uint8_t {
    changed,    // applied; it changed bytes of the image
    unchanged,  // applied; every byte is as it was
    refused,    // skipped: the image is as it was before the line
    warned,     // stored, and said (a frequency outside the receive ranges)
    cut,        // a text stored cut to the radio's length
};

inline constexpr int32_t kNoChannel = INT32_MIN;
inline constexpr uint32_t kNoDetail = UINT32_MAX;

struct LineOutcome {
    uint32_t line = 0;             // the CSV line, the header being 1; 0 for --erase-missing
    int32_t channel = kNoChannel;  // as the CSV numbers it; kNoChannel: the line names none
    LineResult result = LineResult::unchanged;
    uint32_t detail = kNoDetail;  // refused, warned, cut: its entry of ImportReport::details
};

// Where and why, for an outcome that is more than changed or unchanged.
struct OutcomeDetail {
    std::string column;  // the column concerned; empty: the line as a whole
    std::string cell;    // the cell as the file holds it
    // refused: what the column accepts; warned: the warning; cut: the text stored
    std::string text;
};

struct ImportReport {
    int loaded = 0;           // lines applied, changed or unchanged
    int unchanged = 0;        // of those, the lines that changed no byte
    int refused = 0;          // lines reported and skipped
    int outOfRange = 0;       // channels stored outside the receive ranges
    int namesCut = 0;         // names stored cut to the radio's length
    int callSignsCut = 0;     // call signs (and other texts) stored cut
    int blankRows = 0;        // rows of only a channel number that erase nothing
    std::vector<bool> named;  // per channel index: some line named it
    // per channel index: a line or --erase-missing changed its bytes (with
    // ImportOptions::netChanges: and they differ at the end)
    std::vector<bool> changed;

    // The lines' outcomes in the order of the lines. Each applied line has
    // one (changed or unchanged), after the cuts and warnings of its cells; a
    // refused line has its refusal. A long CSV keeps the first kMaxOutcomes
    // and counts the others; the counts above are whole all the same.
    static constexpr std::size_t kMaxOutcomes = 1 << 16;
    std::vector<LineOutcome> outcomes;
    std::vector<OutcomeDetail> details;
    uint32_t outcomesLeftOut = 0;

    void add(const LineOutcome& outcome) {
        if (outcomes.size() < kMaxOutcomes) {
            outcomes.push_back(outcome);
        } else {
            ++outcomesLeftOut;
        }
    }
    void add(LineOutcome outcome, OutcomeDetail&& detail) {
        if (outcomes.size() >= kMaxOutcomes) {
            ++outcomesLeftOut;
            return;
        }
        outcome.detail = static_cast<uint32_t>(details.size());
        details.push_back(std::move(detail));
        outcomes.push_back(outcome);
    }
    bool anyChanged() const {
        for (bool c : changed) {
            if (c) return true;
        }
        return false;
    }
};

}  // namespace chanmill
