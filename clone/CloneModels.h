#pragma once
// What the cable protocols need to know of each model, as data: the Icom
// clone-mode parameters, the TH-D74's programming-mode parameters, and the
// models whose memory cannot be reached this way. A model is found by the
// display name its recogniser gives it, or (Icom) by the model code the radio
// answers with; the protocol code names no model.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

const IcomModel* icomModelNamed(std::string_view displayName);
const IcomModel* icomModelWithCode(std::span<const unsigned char> code);
const KenwoodModel* kenwoodModelNamed(std::string_view displayName);
const KenwoodModel* kenwoodModelWithId(std::string_view idText);
const NoCloneModel* noCloneModelNamed(std::string_view displayName);
const NoCloneModel* noCloneModelAnswering(std::string_view answer);

std::span<const IcomModel> icomModels();
std::span<const KenwoodModel> kenwoodModels();

// "33900001" for the bytes 33 90 00 01.
std::string codeText(std::span<const unsigned char> code);

// "E6 01": bytes as hex, blank-separated; more than `most` end in "...".
std::string hexBytes(std::span<const unsigned char> bytes, std::size_t most = 16);

// Bytes of all frames of a model's write ranges.
std::size_t writtenBytes(std::span<const WriteRange> ranges);

}  // namespace chanmill::clone
