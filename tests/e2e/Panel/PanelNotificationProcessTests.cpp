// A notification popping up in the whole product: plugin-host opens the panel from the assembled
// plug-in bundle in a plug-in window with the host's own header strip (its window buttons and a row
// of host controls), the web application stand-in serving a feed with a due pop-up. While the
// pop-up shows, the strip is the panel's veil's: its buttons are disabled and a click on it reaches
// nothing; once the pop-up is dismissed, the strip is the host's again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StandIns/WebApp/WebAppStandIn.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kPopupFeed = R"({"notifications": [
  {"id": 20, "delivery": "popup", "type": "standard", "title": "Orvin 2.1 is here",
   "body": "Print presets, faster imports and a new bell for what's new."}]})";

class PanelNotificationProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    standin::WebAppStandIn::Options web;
    web.notifications = kPopupFeed;
    webApp_ = std::make_unique<standin::WebAppStandIn>(web);
    webApp_->start();
    setVariable("ORVIN2_WEBAPP_ADDRESS", webApp_->url());
  }

  void TearDown() override {
    if (webApp_) webApp_->stop();
    PanelInHostTest::TearDown();
  }

  // plugin-host open on the product bundle in a window with the host's title strip.
  static testsupport::PluginHostRun openWithTitleStrip(const std::vector<std::string>& steps) {
    std::vector<std::string> arguments{"open", "--bundle", kPanelBundle, "--title-strip"};
    for (const std::string& step : steps) {
      arguments.push_back("--step");
      arguments.push_back(step);
    }
    return testsupport::RunPluginHost(arguments);
  }

  std::unique_ptr<standin::WebAppStandIn> webApp_;
};

// The strip's buttons and controls count their clicks in `clicks`. Bypass is one of the host's
// controls, which the veil does not disable: only the band over the strip keeps a click from it.
TEST_F(PanelNotificationProcessTest, APopUpLeavesTheHostsTitleStripInertUntilItIsDismissed) {
  const testsupport::PluginHostRun run = openWithTitleStrip({
      "wait-for:NotificationPopupOverlay",
      "wait-for-false:HostTitleStripClose.enabled",
      "wait-for-false:HostTitleStripMinimize.enabled",
      "wait-for-false:HostTitleStripZoom.enabled",
      "click:HostTitleStripBypass",
      "click:HostTitleStripClose",
      "wait-for-false:HostTitleStripBypass.clicks",
      "wait-for-false:HostTitleStripClose.clicks",
      "click:notNowButton",
      "wait-for-true:HostTitleStripClose.enabled",
      "wait-for-true:HostTitleStripMinimize.enabled",
      "wait-for-true:HostTitleStripZoom.enabled",
      "click:HostTitleStripBypass",
      "click:HostTitleStripClose",
      "wait-for-true:HostTitleStripBypass.clicks",
      "wait-for-true:HostTitleStripClose.clicks",
      "absent:NotificationPopupOverlay",
  });
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, Not(HasSubstr("FAILED"))) << run.output;
}

}  // namespace
}  // namespace orvin2::e2e
