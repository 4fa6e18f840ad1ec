// panel-launcher-probe: a small shared library holding the helper launcher, which the bundle test
// places in a plug-in bundle's Contents/Frameworks folder and loads, so that the launcher looks for
// the packaged helper from there, as it does inside the panel library.
#include <cstddef>
#include <cstdio>

#include "HelperBundleFixture.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperLauncher.h"

// Installs and starts the helper with the test packaging, no root and no other source. Returns the
// helper's pid, or -1 with the error's text in `error`.
extern "C" __attribute__((visibility("default"))) int panelLauncherProbeInstallAndStart(char* error,
                                                                                        std::size_t errorSize) {
  using namespace varda::panelkit;
  try {
    PanelHelperLauncher launcher(testing::fakeHelperPaths(), testing::fakeHelperPackaging(),
                                 PanelHelperSignaturePolicy::development(), {}, std::nullopt,
                                 testing::kFakeLogSubsystem, [] {});
    return launcher.installAndStartProcess();
  } catch (const std::exception& failure) {
    std::snprintf(error, errorSize, "%s", failure.what());
    return -1;
  }
}
