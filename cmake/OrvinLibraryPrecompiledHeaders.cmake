# With clang, the product libraries share two precompiled headers: the standard library headers
# nearly every source includes, and for the libraries that link Qt the same with Qt's most used
# classes, and nlohmann's JSON, which most libraries read or write. Parsing those headers again in
# every unity batch was about a fifth of a cold build.
#
# Clang takes a precompiled header only into a compilation whose language options match the ones
# it was made with, so every library that shares one is compiled with the flags of its owner: the
# build type's optimisation, position-independent code (CMAKE_POSITION_INDEPENDENT_CODE) and
# -pthread, which some libraries get from Threads::Threads and which clang counts among them.
# Macros a library defines and the header does not are accepted. g++ builds (the dev preset) take
# no precompiled header: g++ refuses one whenever the macros differ.
option(ORVIN_LIBRARY_PCH "With clang, share precompiled headers between the product libraries" ON)

set(ORVIN_LIBRARY_PCH_HEADERS
  <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <deque> <exception> <filesystem> <functional> <limits> <map> <memory>
  <mutex> <optional> <set> <span> <stdexcept> <stop_token> <string> <string_view> <system_error>
  <thread> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <nlohmann/json.hpp>)
set(ORVIN_QT_LIBRARY_PCH_HEADERS
  <QObject> <QString> <QStringList> <QPointer> <QVariant> <QVariantList> <QVariantMap> <QMetaObject>
  <QCoreApplication> <QTimer> <QUrl> <QColor> <QImage> <QQuickItem> <QQuickWindow>
  <QtQml/qqmlregistration.h> <QtQml/qqmlprivate.h> <QCoro/QCoroTask>)

function(orvin_library_pch_enabled out)
  if(ORVIN_LIBRARY_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT ORVIN_FUZZ)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# orvin_use_library_pch(<target> <deps...>): the Qt header for a library that links Qt or QCoro
# itself, the standard one otherwise. Libraries that hide their symbols (-fvisibility=hidden, which
# clang also checks) get headers of their own; the choice is made once the whole project is read,
# when their properties are final.
function(orvin_use_library_pch target)
  orvin_library_pch_enabled(enabled)
  if(NOT enabled)
    return()
  endif()
  set(qt OFF)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^(Qt6|QCoro6)::")
      set(qt ON)
      break()
    endif()
  endforeach()
  # A deferred call reads its arguments' variables when it runs, so the values are written in here.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL orvin_attach_library_pch [[${target}]] ${qt})")
endfunction()

function(orvin_attach_library_pch target qt)
  # Compiled with an optimisation of its own (orvin_optimise_under_sanitizers), which clang would
  # refuse the shared header into.
  get_target_property(optimised ${target} ORVIN_OPTIMISED_UNDER_SANITIZERS)
  if(optimised)
    return()
  endif()
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  set(owner orvin_library_pch)
  if(qt)
    set(owner orvin_qt_library_pch)
  endif()
  if(visibility STREQUAL "hidden")
    string(APPEND owner _hidden)
  endif()
  # Clang refuses a precompiled header made without the fuzzer's instrumentation into a compilation
  # with it, and the other way round.
  get_property(fuzzed GLOBAL PROPERTY ORVIN_FUZZED_TARGETS)
  set(instrumented OFF)
  if(target IN_LIST fuzzed)
    set(instrumented ON)
    string(APPEND owner _fuzzed)
  endif()
  if(NOT TARGET ${owner})
    add_library(${owner} STATIC EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/cmake/LibraryPrecompiledHeader.cpp")
    target_link_libraries(${owner} PRIVATE orvin_warnings)
    target_compile_options(${owner} PRIVATE -pthread)
    orvin_pch_without_timestamps(${owner})
    if(visibility STREQUAL "hidden")
      set_target_properties(${owner} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
    if(instrumented)
      target_compile_options(${owner} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    if(qt)
      target_link_libraries(${owner} PRIVATE Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick QCoro6::Core)
      target_precompile_headers(${owner} PRIVATE ${ORVIN_LIBRARY_PCH_HEADERS} ${ORVIN_QT_LIBRARY_PCH_HEADERS})
    else()
      target_precompile_headers(${owner} PRIVATE ${ORVIN_LIBRARY_PCH_HEADERS})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  target_compile_options(${target} PRIVATE -pthread)
endfunction()

# orvin_optimise_under_sanitizers(<target>): in the sanitizer build, which optimises nothing, a
# library whose callers spend their time in its own loops (the stand-in's bounces, the helper's sound
# analysis over samples; the track-name kit and the text library over every name of the knowledge
# base a panel compiles when it first starts; the accessibility road, the stand-in's window tree
# built anew for every question and the helper's walks over it) is compiled with -O1, as libFuzzer's entries are: the
# same checks run, several times faster, for every test, benchmark and demonstration that bounces,
# listens or opens a panel. It then takes no shared precompiled header (those are made unoptimised).
function(orvin_optimise_under_sanitizers target)
  if(ORVIN_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O1)
    set_target_properties(${target} PROPERTIES ORVIN_OPTIMISED_UNDER_SANITIZERS ON)
  endif()
endfunction()
