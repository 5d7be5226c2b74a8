// The cable parameters of every model, one row each.

#include "clone/CloneModels.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace chanmill::clone {

namespace {

// ---- Icom write ranges. Areas outside them are never written: the radios'
// own software leaves them alone, and nothing says what they hold.

constexpr WriteRange kId800Ranges[] = {
    {0x0020, 0x2B18, 32}, {0x2B18, 0x2B20, 8},  {0x2B20, 0x2BE0, 32}, {0x2BE0, 0x2BF4, 20},
    {0x2BF4, 0x2C00, 12}, {0x2C00, 0x2DE0, 32}, {0x2DE0, 0x2DF4, 20}, {0x2DF4, 0x2E00, 12},
    {0x2E00, 0x2E20, 32}, {0x2F00, 0x3070, 32}, {0x30D0, 0x30E0, 16}, {0x30E0, 0x3160, 32},
    {0x3160, 0x3180, 16}, {0x3180, 0x31A0, 32}, {0x31A0, 0x31B0, 16}, {0x3220, 0x3240, 32},
    {0x3240, 0x3260, 16}, {0x3260, 0x3560, 32}, {0x3560, 0x3580, 16}, {0x3580, 0x3720, 32},
    {0x3720, 0x3780, 8},  {0x3798, 0x37A0, 8},  {0x37A0, 0x37B0, 16}, {0x37B0, 0x37B1, 1},
    {0x37D8, 0x37E0, 8},  {0x37E0, 0x3898, 32}, {0x3898, 0x389A, 2},  {0x38A8, 0x38C0, 16},
};
// The IC-80AD shares the ID-880H's memory.
constexpr WriteRange kId880Ranges[] = {
    {0x0000, 0xF5C0, 32}, {0xF5C0, 0xF5E0, 16}, {0xF5E0, 0xF600, 32}};
constexpr WriteRange kIc2820Ranges[] = {{0x0000, 0x6960, 32},
                                        {0x6960, 0x6980, 16},
                                        {0x6980, 0x7160, 32},
                                        {0x7160, 0x7180, 16},
                                        {0x7180, 0xACC0, 32}};
constexpr WriteRange kId31Ranges[] = {{0x00000, 0x15500, 32}};
constexpr WriteRange kId51Ranges[] = {{0x00000, 0x1FB40, 32}};
constexpr WriteRange kId5100Ranges[] = {{0x00000, 0x2A380, 64}};
constexpr WriteRange kIcR6Ranges[] = {{0x0000, 0x6E60, 32}};

// The IC-R6 keeps its region in the model answer (byte 22, and two flag bits
// in byte 24); its files hold them as "#EtcData=": region bits 4-2 in bits
// 9-7, bits 1-0 in bits 5-4, the flags in bits 2-1, and a 3-bit count of the
// one bits in bits 6, 3 and 0.
std::string icR6EtcData(std::span<const unsigned char> answer) {
    if (answer.size() != 39) return {};
    const unsigned region = answer[22] & 0x1Fu;
    const unsigned flags = answer[24] & 0x03u;
    const unsigned check = static_cast<unsigned>(std::popcount(region) + std::popcount(flags)) & 7u;
    const unsigned value = (region >> 2) << 7 | (region & 3u) << 4 | flags << 1 |
                           (check >> 2) << 6 | ((check >> 1) & 1u) << 3 | (check & 1u);
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

constexpr auto hex = WireEncoding::hex;
constexpr auto raw = WireEncoding::raw;

// clang-format off
const IcomModel kIcom[] = {
//   display name      model code               image   least   fill  addr enc  transfer write ranges     end text       rev etc data
    {"Icom ID-800H",   {0x27, 0x88, 0x02, 0x00}, 16384,  14528,  0xFF, 2, hex, 38400, kId800Ranges,  "Icom Inc.CB", 1, "000000", nullptr, false},
    {"Icom IC-80AD",   {0x31, 0x55, 0x00, 0x01}, 62976,  62976,  0xFF, 2, hex, 38400, kId880Ranges,  "Icom Inc.B1", 1, "000000", nullptr, false},
    {"Icom ID-880H",   {0x31, 0x67, 0x00, 0x01}, 62976,  62976,  0xFF, 2, hex, 38400, kId880Ranges,  "Icom Inc.B1", 1, "000000", nullptr, false},
    {"Icom IC-2820H",  {0x29, 0x70, 0x00, 0x01}, 44224,  44224,  0xFF, 2, hex, 38400, kIc2820Ranges, "Icom Inc.68", 1, "000000", nullptr, false},
    {"Icom ID-31",     {0x33, 0x22, 0x00, 0x01}, 87296,  87296,  0xFF, 4, hex, 38400, kId31Ranges,   "Icom Inc.A8", 1, "000005", nullptr, false},
    {"Icom ID-51",     {0x33, 0x90, 0x00, 0x01}, 129856, 129856, 0xFF, 4, hex, 38400, kId51Ranges,   "Icom Inc.DA", 1, "000005", nullptr, false},
    {"Icom ID-51+",    {0x33, 0x90, 0x00, 0x02}, 129856, 129856, 0xFF, 4, hex, 38400, kId51Ranges,   "Icom Inc.DA", 1, "000005", nullptr, false},
    {"Icom ID-51++",   {0x33, 0x90, 0x00, 0x03}, 129856, 129856, 0xFF, 4, raw, 38400, kId51Ranges,   "Icom Inc.DA", 1, "400001", nullptr, false},
    // Memory layout 3; the layouts 1 (260928 bytes, "Icom Inc.EE") and 2
    // (148160, "Icom Inc.0C") of other firmware have no chanmill image.
    {"Icom ID-5100",   {0x34, 0x84, 0x00, 0x01}, 172928, 172928, 0xFF, 4, raw, 38400, kId5100Ranges, "Icom Inc.8E", 3, "400001", nullptr, true},
    // Cloned at the start speed: the high-speed request is not known to work
    // on every IC-R6.
    {"Icom IC-R6",     {0x32, 0x50, 0x00, 0x01}, 28256,  28256,  0xFF, 2, hex, 9600,  kIcR6Ranges,   "Icom Inc.73", 1, "",       icR6EtcData, false},
};
// clang-format on

constexpr uint32_t kThD74Bauds[] = {9600, 19200, 38400, 57600};

// "MCP-D74", "V1.03", "TH-D74", a zero at 32, "K2" at 128; FF elsewhere.
constexpr std::array<unsigned char, 256> kThD74Header = [] {
    std::array<unsigned char, 256> header{};
    for (auto& b : header) b = 0xFF;
    auto put = [&header](std::size_t at, const char* text) {
        for (; *text != '\0'; ++text) header[at++] = static_cast<unsigned char>(*text);
    };
    put(0, "MCP-D74");
    put(8, "V1.03");
    put(16, "TH-D74");
    header[32] = 0x00;
    put(128, "K2");
    return header;
}();

const KenwoodModel kKenwood[] = {
    // The last two blocks are never written.
    {"Kenwood TH-D74", "TH-D74", 1955, 1953, kThD74Bauds, 57600, kThD74Header, 64, 0x4E800, 32},
};

const NoCloneModel kNoClone[] = {
    {"Icom ID-1", "25060000", "no source documents its clone protocol"},
    {"Icom IC-91A/D", "28880000", "no source documents its clone protocol"},
    {"Icom IC-92AD", "30660000", "no source documents its clone protocol"},
    {"Icom IC-7300", "", "it has no clone mode (its memories are reached one at a time over CI-V)"},
    {"Kenwood TH-D75", "TH-D75", "chanmill has no TH-D75 image"},
};

}  // namespace

std::span<const IcomModel> icomModels() { return kIcom; }
std::span<const KenwoodModel> kenwoodModels() { return kKenwood; }

const IcomModel* icomModelNamed(std::string_view displayName) {
    for (const IcomModel& m : kIcom)
        if (displayName == m.displayName) return &m;
    return nullptr;
}

const IcomModel* icomModelWithCode(std::span<const unsigned char> code) {
    if (code.size() < 4) return nullptr;
    for (const IcomModel& m : kIcom)
        if (std::equal(m.code.begin(), m.code.end(), code.begin())) return &m;
    return nullptr;
}

const KenwoodModel* kenwoodModelNamed(std::string_view displayName) {
    for (const KenwoodModel& m : kKenwood)
        if (displayName == m.displayName) return &m;
    return nullptr;
}

const KenwoodModel* kenwoodModelWithId(std::string_view idText) {
    for (const KenwoodModel& m : kKenwood)
        if (idText == m.idText) return &m;
    return nullptr;
}

const NoCloneModel* noCloneModelNamed(std::string_view displayName) {
    for (const NoCloneModel& m : kNoClone)
        if (displayName == m.displayName) return &m;
    return nullptr;
}

const NoCloneModel* noCloneModelAnswering(std::string_view answer) {
    for (const NoCloneModel& m : kNoClone)
        if (*m.answer != '\0' && answer == m.answer) return &m;
    return nullptr;
}

std::string codeText(std::span<const unsigned char> code) {
    std::string text;
    char pair[3];
    for (unsigned char b : code) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

std::string hexBytes(std::span<const unsigned char> bytes, std::size_t most) {
    std::string text;
    char pair[4];
    for (std::size_t i = 0; i < bytes.size() && i < most; ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    if (bytes.size() > most) text += " ...";
    return text;
}

std::size_t writtenBytes(std::span<const WriteRange> ranges) {
    std::size_t bytes = 0;
    for (const WriteRange& r : ranges) bytes += r.end - r.start;
    return bytes;
}

}  // namespace chanmill::clone
