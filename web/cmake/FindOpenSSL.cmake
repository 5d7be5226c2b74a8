# The WebAssembly build has no OpenSSL: the core's one digest, MD5, comes from
# web/md5 behind the same header and functions, as the target OpenSSL::Crypto.
include(${CMAKE_CURRENT_LIST_DIR}/WebMd5.cmake)
if(NOT TARGET OpenSSL::Crypto)
  add_library(OpenSSL::Crypto ALIAS chanmill_web_md5)
endif()
set(OpenSSL_FOUND TRUE)
set(OPENSSL_FOUND TRUE)
