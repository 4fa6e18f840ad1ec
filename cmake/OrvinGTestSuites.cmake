# Run by CTest (never by the configure step): lists a GoogleTest program's cases and writes a CTest
# file with one test per test suite, run as the program with --gtest_filter=<suite>.*.
#
# One process per suite instead of one per case: starting a test program (loading its libraries,
# Qt's platform, the sanitizers' runtime) costs about as much as a typical case itself, and the
# cases of one suite already share their fixture's shape. Each suite keeps its own process, so the
# suites of a program still run in parallel and one suite's crash names that suite.
#
# With EACH_CASE every case is a test of its own (<prefix><suite>.<case>), as for the whole-process
# tests: their cases are long, start real programs against real-time limits, and a program's start
# is nothing beside them.
#
#   orvin_gtest_suites(EXECUTABLE <program> PREFIX <name prefix> LIST <variable> FILE <ctest file>
#                      WORKING_DIRECTORY <dir> CASE_TIMEOUT <seconds> [EACH_CASE]
#                      [EMULATOR <command>...])
# EMULATOR is the program's CROSSCOMPILING_EMULATOR (setarch for the ThreadSanitizer programs), which
# CTest does not add to a test named by its path.
# Adds test NAME running the program's cases that FILTER selects, within TIMEOUT seconds.
macro(orvin_gtest_suites_add name filter timeout)
  string(APPEND script
    "add_test([==[${name}]==]${command} [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]"
    " TIMEOUT ${timeout} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\] every case of this run]==])\n")
  list(APPEND names "${name}")
endmacro()

function(orvin_gtest_suites)
  cmake_parse_arguments(ARG "EACH_CASE" "EXECUTABLE;PREFIX;LIST;FILE;WORKING_DIRECTORY;CASE_TIMEOUT" "EMULATOR"
                        ${ARGN})
  execute_process(
    COMMAND ${ARG_EMULATOR} "${ARG_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${listing}")
  endif()

  # A listing is "Suite." lines, each followed by its "  Case" lines; typed and parameterised
  # suites and cases carry a "  # TypeParam = …" or "  # GetParam() = …" comment.
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ")
      if(suite STREQUAL "")
        continue()
      endif()
      string(STRIP "${line}" case)
      string(REGEX REPLACE " +#.*$" "" case "${case}")
      if(case MATCHES "^DISABLED_")
        continue()
      endif()
      math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
      list(APPEND "names_${suite}" "${case}")
    elseif(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_")
        set(suite "")
      elseif(NOT DEFINED "cases_${suite}")
        list(APPEND suites "${suite}")
        set("cases_${suite}" 0)
      endif()
    endif()
  endforeach()

  set(command "")
  foreach(word IN LISTS ARG_EMULATOR ARG_EXECUTABLE)
    string(APPEND command " [==[${word}]==]")
  endforeach()
  set(script "")
  set(names "")
  foreach(suite IN LISTS suites)
    if(cases_${suite} EQUAL 0)
      continue()  # every case disabled
    endif()
    if(ARG_EACH_CASE)
      foreach(case IN LISTS names_${suite})
        orvin_gtest_suites_add("${ARG_PREFIX}${suite}.${case}" "${suite}.${case}" ${ARG_CASE_TIMEOUT})
      endforeach()
    else()
      math(EXPR timeout "${ARG_CASE_TIMEOUT} * ${cases_${suite}}")
      orvin_gtest_suites_add("${ARG_PREFIX}${suite}" "${suite}.*" ${timeout})
    endif()
  endforeach()
  string(APPEND script "set(${ARG_LIST} [==[${names}]==])\n")
  file(WRITE "${ARG_FILE}" "${script}")
endfunction()
