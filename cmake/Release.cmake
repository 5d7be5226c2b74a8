# What a release build adds to an ordinary one: the same bytes from the same
# commit in any folder, and the debug information in a file beside the
# program instead of inside it. (The Debian package's build, debian/rules,
# has its own flags from dpkg-buildflags.)

option(CHANMILL_REPRODUCIBLE
       "Same program from the same commit in any folder: no build paths or times in it" OFF)
option(CHANMILL_SPLIT_DEBUG "Strip the program and keep its debug information beside it" OFF)

# SOURCE_DATE_EPOCH, when not given, is the time of the last commit (of this
# project's own repository, not of one it happens to lie in), else the time
# of CMakeLists.txt, which a source archive keeps.
function(chanmill_source_date_epoch)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
  endif()
  execute_process(COMMAND git rev-parse --show-toplevel
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(top AND top STREQUAL PROJECT_SOURCE_DIR)
    execute_process(COMMAND git log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  message(STATUS "SOURCE_DATE_EPOCH: ${epoch}")
endfunction()

if(CHANMILL_REPRODUCIBLE)
  chanmill_source_date_epoch()
  # Source names as the repository has them (radio/Radio.cpp, in __FILE__
  # and the debug information), the build folder as its own name. GCC tries
  # the last matching map first, so the build folder, often inside the
  # source folder, comes second.
  file(RELATIVE_PATH build_folder ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  if(build_folder MATCHES "^\\.\\./")
    get_filename_component(build_folder ${CMAKE_BINARY_DIR} NAME)
  endif()
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}=${build_folder})
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()

# chanmill_split_debug(target): after each link, the debug information goes
# to <program>.debug beside the program, which keeps only a link to it (name
# and checksum, so that gdb finds it there or under /usr/lib/debug).
function(chanmill_split_debug target)
  if(NOT CHANMILL_SPLIT_DEBUG)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "CHANMILL_SPLIT_DEBUG needs objcopy")
  endif()
  # Without -g there would be little to split off; -g changes no code.
  target_compile_options(${target} PRIVATE -g)
  get_property(layers GLOBAL PROPERTY CHANMILL_LAYERS)
  foreach(layer IN LISTS layers)
    target_compile_options(chanmill_${layer} PRIVATE -g)
  endforeach()
  set(program $<TARGET_FILE_NAME:${target}>)
  # Executables lose every symbol and the compilers' .comment notes, as
  # Debian's dh_strip does.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${program} ${program}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --remove-section=.comment --remove-section=.note
            ${program}
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${program}.debug ${program}
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
