/*
 * Drives ProToolsAX against a simulated accessibility tree and checks which windows count as
 * blocking modals, how they get closed and what is logged. A test adds windows through h.ui, makes
 * its calls, then reads the surviving windows, the recorded presses, the posted keys and the
 * elapsed time. Windows are searched front first, and the one added last is in front, so the order
 * of the addWindow calls decides the expected results. The two Escape-sending calls,
 * dismissUnexpectedModal and dismissOrphanPopUpMenu, go through h.run; the others are called
 * directly. Table tests that need a clean desktop for each row build their own AutomationHarness
 * instead of using the fixture's.
 */
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"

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
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

class ProToolsAXTest : public ::testing::Test {
 protected:
  // Tests start with the workstation in front; the test about where the Escape is delivered
  // overrides this.
  ProToolsAXTest() { h.desktop.setFrontmost(FakeDesktop::kProTools); }

  AXUIElement app() { return h.automator->query().wrap(h.ui.app()); }
  AXUIElement wrap(const ax::Element& element) { return h.automator->query().wrap(element); }
  ProToolsAX& pax() { return h.automator->ax(); }

  // A button that records its press under `name` and closes `window` unless `closes` is false.
  ax::Element recordingButton(const ax::Element& parent, const ax::Element& window, std::string title,
                              bool closes = true, ax::AxError answer = ax::AxError::success) {
    // The callback runs long after this call returns, so it holds window and title by value. It
    // also uses the fixture itself, which therefore has to outlive the press.
    return h.ui.addButton(parent, title, [this, window, title, closes, answer] {
      // Recorded before the answer is looked at, so refused presses appear in the list too.
      presses.push_back(title);
      // A refused press leaves the window open whatever `closes` says, which is how a test forces
      // the chain on to its next step.
      if (answer == ax::AxError::success && closes) h.ui.closeWindow(window);
      return answer;
    });
  }

  AutomationHarness h;
  std::vector<std::string> presses;
};

TEST_F(ProToolsAXTest, TheDismissalChainTriesEachWayInOrder) {
  // Every step refuses, so the chain runs to its end: the notice's own button, "Cancel"/"No",
  // AXCancelButton, AXCloseButton, then Escape.
  const ax::Element dialog = h.ui.addWindow("Session Notes", "AXDialog", {100, 100, 300, 200});
  recordingButton(dialog, dialog, "OK", true, ax::AxError::cannotComplete);
  recordingButton(dialog, dialog, "No", true, ax::AxError::cannotComplete);
  // The title "Dismiss" matches none of the labels the chain looks for, so this button can only be
  // reached through the AXCancelButton attribute set below. The close button further down has an
  // empty title for the same reason.
  const ax::Element cancel = h.ui.addButton(dialog, "Dismiss", [this] {
    presses.push_back("AXCancelButton");
    return ax::AxError::cannotComplete;
  });
  h.tree.setAttribute(dialog, "AXCancelButton", ax::Value::fromElement(cancel));
  const ax::Element close = h.ui.addButton(dialog, "", [this] {
    presses.push_back("AXCloseButton");
    return ax::AxError::cannotComplete;
  });
  h.tree.setAttribute(dialog, "AXCloseButton", ax::Value::fromElement(close));
  // A keystroke is posted as a down and an up event. Only the down is recorded, so one Escape
  // gives one entry.
  h.poster.onKey([&](const platform::KeyEvent& key, const std::string&) {
    if (key.down) presses.push_back("Escape " + std::to_string(key.code));
  });

  const platform::LogCapture log = automationLog();
  EXPECT_FALSE(h.run([&] { return pax().dismissUnexpectedModal(app(), {}); }));
  // "No" is the notice's first label, so it is pressed before "OK"; "Cancel"/"No" then finds "No".
  EXPECT_THAT(presses, ElementsAre("No", "No", "AXCancelButton", "AXCloseButton", "Escape 53"));
  // The 150 ms are the whole cost of the run: the four refused presses before the Escape add no
  // waiting.
  EXPECT_EQ(h.elapsedMs(), 150) << "the Escape settles";
  EXPECT_THAT(log.messages(), Contains(HasSubstr("dismissUnexpectedModal: found modal 'Session Notes' but could not "
                                                 "dismiss it — role=AXWindow subrole=AXDialog")));
}

