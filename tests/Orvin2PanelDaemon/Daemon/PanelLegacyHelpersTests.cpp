// Removing helper copies installed under the earlier app name, in a temporary helper folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2PanelDaemon/Daemon/PanelLegacyHelpers.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kOwnIdentifier = "com.varda-co.orvin2.panel-helper";

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and its
// own log capture, and messages add up only within one test.
class PanelLegacyHelpersTest : public ::testing::Test {
 protected:
  // A bundle <name>.app in the helper folder with `identifier` (none: no Info.plist).
  fs::path makeBundle(const std::string& name, std::optional<std::string> identifier) {
    const fs::path bundle = folder_.path() / (name + ".app");
    fs::create_directories(bundle / "Contents" / "MacOS");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the bundle is used. It also leaves the bundle non-empty, so removing it has to be
    // recursive.
    std::ofstream(bundle / "Contents" / "MacOS" / "helper") << "program";
    if (identifier) {
      const platform::Data bytes =
          platform::Bundle::encodeInfoPlist(platform::Dictionary{{"CFBundleIdentifier", *identifier}});
      // Written in binary mode with an explicit length, because the encoded bytes are not a
      // null-terminated string.
      std::ofstream(bundle / "Contents" / "Info.plist", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return bundle;
  }

  daemontest::ScopedTemporaryFolder folder_;
  platform::LogCapture capture_{{.subsystem = std::string(Orvin2Wire::kHelperBundleIdentifier), .category = "daemon"}};
};

TEST_F(PanelLegacyHelpersTest, TheEarlierNameIsTheOldHelperApp) {
  // The tests below create this name literally but pass earlierNames() to the removal, so they
  // depend on this exact list.
  EXPECT_THAT(PanelLegacyHelpers::earlierNames(), ElementsAre("Orvin2 Panel Helper"));
}

TEST_F(PanelLegacyHelpersTest, ACopyCarryingTheHelpersOwnIdentifierIsRemoved) {
  const fs::path old = makeBundle("Orvin2 Panel Helper", std::string(kOwnIdentifier));
  // Same identifier as the old copy, so the name is all that can save it.
  const fs::path current = makeBundle("Orvin Extension", std::string(kOwnIdentifier));
  PanelLegacyHelpers::removeInstalledCopies(folder_.path(), PanelLegacyHelpers::earlierNames(), kOwnIdentifier,
                                            std::nullopt);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(current)) << "only the listed names are looked at";
  EXPECT_THAT(capture_.messages(),
              ElementsAre("removed the helper's copy from before its rename: Orvin2 Panel Helper"));
}

TEST_F(PanelLegacyHelpersTest, AnotherAppsFolderOrAFolderThatIsNoBundleStays) {
  const struct Case {
    const char* name;
    std::optional<std::string> identifier;
  } cases[] = {
      {"another identifier", "com.example.Other"},
      {"an identifier differing in case", "com.varda.orvin2.paneldaemon"},
      {"no Info.plist", std::nullopt},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const fs::path old = makeBundle("Orvin2 Panel Helper", entry.identifier);
    PanelLegacyHelpers::removeInstalledCopies(folder_.path(), PanelLegacyHelpers::earlierNames(), kOwnIdentifier,
                                              std::nullopt);
    // Checks the innermost file, since a partial removal could leave the outer folder standing.
    EXPECT_TRUE(fs::exists(old / "Contents" / "MacOS" / "helper"));
    // Each case reuses the same bundle name. Without this, the "no Info.plist" case would inherit
    // the plist written by the case before it, and the plain file below could not be created over
    // a folder.
    fs::remove_all(old);
  }
  std::ofstream(folder_.path() / "Orvin2 Panel Helper.app") << "a file, not a folder";
  PanelLegacyHelpers::removeInstalledCopies(folder_.path(), PanelLegacyHelpers::earlierNames(), kOwnIdentifier,
                                            std::nullopt);
  EXPECT_TRUE(fs::exists(folder_.path() / "Orvin2 Panel Helper.app"));
  // Covers all four calls above: the three cases and the plain file.
  EXPECT_THAT(capture_.messages(), IsEmpty());
}

TEST_F(PanelLegacyHelpersTest, TheRunningHelperIsNeverRemovedEvenUnderTheEarlierName) {
  const fs::path old = makeBundle("Orvin2 Panel Helper", std::string(kOwnIdentifier));
  // The running path is spelled differently from `old`, as <folder>/./Orvin2 Panel Helper.app/
  // with a dot component and a trailing separator. A plain text comparison would miss the match
  // and delete the running helper.
  PanelLegacyHelpers::removeInstalledCopies(folder_.path(), PanelLegacyHelpers::earlierNames(), kOwnIdentifier,
                                            folder_.path() / "." / "Orvin2 Panel Helper.app" / "");
  EXPECT_TRUE(fs::exists(old));
  EXPECT_THAT(capture_.messages(), IsEmpty());
}

TEST_F(PanelLegacyHelpersTest, NothingPresentLogsNothing) {
  PanelLegacyHelpers::removeInstalledCopies(folder_.path(), PanelLegacyHelpers::earlierNames(), kOwnIdentifier);
  // A helper folder that does not exist must be passed over silently, just like an empty one.
  PanelLegacyHelpers::removeInstalledCopies(folder_.path() / "absent", PanelLegacyHelpers::earlierNames(),
                                            kOwnIdentifier);
  EXPECT_THAT(capture_.messages(), IsEmpty());
}

TEST_F(PanelLegacyHelpersTest, ACopyThatCannotBeRemovedIsLoggedWithItsErrorCode) {
  // Root ignores the permission bits set below, so the removal would succeed and no error would be
  // logged.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path old = makeBundle("Orvin2 Panel Helper", std::string(kOwnIdentifier));
  // Deleting a file needs write permission on its parent folder. Read and execute still allow
  // listing MacOS, but unlinking `helper` fails with EACCES. Info.plist lies outside MacOS, so the
  // identifier stays readable.
  fs::permissions(old / "Contents" / "MacOS", fs::perms::owner_read | fs::perms::owner_exec,
                  fs::perm_options::replace);
  // "Absent" has no bundle and must add no message, so exactly one is expected.
  PanelLegacyHelpers::removeInstalledCopies(folder_.path(), {"Orvin2 Panel Helper", "Absent"}, kOwnIdentifier,
                                            std::nullopt);
  // Access is restored so that the temporary folder can be deleted afterwards.
  fs::permissions(old / "Contents" / "MacOS", fs::perms::owner_all, fs::perm_options::replace);
  // The message ends in the bare errno number, 13 on macOS and Linux.
  EXPECT_THAT(capture_.messages(),
              ElementsAre("could not remove the old helper Orvin2 Panel Helper: " + std::to_string(EACCES)));
}

}  // namespace
}  // namespace orvin2
