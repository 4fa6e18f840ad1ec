# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Warnings apply to our own targets only (through orvin_warnings), never to system headers. The same
# set serves g++ (the product's compiler, the dev preset's) and clang (the ci and asan presets').
add_library(orvin_warnings INTERFACE)
target_compile_options(orvin_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# In a unity build the sources of a batch are included into one generated file, so GCC takes a
# class that a source defines in its anonymous namespace for one defined outside the main file and
# warns about every member of that type; the warning says nothing true about such a build.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(orvin_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
if(ORVIN_WARNINGS_AS_ERRORS)
  target_compile_options(orvin_warnings INTERFACE -Werror)
endif()

# Shared images that must resolve every symbol at link time (--no-undefined) say so with this. Clang
# links the sanitizer runtimes into executables only, and a shared image built with them leaves their
# symbols to the program that loads it, so sanitizer builds with clang leave the check out.
set(ORVIN_SHARED_NO_UNDEFINED "LINKER:--no-undefined")
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (ORVIN_SANITIZE OR ORVIN_FUZZ OR ORVIN_LIBFUZZER))
  set(ORVIN_SHARED_NO_UNDEFINED "")
endif()

if(ORVIN_SANITIZE)
  set(ORVIN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Clang's UndefinedBehaviorSanitizer also checks the type of every call through a function
  # pointer (GCC's has no such check). The plug-in SDK layer registers each effect's process
  # procedure under the one generic procedure type its host calls them by, as plug-in SDKs do, so
  # that check stays off.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND ORVIN_SANITIZER_FLAGS -fno-sanitize=function)
  endif()
  add_compile_options(${ORVIN_SANITIZER_FLAGS})
  add_link_options(${ORVIN_SANITIZER_FLAGS})
  # Stack use after return is not looked for (ASAN_OPTIONS leaves detect_stack_use_after_return
  # off), so clang need not prepare every function for it; the code compiles and runs faster.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize-address-use-after-return=never)
  endif()
  # An instrumented test program holds tens of megabytes of relative relocations, a quarter of its
  # size, and the build has two hundred such programs: packed (glibc 2.36 reads the packed form),
  # they take a quarter less disk. Sanitizer builds are never shipped, so no older loader meets them.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" ORVIN_LINKER_PACKS_RELOCATIONS)
  if(ORVIN_LINKER_PACKS_RELOCATIONS)
    add_link_options("LINKER:-z,pack-relative-relocs")
  endif()
  # Nor are their programs position-independent: linked at a fixed address, they need none of those
  # relocations, so the loader no longer applies two million of them at every start of a test
  # process (there are over a thousand) and each program links a fifth faster. Their code is still
  # compiled position-independent; libraries stay shared objects.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# ThreadSanitizer: everything built is instrumented; the tsan preset builds only the programs of the
# lock-free playback path (the sample rings under stress, the mix player with its three threads) and
# what they link, so the build stays small.
if(ORVIN_TSAN)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ThreadSanitizer builds use clang; use the 'tsan' preset")
  endif()
  if(ORVIN_SANITIZE OR ORVIN_FUZZ OR ORVIN_LIBFUZZER)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer or libFuzzer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # The shared runtime: the statically linked one defines operator new and delete for good, and the
  # tests' allocation counter (which proves the render thread allocates nothing) replaces them.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
    OUTPUT_VARIABLE ORVIN_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_link_options(-fsanitize=thread -shared-libsan "LINKER:-rpath,${ORVIN_SANITIZER_RUNTIME_DIR}")
endif()

# libFuzzer: the code a fuzz target runs is compiled with its coverage instrumentation
# (fuzzer-no-link), and only the fuzz targets link libFuzzer itself (-fsanitize=fuzzer, see
# orvin_add_fuzz_target). A build of the fuzz targets alone instruments everything it builds; the
# sanitizer build instruments just the libraries some fuzz target links (orvin_instrument_fuzzed_code,
# once the whole project is read), as the coverage of the rest guides no fuzzer and costs a fifth
# more to compile. The sanitizer runtime answers the instrumentation's callbacks in every other
# program, so the test programs of the same build link the same libraries and run with GoogleTest's
# main.
if(ORVIN_FUZZ OR ORVIN_LIBFUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "libFuzzer needs clang; use the 'asan' preset")
  endif()
  if(ORVIN_FUZZ)
    # The build of the fuzz targets alone is for fuzzing at length, so it is optimised as libFuzzer
    # advises: unoptimised, a JSON line takes a good part of a millisecond to parse under the
    # sanitizers, and the endpoint replies' target runs a few hundred inputs a second, not thousands.
    add_compile_options(-fsanitize=fuzzer-no-link -O1)
  else()
    cmake_language(DEFER CALL orvin_instrument_fuzzed_code)
  endif()
  if(NOT ORVIN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()
