/*
 * Computes an MD5 digest of a message that arrives in pieces of any length. add() cuts it into
 * 64-byte blocks and keeps the unfinished rest in buffer_, block() mixes a full block into state_,
 * and finish() pads through add() before writing state_ out. How much buffer_ holds is not stored:
 * it is length_ modulo 64. finish() leaves the padding counted in, so reset() must come before
 * another message.
 */
#include "Md5.h"

#include <algorithm>
#include <cstring>

namespace chanmill::web {

namespace {

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must stay within 1 to 31, as a shift by 32 is undefined; kShifts keeps to 4 to 23.
uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// One of the four rounds: its own mixing function and word order, each of
// its 16 steps known when compiled, so that the compiler lays them out
// straight.
template <int Round>
void round(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t* word) {
    for (int step = 0; step < 16; ++step) {
        const int i = Round * 16 + step;
        uint32_t f;
        int g;
        if constexpr (Round == 0) {
            f = (b & c) | (~b & d), g = i;
        } else if constexpr (Round == 1) {
            // Step 0 has i = 16 and takes word 81 % 16 = 1, step 1 takes word 6.
            f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
        } else if constexpr (Round == 2) {
            f = b ^ c ^ d, g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d), g = (7 * i) % 16;
        }
        const uint32_t next = b + rotateLeft(a + f + kSines[i] + word[g], kShifts[Round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
}

}  // namespace

void Md5::reset() {
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    length_ = 0;
}

void Md5::block(const unsigned char* bytes) {
    uint32_t word[16];
    for (int i = 0; i < 16; ++i) {
        // Low byte first whatever the machine's own order; the casts keep the shift by 24 out of
        // signed int.
        word[i] = static_cast<uint32_t>(bytes[4 * i]) |
                  static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                  static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                  static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    round<0>(a, b, c, d, word);
    round<1>(a, b, c, d, word);
    round<2>(a, b, c, d, word);
    round<3>(a, b, c, d, word);
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

// Whole blocks straight from `bytes`; only a block's start or end goes
// through the buffer.
void Md5::add(const unsigned char* bytes, std::size_t length) {
    // Read before length_ grows, or it would give the place after this piece.
    std::size_t held = static_cast<std::size_t>(length_ % 64);
    length_ += length;
    if (held > 0) {
        const std::size_t take = std::min<std::size_t>(64 - held, length);
        std::memcpy(buffer_ + held, bytes, take);
        held += take;
        bytes += take;
        length -= take;
        // Still short of a block: going on would copy to the buffer's start, over the bytes held.
        if (held < 64) return;
        block(buffer_);
    }
    for (; length >= 64; bytes += 64, length -= 64) block(bytes);
    std::memcpy(buffer_, bytes, length);
}

void Md5::finish(unsigned char* digest) {
    // Taken before the padding, which add() counts into length_ as well.
    const uint64_t bits = length_ * 8;
    const unsigned char one = 0x80;
    add(&one, 1);
    // Zeros up to 56 leave 8 bytes for the length: 3 message bytes take 52 zeros, 60 take 59 and
    // spill into a second block.
    const unsigned char zero = 0;
    while (length_ % 64 != 56) add(&zero, 1);
    unsigned char tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<unsigned char>(bits >> (8 * i));
    // Fills the block exactly, so add() runs block() and state_ is final.
    add(tail, 8);
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<unsigned char>(state_[i / 4] >> (8 * (i % 4)));
}

}  // namespace chanmill::web
