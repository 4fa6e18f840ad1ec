#include "VardaAAXPanelKit/AAXPanel/PanelHelperInstaller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "HelperBundleFixture.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Kind = PanelHelperError::Kind;

class PanelHelperInstallerTest : public ::testing::Test {
 protected:
  fs::path packaged(const testing::HelperBundleSpec& spec = {}) {
    return testing::writeHelperBundle(xdg_.base() / "Orvin Panel.aaxplugin/Contents/Resources/Orvin Extension.app",
                                      spec);
  }
  fs::path root() const { return xdg_.dataHome(); }
  fs::path location() const { return root() / "OrvinLauncherTest/PanelDaemon/Orvin Extension.app"; }

  std::vector<std::string> stagingItems() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(location().parent_path(), error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(PanelHelperSelfInstall::kStagingPrefix)) names.push_back(name);
    }
    return names;
  }

  std::optional<Kind> install(const fs::path& source) {
    try {
      installer_.install(source, [this] { ++shutdowns_; });
      return std::nullopt;
    } catch (const PanelHelperError& error) {
      return error.kind();
    }
  }

  testing::ScopedXdgFolders xdg_;
  platform::LogCapture log_{{.subsystem = testing::kFakeLogSubsystem, .category = "helper-installer"}};
  PanelHelperInstaller installer_{testing::fakeHelperPaths(), testing::fakeHelperPackaging(),
                                  PanelHelperSignaturePolicy::development(), root(), testing::kFakeLogSubsystem};
  int shutdowns_ = 0;
};

TEST_F(PanelHelperInstallerTest, FirstInstallCreatesPrivateFoldersMovesTheCopyInAndLogsItsVersion) {
  const fs::path source = packaged();

  EXPECT_EQ(install(source), std::nullopt);

  EXPECT_EQ(installer_.installedIdentity(), installer_.validator().validate(source));
  for (const fs::path& folder : {root() / "OrvinLauncherTest", root() / "OrvinLauncherTest/PanelDaemon"}) {
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }
  EXPECT_EQ(shutdowns_, 1);
  EXPECT_THAT(stagingItems(), IsEmpty());
  EXPECT_THAT(log_.messages(), ElementsAre("helper installed, version 1.0.0"));
}

TEST_F(PanelHelperInstallerTest, AnIdenticalCopyIsLeftAloneWithoutAShutdown) {
  const fs::path source = packaged();
  ASSERT_EQ(install(source), std::nullopt);
  const auto inode = [](const fs::path& file) {
    struct stat status {};
    ::lstat(file.c_str(), &status);
    return status.st_ino;
  };
  const auto before = inode(location() / "Contents/Info.plist");
  log_.clear();

  EXPECT_EQ(install(source), std::nullopt);

  EXPECT_EQ(shutdowns_, 1);
  EXPECT_EQ(inode(location() / "Contents/Info.plist"), before);
  EXPECT_THAT(log_.messages(), IsEmpty());
}

TEST_F(PanelHelperInstallerTest, ACopyWithTheSameVersionButAnotherExecutableIsReplaced) {
  testing::HelperBundleSpec spec;
  ASSERT_EQ(install(packaged(spec)), std::nullopt);
  testing::writeFileText(location() / "Contents/Resources/left-over", "old");
  spec.executableContent = "#!/bin/sh\nexit 1\n";
  const fs::path source = packaged(spec);

  EXPECT_EQ(install(source), std::nullopt);

  EXPECT_EQ(shutdowns_, 2);
  EXPECT_EQ(installer_.installedIdentity(), installer_.validator().validate(source));
  EXPECT_FALSE(fs::exists(location() / "Contents/Resources/left-over"));
  EXPECT_THAT(stagingItems(), IsEmpty());
}

TEST_F(PanelHelperInstallerTest, AFileAtTheInstallLocationIsAnInvalidBundleAtTheReplaceStep) {
  testing::writeFileText(location(), "not a bundle");

  EXPECT_EQ(install(packaged()), Kind::invalidBundle);

  EXPECT_EQ(shutdowns_, 1);
  EXPECT_EQ(testing::readFileText(location()), "not a bundle");
  EXPECT_THAT(stagingItems(), IsEmpty());
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("the helper was not replaced: the helper is not a valid "
                                                  "application bundle (step replace, PanelHelperError")));
}

TEST_F(PanelHelperInstallerTest, FailuresBeforeAnyChangeAndAContainerThatCannotBeMade) {
  testing::HelperBundleSpec foreign;
  foreign.identifier = platform::Value("com.example.someone-else");
  EXPECT_EQ(install(packaged(foreign)), Kind::bundleIdentifierMismatch);
  EXPECT_EQ(shutdowns_, 0);
  EXPECT_FALSE(fs::exists(root() / "OrvinLauncherTest"));

  testing::writeFileText(root() / "OrvinLauncherTest", "a file where the container belongs");
  EXPECT_EQ(install(packaged()), Kind::copyFailed);
  EXPECT_EQ(shutdowns_, 1);
  EXPECT_THAT(log_.messages(),
              Contains("the helper container could not be created (" + std::to_string(ENOTDIR) + ")"));
}

TEST_F(PanelHelperInstallerTest, NothingInstalledIsAMissingExecutable) {
  try {
    installer_.installedIdentity();
    FAIL() << "an identity for nothing installed";
  } catch (const PanelHelperError& error) {
    EXPECT_EQ(error.kind(), Kind::executableMissing);
    EXPECT_STREQ(error.what(), "the helper has no executable");
  }
}

}  // namespace
}  // namespace varda::panelkit
