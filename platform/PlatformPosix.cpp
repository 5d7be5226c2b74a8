// Linux and other POSIX systems: Nettle's MD5, the safe save with
// mkostemps, fsync and rename, and the serial port with termios.

#include <fcntl.h>
#include <nettle/md5.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/OutputFile.h"
#include "platform/Platform.h"

namespace chanmill {

namespace platform {

std::vector<std::string> arguments(int argc, char** argv) { return {argv, argv + argc}; }

// POSIX streams never translate line ends.
void useBinaryStandardStreams() {}

void showErrorsInConsole(std::ostream&) {}  // terminals here take UTF-8

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

std::string lastErrorText() { return std::strerror(errno); }

bool standardInputIsFolder() {
    struct stat info {};
    return ::fstat(STDIN_FILENO, &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// What a file that is no regular file is, in words; null for a regular file.
const char* specialKind(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

}  // namespace

InputFile::InputFile() : std::istream(&buffer_) { setstate(std::ios::badbit); }

InputFile::~InputFile() { close(); }

void InputFile::close() {
    if (buffer_.handle >= 0) ::close(static_cast<int>(buffer_.handle));
    buffer_.handle = -1;
}

// The name is looked at before it is opened, so that a device is never
// opened (opening some has effects: a serial port raises its lines); it is
// opened without waiting (a FIFO would wait for a writer), and looked at
// again, as it may have been replaced in between.
OpenFailure InputFile::open(const std::string& name) {
    close();
    struct stat info {};
    const auto refused = [&](mode_t mode) {
        kind_ = specialKind(mode);
        return S_ISDIR(mode) ? OpenFailure::folder : OpenFailure::notAFile;
    };
    if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return refused(info.st_mode);
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? OpenFailure::notFound : OpenFailure::other;
    buffer_.handle = fd;
    if (::fstat(fd, &info) != 0) return OpenFailure::other;
    if (!S_ISREG(info.st_mode)) {
        close();
        return refused(info.st_mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    clear();
    return OpenFailure::none;
}

std::size_t InputFile::Buffer::readSome(char* to, std::size_t count) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle), to, count);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return 0;
    }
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

namespace {

int portFd(std::intptr_t handle) { return static_cast<int>(handle); }

bool speedOf(uint32_t baud, speed_t& speed) {
    switch (baud) {
        case 4800:
            speed = B4800;
            return true;
        case 9600:
            speed = B9600;
            return true;
        case 19200:
            speed = B19200;
            return true;
        case 38400:
            speed = B38400;
            return true;
        case 57600:
            speed = B57600;
            return true;
        case 115200:
            speed = B115200;
            return true;
        default:
            errno = EINVAL;
            return false;
    }
}

bool setTerminal(int fd, uint32_t baud, int when) {
    speed_t speed;
    termios settings{};
    if (!speedOf(baud, speed) || ::tcgetattr(fd, &settings) != 0) return false;
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF | IXANY | INPCK);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
#ifdef CRTSCTS
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return ::cfsetispeed(&settings, speed) == 0 && ::cfsetospeed(&settings, speed) == 0 &&
           ::tcsetattr(fd, when, &settings) == 0;
}

// Waits until the port can take more output: false after 5 s (a port that
// never drains) or on a fault.
bool waitForOutput(int fd) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, 5000);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) errno = ETIMEDOUT;
    return ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

volatile std::sig_atomic_t interruptCaught = 0;
struct sigaction previousInterrupt {};

extern "C" void noteInterrupt(int) { interruptCaught = 1; }

}  // namespace

SerialPort::~SerialPort() {
    if (handle_ >= 0) ::close(portFd(handle_));
}

// A name that is no device is not opened; a device that is no terminal
// fails its first terminal call.
bool SerialPort::open(const std::string& name, uint32_t baud, Lines lines) {
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && !S_ISCHR(info.st_mode)) {
        notSerial_ = S_ISREG(info.st_mode) ? "a regular file" : specialKind(info.st_mode);
        errno = ENOTTY;
        return false;
    }
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    handle_ = fd;
    ::ioctl(fd, TIOCEXCL);  // no second program on the same cable
    if (!setTerminal(fd, baud, TCSANOW)) {
        if (errno == ENOTTY) notSerial_ = "a character device without terminal settings";
        return false;
    }
    // A pseudo-terminal has neither line. The system raises both on opening.
    int raised = lines == Lines::dtrAndRts ? TIOCM_DTR | TIOCM_RTS : TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &raised);
    if (lines == Lines::dtrOnly) {
        int rts = TIOCM_RTS;
        ::ioctl(fd, TIOCMBIC, &rts);
    }
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

