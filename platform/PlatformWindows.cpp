// Windows: names in UTF-8 converted for the wide API, binary standard
// streams, MD5 from the system's CNG (BCrypt), the safe save with
// FlushFileBuffers and MoveFileExW, and COM ports. The temporary file is not
// removed when the process is ended from outside (Ctrl-C, or killed): a
// handler would run on another thread while the file is open for writing.

// clang-format off
#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/OutputFile.h"
#include "platform/Platform.h"

namespace chanmill {

namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                          length);
    return result;
}

std::string utf8(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.pop_back();  // the terminator
    return result;
}

// Standard error when it is a console window: each line written as UTF-16
// through WriteConsoleW, which shows every character whatever the console's
// code page. A character cut at the end of a write waits for its rest.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

  protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) pending_.push_back(static_cast<char>(c));
        if (c == '\n') sync();
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        sync();
        return count;
    }
    int sync() override {
        std::size_t whole = pending_.size();
        // Keep the lead and continuation bytes of a character not yet complete.
        std::size_t back = 0;
        while (back < whole && back < 4 &&
               (static_cast<unsigned char>(pending_[whole - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < whole && static_cast<unsigned char>(pending_[whole - 1 - back]) >= 0xC0) {
            const auto lead = static_cast<unsigned char>(pending_[whole - 1 - back]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (back + 1 < length) whole -= back + 1;
        }
        const std::wstring text = wide(pending_.substr(0, whole));
        pending_.erase(0, whole);
        DWORD written = 0;
        return text.empty() || ::WriteConsoleW(console_, text.data(),
                                               static_cast<DWORD>(text.size()), &written, nullptr)
                   ? 0
                   : -1;
    }

  private:
    HANDLE console_;
    std::string pending_;
};

}  // namespace

namespace platform {

void showErrorsInConsole(std::ostream& err) {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return;
    static ConsoleBuffer buffer(handle);  // lives as long as the stream it serves
    err.rdbuf(&buffer);
}

std::vector<std::string> arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr) return {argv, argv + argc};
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(utf8(words[i]));
    ::LocalFree(words);
    return result;
}

void useBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool standardInputIsTerminal() { return ::_isatty(_fileno(stdin)) != 0; }

bool standardErrorIsTerminal() { return ::_isatty(_fileno(stderr)) != 0; }

std::string lastErrorText() {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ::GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = length > 0 ? utf8(text) : std::string("unknown error");
    ::LocalFree(text);
    while (!result.empty() &&
           (result.back() == '\n' || result.back() == '\r' || result.back() == '.'))
        result.pop_back();
    return result;
}

// A folder cannot be standard input here: cmd.exe refuses "< folder".
bool standardInputIsFolder() { return false; }

namespace {

// What a handle is when it is no file on a disk; null when it is one.
const char* specialKind(HANDLE handle) {
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK:
            return nullptr;
        case FILE_TYPE_CHAR:
            return "a device";
        case FILE_TYPE_PIPE:
            return "a pipe";
        default:
            return "a special file";
    }
}

}  // namespace

InputFile::InputFile() : std::istream(&buffer_) { setstate(std::ios::badbit); }

InputFile::~InputFile() { close(); }

void InputFile::close() {
    if (buffer_.handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(buffer_.handle));
    buffer_.handle = -1;
}

// Opening a named pipe or a device (CON, COM1) returns at once; it is then
// refused for what it is.
OpenFailure InputFile::open(const std::string& name) {
    close();
    const DWORD attributes = ::GetFileAttributesW(wide(name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        kind_ = "a folder";
        return OpenFailure::folder;
    }
    const HANDLE file =
        ::CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? OpenFailure::notFound
                   : OpenFailure::other;
    }
    buffer_.handle = reinterpret_cast<std::intptr_t>(file);
    if (const char* kind = specialKind(file)) {
        close();
        kind_ = kind;
        return OpenFailure::notAFile;
    }
    clear();
    return OpenFailure::none;
}

std::size_t InputFile::Buffer::readSome(char* to, std::size_t count) {
    DWORD got = 0;
    const DWORD wanted = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle), to, wanted, &got, nullptr)) return 0;
    return got;
}

struct Md5::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = false;
};

