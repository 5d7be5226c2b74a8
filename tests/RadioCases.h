#pragma once
// What the radios are documented to do, per model, for the emulated radios
// of the cable tests and of the page's cable test (tests/serve/): the model
// code, address width, encoding, end text and write frames as the radios'
// sources give them, not as chanmill's tables do.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/RadioEmulator.h"

namespace chanmill::test {

struct IcomCase {
    const char* file;  // in ../shared/testdata/<folder>
    std::array<unsigned char, 4> code;
    unsigned addressBytes;
    bool raw;
    const char* endText;
    int revision;         // stated in a 49-byte answer; 0: the answer is the code alone
    std::size_t frames;   // data frames of a whole write
    std::size_t written;  // bytes they carry
    const char* folder = "real";
};

extern const std::span<const IcomCase> kIcom;

// The case of a real image's file name: null, or (icomCase) an exception,
// when there is none.
const IcomCase* findIcomCase(std::string_view file);
const IcomCase& icomCase(const std::string& file);

// The newer radios' 49-byte answer: code, an unknown byte, the revision, a
// blank comment, unknown bytes, the serial number as hex text.
std::vector<unsigned char> answer49(const std::array<unsigned char, 4>& code, int revision);

IcomRadioSetup icomSetup(const IcomCase& c, std::vector<unsigned char> memory);

struct KenwoodCase {
    const char* file;  // in ../shared/testdata/<folder>
    const char* folder;
    const char* id;            // the word after "ID " in its answer
    uint32_t programmingBaud;  // after "0M"; 0: it stays at the speed it answered at
    bool questionsEmptyLines;  // answers "?" to an empty line
};

extern const std::span<const KenwoodCase> kKenwood;

// The case of a real image's file name: null, or (kenwoodCase) an exception,
// when there is none.
const KenwoodCase* findKenwoodCase(std::string_view file);
const KenwoodCase& kenwoodCase(const std::string& file);

// The radio holding the memory of a file's image (its header left out).
KenwoodRadioSetup kenwoodSetup(const KenwoodCase& c, const std::vector<unsigned char>& image);

// Every byte changed, so that a write shows where it went.
std::vector<unsigned char> scrambled(std::vector<unsigned char> memory);

}  // namespace chanmill::test