bool SerialPort::setSpeed(uint32_t baud) {
    const int fd = portFd(handle_);
    while (::tcdrain(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return setTerminal(fd, baud, TCSANOW);
}

bool SerialPort::write(std::span<const unsigned char> bytes) {
    const int fd = portFd(handle_);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitForOutput(fd)) return false;
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

long SerialPort::read(std::span<unsigned char> buffer, uint32_t milliseconds) {
    const int fd = portFd(handle_);
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(milliseconds));
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) return static_cast<long>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    if (n == 0) errno = EIO;  // the other end hung up
    return -1;
}

InterruptCatcher::InterruptCatcher() {
    interruptCaught = 0;
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInterrupt);
}

InterruptCatcher::~InterruptCatcher() { ::sigaction(SIGINT, &previousInterrupt, nullptr); }

bool InterruptCatcher::caught() { return interruptCaught != 0; }

}  // namespace platform

namespace {

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The system follows no link in a sticky folder that anyone may write (/tmp)
// for a caller who is neither the link's owner nor the folder's (Linux's
// fs.protected_symlinks): another user may have left it there to lead a
// privileged program's file elsewhere. The same rule holds here for every
// link of a chain, on every system.
bool followable(const std::string& link, const struct stat& info, SaveFailure& failure) {
    if (info.st_uid == ::geteuid()) return true;
    const std::string folder = directoryOf(link);
    struct stat shared {};
    if (::stat(folder.c_str(), &shared) != 0) return true;
    const bool sharedFolder = (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0;
    if (!sharedFolder || info.st_uid == shared.st_uid) return true;
    failure = SaveFailure::foreignLink(link, folder, static_cast<unsigned>(info.st_uid));
    return false;
}

// The path a chain of symbolic links leads to, whether its file exists or not
// (a dangling link names the file to create); the path itself when it is no
// link. False for a loop (errno ELOOP) or a link not to be followed.
bool followLinks(std::string path, std::string& result, SaveFailure& failure) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            result = path;
            return true;
        }
        if (!followable(path, info, failure)) return false;
        std::vector<char> link(
            static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            result = path;
            return true;
        }
        const std::string to(link.data(), static_cast<std::size_t>(length));
        path = to.starts_with('/') ? to : directoryOf(path) + "/" + to;
    }
    errno = ELOOP;
    failure = SaveFailure::system(std::strerror(errno));
    return false;
}

// OutputFile keeps a file descriptor in its system-neutral handle.
int fd(std::intptr_t file) { return static_cast<int>(file); }

mode_t defaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// ---- The temporary file is removed when a signal ends the process.

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kEndingSignals);

// What the handler may touch: the name in a fixed buffer, and a flag.
char temporaryName[PATH_MAX];
volatile sig_atomic_t temporaryArmed = 0;
struct sigaction previousActions[kSignalCount];
struct sigaction previousFileSize;
bool handlersInstalled = false;

extern "C" void removeTemporaryAndEnd(int signal) {
    if (temporaryArmed != 0) ::unlink(temporaryName);
    // Then the signal does what it did before: the earlier handler, or the
    // end of the process. It is blocked while this handler runs and arrives
    // again when it returns.
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (kEndingSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    }
    ::raise(signal);
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kEndingSignals) sigaddset(&set, signal);
    return set;
}

// Holds the ending signals back while the temporary file appears or goes, so
// that it never exists unknown to the handler.
class SignalsHeld {
  public:
    SignalsHeld() {
        const sigset_t set = endingSignals();
        ::sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t saved_;
};

// Only a signal that would end the process is caught: one that is ignored
// (nohup) stays ignored, and one the program handles itself (Ctrl-C during a
// cable transfer) is left to its handler, as the save then goes on.
void installHandlers() {
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler == SIG_DFL)
            ::sigaction(kEndingSignals[i], &action, nullptr);
    }
    // Beyond the file-size limit, write() then fails with EFBIG.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previousFileSize);
    handlersInstalled = true;
}

