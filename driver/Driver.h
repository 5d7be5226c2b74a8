#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace chanmill {

// The whole program: arguments (the first being the program's own name),
// standard input, output and error. Returns the exit code.
int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
        std::ostream& err);

}  // namespace chanmill
