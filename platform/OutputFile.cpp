#include "platform/OutputFile.h"

#include <algorithm>

namespace chanmill {

std::string temporaryNameFor(const std::string& name, const std::string& random) {
    constexpr std::size_t kMaxName = 255;  // bytes of one name in a folder, on every system
    const std::string prefix = ".";
    const std::string suffix = ".chanmill-" + random + ".part";
    std::size_t keep = std::min(name.size(), kMaxName - prefix.size() - suffix.size());
    // Cut before a UTF-8 continuation byte's character, not inside it.
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return prefix + name.substr(0, keep) + suffix;
}

}  // namespace chanmill
