# Helpers that give every module, test and fuzz target of the project the same shape.
include(OrvinLibraryPrecompiledHeaders)

# orvin_add_library(<target> ALIAS <Ns::Name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A module is one static library named like its folder; its headers sit beside its sources and are
# included by module path from the repository root ("Platform/Coding/Value.h").
function(orvin_add_library target)
  cmake_parse_arguments(ARG "" "ALIAS" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${target})
  endif()
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} orvin_warnings)
  orvin_use_library_pch(${target} ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
endfunction()

# The headers every test program parses (GoogleTest and GoogleMock, the standard library) are
# precompiled once and shared by all test programs: parsing them is a large part of compiling a
# test. GCC refuses a precompiled header built with other macros (-Winvalid-pch, an error with
# -Werror), so the header and every test agree on these flags: -pthread everywhere, because the
# gRPC tests get it and its _REENTRANT must match. GCC 12 also stops treating the standard library
# as a system header once it comes from a precompiled header, and then reports its known false
# -Warray-bounds, -Wstringop-overflow and -Wrestrict findings on std::string copies in the tests;
# the product code is still compiled with those warnings.
# Test code is compiled with less optimisation than the product (-O2), and the code under test, in
# the libraries, keeps the product's: with g++ at -O1 (a third faster to compile than -O2; -O0 would
# save little more), with clang unoptimised (-O0 compiles clang's tests 40% faster than -O1).
# Test code never runs under libFuzzer, so it goes without its coverage instrumentation (a sixth
# less to compile in the sanitizer build). Nor does clang check the dynamic type of each object
# test code calls a member of or casts (UndefinedBehaviorSanitizer's vptr check, an eighth of a
# test's compile): the product's own code keeps that check, and test code keeps every other one.
function(orvin_test_optimisation target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
    if(ORVIN_SANITIZE)
      target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
    endif()
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  endif()
  if(ORVIN_FUZZ OR ORVIN_LIBFUZZER)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# A precompiled header the compiler refuses (one damaged in the compiler cache, say) stays a
# warning: the compiler then reads the headers themselves, which is slower but compiles the same.
function(orvin_use_test_pch_flags target)
  target_compile_options(${target} PRIVATE -pthread)
  orvin_test_optimisation(${target})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict
                                             -Wno-error=invalid-pch)
  endif()
endfunction()

# Clang writes the modification times of the headers into a precompiled header and refuses it when
# a header looks newer; a precompiled header from the compiler cache, made in another clone, would
# then be refused in every build after the first. Without the times the cache can serve it.
function(orvin_pch_without_timestamps target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

option(ORVIN_PRECOMPILED_HEADERS "Share one precompiled header between the test programs" ON)
option(ORVIN_QT_TEST_PCH "With clang, share a precompiled header with Qt between the Qt test programs" ON)
# Most test sources read or write JSON, and nlohmann's header is both long to parse and instantiated
# anew by each source: in the header, its class is made once for all of them.
set(ORVIN_TEST_PCH_HEADERS
  <gmock/gmock.h> <gtest/gtest.h>
  <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <filesystem> <functional> <future>
  <map> <memory> <mutex> <optional> <set> <stop_token> <string> <string_view> <thread>
  <unordered_map> <utility> <variant> <vector>
  <nlohmann/json.hpp>)
if(ORVIN_PRECOMPILED_HEADERS AND ORVIN_BUILD_TESTS AND NOT ORVIN_FUZZ)
  # An executable, so that the header is compiled with the flags of executables (-fPIE).
  add_executable(orvin_test_pch EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/TestPrecompiledHeader.cpp")
  target_link_libraries(orvin_test_pch PRIVATE GTest::gtest GTest::gmock orvin_warnings)
  orvin_use_test_pch_flags(orvin_test_pch)
  orvin_pch_without_timestamps(orvin_test_pch)
  target_precompile_headers(orvin_test_pch PRIVATE ${ORVIN_TEST_PCH_HEADERS})
endif()

# The test programs that link Qt are compiled position-independent (Qt asks that of everything that
# links it), so they cannot use the header above. With clang they share one of their own: the same
# headers and Qt's (Core, QCoro, the Gui and Quick classes the view tests use, Qt Test). Clang accepts
# it in every program whose flags match, whatever other macros a program defines.
function(orvin_use_qt_test_pch target)
  if(NOT ORVIN_PRECOMPILED_HEADERS OR NOT ORVIN_QT_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  if(NOT TARGET orvin_qt_test_pch)
    add_executable(orvin_qt_test_pch EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/cmake/TestPrecompiledHeader.cpp")
    target_link_libraries(orvin_qt_test_pch PRIVATE GTest::gtest GTest::gmock Qt6::Core Qt6::Gui Qt6::Quick
                                                    QCoro6::Core orvin_warnings)
    # Qt Test's headers without its target: the target defines the folder of each test program
    # (QT_TESTCASE_BUILDDIR), which would then differ between the header and every program but one.
    target_include_directories(orvin_qt_test_pch SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    orvin_use_test_pch_flags(orvin_qt_test_pch)
    orvin_pch_without_timestamps(orvin_qt_test_pch)
    target_precompile_headers(orvin_qt_test_pch PRIVATE ${ORVIN_TEST_PCH_HEADERS}
      <QCoreApplication> <QObject> <QString> <QTimer> <QCoro/QCoroTask>
      <QGuiApplication> <QQuickItem> <QQuickWindow> <QSignalSpy> <QTest>)
  endif()
  target_precompile_headers(${target} REUSE_FROM orvin_qt_test_pch)
  orvin_use_test_pch_flags(${target})
endfunction()

# orvin_add_test(<target> SOURCES ... [DEPS ...] [LABELS ...] [LINKS_QT] [SERIAL | ONE_AT_A_TIME])
# One GoogleTest executable; every test suite becomes a CTest test labelled "unit" plus LABELS.
# With LINKS_QT the program does not share the precompiled header: Qt compiles whatever links it
# position-independent (-fPIC), which the header was not built with; with clang it shares the Qt
# test programs' one instead. With SERIAL its tests run
# alone: they start real programs against real-time limits, which a machine busy with other tests
# can overrun. With ONE_AT_A_TIME its tests run one after another but beside other programs' tests:
# each is a long whole-process run, mostly waiting on the workstation's pace, and two of them at
# once would slow each other most.
function(orvin_add_test target)
  cmake_parse_arguments(ARG "LINKS_QT;SERIAL;ONE_AT_A_TIME" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock orvin_warnings)
  if(TARGET orvin_test_pch AND NOT ARG_LINKS_QT)
    target_precompile_headers(${target} REUSE_FROM orvin_test_pch)
    orvin_use_test_pch_flags(${target})
  else()
    orvin_test_optimisation(${target})
    if(ARG_LINKS_QT)
      orvin_use_qt_test_pch(${target})
    endif()
  endif()
  target_compile_definitions(${target} PRIVATE ORVIN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set(serial "")
  if(ARG_SERIAL)
    set(serial SERIAL)
  elseif(ARG_ONE_AT_A_TIME)
    set(serial ONE_AT_A_TIME)
  endif()
  orvin_discover_tests(${target} LABELS unit ${ARG_LABELS} ${serial})
endfunction()

# orvin_discover_tests(<target> LABELS ... [ENVIRONMENT ...] [SERIAL | ONE_AT_A_TIME])
# Every GoogleTest suite of the program becomes a CTest test named <target>.<suite>, found when CTest
# runs (so that listing them needs no program at configure time; cmake/OrvinGTestSuites.cmake says
# why a suite and not a case; a folder that sets ORVIN_TESTS_EACH_CASE, the whole-process tests',
# keeps one test per case). Each case may take 120 seconds. The labels and the environment are set
# by a script of our own that CTest reads after the discovered tests.
function(orvin_discover_tests target)
  cmake_parse_arguments(ARG "SERIAL;ONE_AT_A_TIME" "" "LABELS;ENVIRONMENT" ${ARGN})
  set(each_case "")
  if(ORVIN_TESTS_EACH_CASE)
    set(each_case EACH_CASE)
  endif()
  # A case's limit catches a hang. The sanitized build runs two to four times slower, and one
  # whole-process import of eight stems takes two and a half minutes there on a quiet machine.
  set(case_timeout 120)
  if(ORVIN_SANITIZE)
    set(case_timeout 450)
  endif()
  set(listed "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(discovery "${CMAKE_CURRENT_BINARY_DIR}/${target}_discovery.cmake")
  file(GENERATE OUTPUT "${discovery}" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(NOT EXISTS [==[${listed}]==] OR NOT [==[${listed}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==]
     OR NOT [==[${listed}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\"
     OR NOT [==[${listed}]==] IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/cmake/OrvinGTestSuites.cmake]==])
    include([==[${PROJECT_SOURCE_DIR}/cmake/OrvinGTestSuites.cmake]==])
    orvin_gtest_suites(EXECUTABLE [==[$<TARGET_FILE:${target}>]==] PREFIX [==[${target}.]==]
                       LIST ${target}_TESTS FILE [==[${listed}]==]
                       WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] CASE_TIMEOUT ${case_timeout} ${each_case}
                       EMULATOR $<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>)
  endif()
  include([==[${listed}]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${discovery}")
  set(properties "LABELS \"${ARG_LABELS}\"")
  if(ARG_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT \"${ARG_ENVIRONMENT}\"")
  endif()
  if(ARG_SERIAL)
    string(APPEND properties " RUN_SERIAL TRUE")
  elseif(ARG_ONE_AT_A_TIME)
    string(APPEND properties " RESOURCE_LOCK ${target}")
  endif()
  # A fresh build has no record of how long each test took, and CTest then starts them in the order
  # they are listed, which leaves the whole-process runs (a minute or more each under the
  # sanitizers) to the end, one after another on a small machine. They start first.
  if("e2e" IN_LIST ARG_LABELS)
    string(APPEND properties " COST 100")
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT
    "if(DEFINED ${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# orvin_add_fuzz_target(<target> SOURCES ... [DEPS ...] CORPUS <dir> [DICT <file>])
# A libFuzzer entry point (LLVMFuzzerTestOneInput). Every build with tests and ORVIN_FUZZ_REPLAYS
# links it with a replay driver (fuzz/FuzzReplayDriver.cpp) as a test that replays the seed corpus, its prefixes and fixed
# mutations under the build's sanitizers. With libFuzzer (ORVIN_LIBFUZZER, or ORVIN_FUZZ's build of
# the fuzz targets alone) the same objects are also linked into a real libFuzzer program, registered
# (label "fuzz") to fuzz its corpus for ORVIN_FUZZ_RUNS inputs or at most ORVIN_FUZZ_SECONDS,
# whichever ends first. DICT names a libFuzzer dictionary of the format's tokens, for a format whose
# structure mutation alone seldom gets past.
function(orvin_add_fuzz_target target)
  cmake_parse_arguments(ARG "" "CORPUS;DICT" "SOURCES;DEPS" ${ARGN})
  set(dictionary "")
  if(ARG_DICT)
    set(dictionary "-dict=${ARG_DICT}")
  endif()
  set(libfuzzer OFF)
  if(ORVIN_FUZZ OR ORVIN_LIBFUZZER)
    set(libfuzzer ON)
  endif()
  if(libfuzzer)
    # The entry point is compiled once, for both programs.
    add_library(${target}Entry OBJECT ${ARG_SOURCES})
    target_link_libraries(${target}Entry PUBLIC ${ARG_DEPS} PRIVATE orvin_warnings)
    # Optimised as libFuzzer advises, also in the sanitizer build, whose code is otherwise not: a
    # replay spends most of its time in the entry's parsing of its inputs and in the header-only
    # code it instantiates, which the program then takes from the entry. The replays of the test
    # stage take half the processor time (the endpoint replies' a third), under the same checks.
    target_compile_options(${target}Entry PRIVATE -O1)
    set_property(GLOBAL APPEND PROPERTY ORVIN_FUZZ_ENTRIES ${target}Entry)
    add_executable(${target})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE ${target}Entry)
    set(run_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}.corpus")
    add_test(NAME fuzz.${target}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              $<TARGET_FILE:${target}> -runs=${ORVIN_FUZZ_RUNS} -max_total_time=${ORVIN_FUZZ_SECONDS}
              -max_len=65536 -timeout=10
              -rss_limit_mb=2048 ${dictionary} ${run_dir} ${ARG_CORPUS})
    set_tests_properties(fuzz.${target} PROPERTIES LABELS "fuzz" TIMEOUT 900
      FIXTURES_REQUIRED ${target}.corpus)
    add_test(NAME fuzz.${target}.prepare COMMAND ${CMAKE_COMMAND} -E make_directory ${run_dir})
    set_tests_properties(fuzz.${target}.prepare PROPERTIES FIXTURES_SETUP ${target}.corpus LABELS "fuzz")
    add_dependencies(fuzz_targets ${target})
  endif()
  if(ORVIN_BUILD_TESTS AND ORVIN_FUZZ_REPLAYS AND NOT ORVIN_FUZZ)
    if(libfuzzer)
      set(replay ${target}Replay)
      add_executable(${replay} "${PROJECT_SOURCE_DIR}/fuzz/FuzzReplayDriver.cpp")
      target_link_libraries(${replay} PRIVATE ${target}Entry orvin_warnings)
    else()
      set(replay ${target})
      add_executable(${replay} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/fuzz/FuzzReplayDriver.cpp")
      target_link_libraries(${replay} PRIVATE ${ARG_DEPS} orvin_warnings)
    endif()
    add_test(NAME replay.${target} COMMAND $<TARGET_FILE:${replay}> ${ARG_CORPUS})
    # A replay is bound by the processor: on a machine whose every core runs a test it takes several
    # times as long as alone (the endpoint replies' replay took over 300 s so).
    set_tests_properties(replay.${target} PROPERTIES LABELS "unit;fuzz-replay" TIMEOUT 900)
  endif()
endfunction()

# orvin_link_closure(<out> [USAGE] <target>...): the given targets and every target they link,
# directly or through the libraries they link (aliases resolved, imported targets included). With
# USAGE, only those whose usage requirements (include folders, definitions, compile options) reach
# the given targets' own compilations: what those link, and what that passes on publicly.
function(orvin_link_closure out)
  set(usage OFF)
  set(pending ${ARGN})
  if(ARGV1 STREQUAL "USAGE")
    set(usage ON)
    list(POP_FRONT pending)
  endif()
  set(roots ${pending})
  set(closure "")
  while(pending)
    list(POP_FRONT pending name)
    if(NOT TARGET ${name})
      continue()
    endif()
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
    if(name IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${name})
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT usage OR name IN_LIST roots)
      list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(links ${name} ${property})
      if(NOT links)
        continue()
      endif()
      foreach(link IN LISTS links)
        # A static library's private links read $<LINK_ONLY:name> (linked, but no usage passed on);
        # links made from another folder are bracketed by ::@ markers. Other generator expressions
        # name no library of ours.
        if(usage AND link MATCHES "^\\$<LINK_ONLY:")
          continue()
        endif()
        string(REGEX REPLACE "^\\$<LINK_ONLY:([^$<>]+)>$" "\\1" link "${link}")
        if(NOT link MATCHES "^(::@|\\$<)")
          list(APPEND pending ${link})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# orvin_instrument_fuzzed_code(): gives libFuzzer's coverage instrumentation to every fuzz target's
# entry and to each library of the project it links, directly or through others, and records them
# in the global property ORVIN_FUZZED_TARGETS (their precompiled headers must be made with the same
# switch). Called once the whole project is read, when every link is known.
function(orvin_instrument_fuzzed_code)
  get_property(entries GLOBAL PROPERTY ORVIN_FUZZ_ENTRIES)
  orvin_link_closure(linked ${entries})
  set(fuzzed "")
  foreach(name IN LISTS linked)
    get_target_property(imported ${name} IMPORTED)
    if(NOT imported)
      list(APPEND fuzzed ${name})
    endif()
  endforeach()
  foreach(name IN LISTS fuzzed)
    get_target_property(type ${name} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY ORVIN_FUZZED_TARGETS ${fuzzed})
endfunction()

# orvin_use_leak_suppressions(<target>): under the sanitizers, the program passes over the leaks the
# libraries beneath Qt keep to its end (cmake/LeakSuppressions.cpp).
function(orvin_use_leak_suppressions target)
  if(ORVIN_SANITIZE)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp")
  endif()
endfunction()

# orvin_add_benchmark(<target> SOURCES ... [DEPS ...])
# One Google Benchmark program (its main comes from benchmark_main). It is registered as a CTest
# smoke test labelled "bench" that runs every benchmark for a moment, so CI proves the programs still
# build and run; no time is ever asserted. Measure with the program itself in an optimised build.
function(orvin_add_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  orvin_use_leak_suppressions(${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark_main orvin_warnings)
  # The sanitizer build optimises nothing and only proves that a benchmark runs, so there a benchmark
  # is compiled as test code and shares a test programs' precompiled header (the standard library
  # and JSON, which every benchmark parses, and Qt's for those that link it): a third to a half less
  # to compile. Whether it links Qt is known once the whole project is read.
  if(TARGET orvin_test_pch AND ORVIN_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL orvin_attach_benchmark_pch [[${target}]])")
  endif()
  # Google Benchmark 1.7 takes the minimum time as plain seconds (no "s" suffix).
  add_test(NAME bench.${target} COMMAND $<TARGET_FILE:${target}> --benchmark_min_time=0.01)
  set_tests_properties(bench.${target} PROPERTIES LABELS "bench" TIMEOUT 300)
endfunction()

function(orvin_attach_benchmark_pch target)
  # Qt compiles whatever uses its headers position-independent, as the Qt test programs' header is.
  orvin_link_closure(linked USAGE ${target})
  if("Qt6::Core" IN_LIST linked)
    orvin_use_qt_test_pch(${target})
  else()
    target_precompile_headers(${target} REUSE_FROM orvin_test_pch)
    orvin_use_test_pch_flags(${target})
  endif()
endfunction()

# orvin_add_qt_test(<target> SOURCES ... [DEPS ...] [LABELS ...] [GUI] [XCB] [SERIAL])
# A GoogleTest program that runs on a Qt event loop, with its own main (cmake/QtTestMain.cpp): a
# QCoreApplication, or with GUI a QGuiApplication that draws with the software Qt Quick backend on
# the offscreen platform, with the basic render loop and DejaVu Sans as the application font, so
# that screenshots do not depend on the machine's GPU, display or fonts. Each run gets temporary
# XDG folders, removed at exit. With XCB the whole program also runs once more on X11 under
# xvfb-run, as one CTest test labelled "xcb". Qt's compile flags (position-independent code) differ
# from the tests' precompiled header, so these programs do not share it; with clang they share the
# Qt test programs' one.
function(orvin_add_qt_test target)
  cmake_parse_arguments(ARG "GUI;XCB;SERIAL" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/cmake/QtTestMain.cpp")
  orvin_use_leak_suppressions(${target})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} Qt6::Core GTest::gtest GTest::gmock orvin_warnings)
  target_compile_options(${target} PRIVATE -pthread)
  orvin_test_optimisation(${target})
  orvin_use_qt_test_pch(${target})
  target_compile_definitions(${target} PRIVATE ORVIN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set(environment QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QSG_RENDER_LOOP=basic)
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE Qt6::Gui Qt6::Quick)
    target_compile_definitions(${target} PRIVATE ORVIN_QT_TEST_GUI=1)
  endif()
  set(serial "")
  if(ARG_SERIAL)
    set(serial SERIAL)  # as orvin_add_test's SERIAL
  endif()
  orvin_discover_tests(${target} LABELS unit qt ${ARG_LABELS} ENVIRONMENT ${environment} ${serial})
  if(ARG_XCB)
    add_test(NAME ${target}.xcb
      COMMAND xvfb-run --auto-servernum --server-args=-screen\ 0\ 1280x1024x24
              ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software QSG_RENDER_LOOP=basic
              $<TARGET_FILE:${target}>)
    set_tests_properties(${target}.xcb PROPERTIES LABELS "xcb;${ARG_LABELS}" TIMEOUT 300)
    orvin_display_server_test(${target}.xcb)
  endif()
endfunction()

# orvin_display_server_test(<test>): marks a test that runs on an X server (under xvfb-run). The X
# libraries, D-Bus and the GL stack beneath Qt's X11 platform keep allocations at exit that the leak
# checker cannot tell from ours (their code has no frame pointers, so its stacks end in them or in
# nothing); under the sanitizers such a test runs without the leak check, and every program it runs
# keeps the leak check in its offscreen tests.
function(orvin_display_server_test test)
  if(ORVIN_SANITIZE)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
  endif()
endfunction()

# orvin_web_engine_test(<test>): marks a test whose program hosts a web engine page. The engine
# deletes some of its own objects through a base of another size, which the address sanitizer
# reports as a new/delete type mismatch; such a test runs without that one check.
function(orvin_web_engine_test test)
  if(ORVIN_SANITIZE)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
  endif()
endfunction()

# orvin_web_engine_views(<program> SOURCE <file> FILTER <gtest filter> LABELS <label>...): adds a
# view test program's cases over the real web engine, run as `<program>.webengine` on X11 under a
# virtual server (the engine's sandbox off, as CI runs as root); the program's plain run skips
# them. Without Qt's web engine, nothing is added.
function(orvin_web_engine_views program)
  cmake_parse_arguments(ARG "" "SOURCE;FILTER" "LABELS" ${ARGN})
  find_package(Qt6 QUIET COMPONENTS WebEngineQuick)
  if(NOT TARGET Qt6::WebEngineQuick)
    return()
  endif()
  target_sources(${program} PRIVATE ${ARG_SOURCE})
  target_link_libraries(${program} PRIVATE Qt6::WebEngineQuick Qt6::Network)
  add_test(NAME ${program}.webengine
    COMMAND xvfb-run --auto-servernum --server-args=-screen\ 0\ 1280x1024x24
            ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 ORVIN_WEBENGINE_TESTS=1
            $<TARGET_FILE:${program}> --gtest_filter=${ARG_FILTER})
  set_tests_properties(${program}.webengine PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300)
  orvin_display_server_test(${program}.webengine)
  orvin_web_engine_test(${program}.webengine)
endfunction()
