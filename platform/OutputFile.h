#pragma once
// Saves a new image so that a failure never damages the old one: the bytes go
// to a temporary file beside the target, which is flushed, synced and renamed
// over the target. The target is named in UTF-8, and is a regular file or
// none yet: a folder, a FIFO, a device or a socket is refused at once (never
// opened, so never waited on). Each system implements it in its platform
// source.
//
// A symbolic link as the target is followed, whether the file it names exists
// or not: the image is written where the link points, and the link stays.
// A link that the system itself would not follow for the caller is refused,
// and so is a chain through one: a link in a sticky folder that anyone may
// write (/tmp) whose owner is neither the caller nor the folder's owner (the
// rule of Linux's fs.protected_symlinks), as another user may have left it to
// lead a privileged save elsewhere.
// The replaced file keeps its permission bits and, where the process may set
// them, its owner and group. It is a new file: other names (hard links) of
// the old one keep the old image, and otherNames() says how many there were.
//
// The temporary file is named ".<target's name>.chanmill-XXXXXX.part" (six
// random characters; a long name is cut), so that a file left behind by a
// killed process says what it is, and no reader takes it for an image. On
// POSIX systems it is removed when SIGINT, SIGTERM or SIGHUP ends the process
// during the save, and a file-size limit (SIGXFSZ) fails the write instead of
// ending the process.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/ImageSink.h"

namespace chanmill {

struct SaveFailure {
    enum class Kind {
        system,       // `reason`: the system's words
        noNewFile,    // no new file can be made in the folder `where`: `reason`
        foreignLink,  // `where` is a link the user `owner` made in the shared folder `folder`
        notAFile,     // the target is `what` ("a FIFO"), not a regular file
        nameTooLong,  // the target's name has `length` bytes, the folder `folder` takes `most`
    };
    Kind kind = Kind::system;
    std::string reason;
    std::string where;
    std::string folder;
    unsigned owner = 0;
    const char* what = "";
    std::size_t length = 0;
    std::size_t most = 0;

    static SaveFailure system(std::string reason) {
        SaveFailure f;
        f.reason = std::move(reason);
        return f;
    }
    static SaveFailure noNewFile(std::string folder, std::string reason) {
        SaveFailure f = system(std::move(reason));
        f.kind = Kind::noNewFile;
        f.where = std::move(folder);
        return f;
    }
    static SaveFailure foreignLink(std::string link, std::string folder, unsigned owner) {
        SaveFailure f;
        f.kind = Kind::foreignLink;
        f.where = std::move(link);
        f.folder = std::move(folder);
        f.owner = owner;
        return f;
    }
    static SaveFailure notAFile(const char* what) {
        SaveFailure f;
        f.kind = Kind::notAFile;
        f.what = what;
        return f;
    }
    static SaveFailure nameTooLong(std::size_t length, std::string folder, std::size_t most) {
        SaveFailure f;
        f.kind = Kind::nameTooLong;
        f.length = length;
        f.folder = std::move(folder);
        f.most = most;
        return f;
    }
};

class OutputFile : public ImageSink {
  public:
    OutputFile() = default;
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(const std::string& target);
    // Reserves room for `bytes` in the temporary file, so that a save that
    // must wait for its data (a radio being read) knows now that it fits.
    // False, the save given up, when the file system has no room; true with
    // a note in reserveFailure() when it cannot reserve room at all.
    bool reserve(std::size_t bytes);
    bool write(const void* bytes, std::size_t length) override;
    bool finish() override;

    // After a failure: why.
    const SaveFailure& failure() const { return failure_; }
    // After open: the other names (hard links) of the file replaced.
    unsigned otherNames() const { return otherNames_; }
    // After reserve: the system's words for why no room could be reserved
    // (empty when it was).
    const std::string& reserveFailure() const { return reserveFailure_; }
    // After finish: the system's words for why the folder could not be synced
    // (the new name may not survive a power loss), empty when it was.
    const std::string& folderSyncFailure() const { return folderSyncFailure_; }

  private:
    void discard();
    void disarm();
    bool fail();  // notes the system's reason, discards, returns false
    bool refuse(SaveFailure failure);
    bool setLength(std::size_t bytes);  // Windows

    std::string target_;
    std::string temporary_;
    std::intptr_t file_ = -1;  // a file descriptor, or a Windows HANDLE
    std::size_t written_ = 0;
    std::size_t reserved_ = 0;
    bool failed_ = false;
    bool guarded_ = false;  // a signal ending the process removes the temporary file
    unsigned otherNames_ = 0;
    SaveFailure failure_;
    std::string reserveFailure_;
    std::string folderSyncFailure_;
};

// The temporary file's name for a target in the folder: ".<name>.chanmill-"
// with `random` and ".part" appended, the name cut (at a character) so that
// the whole stays within 255 bytes.
std::string temporaryNameFor(const std::string& name, const std::string& random);

}  // namespace chanmill
