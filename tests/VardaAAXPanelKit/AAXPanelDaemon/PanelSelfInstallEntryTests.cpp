/*
 * Checks how the helper program installs its own bundle when started with the install argument:
 * which arguments count, what is copied where, which exit code results and what is logged. Each
 * fixture test gets a fresh temporary folder holding a small packaged bundle and an empty install
 * root. Calls expected to end the process run inside EXPECT_EXIT, in a child that shares those
 * folders, so the parent can look at the files afterwards. The logging test calls install()
 * instead, which returns the code, and so covers several outcomes in one process.
 */
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelSelfInstallEntry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Bundle/Bundle.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Serves both as the log subsystem and as the identifier in the packaged bundle's Info.plist. The
// two must agree, since a bundle with another identifier is refused.
constexpr const char* kSubsystem = "com.example.orvin2.panel-daemon";

// Creates the parent folders first, because opening a stream does not. A test can therefore put a
// file at installLocation() before any install has made the folders above it.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// An Info.plist naming `identifier`, as the build writes the helper app's.
void writeInfoPlist(const fs::path& bundle, const std::string& identifier) {
  const platform::Data bytes = platform::Bundle::encodeInfoPlist(
      platform::Dictionary{{std::string(platform::Bundle::kIdentifierKey), platform::Value(identifier)}});
  writeFile(bundle / "Contents/Info.plist", std::string(bytes.begin(), bytes.end()));
}

class PanelSelfInstallEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern must be a writable string, and it holds
    // the real folder path afterwards.
    std::string pattern = (fs::temp_directory_path() / "PanelSelfInstallEntryTest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    root_ = folder_ / "Application Support";
    fs::create_directories(root_);
    bundle_ = folder_ / "packaged/Orvin Extension.app";
    writeInfoPlist(bundle_, kSubsystem);
    // The script is never run here. It only has to turn up at the install location to show that
    // the bundle was copied.
    writeFile(bundle_ / "Contents/MacOS/orvin2-panel-daemon", "#!/bin/sh\n");
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload does not throw, so a failed cleanup cannot fail a test.
    fs::remove_all(folder_, ignored);
  }

  // Under the root come the first name of paths_, then PanelDaemon, then the bundle name. A
  // refused install must leave even the Orvin2 level absent.
  fs::path installLocation() const { return root_ / "Orvin2/PanelDaemon/Orvin Extension.app"; }

  const PanelPaths paths_{"Orvin2", "Orvin Extension.app", "orvin2-panel-daemon", "orvin2-panel.sock"};
  fs::path folder_;
  fs::path root_;
  fs::path bundle_;
};

// The match is exact and case-sensitive: a value added with = or other capitals do not count.
TEST(PanelSelfInstallEntryArgumentsTest, TheArgumentCountsAnywhereAfterTheProgramName) {
  struct Case {
    std::vector<const char*> arguments;
    bool asked;
  };
  const Case cases[] = {
      {{"orvin2-panel-daemon"}, false},
      {{"orvin2-panel-daemon", "--aax-panel-install-self"}, true},
      {{"orvin2-panel-daemon", "-v", "--verbose", "--aax-panel-install-self"}, true},
      {{"--aax-panel-install-self"}, false},  // the program name itself does not count
      {{"orvin2-panel-daemon", "--aax-panel-install-self=1"}, false},
      {{"orvin2-panel-daemon", "--AAX-panel-install-self"}, false},
  };
  for (const auto& c : cases) {
    // These arrays have no null pointer at the end, unlike the argv of main(), so isAsked() must
    // stop at the count.
    EXPECT_EQ(PanelSelfInstallEntry::isAsked(static_cast<int>(c.arguments.size()), c.arguments.data()), c.asked)
        << c.arguments.back();
  }
}

TEST_F(PanelSelfInstallEntryTest, WithoutTheArgumentReturnsAndLogsNothing) {
  platform::LogCapture capture({.subsystem = kSubsystem, .category = "self-install"});
  const char* arguments[] = {"orvin2-panel-daemon", "--serve"};
  // Must return here: an exit would end the whole test program, as no child process is used.
  PanelSelfInstallEntry::installSelfIfAsked(paths_, kSubsystem, 2, arguments, bundle_, root_);
  EXPECT_TRUE(capture.messages().empty());
  EXPECT_FALSE(fs::exists(root_ / "Orvin2"));
}

TEST_F(PanelSelfInstallEntryTest, InstallsIntoTheRootAndExitsWithZero) {
  const char* arguments[] = {"orvin2-panel-daemon", "--verbose", "--aax-panel-install-self"};
  // The empty pattern matches any standard error text, so only the exit code is checked.
  EXPECT_EXIT(PanelSelfInstallEntry::installSelfIfAsked(paths_, kSubsystem, 3, arguments, bundle_, root_),
              ::testing::ExitedWithCode(0), "");
  // The child process did the install in the shared temporary folder.
  EXPECT_TRUE(fs::exists(installLocation() / "Contents/MacOS/orvin2-panel-daemon"));
}

