#pragma once
// MD5 (RFC 1321) for the WebAssembly build, where no OpenSSL is at hand. The
// core needs it for one thing only: the "#CD=" check line of long hex clone
// files. openssl/evp.h and nettle/md5.h beside it give it the
// few names the core calls, whichever of the two it takes its digest from.

#include <cstddef>
#include <cstdint>

namespace chanmill::web {

class Md5 {
  public:
    static constexpr std::size_t kDigestSize = 16;

    Md5() { reset(); }
    void reset();
    void add(const unsigned char* bytes, std::size_t length);
    // Closes the message and writes the 16 digest bytes.
    void finish(unsigned char* digest);

  private:
    void block(const unsigned char* bytes);

    uint32_t state_[4];
    uint64_t length_;
    unsigned char buffer_[64];
};

}  // namespace chanmill::web
