/*
 * Saves an image through a temporary file in the target's own folder, renamed over the target only
 * after its bytes are synced. open chooses the route, write sends the bytes and finish completes
 * the save. An open fd_ with an empty temporary_ marks the other route, writing straight to a
 * target that is not a regular file. An object destroyed before finish removes its temporary file
 * through discard.
 */
#include "driver/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace chanmill {

namespace {

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the slash is at 0 and the text before it is empty, so the root is named explicitly.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link leads to, so that the link itself survives.
std::string resolved(const std::string& path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
}

mode_t defaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

// Both members are reset, so a repeated call, or the destructor after a successful finish, does
// nothing.
void OutputFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool OutputFile::open(const std::string& target) {
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        target_ = target;
        fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return fd_ >= 0;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) return false;
    target_ = exists ? resolved(target) : target;
    std::string name = directoryOf(target_) + "/.chanmill-XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    temporary_ = pattern.data();
    // mkostemp creates the file with mode 0600; without this step the saved image would lose the
    // old file's permissions.
    const mode_t mode = exists ? (info.st_mode & 07777) : defaultMode();
    if (::fchmod(fd_, mode) != 0) {
        discard();
        return false;
    }
    return true;
}

bool OutputFile::write(const void* bytes, std::size_t length) {
    auto p = static_cast<const char*>(bytes);
    while (!failed_ && length > 0) {
        const ssize_t n = ::write(fd_, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        p += n;
        // A write may take only part of the bytes; the loop goes on with the rest.
        length -= static_cast<std::size_t>(n);
    }
    return !failed_;
}

bool OutputFile::finish() {
    if (fd_ < 0 || failed_) {
        discard();
        return false;
    }
    if (temporary_.empty()) {
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    temporary_.clear();
    // Make the rename itself durable.
    const int directory = ::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

}  // namespace chanmill
