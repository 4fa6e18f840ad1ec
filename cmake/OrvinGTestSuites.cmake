# Run by CTest (never by the configure step): lists a GoogleTest program's cases and writes a CTest
# file with one test per test suite, run as the program with --gtest_filter=<suite>.*.
#
# One process per suite instead of one per case: starting a test program (loading its libraries,
# Qt's platform, the sanitizers' runtime) costs about as much as a typical case itself, and the
# cases of one suite already share their fixture's shape. Each suite keeps its own process, so the
# suites of a program still run in parallel and one suite's crash names that suite.
#
#   orvin_gtest_suites(EXECUTABLE <program> PREFIX <name prefix> LIST <variable> FILE <ctest file>
#                      WORKING_DIRECTORY <dir> CASE_TIMEOUT <seconds> [EMULATOR <command>...])
# EMULATOR is the program's CROSSCOMPILING_EMULATOR (setarch for the ThreadSanitizer programs), which
# CTest does not add to a test named by its path.
function(orvin_gtest_suites)
  cmake_parse_arguments(ARG "" "EXECUTABLE;PREFIX;LIST;FILE;WORKING_DIRECTORY;CASE_TIMEOUT" "EMULATOR" ${ARGN})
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
      if(case MATCHES "^DISABLED_")
        continue()
      endif()
      math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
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
    set(name "${ARG_PREFIX}${suite}")
    math(EXPR timeout "${ARG_CASE_TIMEOUT} * ${cases_${suite}}")
    string(APPEND script
      "add_test([==[${name}]==]${command} [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]"
      " TIMEOUT ${timeout} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\] every case of this run]==])\n")
    list(APPEND names "${name}")
  endforeach()
  string(APPEND script "set(${ARG_LIST} [==[${names}]==])\n")
  file(WRITE "${ARG_FILE}" "${script}")
endfunction()
