/*
 * Runs the window operations behind h.windowOps against a fake desktop, menu and accessibility
 * tree, and checks what they press, post, log and wait. For deletion, DeletionModel stands between
 * the harness and the assertions: menu presses and Delete keys change its track list, and the
 * operation reads that same list back through h.trackNames. The other tests place windows in the
 * fake tree, choose which is focused, and look at the stored attributes, posted keys and log
 * afterwards. Times are read from the harness clock, so the expected delays are exact numbers.
 */
#include "Orvin2PanelDaemon/CoreAutomation/EditWindowCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

// The session behind "Track" ▸ "Delete": the selected track goes; the Delete key clears the clips
// of the selected track unless `keyDeletesTracks`.
class DeletionModel {
 public:
  // Installs menu items, a key handler and a track list source in `h`. The callbacks hold `this`,
  // so the model has to stay at one address, and alive, for as long as the harness may call them.
  // It also puts Pro Tools in front, so a test that wants another application there must say so
  // after building the model.
  DeletionModel(AutomationHarness& h, std::vector<std::vector<std::string>> spellings, bool refuse) : h_(h) {
    h_.desktop.setFrontmost(FakeDesktop::kProTools);
    for (const std::vector<std::string>& path : spellings) {
      h_.ui.addMenuItem(path, [this, refuse, label = path.back()] {
        // Recorded before the refusal is decided, so `pressed` lists attempts as well as
        // successes, in the order they were made.
        pressed.push_back(label);
        if (refuse) return ax::AxError::cannotComplete;
        deleteSelected();
        return ax::AxError::success;
      });
    }
    h_.poster.onKey([this](const platform::KeyEvent& key, const std::string& deliveredTo) {
      // A press arrives as key down and key up; counting only the down makes one press one. A key
      // delivered to another application leaves the session alone.
      if (!key.down || key.code != platform::Key::deleteKey || deliveredTo != FakeDesktop::kProTools) return;
      ++deleteKeys;
      if (keyDeletesTracks) {
        deleteSelected();
      } else {
        clipsCleared = true;
      }
    });
    // Reads `tracks` at the time of the call, so a reading taken after a deletion shows the
    // shorter list.
    h_.trackNames = [this] { return std::optional<std::vector<std::string>>(tracks); };
  }

  // Removes every track with the selected name and does nothing when there is none, so a second
  // deletion leaves the list as it is.
  void deleteSelected() { tracks.erase(std::remove(tracks.begin(), tracks.end(), selected), tracks.end()); }

  AutomationHarness& h_;
  std::vector<std::string> tracks = {"Kick", "Snare", "Bass"};
  std::string selected = "Snare";
  // Looked up when a key arrives, so a test may set it after construction; `refuse`, by contrast,
  // is copied into the menu actions and is fixed from then on.
  bool keyDeletesTracks = false;
  std::vector<std::string> pressed;
  int deleteKeys = 0;
  bool clipsCleared = false;
};

// The last case offers two spellings and adds the three-dot one first, yet only the one with the
// ellipsis character is pressed: the choice follows the operation's own order, not the menu's.
// With a menu item that works, the Delete key must stay unsent.
TEST(EditWindowCommandsTests, DeletesTheSelectedTrackThroughTheTrackMenu) {
  struct Case {
    std::vector<std::vector<std::string>> spellings;
    std::vector<std::string> pressed;
  };
  for (const Case& c : std::vector<Case>{{{{"Track", "Delete"}}, {"Delete"}},
                                         {{{"Track", "Delete\u2026"}}, {"Delete\u2026"}},
                                         {{{"Track", "Delete..."}, {"Track", "Delete\u2026"}}, {"Delete\u2026"}}}) {
    // A new harness for each case, so menu items and deleted tracks do not carry over into the
    // next.
    AutomationHarness h;
    DeletionModel model(h, c.spellings, false);
    EXPECT_TRUE(h.run([&] { return h.windowOps->deleteSelectedTrack(); }));
    EXPECT_EQ(model.pressed, c.pressed);
    EXPECT_THAT(model.tracks, ElementsAre("Kick", "Bass"));
    EXPECT_EQ(model.deleteKeys, 0);
  }
}