Md5::Md5() : state_(std::make_unique<State>()) {
    state_->ok = BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&state_->algorithm,
                                                              BCRYPT_MD5_ALGORITHM, nullptr, 0)) &&
                 BCRYPT_SUCCESS(::BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0,
                                                   nullptr, 0, 0));
}

Md5::~Md5() {
    if (state_->hash != nullptr) ::BCryptDestroyHash(state_->hash);
    if (state_->algorithm != nullptr) ::BCryptCloseAlgorithmProvider(state_->algorithm, 0);
}

void Md5::add(const unsigned char* bytes, std::size_t length) {
    state_->ok =
        state_->ok && BCRYPT_SUCCESS(::BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes),
                                                      static_cast<ULONG>(length), 0));
}

bool Md5::finish(Digest& digest) {
    return state_->ok && BCRYPT_SUCCESS(::BCryptFinishHash(state_->hash, digest.data(),
                                                           static_cast<ULONG>(digest.size()), 0));
}

namespace {

HANDLE portHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool setPort(HANDLE port, uint32_t baud, SerialPort::Lines lines) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(port, &dcb)) return false;
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl =
        lines == SerialPort::Lines::dtrAndRts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    return ::SetCommState(port, &dcb) != 0;
}

// Reads return at once with what has arrived, or wait up to `milliseconds`
// for the first byte; a write that cannot leave in 5 s fails.
bool setReadTimeout(HANDLE port, uint32_t milliseconds) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = milliseconds == 0 ? 1 : milliseconds;
    timeouts.WriteTotalTimeoutConstant = 5000;
    return ::SetCommTimeouts(port, &timeouts) != 0;
}

volatile LONG interruptCaught = 0;

BOOL WINAPI noteInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interruptCaught = 1;
    return TRUE;
}

}  // namespace

SerialPort::~SerialPort() {
    if (handle_ != -1) ::CloseHandle(portHandle(handle_));
}