TEST_F(PanelSelfInstallEntryTest, AFileInTheWayExitsWithSeventy) {
  // A regular file takes the very path where the bundle folder should go.
  writeFile(installLocation(), "in the way");
  const char* arguments[] = {"orvin2-panel-daemon", "--aax-panel-install-self"};
  EXPECT_EXIT(PanelSelfInstallEntry::installSelfIfAsked(paths_, kSubsystem, 2, arguments, bundle_, root_),
              ::testing::ExitedWithCode(70), "");
  // The failed install must leave the file as it was, neither deleted nor replaced by the bundle.
  EXPECT_TRUE(fs::is_regular_file(installLocation()));
}

// Only the helper's own bundle is copied: a program started outside it installs nothing.
TEST_F(PanelSelfInstallEntryTest, AFolderThatIsNotTheHelpersBundleIsRefusedWithSeventy) {
  // Holds the executable but no Info.plist, like a program run straight from a build folder.
  const fs::path loose = folder_ / "build/bin";
  writeFile(loose / "orvin2-panel-daemon", "#!/bin/sh\n");
  const fs::path otherApp = folder_ / "Other.app";
  writeInfoPlist(otherApp, "com.example.other");
  const fs::path garbled = folder_ / "Garbled.app";
  writeFile(garbled / "Contents/Info.plist", "not a property list");
  struct Case {
    const char* name;
    fs::path bundle;
    const char* logged;  // a regular expression
  };
  // Error 0 stands for an Info.plist that is not there, whether or not the folder exists. Error 1
  // stands for one that is there but does not yield the helper's identifier, unreadable content
  // included.
  const Case cases[] = {
      {"no Info.plist", loose, "self-install failed \\(PanelHelperBundleError 0\\)"},
      {"another identifier", otherApp, "self-install failed \\(PanelHelperBundleError 1\\)"},
      {"unreadable Info.plist", garbled, "self-install failed \\(PanelHelperBundleError 1\\)"},
      {"no folder", folder_ / "missing.app", "self-install failed \\(PanelHelperBundleError 0\\)"},
  };
  const char* arguments[] = {"orvin2-panel-daemon", "--aax-panel-install-self"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture lives in the child, where the parent cannot read it. The callback passed last
    // therefore prints the messages to standard error before the process exits, and EXPECT_EXIT
    // matches the pattern against that text.
    EXPECT_EXIT(
        {
          platform::LogCapture capture({.subsystem = kSubsystem, .category = "self-install"});
          PanelSelfInstallEntry::installSelfIfAsked(paths_, kSubsystem, 2, arguments, c.bundle, root_, [&] {
            for (const std::string& message : capture.messages()) std::fprintf(stderr, "%s\n", message.c_str());
          });
        },
        ::testing::ExitedWithCode(70), c.logged);
    EXPECT_FALSE(fs::exists(installLocation())) << "nothing copied";
    EXPECT_FALSE(fs::exists(root_ / "Orvin2")) << "not even the helper folder made";
  }
}

// The five installs share one capture, so their order here is the order of the messages expected
// at the end.
TEST_F(PanelSelfInstallEntryTest, LogsTheOutcome) {
  platform::LogCapture capture({.subsystem = kSubsystem, .category = "self-install"});
  EXPECT_EQ(PanelSelfInstallEntry::install(paths_, kSubsystem, bundle_, root_), 0);
  // Already installed: the installed bundle installing itself copies nothing and succeeds.
  EXPECT_EQ(PanelSelfInstallEntry::install(paths_, kSubsystem, installLocation(), root_), 0);

  // The earlier install left a folder at this path, and a file cannot be written there until it is
  // gone.
  fs::remove_all(installLocation());
  writeFile(installLocation(), "in the way");
  EXPECT_EQ(PanelSelfInstallEntry::install(paths_, kSubsystem, bundle_, root_), 70);

  // As a folder name, .. would lead out of the install root. Constructing the paths succeeds, and
  // install() is what reports the error.
  const PanelPaths unsafe("..", "Orvin Extension.app", "orvin2-panel-daemon", "orvin2-panel.sock");
  EXPECT_EQ(PanelSelfInstallEntry::install(unsafe, kSubsystem, bundle_, root_), 70);

  // Calling install() directly logs a plain file error for the missing folder, while
  // installSelfIfAsked() above reports PanelHelperBundleError 0 for the same folder.
  EXPECT_EQ(PanelSelfInstallEntry::install(paths_, kSubsystem, folder_ / "missing.app", root_), 70);

  // ElementsAre also fixes the number of messages: one for each call, successes included.
  EXPECT_THAT(capture.messages(),
              ElementsAre("installed by the helper itself", "installed by the helper itself",
                          "self-install failed (NSCocoaErrorDomain 516)", "self-install failed (PanelPathError 0)",
                          "self-install failed (generic 2)"));
}

}  // namespace
}  // namespace varda::panelkit
