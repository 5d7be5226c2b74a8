/*
 * Builds the frames the PC sends to an Icom radio and decodes the data frames that come back.
 * Fixed commands go through frame(), which takes its payload as finished wire bytes, while
 * appendDataFrame encodes address, length, data and checksum one byte at a time. decodeData undoes
 * the same steps, so a change to the encoding, the checksum or the flip has to be made on both
 * sides. RangeFrames cuts a model's write ranges into the address and length pairs that
 * appendDataFrame takes.
 */
#include "clone/IcomFrames.h"

#include <algorithm>
#include <string_view>

namespace chanmill::clone::icom {

namespace {

constexpr unsigned char kFlip = 0x80;  // raw models: data bytes on the wire
constexpr unsigned char kEscape = 0xFF;
// The range FA to FF takes in FD and FE, which delimit frames, and the escape byte itself, so none
// of them appears bare as a value in a raw body.
constexpr unsigned char kFirstEscaped = 0xFA;

// Extra FE bytes before the high-speed request and the clone command that
// follows it, as the radios' own software sends them.
constexpr std::size_t kHighSpeedPreamble = 20;
constexpr std::size_t kClonePreamble = 14;

void appendHeader(std::vector<unsigned char>& out, unsigned char command) {
    out.insert(out.end(), {kPreamble, kPreamble, kPc, kRadio, command});
}

std::vector<unsigned char> frame(unsigned char command, std::span<const unsigned char> payload,
                                 std::size_t extraPreamble = 0) {
    std::vector<unsigned char> out(extraPreamble, kPreamble);
    appendHeader(out, command);
    out.insert(out.end(), payload.begin(), payload.end());
    out.push_back(kFrameEnd);
    return out;
}

bool highSpeed(const IcomModel& model) { return model.transferBaud != kStartBaud; }

// The byte FD becomes the two characters "FD" in hex and the bytes FF 0D in raw; either way no FD
// reaches the wire inside a body.
void appendEncoded(std::vector<unsigned char>& out, WireEncoding encoding, unsigned char b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (encoding == WireEncoding::hex) {
        out.push_back(static_cast<unsigned char>(kDigits[b >> 4]));
        out.push_back(static_cast<unsigned char>(kDigits[b & 0x0F]));
    } else if (b >= kFirstEscaped) {
        out.push_back(kEscape);
        out.push_back(b & 0x0F);
    } else {
        out.push_back(b);
    }
}

int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool decodeHex(std::span<const unsigned char> payload, std::vector<unsigned char>& out) {
    if (payload.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < payload.size(); i += 2) {
        const int high = hexDigit(payload[i]);
        const int low = hexDigit(payload[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return true;
}

// FF x stands for F0 | x; FA-FF never appear otherwise.
bool unescape(std::span<const unsigned char> payload, std::vector<unsigned char>& out) {
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] != kEscape) {
            if (payload[i] >= kFirstEscaped) return false;
            out.push_back(payload[i]);
            continue;
        }
        // Steps onto the byte after FF; a payload that ends there, or a second byte outside 0A to
        // 0F, is refused. FF 0E gives FE.
        if (++i == payload.size() || payload[i] < (kFirstEscaped & 0x0F) || payload[i] > 0x0F)
            return false;
        out.push_back(static_cast<unsigned char>(0xF0 | payload[i]));
    }
    return true;
}

}  // namespace

std::vector<unsigned char> queryFrame() {
    static constexpr unsigned char kAnyModel[] = {0, 0, 0, 0};
    return frame(kQuery, kAnyModel);
}

// The payload carries an FD of its own before the frame's: the radios'
// software has sent it so since 2022, and a frame ends at its first FD.
std::vector<unsigned char> highSpeedFrame(const IcomModel& model) {
    std::vector<unsigned char> payload(model.code.begin(), model.code.end());
    payload.insert(payload.end(), {0x00, 0x00, 0x02, 0x01, kFrameEnd});
    return frame(kHighSpeed, payload, kHighSpeedPreamble);
}

std::vector<unsigned char> cloneFrame(Command command, const IcomModel& model) {
    // A copy, so that the model's own code stays intact: 33 90 00 01 goes out as 33 90 00 00 after
    // a high-speed request.
    ModelCode code = model.code;
    if (!highSpeed(model)) return frame(command, code);
    code[3] = 0x00;
    return frame(command, code, kClonePreamble);
}

void appendDataFrame(std::vector<unsigned char>& out, const IcomModel& model,
                     std::span<const unsigned char> image, uint32_t address, uint32_t length) {
    appendHeader(out, kData);
    // The sum runs over the bytes before encoding but after the flip, which is why decodeData
    // checks it before flipping back. On a hex model, address 00 20, length 02 and data 01 02 add
    // up to 25 hex, so the checksum is DB.
    unsigned sum = 0;
    auto put = [&](unsigned char b) {
        sum += b;
        appendEncoded(out, model.encoding, b);
    };
    for (int shift = 8 * (model.addressBytes - 1); shift >= 0; shift -= 8)
        put(static_cast<unsigned char>(address >> shift));
    put(static_cast<unsigned char>(length));
    const unsigned char flip = model.encoding == WireEncoding::raw ? kFlip : 0;
    for (uint32_t i = 0; i < length; ++i) put(image[address + i] ^ flip);
    appendEncoded(out, model.encoding, static_cast<unsigned char>(-sum));
    out.push_back(kFrameEnd);
}

std::vector<unsigned char> endFrame(const IcomModel& model) {
    const std::string_view text = model.endText;
    return frame(kEnd, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

// A range from 0x100 to 0x150 with a block of 0x20 gives 0x100 and 0x120 with 0x20 bytes each,
// then 0x140 with 0x10.
bool RangeFrames::next(uint32_t& address, uint32_t& length) {
    if (range_ == ranges_.size()) return false;
    const WriteRange& r = ranges_[range_];
    address = r.start + offset_;
    length = std::min<uint32_t>(r.block, r.end - address);
    offset_ += length;
    if (r.start + offset_ >= r.end) {
        ++range_;
        offset_ = 0;
    }
    return true;
}

std::size_t RangeFrames::count() const {
    std::size_t frames = 0;
    for (const WriteRange& r : ranges_) frames += (r.end - r.start + r.block - 1) / r.block;
    return frames;
}

BodyFault decodeData(const IcomModel& model, std::span<const unsigned char> payload,
                     std::vector<unsigned char>& scratch, DataBody& body) {
    scratch.clear();
    const bool decoded = model.encoding == WireEncoding::hex ? decodeHex(payload, scratch)
                                                             : unescape(payload, scratch);
    if (!decoded) return BodyFault::badEncoding;
    // Address bytes plus the length byte. With two address bytes and two data bytes the decoded
    // body must be 3 + 2 + 1 = 6 bytes; a body without data is refused.
    const std::size_t head = model.addressBytes + 1u;
    if (scratch.size() < head + 2 || scratch.size() != head + scratch[head - 1] + 1u)
        return BodyFault::badLength;
    unsigned sum = 0;
    for (unsigned char b : scratch) sum += b;
    if ((sum & 0xFF) != 0) return BodyFault::badChecksum;
    body.address = 0;
    for (std::size_t i = 0; i + 1 < head; ++i) body.address = body.address << 8 | scratch[i];
    const std::span<unsigned char> data(scratch.data() + head, scratch[head - 1]);
    // Flips in place in scratch, so body.data holds good only until scratch is used again.
    if (model.encoding == WireEncoding::raw)
        for (unsigned char& b : data) b ^= kFlip;
    body.data = data;
    return BodyFault::none;
}

}  // namespace chanmill::clone::icom
