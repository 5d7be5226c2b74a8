// Linux and other POSIX systems: Nettle's MD5, and the safe save with
// mkostemp, fsync and rename.

#include <fcntl.h>
#include <nettle/md5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/OutputFile.h"
#include "driver/Platform.h"

namespace chanmill {

namespace platform {

std::vector<std::string> arguments(int argc, char** argv) { return {argv, argv + argc}; }

// POSIX streams never translate line ends.
void useBinaryStandardStreams() {}

void showErrorsInConsole(std::ostream&) {}  // terminals here take UTF-8

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

std::string lastErrorText() { return std::strerror(errno); }

bool openForReading(std::ifstream& file, const std::string& name) {
    file.open(name, std::ios::binary);
    return file.is_open();
}

struct Md5::State {
    md5_ctx context;
};

Md5::Md5() : state_(std::make_unique<State>()) { md5_init(&state_->context); }

Md5::~Md5() = default;

void Md5::add(const unsigned char* bytes, std::size_t length) {
    md5_update(&state_->context, length, bytes);
}

bool Md5::finish(Digest& digest) {
    md5_digest(&state_->context, digest.size(), digest.data());
    return true;
}

}  // namespace platform

namespace {

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link leads to, so that the link itself survives.
std::string resolved(const std::string& path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
}

// OutputFile keeps a file descriptor in its system-neutral handle.
int fd(std::intptr_t file) { return static_cast<int>(file); }

mode_t defaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
    if (file_ >= 0) ::close(fd(file_));
    file_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool OutputFile::open(const std::string& target) {
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        target_ = target;
        file_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return file_ >= 0;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) return false;
    target_ = exists ? resolved(target) : target;
    std::string name = directoryOf(target_) + "/.chanmill-XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    file_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (file_ < 0) return false;
    temporary_ = pattern.data();
    const mode_t mode = exists ? (info.st_mode & 07777) : defaultMode();
    if (::fchmod(fd(file_), mode) != 0) {
        discard();
        return false;
    }
    return true;
}

bool OutputFile::write(const void* bytes, std::size_t length) {
    auto p = static_cast<const char*>(bytes);
    while (!failed_ && length > 0) {
        const ssize_t n = ::write(fd(file_), p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return !failed_;
}

bool OutputFile::finish() {
    if (file_ < 0 || failed_) {
        discard();
        return false;
    }
    if (temporary_.empty()) {
        const bool closed = ::close(fd(file_)) == 0;
        file_ = -1;
        return closed;
    }
    const bool synced = ::fsync(fd(file_)) == 0;
    const bool closed = ::close(fd(file_)) == 0;
    file_ = -1;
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
