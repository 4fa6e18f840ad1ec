/*
 * Runs the window operations against a simulated accessibility tree, desktop and clock, so
 * results, waits and request counts can be checked exactly. The fixture puts Pro Tools in front
 * with one Edit window; a test adds strips, menu items or progress windows, then calls an
 * operation through the harness's windowOps. Operations that wait or press go through h.run, which
 * lets scheduled changes happen meanwhile, while plain look-ups are called directly. Some
 * operations keep state between calls, such as the pop-up cache and the once-per-run flag, so the
 * order of calls inside a test matters.
 */
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

class WindowOpsTest : public ::testing::Test {
 protected:
  WindowOpsTest() {
    h.desktop.setFrontmost(FakeDesktop::kProTools);
    edit = h.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 25, 1440, 875});
    // Strips hang below window, group and scroll area, so a look-up has to search deeper than the
    // window's direct children.
    area = h.ui.addElement(h.ui.addElement(edit, "AXGroup"), "AXScrollArea");
  }

  // A track strip with an "Audio IO" section holding `popUps` pop-ups.
  ax::Element addStrip(const std::string& title, int popUps) {
    const ax::Element strip = h.ui.addElement(area, "AXGroup", title);
    // This pop-up sits outside the "Audio IO" section and must never be taken for the output.
    h.ui.addElement(strip, "AXPopUpButton", "Track name");
    // With 0 the section is left out altogether, not added empty; the test of a strip without
    // output needs that.
    if (popUps > 0) {
      const ax::Element io = h.ui.addElement(strip, "AXGroup", "Audio IO");
      for (int i = 0; i < popUps; ++i) {
        const ax::Element popUp = h.ui.addElement(io, "AXPopUpButton");
        // Rows lie 18 apart with a height of 16 (y = 100, 118, 136), so order by position and
        // order among the children agree.
        h.ui.setFrame(popUp, {142, 100.0 + 18 * i, 96, 16});
      }
    }
    return strip;
  }
  // Gives the pop-ups in child order, or an empty vector when the strip has no "Audio IO" section.
  // Tests index the result, so they call it only for strips built with enough pop-ups.
  std::vector<ax::Element> popUpsOf(const ax::Element& strip) {
    std::vector<ax::Element> popUps;
    const std::vector<ax::Element> children = h.tree.copy(strip, "AXChildren")->asElements().value_or(std::vector<ax::Element>{});
    for (const ax::Element& child : children) {
      const ax::Result<ax::Value> title = h.tree.copy(child, "AXTitle");
      if (!title || title->asString() != "Audio IO") continue;
      popUps = h.tree.copy(child, "AXChildren")->asElements().value_or(std::vector<ax::Element>{});
    }
    return popUps;
  }

  AutomationHarness h;
  ax::Element edit;
  ax::Element area;
};

