#pragma once
// How every diagnostic is written: the input's text quoted safely, --quiet,
// and the diagnostics said many times over (--verbose).

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace chanmill::diag {

// Text from the input as a diagnostic quotes it, so that no file can drive
// the terminal or change how the line reads: a byte that is no printable
// character (a C0 control code, DEL, or no part of a UTF-8 character) as
// \xHH; a UTF-8 character that is a C1 control, a bidi control or an
// invisible one (zero width, separators, tags) as \u{XXXX}; and at most
// `limit` characters, then an ellipsis.
std::string shown(std::string_view text, std::size_t limit = 80);

// --quiet: the banner and the progress lines (what was found, loaded,
// written) are left out of `err`; errors, warnings and refusals are not. It
// goes with the error stream, as --verbose does.
void setQuiet(std::ostream& err, bool quiet);
bool quiet(std::ostream& err);

// ---- Diagnostics of one kind said many times over (refused lines, notes).
// The first kRepeatsShown of a kind are written, the rest only counted, so
// that a file of a million bad lines gives a screenful, not megabytes; with
// --verbose all are written. The setting goes with the error stream, so that
// every layer that writes to it sees it.

inline constexpr int kRepeatsShown = 100;
void setVerbose(std::ostream& err, bool verbose);
bool isVerbose(std::ostream& err);

// Counts one kind of diagnostic: show() before each says whether to write it
// (it counts it either way); end() then says how many were not written.
class Repeats {
  public:
    explicit Repeats(std::ostream& err, int shown = kRepeatsShown)
        : err_(err), shown_(isVerbose(err) ? INT32_MAX : shown) {}
    bool show() { return ++count_ <= shown_; }
    int count() const { return count_; }
    // "--- 900 more refused lines not shown; --verbose shows them all ---"
    // (`what` in the plural), when any were held back.
    void end(const char* what) const;

  private:
    std::ostream& err_;
    int shown_;
    int count_ = 0;
};

}  // namespace chanmill::diag
