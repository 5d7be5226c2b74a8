#pragma once
// Saves a new image so that a failure never damages the old one: the bytes go
// to a temporary file beside the target, which is flushed, synced and renamed
// over the target. A target that exists and is not a regular file (a device,
// a pipe) is written directly, every write checked. Each system implements it
// in its platform source. The target is named in UTF-8.
//
// A symbolic link as the target is followed, whether the file it names exists
// or not: the image is written where the link points, and the link stays.
// The replaced file keeps its permission bits and, where the process may set
// them, its owner and group.
//
// The temporary file is named ".<target's name>.chanmill-XXXXXX.part" (six
// random characters; a long name is cut), so that a file left behind by a
// killed process says what it is, and no reader takes it for an image. On
// POSIX systems it is removed when SIGINT, SIGTERM or SIGHUP ends the process
// during the save, and a file-size limit (SIGXFSZ) fails the write instead of
// ending the process.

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

    // After a failure: the system's words for it, and the folder in which no
    // temporary file could be made (empty when another step failed).
    const std::string& errorText() const { return error_; }
    const std::string& refusingFolder() const { return folder_; }

  private:
    void discard();
    void disarm();
    bool fail();  // notes the system's reason, discards, returns false

    std::string target_;
    std::string temporary_;    // empty when writing the target directly
    std::intptr_t file_ = -1;  // a file descriptor, or a Windows HANDLE
    bool failed_ = false;
    bool guarded_ = false;  // a signal ending the process removes the temporary file
    std::string error_;
    std::string folder_;
};

// The temporary file's name for a target in the folder: ".<name>.chanmill-"
// with `random` and ".part" appended, the name cut (at a character) so that
// the whole stays within 255 bytes.
std::string temporaryNameFor(const std::string& name, const std::string& random);

}  // namespace chanmill
