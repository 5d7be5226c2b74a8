// Linux and other POSIX systems: Nettle's MD5, the safe save with mkostemp,
// fsync and rename, and the serial port with termios.

#include <fcntl.h>
#include <nettle/md5.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/OutputFile.h"
#include "driver/Platform.h"

namespace chanmill {

namespace platform {

// The program's own name stays at index 0; parseOptions expects a list without it.
std::vector<std::string> arguments(int argc, char** argv) { return {argv, argv + argc}; }

// POSIX streams never translate line ends.
void useBinaryStandardStreams() {}

void showErrorsInConsole(std::ostream&) {}  // terminals here take UTF-8

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

// Reads errno, so it must be called before another system call overwrites the reason. Functions
// below set errno themselves where a failure has no system error of its own.
std::string lastErrorText() { return std::strerror(errno); }

bool openForReading(std::ifstream& file, const std::string& name) {
    file.open(name, std::ios::binary);
    return file.is_open();
}

struct Md5::State {
    md5_ctx context;
};

Md5::Md5() : state_(std::make_unique<State>()) { md5_init(&state_->context); }

// Defined here because deleting the State needs its complete type, which the header only declares.
Md5::~Md5() = default;

void Md5::add(const unsigned char* bytes, std::size_t length) {
    md5_update(&state_->context, length, bytes);
}

// md5_digest reports no failure, so the result is true in every case. It also resets the context
// for a new message.
bool Md5::finish(Digest& digest) {
    md5_digest(&state_->context, digest.size(), digest.data());
    return true;
}

namespace {

int portFd(std::intptr_t handle) { return static_cast<int>(handle); }

bool speedOf(uint32_t baud, speed_t& speed) {
    switch (baud) {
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
        default:
            // No system call has failed here, so the reason is set by hand for lastErrorText.
            errno = EINVAL;
            return false;
    }
}

// Puts the port into raw mode with 8 data bits, no parity and one stop bit. The current settings
// are read first and only the named flags change.
bool setTerminal(int fd, uint32_t baud, int when) {
    speed_t speed;
    termios settings{};
    if (!speedOf(baud, speed) || ::tcgetattr(fd, &settings) != 0) return false;
    // Any byte value may be data: with these flags on, a carriage return could be translated, or
    // 0x11 and 0x13 swallowed as flow control.
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF | IXANY | INPCK);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
#ifdef CRTSCTS
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
    // CLOCAL ignores the modem control lines, so a cable without a carrier signal still works.
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    // With both at zero a read returns at once with whatever has arrived; the waiting is left to
    // poll in SerialPort::read.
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
    // A signal counts as ready: the caller tries its write again and comes back here if the port
    // is still full.
    if (ready < 0) return errno == EINTR;
    // poll does not set errno when the time runs out.
    if (ready == 0) errno = ETIMEDOUT;
    return ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

// A signal handler may portably write only an object of this kind, so the handler just sets it and
// the program asks through caught().
volatile std::sig_atomic_t interruptCaught = 0;
// One slot serves the whole process, so two InterruptCatcher objects must not be alive at once:
// the second would overwrite the saved action.
struct sigaction previousInterrupt {};

extern "C" void noteInterrupt(int) { interruptCaught = 1; }

}  // namespace

SerialPort::~SerialPort() {
    if (handle_ >= 0) ::close(portFd(handle_));
}

bool SerialPort::open(const std::string& name, uint32_t baud) {
    // O_NONBLOCK keeps open from waiting for a carrier and makes a full or empty port answer
    // EAGAIN. O_NOCTTY keeps the port from becoming the controlling terminal.
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Stored before the steps that can fail, so that the destructor closes the port after a failed
    // open.
    handle_ = fd;
    ::ioctl(fd, TIOCEXCL);  // no second program on the same cable
    if (!setTerminal(fd, baud, TCSANOW)) return false;
    // DTR and RTS power some cables; a pseudo-terminal has neither line.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

bool SerialPort::setSpeed(uint32_t baud) {
    const int fd = portFd(handle_);
    // Bytes still queued would go out at the new speed, so the output must drain first; a signal
    // only restarts the wait.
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
            // Drops the part already sent; the loop ends when nothing is left.
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitForOutput(fd)) return false;
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Returns the number of bytes read, 0 when nothing came in time or a signal cut the wait short,
// and -1 on a fault. A 0 after a signal gives the caller a chance to ask
// InterruptCatcher::caught(). The time must fit an int, since poll takes a negative one as no
// limit.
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
    // Cleared before the handler is installed, so that an interrupt arriving right afterwards is
    // not lost.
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

// The file a symbolic link leads to, so that the link itself survives.
std::string resolved(const std::string& path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
}

// OutputFile keeps a file descriptor in its system-neutral handle.
int fd(std::intptr_t file) { return static_cast<int>(file); }

mode_t defaultMode() {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0666
    // & ~022 = 0644.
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
    // Renaming over a device or pipe would replace it with a plain file, so it is opened and
    // written in place.
    if (exists && !S_ISREG(info.st_mode)) {
        target_ = target;
        file_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return file_ >= 0;
    }
    // rename asks for write permission on the folder, not on the file, so a read-only target has
    // to be refused here.
    if (exists && ::access(target.c_str(), W_OK) != 0) return false;
    target_ = exists ? resolved(target) : target;
    // rename cannot cross file systems, so the temporary file goes in the target's own folder.
    std::string name = directoryOf(target_) + "/.chanmill-XXXXXX";
    // mkostemp writes the chosen characters over the X's, so it needs a writable, NUL-terminated
    // buffer.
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
            // The failure sticks: later writes do nothing and finish discards the file.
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
    // There is nothing to rename on the direct route; the result of close is the last chance to
    // learn of an error.
    if (temporary_.empty()) {
        const bool closed = ::close(fd(file_)) == 0;
        file_ = -1;
        return closed;
    }
    // The bytes must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete image.
    const bool synced = ::fsync(fd(file_)) == 0;
    const bool closed = ::close(fd(file_)) == 0;
    // Reset even if close failed, so that discard does not close the same descriptor again.
    file_ = -1;
    if (!synced || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    // The name now belongs to the target, so discard must no longer unlink it.
    temporary_.clear();
    // Make the rename itself durable.
    const int directory = ::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the save, as the new image is already
    // in place.
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

}  // namespace chanmill