TEST_F(WindowOpsTest, WaitUntilResponsiveProbesTheMenuBar) {
  EXPECT_EQ(h.run([&] { return h.windowOps->waitUntilResponsive(-1, 500); }), std::nullopt);
  EXPECT_EQ(h.elapsedMs(), 0) << "a negative time-out probes nothing";

  EXPECT_EQ(h.run([&] { return h.windowOps->waitUntilResponsive(15000, 500); })->element(), h.ui.app());
  EXPECT_EQ(h.elapsedMs(), 0) << "an answering workstation costs no wait";

  h.tree.failWith(h.ui.app(), "AXMenuBar", ax::AxError::cannotComplete);
  const long before = h.elapsedMs();
  // The time-out is compared inclusively: at 0 ms elapsed a time-out of 0 still allows one probe,
  // while -1 allows none. The sleep follows the failed probe even when no further probe will come.
  EXPECT_EQ(h.run([&] { return h.windowOps->waitUntilResponsive(0, 500); }), std::nullopt);
  EXPECT_EQ(h.elapsedMs() - before, 500) << "one probe, one sleep";

  // Busy for 2.2 s: answers at the probe at 2.5 s.
  h.schedule(std::chrono::milliseconds(2200),
             [&] { h.tree.failWith(h.ui.app(), "AXMenuBar", ax::AxError::success); });
  const long start = h.elapsedMs();
  EXPECT_TRUE(h.run([&] { return h.windowOps->waitUntilResponsive(15000, 500); }));
  // Five failed probes, at 0 to 2000 ms, cost 500 ms each; the sixth succeeds and adds no sleep.
  EXPECT_EQ(h.elapsedMs() - start, 2500);

  // Never answering: 31 probes over 15.5 s.
  h.tree.failWith(h.ui.app(), "AXMenuBar", ax::AxError::cannotComplete);
  const long never = h.elapsedMs();
  EXPECT_FALSE(h.run([&] { return h.windowOps->waitUntilResponsive(15000, 500); }));
  // Probes run at 0, 500 and so on up to and including 15000 ms, and the sleep after the last one
  // takes the total past the time-out.
  EXPECT_EQ(h.elapsedMs() - never, 15500);
}

TEST_F(WindowOpsTest, WaitUntilResponsiveRefusesAPollThatNeverAddsUp) {
  // A poll of 0 or less would never reach the time-out against a workstation that does not answer.
  const platform::LogCapture log = automationLog();
  for (const int pollMs : {0, -500}) {
    EXPECT_EQ(h.run([&] { return h.windowOps->waitUntilResponsive(15000, pollMs); }), std::nullopt) << pollMs;
  }
  EXPECT_EQ(h.elapsedMs(), 0) << "refused without a probe or a sleep";
  EXPECT_THAT(log.messages(), Contains("waitUntilResponsive: refused a poll interval of 0ms"));
}

TEST_F(WindowOpsTest, AwaitQuiescenceNeedsTwoQuietScansAfterABusyOne) {
  const platform::LogCapture log = automationLog();
  h.run([&] { h.windowOps->awaitQuiescence(10000); });
  EXPECT_EQ(h.elapsedMs(), 0) << "quiet at the first look";

  // A progress bar in the Edit window does not count.
  h.ui.addElement(edit, "AXProgressIndicator");
  h.run([&] { h.windowOps->awaitQuiescence(10000); });
  EXPECT_EQ(h.elapsedMs(), 0);

  // Busy, quiet, busy, quiet, quiet (scans 500 ms apart).
  const ax::Element progress = h.ui.addWindow("Progress", "AXFloatingWindow", {500, 400, 300, 80});
  ax::Element bar = h.ui.addElement(progress, "AXProgressIndicator");
  // Scans fall at 0 (busy), 500 (quiet), 1000 (busy), 1500 (quiet) and 2000 ms (quiet). The busy
  // scan at 1000 has to reset the quiet count, or the call would end at 1500.
  h.schedule(std::chrono::milliseconds(400), [&] { h.tree.remove(bar); });
  // The new element replaces the old one in `bar`, which the callbacks capture by reference, so
  // the removal at 1400 ms hits this second indicator.
  h.schedule(std::chrono::milliseconds(900), [&] { bar = h.ui.addElement(progress, "AXProgressIndicator"); });
  h.schedule(std::chrono::milliseconds(1400), [&] { h.tree.remove(bar); });
  const long start = h.elapsedMs();
  h.run([&] { h.windowOps->awaitQuiescence(10000); });
  EXPECT_EQ(h.elapsedMs() - start, 2000);
  EXPECT_THAT(log.messages(), Contains("awaitQuiescence: settled after 2000ms"));

  // Busy throughout.
  h.ui.addElement(progress, "AXProgressIndicator");
  const long busy = h.elapsedMs();
  h.run([&] { h.windowOps->awaitQuiescence(3000); });
  // Here the time-out is the whole wait, with no extra interval after the last scan as in
  // waitUntilResponsive. Running out is no error: the call logs it and returns.
  EXPECT_EQ(h.elapsedMs() - busy, 3000);
  EXPECT_THAT(log.messages(), Contains("awaitQuiescence: still busy after 3000ms — proceeding"));

  h.run([&] { h.windowOps->awaitQuiescence(0); });
  EXPECT_THAT(log.messages(), Contains("awaitQuiescence: still busy after 0ms — proceeding"));
}

