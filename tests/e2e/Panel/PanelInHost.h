// The fixture of whole-process cases that run the product as a person does: plugin-host opens the
// panel from the assembled plug-in bundle, whose client installs and starts the real helper beside
// the real stand-in program; the panel's screens are driven by the host's steps.
//
// Test programs that include it define ORVIN_PRODUCT_BUNDLE and ORVIN_PLUGIN_HOST_PROGRAM, and may
// define ORVIN_PANEL_BUNDLE: a copy of the product bundle that open() opens instead (the
// walkthrough's tests, whose copy has short presenter clips).
#pragma once

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Accessibility/AccessibilityTrust.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/Logging.h"
#include "tests/StandIns/PluginHost/PluginHostProcess.h"
#include "tests/Support/ProgramsRunningFrom.h"
#include "tests/e2e/Helper/HelperBesideStandIn.h"

namespace orvin2::e2e {

#ifdef ORVIN_PANEL_BUNDLE
inline constexpr const char* kPanelBundle = ORVIN_PANEL_BUNDLE;
#else
inline constexpr const char* kPanelBundle = ORVIN_PRODUCT_BUNDLE;
#endif

class PanelInHostTest : public HelperBesideStandInTest {
 protected:
  // The panel starts as one used before: its first-run welcome was seen (the product suite's key),
  // so it lies over nothing the case clicks.
  PanelInHostTest() {
    platform::Defaults("com.varda-co.orvin2").set("panel.access.welcomeSeen", platform::Value(true));
  }

  // The helpers the panel installed and started under the test's data folder go with the case.
  void TearDown() override { testsupport::StopProgramsRunningFrom(base_ / "data"); }

  // plugin-host open on the product bundle (kPanelBundle, or `bundle`) with these steps, at `size` ("900x800") or
  // the host's own; `onLine` sees each line the host prints as it prints it ("step <step>: done").
  static testsupport::PluginHostRun open(const std::vector<std::string>& steps, const std::string& size = {},
                                         const std::function<void(const std::string&)>& onLine = {},
                                         const char* bundle = kPanelBundle) {
    std::vector<std::string> arguments{"open", "--bundle", bundle};
    if (!size.empty()) {
      arguments.push_back("--size");
      arguments.push_back(size);
    }
    for (const std::string& step : steps) {
      arguments.push_back("--step");
      arguments.push_back(step);
    }
    return testsupport::RunPluginHost(arguments, onLine);
  }

  // A first opening installs the helper from the bundle; the user then trusts it.
  void installAndTrustHelper() {
    open({"wait-for:AccessibilityGateView"});
    testsupport::StopProgramsRunningFrom(base_ / "data");
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(base_ / "data", error)) {
      if (entry.path().filename() == "orvin2-panel-daemon" && entry.path().parent_path().filename() == "MacOS") {
        platform::AccessibilityTrust::grant(entry.path());
        return;
      }
    }
    FAIL() << "the panel installed no helper";
  }

  // Everything the helper logged so far: its own log on disk, which holds every line it stored
  // (its start, its connections' ends and its drain too, which the daily logs leave out); the daily
  // logs where it kept none.
  std::string helperLog() const {
    std::error_code error;
    const fs::path own = base_ / "data" / std::string(platform::Logging::kFileCopyFolderName) / "orvin2-panel-daemon.log";
    if (fs::exists(own, error)) return readFile(own);
    std::string text;
    for (const auto& entry : fs::directory_iterator(logsFolder(), error)) text += readFile(entry.path());
    return text;
  }
};

}  // namespace orvin2::e2e