TEST_F(ProToolsAXTest, TheChainStopsAtTheFirstPressThatSucceeds) {
  struct Case {
    const char* title;
    std::vector<std::string> buttons;
    std::vector<std::string> expected;
  };
  // The title selects the labels tried first: "Session Notes" takes "No" before "OK", the plug-in
  // notice takes only "OK". Any other title starts at "Cancel" and then "No". So "Save changes?"
  // with "Don't Save", "No" and "Cancel" gets "Cancel", although that button was added last, and
  // with "No" and "Save" it gets "No".
  const std::vector<Case> cases = {
      {"Session Notes", {"OK", "No"}, {"No"}},
      {"Session Notes", {"OK"}, {"OK"}},
      {"Missing AAX Plugins", {"Cancel"}, {"Cancel"}},  // no "OK": falls through to Cancel/No
      {"Save changes?", {"Don't Save", "No", "Cancel"}, {"Cancel"}},
      {"Save changes?", {"No", "Save"}, {"No"}},
  };
  for (const Case& c : cases) {
    // The list belongs to the fixture and would otherwise carry the presses of the previous row.
    presses.clear();
    const ax::Element dialog = h.ui.addWindow(c.title, "AXDialog", {100, 100, 300, 200});
    for (const std::string& button : c.buttons) recordingButton(dialog, dialog, button);
    EXPECT_TRUE(h.run([&] { return pax().dismissUnexpectedModal(app(), {}); })) << c.title;
    EXPECT_EQ(presses, c.expected) << c.title;
    // All rows share one desktop, so each has to leave it empty for the next to meet only its own
    // dialog.
    EXPECT_THAT(h.ui.windows(), IsEmpty());
  }
}

// The three windows carry three different subroles, AXSystemDialog, AXSheet and AXDialog, and each
// of them has to be treated as a modal.
TEST_F(ProToolsAXTest, OneWindowPerCallAndAllowedTitlesAreLeftAlone) {
  const ax::Element first = h.ui.addWindow("Bounce Mix", "AXDialog", {0, 0, 300, 200});
  recordingButton(first, first, "Cancel");
  const ax::Element second = h.ui.addWindow("Save changes?", "AXSheet", {0, 0, 300, 200}, "AXSheet");
  recordingButton(second, second, "Cancel");
  const ax::Element third = h.ui.addWindow("Duplicate Tracks", "AXSystemDialog", {0, 0, 300, 200});
  recordingButton(third, third, "Cancel");
  // Front first: third, second, first.
  EXPECT_TRUE(h.run([&] { return pax().dismissUnexpectedModal(app(), {"bounce"}); }));
  EXPECT_EQ(h.ui.windows().size(), 2u) << "one window per call";
  EXPECT_FALSE(h.tree.contains(third));
  // This call takes the sheet. "bounce" matches "Bounce Mix" as a part of the title and regardless
  // of case, so the next call finds nothing it may close and returns false.
  EXPECT_TRUE(h.run([&] { return pax().dismissUnexpectedModal(app(), {"bounce"}); }));
  EXPECT_FALSE(h.run([&] { return pax().dismissUnexpectedModal(app(), {"bounce"}); })) << "'Bounce Mix' is allowed";
  EXPECT_TRUE(h.tree.contains(first));
  // hasBlockingModal takes no list of allowed titles. A false from the sweep therefore does not
  // mean that the workstation is free of dialogs.
  EXPECT_TRUE(pax().hasBlockingModal(app())) << "an allowed window still blocks";
}

TEST_F(ProToolsAXTest, TheWindowSharingControlIsNeverAModal) {
  struct Case {
    double width;
    double height;
    const char* mark;  // "identifier", "title" or "value"
    bool modal;
  };
  // The size limit is inclusive: 160 by 60 still passes as the sharing control, while one more in
  // either direction makes the window a modal even though its buttons are marked. Any one of the
  // three attributes is enough as the mark.
  const std::vector<Case> cases = {
      {160, 60, "identifier", false}, {160, 60, "title", false}, {160, 60, "value", false},
      {161, 60, "identifier", true},  {160, 61, "identifier", true},
  };
  for (const Case& c : cases) {
    // A new harness for each row keeps windows and remembered state of the previous row out of the
    // result.
    AutomationHarness fresh;
    const ax::Element control = fresh.ui.addWindow(std::nullopt, "AXDialog", {10, 10, c.width, c.height});
    for (int i = 0; i < 2; ++i) {
      const ax::Element button = fresh.ui.addElement(control, "AXButton");
      if (std::string(c.mark) == "identifier") fresh.ui.setString(button, "AXIdentifier", "WindowSharingSessionButton");
      if (std::string(c.mark) == "title") fresh.ui.setString(button, "AXTitle", "WindowSharingSessionButton");
      if (std::string(c.mark) == "value") fresh.ui.setString(button, "AXValue", "WindowSharingSessionButton");
    }
    const AXUIElement freshApp = fresh.automator->query().wrap(fresh.ui.app());
    EXPECT_EQ(fresh.automator->ax().hasBlockingModal(freshApp), c.modal) << c.width << "×" << c.height << " " << c.mark;
  }
  // A small dialog without buttons is a modal.
  AutomationHarness bare;
  // At 100 by 40 the window is within the size limit, so this shows that size alone does not
  // exempt it; the marked buttons are needed as well.
  bare.ui.addWindow(std::nullopt, "AXDialog", {10, 10, 100, 40});
  EXPECT_TRUE(bare.automator->ax().hasBlockingModal(bare.automator->query().wrap(bare.ui.app())));
}

