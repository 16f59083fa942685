# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_library(zor_warnings INTERFACE)
target_compile_options(zor_warnings INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
  -Wcast-qual -Wimplicit-fallthrough
  # GCC 12's optimiser reports impossible overlaps inside std::string's own
  # copies (GCC bug 105651) and "maybe uninitialized" std::string members of
  # aggregates made with designated initializers; both point into the
  # standard library, not at our code.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict;-Wno-maybe-uninitialized>)

# Debug builds keep the standard library's own checks on.
add_compile_definitions($<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)

if(ZOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZOR_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZOR_FUZZ needs clang: configure with CXX=clang++ CC=clang")
endif()
if(ZOR_FUZZ)
  # The libraries under test carry the fuzzer's coverage too, not only the
  # fuzz programs themselves.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
