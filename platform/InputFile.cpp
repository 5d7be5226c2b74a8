// The stream side of InputFile, the same on every system: each platform
// source opens the file and reads its bytes (readSome).

#include <algorithm>
#include <cstring>

#include "platform/Platform.h"

namespace chanmill::platform {

InputFile::Buffer::int_type InputFile::Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::size_t got = handle == -1 ? 0 : readSome(block_.data(), block_.size());
    if (got == 0) return traits_type::eof();
    setg(block_.data(), block_.data(), block_.data() + got);
    return traits_type::to_int_type(*gptr());
}

// Large reads go straight into the reader's memory.
std::streamsize InputFile::Buffer::xsgetn(char* to, std::streamsize count) {
    const auto buffered = std::min<std::streamsize>(egptr() - gptr(), count);
    if (buffered > 0) {
        std::memcpy(to, gptr(), static_cast<std::size_t>(buffered));
        gbump(static_cast<int>(buffered));
    }
    std::streamsize got = buffered;
    while (got < count && handle != -1) {
        const std::size_t n = readSome(to + got, static_cast<std::size_t>(count - got));
        if (n == 0) break;
        got += static_cast<std::streamsize>(n);
    }
    return got;
}

}  // namespace chanmill::platform