// The once-only logging depends on what ProToolsAX remembers between calls, so every call here
// goes to the same instance. Two checks with the control present give one line; a check without it
// resets the memory, and the control's return gives the second line.
TEST_F(ProToolsAXTest, TheWindowSharingLineIsLoggedOncePerAppearance) {
  const auto addControl = [this] {
    const ax::Element control = h.ui.addWindow(std::nullopt, "AXDialog", {10, 10, 160, 60});
    h.ui.setString(h.ui.addElement(control, "AXButton"), "AXIdentifier", "WindowSharingSessionButton");
    return control;
  };
  const platform::LogCapture log = automationLog();
  const auto sharingLines = [&] {
    std::size_t count = 0;
    // The comparison adds 1 or 0, so a message counts once however often it contains the text.
    for (const std::string& message : log.messages()) count += message.find("window-sharing control") != std::string::npos;
    return count;
  };
  const ax::Element control = addControl();
  EXPECT_FALSE(pax().hasBlockingModal(app()));
  EXPECT_FALSE(pax().hasBlockingModal(app()));
  EXPECT_EQ(sharingLines(), 1u);
  h.ui.closeWindow(control);
  EXPECT_FALSE(pax().hasBlockingModal(app()));  // re-arms
  addControl();
  EXPECT_FALSE(pax().hasBlockingModal(app()));
  EXPECT_EQ(sharingLines(), 2u);
}

TEST_F(ProToolsAXTest, ALoadingProgressWindowIsBusyNotStuck) {
  // A loading window that reports itself as a dialog: it closes by itself and must neither be
  // named as the dialog the workstation is stuck on nor be cancelled.
  const ax::Element loading = h.ui.addWindow("Opening Session", "AXDialog", {400, 300, 300, 80});
  // The indicator sits inside a group, so it is found only if the search goes below the window's
  // direct children.
  const ax::Element group = h.ui.addElement(loading, "AXGroup");
  h.ui.addElement(group, "AXProgressIndicator");
  // Gives the sweep something it could press, so that the empty press list below means something.
  recordingButton(loading, loading, "Cancel");

  EXPECT_FALSE(pax().hasBlockingModal(app()));
  EXPECT_EQ(pax().blockingModalDescription(app()), std::nullopt);
  EXPECT_FALSE(h.run([&] { return pax().dismissUnexpectedModal(app(), {}); }));
  EXPECT_THAT(presses, IsEmpty());
  EXPECT_TRUE(h.tree.contains(loading));

  // A real dialog beside it is still found.
  const ax::Element notice = h.ui.addWindow("Save changes?", "AXDialog", {0, 0, 300, 200});
  recordingButton(notice, notice, "Cancel");
  EXPECT_EQ(pax().blockingModalDescription(app()), "Save changes?");
}

TEST_F(ProToolsAXTest, BlockingModalDescriptionNamesTheFirstTitledCandidate) {
  EXPECT_EQ(pax().blockingModalDescription(app()), std::nullopt) << "no windows";
  EXPECT_FALSE(pax().hasBlockingModal(app()));
  h.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 25, 1440, 875});
  h.ui.addWindow("Missing AAX Plugins", "AXDialog", {0, 0, 300, 200});
  // Added last and so searched first, but it has no title to report. The search goes on to
  // "Missing AAX Plugins" instead of stopping here with an empty name.
  h.ui.addWindow("", "AXDialog", {0, 0, 300, 200});
  EXPECT_EQ(pax().blockingModalDescription(app()), "Missing AAX Plugins");
}