// Each of the three spellings is tried once, in a fixed order, before the single Delete key. The
// key event itself is delivered, but all three tracks are still listed afterwards, so the result
// is false.
TEST(EditWindowCommandsTests, TheDeleteKeyCountsOnlyWhenATrackWent) {
  // Every spelling refuses; the key clears the clips instead of deleting the track.
  AutomationHarness h;
  DeletionModel model(h, {{"Track", "Delete"}, {"Track", "Delete\u2026"}, {"Track", "Delete..."}}, true);
  const platform::LogCapture log = automationLog();
  EXPECT_FALSE(h.run([&] { return h.windowOps->deleteSelectedTrack(); }));
  EXPECT_THAT(model.pressed, ElementsAre("Delete", "Delete\u2026", "Delete..."));
  EXPECT_EQ(model.deleteKeys, 1);
  EXPECT_TRUE(model.clipsCleared);
  EXPECT_THAT(model.tracks, ElementsAre("Kick", "Snare", "Bass"));
  EXPECT_THAT(log.messages(), Contains(HasSubstr("the Delete key removed no track")));
  const std::vector<platform::KeyEvent> keys = h.poster.keys();
  // Stops the test here if nothing was posted, since front() on an empty vector is undefined.
  ASSERT_FALSE(keys.empty());
  // The fake desktop gives its applications one pid, that of the test process, so this tells a
  // process-targeted event from a HID one, not one application from another.
  EXPECT_EQ(keys.front().target, platform::EventTarget::process(h.desktop.pid())) << "posted to the workstation";
}

// The menu refuses as before, but now the key shortens the list from three tracks to two, and that
// difference alone turns the result into true.
TEST(EditWindowCommandsTests, TheDeleteKeyThatDeletesTheTrackCounts) {
  AutomationHarness h;
  DeletionModel model(h, {{"Track", "Delete"}}, true);
  model.keyDeletesTracks = true;
  EXPECT_TRUE(h.run([&] { return h.windowOps->deleteSelectedTrack(); }));
  EXPECT_THAT(model.tracks, ElementsAre("Kick", "Bass"));
}

TEST(EditWindowCommandsTests, WithoutATrackListTheDeleteKeyIsNotSent) {
  AutomationHarness h;
  DeletionModel model(h, {{"Track", "Delete"}}, true);
  // Has to follow the model, whose constructor installs a track list source of its own. With no
  // list to compare before and after, a key that only cleared clips could not be told from one
  // that deleted the track.
  h.trackNames = nullptr;
  EXPECT_FALSE(h.run([&] { return h.windowOps->deleteSelectedTrack(); }));
  EXPECT_EQ(model.deleteKeys, 0);
  EXPECT_FALSE(model.clipsCleared);
}

TEST(EditWindowCommandsTests, NothingIsDeletedWhileTheWorkstationStaysBehind) {
  AutomationHarness h;
  DeletionModel model(h, {{"Track", "Delete"}}, false);
  h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  // The count must exceed the activations the run asks for; once it is used up, the fake accepts
  // the next one and brings the workstation to the front.
  h.desktop.refuseActivations(99);
  const platform::LogCapture log = automationLog();
  EXPECT_FALSE(h.run([&] { return h.windowOps->deleteSelectedTrack(); }));
  EXPECT_THAT(model.pressed, IsEmpty());
  EXPECT_THAT(log.messages(), Contains("deleteSelectedTrack: Pro Tools is not ready/frontmost"));
}

// Starts each test with Pro Tools in front and one Edit window. Which window has the focus is left
// to the test.
class EditWindowTest : public ::testing::Test {
 protected:
  EditWindowTest() {
    h.desktop.setFrontmost(FakeDesktop::kProTools);
    edit = h.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 25, 1440, 875});
  }

  AutomationHarness h;
  ax::Element edit;
};

