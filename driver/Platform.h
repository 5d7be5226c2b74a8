#pragma once
// What differs between Linux and Windows, behind one small interface:
// the command line and file names in UTF-8, standard streams that pass bytes
// unchanged, and the MD5 of the long-form check line. The safe save
// (OutputFile) is implemented beside these, in the same per-system source.

#include <array>
#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <memory>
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

// The system's words for why the last file operation failed.
std::string lastErrorText();

// Opens a file named in UTF-8 for reading in binary mode.
bool openForReading(std::ifstream& file, const std::string& name);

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

}  // namespace chanmill::platform