TEST_F(WindowOpsTest, TrackNumberIsTurnedOffOncePerRun) {
  int presses = 0;
  // Declared ahead of the menu item so that the press handler can capture it by reference; the
  // handler runs only after the assignment.
  ax::Element item;
  item = h.ui.addMenuItem({"View", "Track Number"}, [&] {
    ++presses;
    h.ui.setMark(item, false);
    return ax::AxError::success;
  });
  h.ui.setMark(item, true);
  h.run([&] { h.windowOps->disableIndexView(); });
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(h.windowOps->indexViewDisabledThisSession());

  // Ticked again later: left alone for the rest of the run, without a request.
  h.ui.setMark(item, true);
  const std::size_t requests = h.tree.requestCount();
  h.run([&] { h.windowOps->disableIndexView(); });
  EXPECT_EQ(presses, 1);
  // An unchanged request count shows that the second call returns on the session flag before it
  // reads the menu at all.
  EXPECT_EQ(h.tree.requestCount(), requests);
}

TEST_F(WindowOpsTest, AMissingTrackNumberItemIsLoggedAndTriedAgain) {
  const platform::LogCapture log = automationLog();
  h.run([&] { h.windowOps->disableIndexView(); });
  h.run([&] { h.windowOps->disableIndexView(); });
  // A failed look-up leaves the flag unset, which is why the second call searches, and logs,
  // again.
  EXPECT_FALSE(h.windowOps->indexViewDisabledThisSession());
  std::size_t lines = 0;
  for (const std::string& message : log.messages()) lines += message == "disableIndexView: 'Track Number' menu item not found";
  EXPECT_EQ(lines, 2u);
}

TEST_F(WindowOpsTest, TheIOViewIsTurnedOnWhenOff) {
  int presses = 0;
  ax::Element item;
  item = h.ui.addMenuItem({"View", "Edit Window Views", "I/O"}, [&] {
    ++presses;
    h.ui.setMark(item, true);
    return ax::AxError::success;
  });
  const platform::LogCapture log = automationLog();
  h.run([&] { h.windowOps->setIOView(); });
  h.run([&] { h.windowOps->setIOView(); });
  EXPECT_EQ(presses, 1) << "left alone once ticked";
  // ElementsAre allows no second line, so a call that finds the view already ticked must stay
  // silent.
  EXPECT_THAT(log.messages(),
              ElementsAre("setIOView: I/O view was off — pressed=1 (Pro Tools was already frontmost)"));
}

TEST_F(WindowOpsTest, TrackGroupsAreRankedByHowTheirTitleNamesTheTrack) {
  const ax::Element kick2 = addStrip("Kick 2 - Audio Track ", 2);
  const ax::Element aux = addStrip("Kick - Aux Track ", 2);
  const ax::Element audio = addStrip("Kick - Audio Track ", 2);
  const ax::Element bare = addStrip("Kick", 0);
  (void)kick2;
  const std::optional<std::vector<AXUIElement>> groups = h.windowOps->trackGroupsByPriority("Kick");
  ASSERT_TRUE(groups);
  std::vector<ax::Element> order;
  for (const AXUIElement& group : *groups) order.push_back(group.element());
  // The audio track title ranks first, the bare name second and the aux title third, although the
  // strips were added in another order. "Kick 2" starts with the same letters but names a
  // different track, so it is left out.
  EXPECT_THAT(order, ElementsAre(audio, bare, aux));
  // No match gives nullopt, not an empty vector, so callers need only one test.
  EXPECT_EQ(h.windowOps->trackGroupsByPriority("Snare"), std::nullopt);
  addStrip("Kickers", 0);
  EXPECT_EQ(h.windowOps->trackGroupsByPriority("Kicker"), std::nullopt) << "candidates, none fitting";
}

