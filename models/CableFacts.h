#pragma once
// What the cable protocols need to know of a model, as data: the Icom
// clone-mode parameters, the TH-D74's programming-mode parameters, and, for a
// radio whose memory cannot be reached this way, why. Each model's
// descriptor (models/Model.h) holds its own; the protocol code (clone/)
// names no model.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace chanmill::clone {

// Every session starts at this speed (Icom and Kenwood alike).
inline constexpr uint32_t kStartBaud = 9600;

// Memory [start, end) is written in frames of `block` bytes (the last frame
// of a range may be shorter).
struct WriteRange {
    uint32_t start;
    uint32_t end;
    uint8_t block;
};

enum class WireEncoding {
    hex,  // every body byte as two upper-case hex digits
    raw,  // body bytes as they are, FA-FF escaped; data bytes with the high bit flipped
};

using ModelCode = std::array<unsigned char, 4>;

// The bytes of a model code as a hex clone file's header writes it ("29700001").
constexpr ModelCode modelCodeBytes(const char* text) {
    auto digit = [](char c) {
        return static_cast<unsigned char>(c <= '9' ? c - '0' : c - 'A' + 10);
    };
    ModelCode code{};
    for (std::size_t i = 0; i < code.size(); ++i)
        code[i] = static_cast<unsigned char>(digit(text[2 * i]) << 4 | digit(text[2 * i + 1]));
    return code;
}

struct IcomModel {
    const char* displayName;  // as the model's recogniser names it
    ModelCode code;
    uint32_t imageLength;  // the image of the model's files
    // The shortest memory the radio may send; below imageLength only where the
    // radio is known to send less than the files hold (the rest is `fill`).
    uint32_t leastLength;
    unsigned char fill;
    uint8_t addressBytes;  // 2 below 64 KiB, else 4
    WireEncoding encoding;
    // After the high-speed request; equal to kStartBaud: no request is sent.
    uint32_t transferBaud;
    std::span<const WriteRange> writeRanges;
    const char* endText;  // sent after the last data frame
    int mapRev;           // the file's "#MapRev=" and the radio's memory revision
    const char* etcData;  // the file's "#EtcData="
    // Where "#EtcData=" comes from the radio's answer to the model query;
    // empty when the answer does not carry it.
    std::string (*etcDataFromAnswer)(std::span<const unsigned char> answer);
    // Memory layouts differ between firmware generations: the radio must
    // state its revision before a write.
    bool revisionRequired;
};

struct KenwoodModel {
    const char* displayName;
    const char* idText;                    // the word after "ID " in the radio's answer
    uint32_t blocks;                       // memory blocks of 256 bytes, all read
    uint32_t writtenBlocks;                // blocks 0 .. writtenBlocks-1 are written
    std::span<const uint32_t> startBauds;  // tried in turn until the radio answers
    uint32_t programmingBaud;              // after "0M PROGRAM", or kStaysAtItsSpeed
    // The file is a 256-byte header and the memory; the header holds a copy
    // of the memory's comment.
    std::span<const unsigned char> fileHeader;
    uint32_t headerComment;  // offset of the copy in the header
    uint32_t memoryComment;  // address of the comment in the memory
    uint32_t commentLength;
};

inline constexpr std::size_t kKenwoodBlock = 256;
// Programming mode at the speed the radio answered at in command mode.
inline constexpr uint32_t kStaysAtItsSpeed = 0;

struct NoCloneModel {
    const char* displayName;
    // How the radio names itself when asked: its model code (Icom) or the
    // word after "ID " (Kenwood); empty for a radio that cannot be asked.
    const char* answer;
    const char* reason;  // completes "... is not supported: "
};

}  // namespace chanmill::clone
