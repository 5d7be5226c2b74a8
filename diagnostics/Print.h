#pragma once
// For the diagnostics' own sources: writing a line, quoting a file's name.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace chanmill::diag {

// printf to `err`, then flushed.
void print(std::ostream& err, const char* format, ...) __attribute__((format(printf, 2, 3)));
// File names come from the command line, not from a file, and are shown
// whole (escaped all the same: a name may hold any byte but '/' and NUL).
inline constexpr std::size_t kNameLimit = 4096;
// A file's name as a diagnostic quotes it.
std::string shownName(std::string_view name);

}  // namespace chanmill::diag
