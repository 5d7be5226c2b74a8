#pragma once

#include <span>
#include <string>
#include <string_view>

namespace chanmill {

// The "#CD=" line (without its line end) that closes a long-form hex clone
// file of `image` under `header`; empty if the digest cannot be computed.
std::string checkLine(std::string_view header, std::span<const unsigned char> image);

}  // namespace chanmill