// "COM10" and above are reached only as "\\.\COM10"; the prefix serves every
// port, and a name that has it already is taken as it is.
bool SerialPort::open(const std::string& name, uint32_t baud, Lines lines) {
    std::wstring path = wide(name);
    if (path.rfind(L"\\\\", 0) != 0) path = L"\\\\.\\" + path;
    HANDLE port = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (port == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(port);
    lines_ = lines;
    if (!setPort(port, baud, lines_)) {
        const DWORD error = ::GetLastError();
        const char* kind = specialKind(port);
        notSerial_ = kind == nullptr ? "a regular file" : "a device without serial settings";
        ::SetLastError(error);
        return false;
    }
    if (!setReadTimeout(port, 100)) return false;
    readTimeout_ = 100;
    ::PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return true;
}

bool SerialPort::setSpeed(uint32_t baud) {
    HANDLE port = portHandle(handle_);
    return ::FlushFileBuffers(port) && setPort(port, baud, lines_);
}

bool SerialPort::write(std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(portHandle(handle_), bytes.data(), static_cast<DWORD>(bytes.size()),
                         &written, nullptr) ||
            written == 0)
            return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

long SerialPort::read(std::span<unsigned char> buffer, uint32_t milliseconds) {
    HANDLE port = portHandle(handle_);
    if (milliseconds != readTimeout_) {
        if (!setReadTimeout(port, milliseconds)) return -1;
        readTimeout_ = milliseconds;
    }
    DWORD got = 0;
    if (!::ReadFile(port, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
        return -1;
    return static_cast<long>(got);
}

InterruptCatcher::InterruptCatcher() {
    interruptCaught = 0;
    ::SetConsoleCtrlHandler(noteInterrupt, TRUE);
}

InterruptCatcher::~InterruptCatcher() { ::SetConsoleCtrlHandler(noteInterrupt, FALSE); }

bool InterruptCatcher::caught() { return interruptCaught != 0; }

}  // namespace platform

namespace {

// OutputFile keeps a HANDLE in its system-neutral handle; its -1 is
// INVALID_HANDLE_VALUE.
HANDLE handleOf(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }
std::intptr_t valueOf(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// The folder as a message names it: without its last separator ("dir", but
// "C:\\" and "C:").
std::wstring shownFolder(std::wstring folder) {
    if (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/') &&
        folder[folder.size() - 2] != L':')
        folder.pop_back();
    return folder;
}

// The folder part with its separator ("C:", "dir\\"), or "." for none.
std::wstring directoryOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"/\\:");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
}

// Six characters from the system's random source, for a temporary name.
std::string randomLetters() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    ::BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    std::string letters;
    for (unsigned char b : bytes) letters += kLetters[b % (sizeof kLetters - 1)];
    return letters;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::fail() {
    failure_ = SaveFailure::system(platform::lastErrorText());
    discard();
    return false;
}

bool OutputFile::refuse(SaveFailure failure) {
    failure_ = std::move(failure);
    discard();
    return false;
}

void OutputFile::discard() {
    const DWORD error = ::GetLastError();
    if (file_ != -1) ::CloseHandle(handleOf(file_));
    file_ = -1;
    if (!temporary_.empty()) ::DeleteFileW(wide(temporary_).c_str());
    temporary_.clear();
    ::SetLastError(error);
}

bool OutputFile::open(const std::string& target) {
    const std::wstring name = wide(target);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return refuse(SaveFailure::notAFile("a folder"));
    // A device (NUL, a serial port) or a pipe cannot be replaced: refused.
    HANDLE existing = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        const char* kind = platform::specialKind(existing);
        BY_HANDLE_FILE_INFORMATION information{};
        if (kind == nullptr && ::GetFileInformationByHandle(existing, &information))
            otherNames_ = information.nNumberOfLinks > 1 ? information.nNumberOfLinks - 1 : 0;
        ::CloseHandle(existing);
        if (kind != nullptr) return refuse(SaveFailure::notAFile(kind));
    } else if (const DWORD error = ::GetLastError();
               error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        return fail();  // read-only or locked; a missing folder is named below
    }
    target_ = target;
    const std::wstring folder = directoryOf(name);
    const std::wstring prefix = folder == L"." ? L"" : folder;
    const std::string base = utf8(name.substr(prefix.size()).c_str());
    // A name in a folder holds at most 255 UTF-16 units on every Windows file system.
    constexpr std::size_t kMostUnits = 255;
    if (name.size() - prefix.size() > kMostUnits)
        return refuse(
            SaveFailure::nameTooLong(base.size(), utf8(shownFolder(folder).c_str()), kMostUnits));
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary_ = utf8((prefix + wide(temporaryNameFor(base, randomLetters()))).c_str());
        file = ::CreateFileW(wide(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        temporary_.clear();
        return refuse(
            SaveFailure::noNewFile(utf8(shownFolder(folder).c_str()), platform::lastErrorText()));
    }
    file_ = valueOf(file);
    return true;
}

// The file is made as long as the room wanted (the disk allocates it), and
// cut back to what was written when it is finished.
bool OutputFile::reserve(std::size_t bytes) {
    if (!setLength(bytes)) {
        if (::GetLastError() == ERROR_DISK_FULL) return fail();
        reserveFailure_ = platform::lastErrorText();
        return true;
    }
    reserved_ = bytes;
    return true;
}

bool OutputFile::setLength(std::size_t bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(bytes);
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(handleOf(file_), at, nullptr, FILE_BEGIN) &&
           ::SetEndOfFile(handleOf(file_)) &&
           ::SetFilePointerEx(handleOf(file_), start, nullptr, FILE_BEGIN);
}

bool OutputFile::write(const void* bytes, std::size_t length) {
    auto p = static_cast<const char*>(bytes);
    while (!failed_ && length > 0) {
        const DWORD chunk = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!::WriteFile(handleOf(file_), p, chunk, &written, nullptr) || written == 0) {
            failure_ = SaveFailure::system(platform::lastErrorText());
            failed_ = true;
            break;
        }
        p += written;
        written_ += written;
        length -= written;
    }
    return !failed_;
}

bool OutputFile::finish() {
    if (file_ == -1 || failed_) {
        discard();
        return false;
    }
    if (reserved_ > written_ && !setLength(written_)) return fail();
    const bool flushed = ::FlushFileBuffers(handleOf(file_));
    const bool closed = ::CloseHandle(handleOf(file_));
    file_ = -1;
    if (!flushed || !closed ||
        !::MoveFileExW(wide(temporary_).c_str(), wide(target_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail();
    temporary_.clear();
    return true;
}

}  // namespace chanmill
