#pragma once
// Saves a new image so that a failure never damages the old one: the bytes go
// to a temporary file beside the target, which is flushed, synced and renamed
// over the target. A target that exists and is not a regular file (a device,
// a pipe) is written directly, every write checked. Each system implements it
// in its platform source. The target is named in UTF-8.

#include <cstdint>
#include <string>

#include "radio/Radio.h"

namespace chanmill {

class OutputFile : public ImageSink {
  public:
    OutputFile() = default;
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(const std::string& target);
    bool write(const void* bytes, std::size_t length) override;
    bool finish() override;

  private:
    void discard();

    std::string target_;
    std::string temporary_;    // empty when writing the target directly
    std::intptr_t file_ = -1;  // a file descriptor, or a Windows HANDLE
    bool failed_ = false;
};

}  // namespace chanmill
