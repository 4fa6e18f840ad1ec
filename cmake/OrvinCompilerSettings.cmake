# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Warnings apply to our own targets only (through orvin_warnings), never to system headers.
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

if(ORVIN_SANITIZE)
  set(ORVIN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ORVIN_SANITIZER_FLAGS})
  add_link_options(${ORVIN_SANITIZER_FLAGS})
endif()

if(ORVIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVIN_FUZZ needs clang (libFuzzer); use the 'fuzz' preset")
  endif()
  # Instrument everything the fuzz targets link so coverage guides the search.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