// With the Edit window already focused the call returns at once: no time passes on the clock and
// no line is logged.
TEST_F(EditWindowTest, TheEditWindowInFrontNeedsNothing) {
  h.ui.setFocusedWindow(edit);
  const platform::LogCapture log = automationLog();
  EXPECT_TRUE(h.run([&] { return h.windowOps->ensureEditWindowFrontmost(); }));
  EXPECT_EQ(h.elapsedMs(), 0);
  EXPECT_THAT(log.messages(), IsEmpty());
}

// AXRaise is enough in the first case and AXMain stands in for it in the second; the log says
// raise=1 for both. When neither works, the window in front decides: a standard one blocks the
// click (false), while a floating one cannot be read as the front window and the click goes ahead
// (true).
TEST(EditWindowRaiseTests, RaisingTheEditWindow) {
  struct Case {
    bool raises;
    bool mainWorks;
    const char* subrole;
    bool expected;
    const char* line;
  };
  const std::vector<Case> cases = {
      {true, false, "AXStandardWindow", true, "ensureEditWindowFrontmost: raised Edit window (was 'Memory Locations', raise=1)"},
      {false, true, "AXStandardWindow", true, "ensureEditWindowFrontmost: raised Edit window (was 'Memory Locations', raise=1)"},
      {false, false, "AXStandardWindow", false,
       "ensureEditWindowFrontmost: 'Memory Locations' is still in front of the Edit window (raise=0) — the click would "
       "land on it"},
      {false, false, "AXFloatingWindow", true,
       "ensureEditWindowFrontmost: can't read which window is in front after raising Edit — proceeding rather than "
       "skipping the click"},
  };
  for (const Case& c : cases) {
    AutomationHarness h;
    h.desktop.setFrontmost(FakeDesktop::kProTools);
    const ax::Element edit = h.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 25, 1440, 875});
    const ax::Element memory = h.ui.addWindow("Memory Locations", c.subrole, {200, 200, 400, 300});
    h.ui.setFocusedWindow(memory);
    // AXRaise (or, failing it, AXMain) brings the Edit window in front when the case says so.
    h.tree.setAction(edit, "AXRaise", [&h, edit, raises = c.raises] {
      if (!raises) return ax::AxError::cannotComplete;
      h.ui.setFocusedWindow(edit);
      return ax::AxError::success;
    });
    h.tree.setAttribute(edit, "AXMain", ax::Value::fromBool(false));
    // The written value is ignored: a write that is accepted focuses the Edit window, one that is
    // refused changes nothing.
    h.tree.setSettable(edit, "AXMain", true, [&h, edit, mainWorks = c.mainWorks](const ax::Value&) {
      if (!mainWorks) return ax::AxError::cannotComplete;
      h.ui.setFocusedWindow(edit);
      return ax::AxError::success;
    });
    const platform::LogCapture log = automationLog();
    EXPECT_EQ(h.run([&] { return h.windowOps->ensureEditWindowFrontmost(); }), c.expected) << c.line;
    EXPECT_THAT(log.messages(), Contains(c.line));
    // The condition groups as (raises || mainWorks) ? 100 : 1000, so either way of raising costs
    // 100 ms, and the two cases where both fail wait a full second.
    EXPECT_EQ(h.elapsedMs(), c.raises || c.mainWorks ? 100 : 1000);
  }
}

TEST_F(EditWindowTest, NoEditWindowNoClick) {
  h.ui.closeWindow(edit);
  h.ui.addWindow("Mix: Song", "AXStandardWindow", {0, 25, 1440, 875});
  const platform::LogCapture log = automationLog();
  EXPECT_FALSE(h.run([&] { return h.windowOps->ensureEditWindowFrontmost(); }));
  EXPECT_THAT(log.messages(),
              Contains("ensureEditWindowFrontmost: Pro Tools shows no Edit window (front window is 'Mix: Song')"));
}

