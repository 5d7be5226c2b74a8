#pragma once
// The part of OpenSSL's digest interface that the core calls, over the
// WebAssembly build's own MD5. Only MD5 is offered.

#include "../Md5.h"

#define EVP_MAX_MD_SIZE 64

struct evp_md_st {};
using EVP_MD = evp_md_st;
using EVP_MD_CTX = chanmill::web::Md5;
struct engine_st;
using ENGINE = engine_st;

inline const EVP_MD* EVP_md5() {
    static const EVP_MD md5{};
    return &md5;
}
inline EVP_MD_CTX* EVP_MD_CTX_new() { return new chanmill::web::Md5(); }
inline void EVP_MD_CTX_free(EVP_MD_CTX* context) { delete context; }
inline int EVP_DigestInit_ex(EVP_MD_CTX* context, const EVP_MD* type, ENGINE*) {
    if (type != EVP_md5()) return 0;
    context->reset();
    return 1;
}
inline int EVP_DigestUpdate(EVP_MD_CTX* context, const void* bytes, std::size_t length) {
    context->add(static_cast<const unsigned char*>(bytes), length);
    return 1;
}
inline int EVP_DigestFinal_ex(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length) {
    context->finish(digest);
    if (length != nullptr) *length = chanmill::web::Md5::kDigestSize;
    return 1;
}
