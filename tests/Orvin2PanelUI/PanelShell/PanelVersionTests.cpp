// The panel's version, read from the Info.plist of plug-in bundles the test lays out, with the
// library placed where the build puts it (Contents/Frameworks) or elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "Orvin2PanelUI/PanelShell/PanelVersion.h"
#include "Platform/Bundle/Bundle.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using platform::Bundle;

class PanelVersionTest : public ::testing::Test {
 protected:
  // A bundle folder at `bundle` with an Info.plist of `info` (none: no Info.plist), and the
  // library's path inside it.
  fs::path library(const fs::path& bundle, const std::optional<platform::Dictionary>& info) {
    fs::create_directories(bundle / "Contents" / "Frameworks");
    if (info) {
      const platform::Data bytes = Bundle::encodeInfoPlist(*info);
      std::ofstream(bundle / "Contents" / "Info.plist", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return bundle / "Contents" / "Frameworks" / "libOrvin2PanelUI.so";
  }

  static platform::Dictionary versions(std::optional<platform::Value> number, std::optional<platform::Value> build) {
    platform::Dictionary info;
    if (number) info.set(std::string(Bundle::kShortVersionKey), *number);
    if (build) info.set(std::string(Bundle::kVersionKey), *build);
    return info;
  }

  testsupport::TemporaryFolder folder_{"panel-version"};
};

TEST_F(PanelVersionTest, ReadsTheNumberAndAddsADifferentBuild) {
  using Values = PanelVersion::Values;
  struct Case {
    const char* name;
    std::optional<platform::Dictionary> info;
    Values expected;
  };
  const Case cases[] = {
      {"version and build", versions(platform::Value("2.1.0"), platform::Value("214")), {"2.1.0", "2.1.0 (214)"}},
      {"build equal to the version", versions(platform::Value("2.1.0"), platform::Value("2.1.0")), {"2.1.0", "2.1.0"}},
      {"no build", versions(platform::Value("2.1.0"), std::nullopt), {"2.1.0", "2.1.0"}},
      {"build alone", versions(std::nullopt, platform::Value("77")), {"Unknown", "Unknown (77)"}},
      {"values that are not text", versions(platform::Value(2), platform::Value(214)), {"Unknown", "Unknown"}},
      {"no Info.plist", std::nullopt, {"Unknown", "Unknown"}},
  };
  int serial = 0;
  for (const Case& c : cases) {
    const fs::path bundle = folder_.path() / std::to_string(++serial) / "Orvin Panel.aaxplugin";
    EXPECT_EQ(PanelVersion::of(library(bundle, c.info)), c.expected) << c.name;
  }
}

TEST_F(PanelVersionTest, OnlyAnExactBundleExtensionEndsTheWalk) {
  const auto info = versions(platform::Value("2.1.0"), platform::Value("214"));
  const fs::path outer = folder_.path() / "Outer.aaxplugin";
  library(outer, info);
  // A folder that merely contains the extension, or spells it in capitals, is passed by.
  for (const char* inner : {"Inner.aaxplugin.old", "Inner.AAXPLUGIN"}) {
    const fs::path lib = library(outer / "Contents" / "Resources" / inner, versions(platform::Value("9.9"), std::nullopt));
    EXPECT_EQ(PanelVersion::of(lib), (PanelVersion::Values{"2.1.0", "2.1.0 (214)"})) << inner;
  }
  EXPECT_EQ(PanelVersion::of(folder_.path() / "lib" / "libOrvin2PanelUI.so"), (PanelVersion::Values{"Unknown", "Unknown"}));
}

TEST_F(PanelVersionTest, ALibraryOutsideAnyBundleIsUnknownForTheWholeProcess) {
  // This test program carries the library's code itself, outside any plug-in bundle.
  EXPECT_EQ(PanelVersion::number(), "Unknown");
  EXPECT_EQ(PanelVersion::detail(), "Unknown");
  EXPECT_EQ(&PanelVersion::number(), &PanelVersion::number());
}

}  // namespace
}  // namespace orvin2
