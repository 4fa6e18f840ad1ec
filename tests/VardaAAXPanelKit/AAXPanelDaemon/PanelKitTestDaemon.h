// What the test helper program (panel-kit-test-daemon) and the whole-process tests that start it
// agree on: its packaging, the product it admits, its one command and the texts it answers with.
//
// The "run" command takes one payload byte: kRunToEnd reports progress 1..kRunSteps of kRunSteps
// and returns kRunResult; kRunUntilCancelled reports progress 0 of kRunSteps and then waits for
// the request to be cancelled. Only one run at a time: another is refused with kBusyCode. The
// state the helper publishes is one byte, kStateRunning or kStateIdle. The program and the
// in-process tests serve with testDaemonSettings.
#pragma once

#include <cstdint>
#include <string>

#include "VardaAAXPanelKit/AAXPanelDaemon/AAXPanelDaemon.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

namespace varda::panelkit::testing {

inline constexpr const char* kTestDaemonProduct = "com.example.orvin-kit-test";
inline constexpr PanelOpcode kRunOpcode{0x20};
inline constexpr std::uint8_t kRunToEnd = 0;
inline constexpr std::uint8_t kRunUntilCancelled = 1;
inline constexpr std::uint64_t kRunSteps = 5;
inline constexpr const char* kRunResult = "done";
inline constexpr const char* kBusyCode = "busy";
inline constexpr const char* kBusyMessage = "another run is in progress";
inline constexpr std::uint8_t kStateIdle = 0;
inline constexpr std::uint8_t kStateRunning = 1;

inline PanelDaemonPackaging testDaemonPackaging() {
  return PanelDaemonPackaging::make("Orvin Kit Test", "Orvin Kit Test Daemon", "com.example.orvin-kit-test.helper",
                                    "panel-kit-test-daemon", "OrvinKitTest", "orvin-kit-test.sock");
}

// The kit's capabilities, 4 requests in flight, 1 MiB queued, build "test-build", 8 connections,
// admitting kTestDaemonProduct.
inline AAXPanelDaemon::Settings testDaemonSettings() {
  return {AAXPanelDaemon::capabilities(), 4, 1'048'576, "test-build", 8,
          *PanelBundleIdentifier::make(kTestDaemonProduct)};
}

}  // namespace varda::panelkit::testing
