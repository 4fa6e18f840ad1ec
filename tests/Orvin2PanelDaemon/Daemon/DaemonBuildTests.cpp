// The helper's feature levels and the build it announces.
#include <gtest/gtest.h>

#include "Orvin2PanelDaemon/Daemon/DaemonBuild.h"
#include "Orvin2PanelDaemon/Daemon/DaemonFeature.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace orvin2 {
namespace {

TEST(DaemonFeatureTest, TheLevelsRiseInDeclarationOrderAndTheNewestIsTheLast) {
  const std::vector<DaemonFeature> levels = platform::allCases<DaemonFeature>();
  // The count and the newest level are literals, so adding a feature level means updating this
  // test too.
  ASSERT_EQ(levels.size(), 7u);
  EXPECT_EQ(platform::rawValue(levels.front()), "0.2.0");
  // Asks whether each level is at least the one after it. A no for every neighbouring pair means
  // the levels rise along the whole list.
  for (std::size_t index = 1; index < levels.size(); ++index) {
    EXPECT_FALSE(varda::panelkit::PanelWire::buildIsAtLeast(platform::rawValue(levels[index - 1]),
                                                            platform::rawValue(levels[index])))
        << platform::rawValue(levels[index]);
  }
  EXPECT_EQ(newestDaemonFeature(), DaemonFeature::v0_8_0);
}

TEST(DaemonBuildTest, TheBuildIsTheNewestLevel) {
  // The literal catches an unintended change of the announced build; the comparison below ties it
  // to the enum.
  EXPECT_EQ(DaemonBuild::version(), "0.8.0");
  EXPECT_EQ(DaemonBuild::version(), platform::rawValue(newestDaemonFeature()));
}

}  // namespace
}  // namespace orvin2
