#pragma once
// Where a written image goes: a file (OutputFile), or memory.

#include <cstddef>

namespace chanmill {

// Destination of a written image. `finish` makes the written bytes final.
class ImageSink {
  public:
    virtual ~ImageSink() = default;
    virtual bool write(const void* bytes, std::size_t length) = 0;
    virtual bool finish() = 0;
};

}  // namespace chanmill