// Unlike the modal sweep, one call goes through all the windows and returns the titles it closed,
// front first. Titles match regardless of case and with extra text such as "(2)", and a standard
// window qualifies as well as a dialog.
TEST_F(ProToolsAXTest, AcknowledgementDialogsAreClosedWithTheirOwnButtons) {
  const ax::Element notes = h.ui.addWindow("Session Notes", "AXDialog", {0, 0, 300, 200});
  recordingButton(notes, notes, "OK");
  recordingButton(notes, notes, "No");
  // This notice accepts only "OK". With just a "Cancel" on it, the window is logged, left open and
  // missing from the returned titles; there is no fallback to "Cancel" as in the modal sweep.
  const ax::Element missing = h.ui.addWindow("Missing AAX Plugins (2)", "AXDialog", {0, 0, 300, 200});
  recordingButton(missing, missing, "Cancel");
  const ax::Element plugins = h.ui.addWindow("missing aax plugins", "AXStandardWindow", {0, 0, 300, 200});
  recordingButton(plugins, plugins, "OK");
  const platform::LogCapture log = automationLog();
  // Window order: plugins, missing, notes.
  EXPECT_THAT(pax().dismissAcknowledgementDialogs(app()), ElementsAre("missing aax plugins", "Session Notes"));
  EXPECT_THAT(presses, ElementsAre("OK", "No"));
  EXPECT_THAT(log.messages(),
              Contains("dismissAcknowledgementDialogs: 'Missing AAX Plugins (2)' is up but none of OK is on it"));
  EXPECT_THAT(log.messages(), Contains("dismissAcknowledgementDialogs: closed 'Session Notes' with No"));
}

TEST_F(ProToolsAXTest, DismissButtonPrefersTheFirstLabel) {
  const ax::Element dialog = h.ui.addWindow("Confirm", "AXDialog", {0, 0, 300, 200});
  const ax::Element group = h.ui.addElement(dialog, "AXGroup");
  const ax::Element no = h.ui.addButton(dialog, "No");
  const ax::Element cancel = h.ui.addButton(group, "Cancel");
  // A second "Cancel" lies below three nested groups; the expected answer is the one inside the
  // first group.
  const ax::Element tooDeep = h.ui.addElement(h.ui.addElement(h.ui.addElement(dialog, "AXGroup"), "AXGroup"), "AXGroup");
  h.ui.addButton(tooDeep, "Cancel");
  // The order of the labels outranks the position in the tree: "Cancel" wins here although "No" is
  // a direct child of the dialog and "Cancel" lies one level deeper. Swapping the labels swaps the
  // answer.
  EXPECT_EQ(pax().dismissButton(wrap(dialog), {"Cancel", "No"})->element(), cancel);
  EXPECT_EQ(pax().dismissButton(wrap(dialog), {"No", "Cancel"})->element(), no);
  EXPECT_FALSE(pax().dismissButton(wrap(dialog), {"OK"}));
}

TEST_F(ProToolsAXTest, OrphanPopUpsGetAtMostTwoEscapesToTheWorkstation) {
  struct Case {
    int closesAfter;  // Escapes needed; 0: never
    bool dismissed;
    std::size_t escapes;
  };
  // With closesAfter 2 the first Escape changes nothing, the second closes the window, and the
  // call returns true after 300 ms. With 0 the count never matches, since it is already 1 at the
  // first comparison, so the call gives up after two Escapes and returns false.
  for (const Case& c : std::vector<Case>{{1, true, 1}, {2, true, 2}, {0, false, 2}}) {
    AutomationHarness fresh;
    const ax::Element orphan = fresh.ui.addWindow("", "AXDialog", {50, 50, 200, 120});
    int escapes = 0;
    fresh.poster.onKey([&](const platform::KeyEvent& key, const std::string&) {
      if (!key.down || key.code != platform::Key::escape) return;
      ++escapes;
      if (escapes == c.closesAfter) fresh.ui.closeWindow(orphan);
    });
    const AXUIElement freshApp = fresh.automator->query().wrap(fresh.ui.app());
    EXPECT_EQ(fresh.run([&] { return fresh.automator->ax().dismissOrphanPopUpMenu(freshApp); }), c.dismissed);
    const std::vector<platform::KeyEvent> keys = fresh.poster.keys();
    // Two events, down and up, for each Escape. A wrong count ends the test here, because front()
    // below must not be called on an empty list.
    ASSERT_EQ(keys.size(), 2 * c.escapes);
    EXPECT_EQ(keys.front().target, platform::EventTarget::process(fresh.desktop.pid())) << "pid-targeted";
    EXPECT_EQ(fresh.elapsedMs(), static_cast<long>(150 * c.escapes));
  }
  // A titled dialog, or one with a button, is no orphan.
  const ax::Element titled = h.ui.addWindow("Notes", "AXDialog", {0, 0, 200, 120});
  const ax::Element withButton = h.ui.addWindow("", "AXDialog", {0, 0, 200, 120});
  h.ui.addButton(withButton, "OK");
  EXPECT_FALSE(h.run([&] { return pax().dismissOrphanPopUpMenu(app()); }));
  EXPECT_THAT(h.poster.keys(), IsEmpty());
  EXPECT_TRUE(h.tree.contains(titled));
}