TEST_F(WindowOpsTest, TheOutputPopUpIsCachedWhileItAnswers) {
  const ax::Element one = addStrip("Bass - Audio Track ", 1);
  const ax::Element three = addStrip("Keys - Audio Track ", 3);
  EXPECT_EQ(h.windowOps->routingPopUp("Bass")->element(), popUpsOf(one)[0]) << "a single pop-up";
  EXPECT_EQ(h.windowOps->routingPopUp("Keys")->element(), popUpsOf(three)[1]) << "the second of three";
  EXPECT_EQ(h.windowOps->routingPopUpCacheSize(), 2u);

  // Looked up before the count is taken, so that this helper's own reads stay out of the
  // difference.
  const ax::Element keysOutput = popUpsOf(three)[1];
  const std::size_t requests = h.tree.requestCount();
  const std::optional<AXUIElement> cached = h.windowOps->routingPopUp("Keys");
  // The one request checks that the cached element still answers; a full search would need more.
  EXPECT_EQ(h.tree.requestCount() - requests, 1u) << "one role read";
  EXPECT_EQ(cached->element(), keysOutput);

  // Rebuilt strip: the stale entry goes and the search runs again.
  h.tree.remove(three);
  // The title is the same, so only the failed check on the removed element can reveal that the
  // cache entry is stale.
  const ax::Element rebuilt = addStrip("Keys - Audio Track ", 2);
  EXPECT_EQ(h.windowOps->routingPopUp("Keys")->element(), popUpsOf(rebuilt)[1]);

  h.windowOps->invalidateRoutingPopUpCache();
  EXPECT_EQ(h.windowOps->routingPopUpCacheSize(), 0u);
}

TEST_F(WindowOpsTest, AStripWithoutOutputIsLoggedOnce) {
  addStrip("Click - Audio Track ", 0);
  const platform::LogCapture log = automationLog();
  EXPECT_EQ(h.windowOps->routingPopUp("Click"), std::nullopt);
  // The second call fails in the same way but must not log again, or repeated look-ups would flood
  // the log.
  EXPECT_EQ(h.windowOps->routingPopUp("Click"), std::nullopt);
  std::size_t errors = 0;
  std::size_t strips = 0;
  for (const std::string& message : log.messages()) {
    errors += message.starts_with("routingPopUp('Click'): the track group has no Audio IO output pop-up");
    // The strip's one entry is its "Track name" pop-up, as no "Audio IO" group was built.
    strips += message.starts_with("channel strip 'Click' (1 entries): [AXPopUpButton'Track name' actions=[]]");
  }
  EXPECT_EQ(errors, 1u);
  EXPECT_EQ(strips, 1u);
}

TEST_F(WindowOpsTest, TheMainCounterIsReadFromTheEditWindow) {
  EXPECT_EQ(h.windowOps->mainCounterText(), std::nullopt);
  const ax::Element counter = h.ui.addElement(h.ui.addElement(edit, "AXGroup"), "AXStaticText");
  // The element is recognised by its description, not by its place in the window.
  h.ui.setString(counter, "AXDescription", "Main Counter");
  h.ui.setString(counter, "AXValue", "480000");
  EXPECT_EQ(h.windowOps->mainCounterText(), "480000");
  h.ui.setString(counter, "AXValue", "0:10.000");
  // The text is passed on as shown, whatever its format, and is read afresh on each call, so a
  // changed value shows at once.
  EXPECT_EQ(h.windowOps->mainCounterText(), "0:10.000");
}

}  // namespace
}  // namespace orvin2
