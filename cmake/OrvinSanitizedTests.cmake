# The test programs the sanitizer build (the asan preset) builds and runs.
#
# A cold sanitizer build of every test program no longer fits CI's time on a two-core machine, so
# that build runs the programs where memory and threading faults hide: whole processes talking over
# real sockets, everything that parses outside input, and the concurrent code. Every fuzz target's
# seed corpus is replayed there too (orvin_add_fuzz_target adds them). The ci build runs every test
# program; the README names the programs left out here. The programs that run the assembled
# plug-in bundle (the plug-in host's, the panel probe's and the panel's whole-process runs) are
# here too, though the bundle carries the panel library, a large part of the build: they are where
# the panel's exit, the plug-in host's teardown and the panel library's unload run for real.
set(ORVIN_SANITIZED_TEST_PROGRAMS
  # whole processes
  E2EScriptingTests
  E2EHelperProcessTests
  E2ESessionPreparationTests
  E2ERoutingProcessTests
  E2ETemplateReadingProcessTests
  E2EWorkstationAutomationTests
  StandInsProToolsProcessTests
  AAXPanelTests
  AAXPanelLauncherBundleTests
  E2EQueueProcessTests
  E2EExportProcessTests
  # whole processes through the assembled plug-in bundle
  PluginHostTests
  E2EPanelProbeProcessTests
  E2EPanelWorkflowProcessTests
  # parsing outside input
  Orvin2SharedPanelWireTests
  Orvin2DaemonPanelWireTests
  AAXPanelWireTests
  AAXPanelShimTests
  AAXPanelDragAndTaskTests
  PlatformCodingTests
  PlatformTextTests
  PlatformAudioFileTests
  PlatformHttpTests
  PlatformBundleTests
  VardaProToolsKitMessagingTests
  VardaProToolsKitEnvelopeTests
  Orvin2DaemonExportPlanningTests
  Orvin2DaemonTrackListPlansTests
  Orvin2PanelUINavigationTests
  Orvin2PanelUIDemoMaterialsTests
  # concurrency
  PlatformConcurrencyTests
  PlatformEventsTests
  PlatformLoggingTests
  PlatformAudioOutputTests
  AAXPanelDaemonTests
  AAXPanelClientTests
  AAXPanelHostTests
  VardaProToolsKitTransportTests
  VardaProToolsKitGRPCClientTests
  Orvin2DaemonCoreNetworkingTests
  Orvin2DaemonStartupTests
  Orvin2PanelUIDaemonLinkTests
  Orvin2PanelUIQueueTests
  Orvin2PanelUIPanelGraphTests
  Orvin2PanelUICoreServicesTests
  Orvin2PanelUIPanelNavigationTests
  Orvin2PanelUICoreAudioTests)

# With ORVIN_SANITIZED_TESTS_ELSEWHERE (scripts/test.sh's full run sets it for the ci build) the
# programs above are left out of this build and its tests: the same run builds and runs every one of
# them under the sanitizers, which prove all a plain run would. The programs below stay, since
# some of their tests cannot run under the sanitizers and are skipped there.
option(ORVIN_SANITIZED_TESTS_ELSEWHERE "Leave the sanitizer build's test programs out of this build" OFF)
set(ORVIN_SANITIZED_TESTS_ALSO_PLAIN
  AAXPanelDaemonTests)  # its accept-failure test needs every file descriptor

# orvin_sanitized_elsewhere(<target> <out-var>): whether this build leaves the program out.
function(orvin_sanitized_elsewhere target out_var)
  set(elsewhere FALSE)
  if(ORVIN_SANITIZED_TESTS_ELSEWHERE AND NOT ORVIN_SANITIZE AND target IN_LIST ORVIN_SANITIZED_TEST_PROGRAMS
     AND NOT target IN_LIST ORVIN_SANITIZED_TESTS_ALSO_PLAIN)
    set(elsewhere TRUE)
  endif()
  set(${out_var} ${elsewhere} PARENT_SCOPE)
endfunction()

# orvin_mark_sanitized(<target>): the target joins `sanitizer_tests`, which the asan preset builds.
function(orvin_mark_sanitized target)
  set_property(GLOBAL APPEND PROPERTY ORVIN_SANITIZED_TARGETS ${target})
endfunction()

# Called once at the end of the top-level list, when every test target exists.
function(orvin_add_sanitizer_tests_target)
  get_property(targets GLOBAL PROPERTY ORVIN_SANITIZED_TARGETS)
  add_custom_target(sanitizer_tests)
  if(targets)
    add_dependencies(sanitizer_tests ${targets})
  endif()
  foreach(name IN LISTS ORVIN_SANITIZED_TEST_PROGRAMS)
    if(NOT TARGET ${name})
      message(FATAL_ERROR "The sanitizer build names ${name}, which is no test program")
    endif()
  endforeach()
endfunction()
