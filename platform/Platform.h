#pragma once
// What differs between Linux and Windows, behind one small interface:
// the command line and file names in UTF-8, standard streams that pass bytes
// unchanged, the MD5 of the long-form check line, and the serial port of a
// programming cable. The safe save (OutputFile) is implemented beside these,
// in the same per-system source.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <streambuf>
#include <string>
#include <vector>

namespace chanmill::platform {

// The program's arguments in UTF-8 (Windows hands main() the ANSI code page).
std::vector<std::string> arguments(int argc, char** argv);

// Standard input and output pass every byte unchanged, so that a CSV or an
// image piped through gains or loses no carriage return.
void useBinaryStandardStreams();

// Diagnostics reach a console window with every character intact: where
// standard error is one (Windows), `err` writes through the console's own
// Unicode interface instead of the code page.
void showErrorsInConsole(std::ostream& err);

// True when standard input is a terminal (the user forgot "< file.csv").
bool standardInputIsTerminal();

// True when standard error is a terminal (a progress bar is drawn only there).
bool standardErrorIsTerminal();

// The system's words for why the last file or port operation failed.
std::string lastErrorText();

// True when standard input is a folder (a shell's "< folder").
bool standardInputIsFolder();

// Why a file could not be opened for reading: for `other`, lastErrorText
// says it; for `notAFile`, InputFile::kind names what the name is.
enum class OpenFailure { none, notFound, folder, notAFile, other };

// A file named in UTF-8, read in binary mode through the stream. Only a
// regular file is opened: a FIFO, a device or a socket is refused without
// being waited on (opening a FIFO blocks until a writer comes; a device may
// never end). A failing read ends the input, as with std::ifstream.
class InputFile : public std::istream {
  public:
    InputFile();
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    OpenFailure open(const std::string& name);
    void close();
    // After notAFile: what the name is ("a FIFO (named pipe)").
    const char* kind() const { return kind_; }

  private:
    class Buffer : public std::streambuf {
      public:
        std::intptr_t handle = -1;  // a file descriptor, or a Windows HANDLE

      protected:
        int_type underflow() override;
        std::streamsize xsgetn(char* to, std::streamsize count) override;

      private:
        // Reads up to `count` bytes; 0 at the end or on a failure.
        std::size_t readSome(char* to, std::size_t count);
        std::vector<char> block_ = std::vector<char>(65536);
    };
    Buffer buffer_;
    const char* kind_ = "";
};

class Md5 {
  public:
    using Digest = std::array<unsigned char, 16>;

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void add(const unsigned char* bytes, std::size_t length);
    // False when the system refused to compute it.
    bool finish(Digest& digest);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// A serial port, named as the system names it ("/dev/ttyUSB0", "COM3"), in
// raw mode: 8 data bits, no parity, one stop bit, no flow control, DTR and RTS
// on. Closed with the object.
class SerialPort {
  public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Which of the modem lines are raised: clone cables draw power from DTR
    // and RTS; some CI-V interfaces key the transmitter on RTS.
    enum class Lines { dtrAndRts, dtrOnly };
    bool open(const std::string& name, uint32_t baud, Lines lines = Lines::dtrAndRts);
    // After open failed: what the name is when it is no serial port ("a
    // regular file"), or null when the system's reason says why.
    const char* notSerial() const { return notSerial_; }
    // Lets every byte written leave the port, then continues at `baud`.
    bool setSpeed(uint32_t baud);
    bool write(std::span<const unsigned char> bytes);
    // Waits up to `milliseconds` for input and takes what has arrived: the
    // number of bytes (0 when none came in time; a signal may end the wait
    // early), or -1 when the port failed.
    long read(std::span<unsigned char> buffer, uint32_t milliseconds);

  private:
    std::intptr_t handle_ = -1;                        // a file descriptor, or a Windows HANDLE
    [[maybe_unused]] uint32_t readTimeout_ = 0;        // Windows: the timeout the port is set to
    [[maybe_unused]] Lines lines_ = Lines::dtrAndRts;  // Windows: set again with each speed
    const char* notSerial_ = nullptr;
};

// While one lives, an interrupt from the keyboard (Ctrl-C) does not end the
// program but is noted, so that a transfer can end in order.
class InterruptCatcher {
  public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    static bool caught();
};

}  // namespace chanmill::platform