TEST_F(ProToolsAXTest, AnUntitledButtonlessDialogGetsOneEscapeFromTheModalSweep) {
  h.ui.addWindow("", "AXDialog", {50, 50, 200, 120});
  const platform::LogCapture log = automationLog();
  // The sweep returns false although it sends a key: such a pop-up is not counted as a dismissed
  // modal. Nothing reacts to the Escape here, and still only one is sent, where
  // dismissOrphanPopUpMenu would try a second.
  EXPECT_FALSE(h.run([&] { return pax().dismissUnexpectedModal(app(), {}); }));
  EXPECT_EQ(h.poster.keys().size(), 2u);
  EXPECT_EQ(h.poster.keys().front().target, platform::EventTarget::process(h.desktop.pid())) << "pid-targeted";
  EXPECT_THAT(log.messages(),
              Contains("dismissUnexpectedModal: ignoring an untitled, button-less pop-up window at 50,50"));
}

TEST_F(ProToolsAXTest, TheModalSweepsEscapeReachesTheWorkstationWhateverIsInFront) {
  h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  // The dialog has a title but no buttons and no cancel or close attribute, so Escape is the only
  // step of the chain that can work.
  const ax::Element dialog = h.ui.addWindow("Save changes?", "AXDialog", {100, 100, 300, 200});
  std::vector<std::string> reached;
  h.poster.onKey([&](const platform::KeyEvent& key, const std::string& deliveredTo) {
    if (!key.down || key.code != platform::Key::escape) return;
    reached.push_back(deliveredTo);
    // The dialog closes only if the key arrives at the workstation, so a true result already
    // depends on the right delivery.
    if (deliveredTo == FakeDesktop::kProTools) h.ui.closeWindow(dialog);
  });
  EXPECT_TRUE(h.run([&] { return pax().dismissUnexpectedModal(app(), {}); }));
  EXPECT_THAT(reached, ElementsAre(std::string(FakeDesktop::kProTools))) << "never the application in front";
  EXPECT_FALSE(h.tree.contains(dialog));
}

TEST_F(ProToolsAXTest, BusyIsAProgressIndicatorOutsideTheEditAndMixWindows) {
  struct Case {
    std::string title;
    bool busy;
  };
  for (const Case& c : std::vector<Case>{{"Edit: Song", false},
                                         {"Mix: Song", false},
                                         {"Progress", true},
                                         {"Opening Session", true},
                                         {"", true}}) {
    AutomationHarness fresh;
    const AXUIElement freshApp = fresh.automator->query().wrap(fresh.ui.app());
    const ax::Element window = fresh.ui.addWindow(c.title, "AXStandardWindow", {0, 0, 400, 300});
    // Checked before the indicator is added, so the same window shows that the indicator makes the
    // difference and not the title.
    EXPECT_FALSE(fresh.automator->ax().isBusy(freshApp)) << c.title << ": no indicator yet";
    fresh.ui.addElement(fresh.ui.addElement(window, "AXGroup"), "AXProgressIndicator");
    EXPECT_EQ(fresh.automator->ax().isBusy(freshApp), c.busy) << c.title;
  }
}

// Three stages: no windows gives no result, no focused window gives the one added last, and a
// focused window wins even when it lies behind another.
TEST_F(ProToolsAXTest, FrontWindowIsTheFocusedOneElseTheFirst) {
  EXPECT_FALSE(pax().frontWindow(app()));
  const ax::Element back = h.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 0, 10, 10});
  const ax::Element front = h.ui.addWindow("Memory Locations", "AXStandardWindow", {0, 0, 10, 10});
  EXPECT_EQ(pax().frontWindow(app())->element(), front);
  h.ui.setFocusedWindow(back);
  EXPECT_EQ(pax().frontWindow(app())->element(), back);
}

}  // namespace
}  // namespace orvin2