void restoreHandlers() {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    ::sigaction(SIGXFSZ, &previousFileSize, nullptr);
    handlersInstalled = false;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

// With the ending signals held back.
void OutputFile::disarm() {
    if (!guarded_) return;
    temporaryArmed = 0;
    restoreHandlers();
    guarded_ = false;
}

bool OutputFile::fail() {
    failure_ = SaveFailure::system(std::strerror(errno));
    discard();
    return false;
}

bool OutputFile::refuse(SaveFailure failure) {
    failure_ = std::move(failure);
    discard();
    return false;
}

void OutputFile::discard() {
    const int error = errno;
    if (file_ >= 0) ::close(fd(file_));
    file_ = -1;
    if (!temporary_.empty()) {
        SignalsHeld held;
        ::unlink(temporary_.c_str());
        disarm();
    }
    temporary_.clear();
    errno = error;
}

bool OutputFile::open(const std::string& target) {
    std::string path;
    SaveFailure refusal;
    if (!followLinks(target, path, refusal)) return refuse(std::move(refusal));
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // The name as the system leads it too: /dev/stdout leads to what standard
    // output is, through a link that names no path.
    struct stat given {};
    const bool givenExists = ::stat(target.c_str(), &given) == 0;
    if (const char* kind = exists        ? platform::specialKind(info.st_mode)
                           : givenExists ? platform::specialKind(given.st_mode)
                                         : nullptr)
        return refuse(SaveFailure::notAFile(kind));
    target_ = path;
    if (exists && ::access(path.c_str(), W_OK) != 0) return fail();
    otherNames_ = exists && info.st_nlink > 1 ? static_cast<unsigned>(info.st_nlink - 1) : 0;
    const std::string folder = directoryOf(path);
    const std::string base = nameOf(path);
    if (const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
        most > 0 && base.size() > static_cast<std::size_t>(most))
        return refuse(
            SaveFailure::nameTooLong(base.size(), folder, static_cast<std::size_t>(most)));
    const std::string name = folder + "/" + temporaryNameFor(base, "XXXXXX");
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    constexpr int kSuffix = 5;  // ".part"
    // One file at a time is removed by the handler; the program saves one.
    {
        SignalsHeld held;
        guarded_ = !handlersInstalled && pattern.size() <= sizeof temporaryName;
        if (guarded_) installHandlers();
        file_ = ::mkostemps(pattern.data(), kSuffix, O_CLOEXEC);
        if (file_ >= 0) {
            temporary_ = pattern.data();
            if (guarded_) {
                std::copy(pattern.begin(), pattern.end(), temporaryName);
                temporaryArmed = 1;
            }
        } else {
            disarm();
        }
    }
    if (file_ < 0) {
        return refuse(SaveFailure::noNewFile(folder, std::strerror(errno)));
    }
    // The owner first: changing it may clear the set-user-ID bits that the
    // mode then sets again. A user may give the file one of its groups, but
    // no other owner.
    if (exists && ::fchown(fd(file_), info.st_uid, info.st_gid) != 0 &&
        ::fchown(fd(file_), static_cast<uid_t>(-1), info.st_gid) != 0) {
        // Neither kept: the file is the writer's, as a new file would be.
    }
    const mode_t mode = exists ? (info.st_mode & 07777) : defaultMode();
    if (::fchmod(fd(file_), mode) != 0) return fail();
    return true;
}

bool OutputFile::reserve(std::size_t bytes) {
    const int error = ::posix_fallocate(fd(file_), 0, static_cast<off_t>(bytes));
    if (error == 0) {
        reserved_ = bytes;
        return true;
    }
    if (error == EINVAL || error == EOPNOTSUPP) {
        reserveFailure_ = std::strerror(error);
        return true;
    }
    errno = error;
    return fail();
}

bool OutputFile::write(const void* bytes, std::size_t length) {
    auto p = static_cast<const char*>(bytes);
    while (!failed_ && length > 0) {
        const ssize_t n = ::write(fd(file_), p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            failure_ = SaveFailure::system(std::strerror(errno));
            failed_ = true;
            break;
        }
        p += n;
        written_ += static_cast<std::size_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return !failed_;
}

bool OutputFile::finish() {
    if (file_ < 0 || failed_) {
        discard();
        return false;
    }
    // Room reserved beyond what was written is given back.
    if (reserved_ > written_ && ::ftruncate(fd(file_), static_cast<off_t>(written_)) != 0)
        return fail();
    const bool synced = ::fsync(fd(file_)) == 0;
    const bool closed = ::close(fd(file_)) == 0;
    file_ = -1;
    if (!synced || !closed) return fail();
    {
        SignalsHeld held;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            failure_ = SaveFailure::system(std::strerror(errno));
            discard();
            return false;
        }
        temporary_.clear();
        disarm();
    }
    // Make the rename itself durable. A file system that cannot sync a
    // folder (EINVAL) has nothing to say.
    const int directory = ::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || (::fsync(directory) != 0 && errno != EINVAL))
        folderSyncFailure_ = std::strerror(errno);
    if (directory >= 0) ::close(directory);
    return true;
}

}  // namespace chanmill
