/*
 * Holds the expected behaviour of the radio models as two constant tables and turns an entry into
 * the setup an emulated radio is built from. A test looks up a case by image file name, then
 * passes it with the memory bytes to icomSetup() or kenwoodSetup(). The find functions return null
 * for an unknown name, the others throw.
 */
#include "tests/RadioCases.h"

#include <stdexcept>

namespace chanmill::test {

namespace {

// frames and written are separate figures, since frames need not be equally full: 129856 bytes in
// 4058 frames is 32 each, but 62976 bytes would fill 1968 such frames and the table says 1969.
constexpr IcomCase kCases[] = {
    {"ID-800H.ICF", {0x27, 0x88, 0x02, 0x00}, 2, false, "Icom Inc.CB", 0, 459, 13987},
    {"IC-80AD.ICF", {0x31, 0x55, 0x00, 0x01}, 2, false, "Icom Inc.B1", 0, 1969, 62976},
    {"ID-80H.ICF", {0x31, 0x55, 0x00, 0x01}, 2, false, "Icom Inc.B1", 0, 1969, 62976},
    {"ID-880H.ICF", {0x31, 0x67, 0x00, 0x01}, 2, false, "Icom Inc.B1", 0, 1969, 62976},
    {"IC-2820H.ICF", {0x29, 0x70, 0x00, 0x01}, 2, false, "Icom Inc.68", 0, 1384, 44224},
    {"ID-31.ICF", {0x33, 0x22, 0x00, 0x01}, 4, false, "Icom Inc.A8", 1, 2728, 87296},
    {"ID-51.ICF", {0x33, 0x90, 0x00, 0x01}, 4, false, "Icom Inc.DA", 1, 4058, 129856},
    {"ID-51Plus.ICF", {0x33, 0x90, 0x00, 0x02}, 4, false, "Icom Inc.DA", 1, 4058, 129856},
    {"ID-51Plus2.ICF", {0x33, 0x90, 0x00, 0x03}, 4, true, "Icom Inc.DA", 1, 4058, 129856},
    {"ID-5100.ICF", {0x34, 0x84, 0x00, 0x01}, 4, true, "Icom Inc.8E", 3, 2702, 172928},
    // The ID-4100's memory revision is the one its only known files carry.
    {"ID-4100.ICF",
     {0x38, 0x66, 0x00, 0x01},
     4,
     true,
     "Icom Inc.8F",
     1,
     2703,
     172992,
     "new-models"},
};

// The TH-D74 switches to 57600 baud for programming mode. The TH-D75's
// sources disagree: one program switches as for the TH-D74, the others stay at
// 9600, where the radio answers "?" to an empty line; it is emulated as the
// latter describe it.
constexpr KenwoodCase kKenwoodCases[] = {
    {"TH-D74.d74", "real", "TH-D74", 57600, false},
    {"TH-D75.d75", "new-models", "TH-D75", 0, true},
};

template <class Case>
const Case* caseOf(std::span<const Case> cases, std::string_view file) {
    for (const Case& c : cases)
        if (file == c.file) return &c;
    return nullptr;
}

template <class Case>
const Case& existingCase(std::span<const Case> cases, const std::string& file) {
    const Case* found = caseOf(cases, file);
    // An unknown name here is a mistake in the test itself, so it throws with the name as its text
    // instead of handing back null.
    if (found == nullptr) throw std::logic_error(file);
    return *found;
}

}  // namespace

// The extern declarations in the header give these constants external linkage; without them a
// const at namespace scope would be private to this file.
const std::span<const IcomCase> kIcom(kCases);
const std::span<const KenwoodCase> kKenwood(kKenwoodCases);

const IcomCase* findIcomCase(std::string_view file) { return caseOf(kIcom, file); }
const IcomCase& icomCase(const std::string& file) { return existingCase(kIcom, file); }
const KenwoodCase* findKenwoodCase(std::string_view file) { return caseOf(kKenwood, file); }
const KenwoodCase& kenwoodCase(const std::string& file) { return existingCase(kKenwood, file); }

// The parts add up to 49 bytes: 4 of code, a zero, the revision, 16 blanks, 13 zeros and 14 hex
// digits.
std::vector<unsigned char> answer49(const std::array<unsigned char, 4>& code, int revision) {
    std::vector<unsigned char> answer(code.begin(), code.end());
    answer.push_back(0x00);
    answer.push_back(static_cast<unsigned char>(revision));
    answer.insert(answer.end(), 16, ' ');
    answer.insert(answer.end(), 13, 0x00);
    const std::string serial = "0D3E0C0100007B";
    answer.insert(answer.end(), serial.begin(), serial.end());
    return answer;
}

IcomRadioSetup icomSetup(const IcomCase& c, std::vector<unsigned char> memory) {
    IcomRadioSetup setup;
    setup.code = c.code;
    setup.memory = std::move(memory);
    setup.addressBytes = c.addressBytes;
    setup.raw = c.raw;
    setup.endText = c.endText;
    // For revision 0 the answer stays unset, and IcomRadio's constructor then puts the bare
    // four-byte code in its place.
    if (c.revision != 0) setup.answer = answer49(c.code, c.revision);
    return setup;
}

KenwoodRadioSetup kenwoodSetup(const KenwoodCase& c, const std::vector<unsigned char>& image) {
    KenwoodRadioSetup setup;
    // Skips the 256-byte file header, so the image must be at least that long.
    setup.memory.assign(image.begin() + 256, image.end());
    setup.id = c.id;
    setup.programmingBaud = c.programmingBaud;
    setup.questionsEmptyLines = c.questionsEmptyLines;
    return setup;
}

std::vector<unsigned char> scrambled(std::vector<unsigned char> memory) {
    // XOR with a value other than zero changes every byte, 0x00 to 0x5A for instance, and a second
    // call restores the original.
    for (unsigned char& b : memory) b ^= 0x5A;
    return memory;
}

}  // namespace chanmill::test