// A window covers a point on its left or top edge but not on its right or bottom edge. At 100,100
// `left` spans 100 to 150 both ways and counts; `right` ends at x = 100 and `below` at y = 100, so
// they do not. The Mix and Edit windows contain the point too and are left up.
TEST_F(EditWindowTest, MinimisesTheWindowsThatCoverAPoint) {
  const ax::Element mix = h.ui.addWindow("Mix: Song", "AXStandardWindow", {100, 100, 200, 200});
  const ax::Element left = h.ui.addWindow("Memory Locations", "AXStandardWindow", {100, 100, 50, 50});
  const ax::Element right = h.ui.addWindow("Strip Silence", "AXFloatingWindow", {50, 50, 50, 50});
  const ax::Element below = h.ui.addWindow("Big Counter", "AXFloatingWindow", {100, 50, 50, 50});
  const ax::Element unplaced = h.ui.addWindow("Workspace", "AXStandardWindow", {0, 0, 0, 0});
  // Without a size there is no frame to test the point against, and such a window is left alone.
  h.tree.removeAttribute(unplaced, "AXSize");
  const ax::Element stubborn = h.ui.addWindow("Color Palette", "AXFloatingWindow", {90, 90, 40, 40});
  for (const ax::Element& window : {mix, left, right, below, unplaced, stubborn}) {
    h.tree.setAttribute(window, "AXMinimized", ax::Value::fromBool(false));
    h.tree.setSettable(window, "AXMinimized");
  }
  // Comes after the loop, which made this window's attribute plainly settable. It does cover the
  // point (90 to 130 both ways), so the refusal leads to the warning and keeps it out of the
  // returned list.
  h.tree.setSettable(stubborn, "AXMinimized", true, [](const ax::Value&) { return ax::AxError::cannotComplete; });

  const platform::LogCapture log = automationLog();
  // The point is on `left`'s left and top edges, on `right`'s right edge and on `below`'s bottom edge.
  const std::vector<AXUIElement> minimised = h.windowOps->minimiseWindowsCovering({100, 100});
  std::vector<ax::Element> elements;
  for (const AXUIElement& window : minimised) elements.push_back(window.element());
  EXPECT_THAT(elements, ElementsAre(left));
  EXPECT_EQ(h.tree.storedValue(left, "AXMinimized"), ax::Value::fromBool(true));
  EXPECT_THAT(log.messages(), Contains("routing: minimised 'Memory Locations' — it covered the pop-up at 100,100"));
  EXPECT_THAT(log.messages(),
              Contains("routing: 'Color Palette' covers the pop-up and would not minimise — clicks may land on it"));

  h.windowOps->restoreWindows(minimised);
  EXPECT_EQ(h.tree.storedValue(left, "AXMinimized"), ax::Value::fromBool(false));
  // An empty list is valid input, as when nothing covered the point.
  h.windowOps->restoreWindows({});
}

TEST_F(EditWindowTest, ScrollKeysDependOnWhetherTheSelectedTrackIsFirst) {
  // Clears the poster first so each call shows only its own keys. Key downs become the code plus
  // "^" when control is the sole modifier; std::get throws if anything but a key event was posted.
  const auto keysFor = [&](bool first) {
    h.poster.clear();
    EXPECT_TRUE(h.run([&] { return h.windowOps->scrollSelectedTrackIntoView(first); }));
    std::vector<std::string> keys;
    for (const auto& record : h.poster.records()) {
      const auto& key = std::get<platform::KeyEvent>(record.event);
      if (key.down) keys.push_back(std::to_string(key.code) + (key.flags == platform::ModifierFlag::control ? "^" : ""));
    }
    return keys;
  };
  EXPECT_THAT(keysFor(true), ElementsAre("41^", "35^"));
  const long start = h.elapsedMs();
  EXPECT_THAT(keysFor(false), ElementsAre("35^", "41^"));
  // Taken as a difference because the call before it has already moved the clock.
  EXPECT_EQ(h.elapsedMs() - start, 60);

  h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  h.desktop.refuseActivations(99);
  h.poster.clear();
  EXPECT_FALSE(h.run([&] { return h.windowOps->scrollSelectedTrackIntoView(true); }));
  EXPECT_THAT(h.poster.keys(), IsEmpty());
}

}  // namespace
}  // namespace orvin2
