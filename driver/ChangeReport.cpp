/*
 * Compares two CSV exports of one radio, taken before and after an import, and prints the
 * differences channel by channel. Each export becomes a map from channel number to row, where a
 * missing number means an unused channel. The loop runs over the import report's flags, indexed
 * from zero, and looks both rows up by number. Both exports must share one column layout, since
 * the header read last names the columns of both.
 */
#include "driver/ChangeReport.h"

#include <map>
#include <ostream>
#include <vector>

#include "radio/FormatText.h"

namespace chanmill {

namespace {

using Cells = std::vector<std::string>;

// The cells of an exported row as the export wrote them: a name keeps its
// quotes, so that its blanks show.
Cells cellsOf(const std::string& row) {
    Cells cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (c == ',' && !quoted) {
            cells.emplace_back();
            continue;
        }
        cells.back() += c;
        if (c == '"') quoted = !quoted;
        // An escaped character is copied along with its backslash, so an escaped quote does not
        // end the name: "a\",b" stays one cell.
        if (c == '\\' && quoted && i + 1 < row.size()) cells.back() += row[++i];
    }
    return cells;
}

// The rows of an export by channel number, and its header.
std::map<long, std::string> rowsOf(const std::string& csv, std::string& header) {
    std::map<long, std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string row = csv.substr(start, end - start);
        if (start == 0) {
            header = row;
        } else {
            // The first cell must be a number, since stol throws on anything else.
            rows[std::stol(row.substr(0, row.find(',')))] = row;
        }
    }
    return rows;
}

}  // namespace

void reportChanges(std::ostream& out, const std::string& before, const std::string& after,
                   const ImportReport& report, uint32_t firstChannelNumber) {
    std::string header;
    const auto old = rowsOf(before, header);
    const auto now = rowsOf(after, header);
    const Cells columns = cellsOf(header);
    int changed = 0, added = 0, erased = 0, unchanged = 0;
    std::vector<uint32_t> kept;
    for (std::size_t ch = 0; ch < report.named.size(); ++ch) {
        // Index 0 is the first channel: with firstChannelNumber 1, index 4 is channel 5.
        const long number = static_cast<long>(ch + firstChannelNumber);
        const auto was = old.find(number), is = now.find(number);
        const bool wasUsed = was != old.end(), isUsed = is != now.end();
        // Stands apart from the chain below, so a channel the CSV did not name can be both kept
        // and listed as changed.
        if (!report.named[ch] && wasUsed && isUsed) kept.push_back(static_cast<uint32_t>(number));
        if (!wasUsed && isUsed) {
            out << "Channel " << number << ": added\n";
            ++added;
        } else if (wasUsed && !isUsed) {
            out << "Channel " << number << ": erased\n";
            ++erased;
        } else if (wasUsed && (report.changed[ch] || was->second != is->second)) {
            // The bytes decide: a change whose texts read alike is listed too.
            out << "Channel " << number << ": changed\n";
            const Cells a = cellsOf(was->second), b = cellsOf(is->second);
            bool shown = false;
            // Cell 0 is the channel number, the key both rows were found by, so it cannot differ.
            for (std::size_t i = 1; i < columns.size() && i < a.size() && i < b.size(); ++i) {
                if (a[i] == b[i]) continue;
                out << "  " << columns[i] << ": " << a[i] << " -> " << b[i] << "\n";
                shown = true;
            }
            if (!shown) out << "  (bytes that no column shows)\n";
            ++changed;
        } else if (report.named[ch] && wasUsed) {
            // Counts only channels the CSV named; the others are listed as kept.
            ++unchanged;
        }
    }
    out << "Changed: " << changed << ", added: " << added << ", erased: " << erased
        << ", unchanged: " << unchanged << ", refused lines: " << report.refused << "\n";
    out << "Kept (used, not in the CSV): " << (kept.empty() ? "none" : rangesText(kept)) << "\n";
    out.flush();
}

}  // namespace chanmill
