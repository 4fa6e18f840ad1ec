/*
 * Points the XDG variables at temporary folders and checks which path logsDirectory() derives from
 * them: under the data folder when that can be used or made, else under the runtime folder. The
 * variables must be set before the call, and ScopedEnvironment keeps the change within the test.
 */
#include "Orvin2Shared/CoreUtils/AppSupportLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using daemontest::ScopedEnvironment;
using daemontest::ScopedTemporaryFolder;

TEST(AppSupportLocationTest, TheLogsFolderIsInTheProductContainerAndIsNotCreated) {
  ScopedTemporaryFolder home;
  ScopedEnvironment environment;
  // Not created here, so the is_directory check further down proves that logsDirectory() made it.
  const fs::path applicationSupport = home.path() / "share";
  environment.set("XDG_DATA_HOME", applicationSupport.string());

  const fs::path logs = AppSupportLocation::logsDirectory();

  EXPECT_EQ(logs, applicationSupport / "com.varda-co.orvin2" / "Logs");
  EXPECT_TRUE(fs::is_directory(applicationSupport)) << "the Application Support folder itself is made";
  EXPECT_FALSE(fs::exists(applicationSupport / "com.varda-co.orvin2")) << "the container is left to the writers";
}

TEST(AppSupportLocationTest, WithoutAUsableApplicationSupportFolderTheLogsGoUnderTheTemporaryFolder) {
  ScopedTemporaryFolder home;
  ScopedEnvironment environment;
  // A file where the Application Support folder should be: it can be neither used nor made.
  const fs::path blocker = home.path() / "not-a-folder";
  std::ofstream(blocker) << "x";
  environment.set("XDG_DATA_HOME", (blocker / "share").string());
  const fs::path runtime = home.path() / "runtime";
  fs::create_directory(runtime);
  // The XDG rules ask for a runtime folder that only its owner can access, mode 0700; the default
  // mode may be wider.
  fs::permissions(runtime, fs::perms::owner_all);
  environment.set("XDG_RUNTIME_DIR", runtime.string());

  EXPECT_EQ(AppSupportLocation::logsDirectory(), runtime / "com.varda-co.orvin2" / "Logs");
}

}  // namespace
}  // namespace orvin2
