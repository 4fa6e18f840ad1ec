#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupMoveGesture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Events/EventFlags.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

TEST(ProToolsGroupMoveGesturePreparation, ABatchIsRefusedOnlyWhenADialogStaysOpen) {
  struct Case {
    const char* what;
    bool dialog;
    bool escapeCloses;
    bool unresponsive;
    std::optional<std::string> warning;
    long elapsedMs;
  };
  const std::vector<Case> cases = {
      {"nothing open", false, false, false, std::nullopt, 0},
      {"a dialog that closes", true, true, false, std::nullopt, 150},
      {"a dialog that stays", true, false, false, "Track order not applied — a Pro Tools dialog was open", 150},
      {"no answer: the gestures meet their own checks", true, false, true, std::nullopt, 15500},
  };
  for (const Case& c : cases) {
    AutomationHarness h;
    h.desktop.setFrontmost(FakeDesktop::kProTools);
    if (c.dialog) {
      const ax::Element dialog = h.ui.addWindow("Save changes?", "AXDialog", {100, 100, 300, 200});
      h.poster.onKey([&h, dialog, &c](const platform::KeyEvent& key, const std::string&) {
        if (key.down && key.code == platform::Key::escape && c.escapeCloses) h.ui.closeWindow(dialog);
      });
    }
    if (c.unresponsive) h.tree.failWith(h.ui.app(), "AXMenuBar", ax::AxError::cannotComplete);
    WorkstationGate gate;
    const ProToolsGroupMoveGesture gesture(nullptr, *h.windowOps, *h.automator, &gate);
    auto log = automationLog();
    EXPECT_EQ(h.run([&] { return gesture.prepareForGestures("Track order"); }), c.warning) << c.what;
    EXPECT_EQ(h.elapsedMs(), c.elapsedMs) << c.what;
    EXPECT_FALSE(gate.isHeld()) << c.what;
    if (c.warning) {
      EXPECT_THAT(log.messages(), Contains("Track order: a Pro Tools dialog is open — not attempting it")) << c.what;
    }
  }
}

}  // namespace
}  // namespace orvin2
