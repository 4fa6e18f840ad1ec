// The launcher as the panel library runs it: loaded from a plug-in bundle's Contents/Frameworks,
// it finds the helper app in the bundle's Contents/Resources, installs it and starts it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HelperBundleFixture.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;

TEST(PanelHelperLauncherBundleTest, FindsTheHelperInThePluginsResourcesInstallsItAndStartsItInItsOwnSession) {
  testing::ScopedXdgFolders xdg;
  const fs::path reports = xdg.base() / "reports";
  fs::create_directory(reports);
  ::setenv(testing::kReportVariable, reports.c_str(), 1);
  const fs::path contents = xdg.base() / "Orvin Panel.aaxplugin/Contents";
  fs::create_directories(contents / "Frameworks");
  const fs::path library = contents / "Frameworks/libpanel-launcher-probe.so";
  fs::copy_file(PANEL_LAUNCHER_PROBE, library);
  testing::HelperBundleSpec spec;
  spec.executableProgram = PANEL_HELPER_FAKE;
  testing::writeHelperBundle(contents / "Resources/Orvin Extension.app", spec);

  // Never unloaded: the library's child reaper runs until the process ends.
  void* image = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(image, nullptr) << ::dlerror();
  using Start = int (*)(char*, std::size_t);
  const auto start = reinterpret_cast<Start>(::dlsym(image, "panelLauncherProbeInstallAndStart"));
  ASSERT_NE(start, nullptr);
  char error[256] = {};

  const int pid = start(error, sizeof(error));

  ASSERT_GT(pid, 0) << error;
  EXPECT_EQ(::getsid(pid), pid);
  const auto report = testing::awaitReport(reports, "started-" + std::to_string(pid));
  ASSERT_TRUE(report);
  EXPECT_EQ(testing::reportLines(*report).front(), "arguments 0");
  const fs::path installed = xdg.dataHome() / "OrvinLauncherTest/PanelDaemon/Orvin Extension.app";
  EXPECT_TRUE(fs::is_regular_file(installed / "Contents/MacOS" / testing::kFakeExecutableName));
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe"),
            fs::canonical(installed / "Contents/MacOS" / testing::kFakeExecutableName));
  ::kill(pid, SIGKILL);
  ::unsetenv(testing::kReportVariable);
}

}  // namespace
}  // namespace varda::panelkit
