#pragma once
// The part of Nettle's MD5 interface that a caller of it needs, over the
// WebAssembly build's own MD5, for when the core takes its digest from Nettle.

#include <cstdint>

#include "../Md5.h"

#define MD5_DIGEST_SIZE 16

struct md5_ctx {
    chanmill::web::Md5 md5;
};

inline void md5_init(md5_ctx* context) { context->md5.reset(); }
inline void md5_update(md5_ctx* context, std::size_t length, const uint8_t* bytes) {
    context->md5.add(bytes, length);
}
// Like Nettle: writes the first `length` digest bytes and starts anew.
inline void md5_digest(md5_ctx* context, std::size_t length, uint8_t* digest) {
    unsigned char full[chanmill::web::Md5::kDigestSize];
    context->md5.finish(full);
    for (std::size_t i = 0; i < length && i < sizeof full; ++i) digest[i] = full[i];
    context->md5.reset();
}
