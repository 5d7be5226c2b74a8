# The WebAssembly build's own MD5 (web/md5), a library that stands in for the
# MD5 of OpenSSL or Nettle, which that build does not have.
if(NOT TARGET chanmill_web_md5)
  add_library(chanmill_web_md5 STATIC ${CMAKE_CURRENT_LIST_DIR}/../md5/Md5.cpp)
  target_include_directories(chanmill_web_md5 PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../md5)
endif()
