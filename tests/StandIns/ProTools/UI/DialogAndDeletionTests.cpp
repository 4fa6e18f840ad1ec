// Track > Delete with its confirmation and its switch, Edit > Select All, stray dialogs and
// notices with their buttons and keys, and the loading-progress window of a session being opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;

// Puts windows in front of the workstation and answers them as a user or a helper would, by
// button, by key or by menu, then checks what is left. Most tests set a switch on the workstation,
// read the resulting window through accessibility, act on it and look at the window list, the
// tracks or the logs. Element handles are often kept past the window's end, so that reading them
// shows invalidElement. Tests that loop over cases share one running workstation, so a case has to
// close what it opened where the next one counts or looks up windows.
class DialogTest : public UiTest {
 protected:
  // Gives the titles in child order and looks at direct children, not deeper. The window's close
  // button is left out by its subrole, and the remaining buttons must have a title because it is
  // dereferenced unchecked.
  std::vector<std::string> buttonTitles(const Element& dialog) {
    std::vector<std::string> result;
    for (const auto& child : children(dialog)) {
      if (role(child) == "AXButton" && text(child, "AXSubrole") != "AXCloseButton") result.push_back(*title(child));
    }
    return result;
  }
};

TEST_F(DialogTest, TrackDeleteDeletesTheSelectedTracksAndAFolderWithItsMembers) {
  auto drums = track("Drums", "TT_BasicFolder");
  auto kick = track("Kick");
  // Kick is a member of the folder and is not selected below, so its deletion can come only from
  // deleting Drums.
  kick.parent = "Drums";
  start({drums, kick, track("Snare"), track("Bass")});
  // Nothing selected: the item is disabled.
  EXPECT_EQ(ax->copy(*menuItem({"Track", "Delete"}), "AXEnabled")->asBool(), false);
  // Pressing a disabled item fails with cannotComplete, so the caller can tell that nothing
  // happened.
  EXPECT_EQ(pressMenu({"Track", "Delete"}), AxError::cannotComplete);
  client->selectTracksByName({"Drums", "Bass"}, varda::protools::PTSLSelectionMode::replace);
  EXPECT_EQ(ax->copy(*menuItem({"Track", "Delete"}), "AXEnabled")->asBool(), true);
  // Taken before the deletion on purpose: once Bass is gone the handle must report invalidElement
  // instead of answering with old values.
  const auto bassStrip = strip("Bass");
  ASSERT_EQ(pressMenu({"Track", "Delete"}), AxError::success);
  // No clips were added, so the tracks go at once without the confirmation the next test covers.
  EXPECT_THAT(trackNames(), ElementsAre("Snare"));
  EXPECT_EQ(ax->copy(*bassStrip, "AXRole").error(), AxError::invalidElement);
  EXPECT_EQ(workstation().menuPresses().back().path, "Track > Delete");
}

TEST_F(DialogTest, TracksHoldingClipsGoOnlyAfterTheConfirmation) {
  start({track("Kick"), track("Snare")});
  // A clip on the selected track is what brings up the confirmation.
  standIn->editSession([](SessionDocument& s) {
    s.clips.push_back(StandInClip{.id = "c1", .name = "Kick", .fileId = "f", .track = "Kick", .sourceEnd = 480});
  });
  client->selectTracksByName({"Kick"}, varda::protools::PTSLSelectionMode::replace);
  ASSERT_EQ(pressMenu({"Track", "Delete"}), AxError::success);
  auto confirmation = window("Delete Track");
  ASSERT_TRUE(confirmation);
  EXPECT_EQ(text(*confirmation, "AXSubrole"), "AXDialog");
  EXPECT_THAT(buttonTitles(*confirmation), ElementsAre("Cancel", "Delete"));
  EXPECT_EQ(text(*find(*confirmation, 1, "AXStaticText"), "AXValue"),
            "The selected tracks contain clips. Delete them anyway?");
  EXPECT_EQ(title(*element(*confirmation, "AXDefaultButton")), "Delete");
  // Escape takes the Cancel side although Delete is the default button, so both tracks must still
  // be there.
  press(platform::Key::escape);
  EXPECT_FALSE(window("Delete Track"));
  EXPECT_THAT(trackNames(), ElementsAre("Kick", "Snare"));
  ASSERT_EQ(pressMenu({"Track", "Delete"}), AxError::success);
  // The first window is gone after Escape, so the second one has to be looked up again.
  confirmation = window("Delete Track");
  ASSERT_EQ(ax->perform(*element(*confirmation, "AXDefaultButton"), "AXPress"), AxError::success);
  EXPECT_THAT(trackNames(), ElementsAre("Snare"));
  // The clips go with their track; none may stay behind naming a track that no longer exists.
  EXPECT_TRUE(standIn->session()->clips.empty());

  // Without the confirmation switch they go at once.
  workstation().set(json{{"deleteConfirmation", false}});
  // Snare needs a clip of its own here, or it would be deleted without a question whatever the
  // switch says.
  standIn->editSession([](SessionDocument& s) {
    s.clips.push_back(StandInClip{.id = "c2", .name = "Snare", .fileId = "f", .track = "Snare", .sourceEnd = 480});
  });
  client->selectTracksByName({"Snare"}, varda::protools::PTSLSelectionMode::replace);
  ASSERT_EQ(pressMenu({"Track", "Delete"}), AxError::success);
  EXPECT_TRUE(trackNames().empty());
}

TEST_F(DialogTest, EveryDeleteSpellingCanBeRefusedAndTheDeleteKeyClearsClipsNeverATrack) {
  start({track("Kick"), track("Snare")}, json{{"menuItems", {{"Track > Delete", "refused"}}}});
  // The three clips differ in one respect at a time: "in" covers 100 to 150 on the selected track,
  // "out" starts at 900 on the same track, and "other" has the position of "in" but lies on the
  // unselected track.
  standIn->editSession([](SessionDocument& s) {
    s.clips.push_back(StandInClip{.id = "in", .name = "in", .fileId = "f", .track = "Kick", .start = 100, .sourceEnd = 50});
    s.clips.push_back(StandInClip{.id = "out", .name = "out", .fileId = "f", .track = "Kick", .start = 900, .sourceEnd = 50});
    s.clips.push_back(StandInClip{.id = "other", .name = "other", .fileId = "f", .track = "Snare", .start = 100, .sourceEnd = 50});
  });
  client->selectTracksByName({"Kick"}, varda::protools::PTSLSelectionMode::replace);
  // The workstation publishes the one spelling "Delete"; refused, no spelling deletes.
  for (const auto* spelling : {"Delete", "Delete\u2026", "Delete..."}) {
    const auto item = menuItem({"Track", spelling});
    // A spelling the menu does not publish gives no item and is passed over; the check of the
    // track names after the loop covers all three.
    if (item) {
      EXPECT_EQ(ax->perform(*item, "AXPress"), AxError::cannotComplete) << spelling;
    }
  }
  EXPECT_THAT(trackNames(), ElementsAre("Kick", "Snare"));

  // The last-resort key, to the process: the clips inside the selection on the selected track go.
  client->setTimelineSelection("0", "500", "0", varda::protools::PTSLTimelineLocationType::samples);
  // The last argument sends the key to the process. With 0 to 500 selected on Kick, "in" is the
  // one clip that meets both conditions.
  press(platform::Key::deleteKey, 0, true);
  EXPECT_THAT(trackNames(), ElementsAre("Kick", "Snare"));
  std::vector<std::string> left;
  const auto session = standIn->session();
  for (const auto& c : session->clips) left.push_back(c.name);
  EXPECT_THAT(left, ElementsAre("out", "other"));
  const auto inputs = workstation().inputLog();
  // Searching from the end for a key going down finds the latest press, even if its release was
  // logged after it. The log is held in a local first, so both iterators belong to the same
  // container.
  const auto pressed = std::find_if(inputs.rbegin(), inputs.rend(), [](const auto& r) { return r.down; });
  ASSERT_NE(pressed, inputs.rend());
  EXPECT_EQ(pressed->effect, "cleared 1 clip(s) in the selection");
}

TEST_F(DialogTest, SelectAllSelectsEveryTrackAndTheTimelineToTheLastClip) {
  start({track("Kick"), track("Snare")});
  standIn->editSession([](SessionDocument& s) {
    s.clips.push_back(StandInClip{.id = "c1", .name = "Kick", .fileId = "f", .track = "Kick", .start = 1000, .sourceEnd = 480});
  });
  ASSERT_EQ(pressMenu({"Edit", "Select All"}), AxError::success);
  EXPECT_THAT(selectedTracks(), ElementsAre("Kick", "Snare"));
  EXPECT_EQ(standIn->session()->selection.in, 0);
  // The clip starts at 1000 and is 480 long, so the selection ends at 1480.
  EXPECT_EQ(standIn->session()->selection.out, 1480);
}

TEST_F(DialogTest, StrayDialogsAndNoticesCloseOnTheirButtonsAndKeys) {
  struct Case {
    json dialog;
    std::vector<std::string> buttons;
    std::optional<std::string> defaultButton, cancelButton;
    platform::KeyCode key;
    const char* closedBy;  // the button the key presses; "" when the key does nothing
  };
  // The switch receives just the title, plus "sheet" in the last case; the buttons and their roles
  // are what the workstation must supply for it. Escape presses "No" in a dialog that publishes no
  // cancel button, and space presses the default in "Session Notes" but does nothing in "Save
  // changes?".
  const Case cases[] = {
      {{{"title", "Session Notes"}}, {"No", "OK"}, "OK", std::nullopt, platform::Key::escape, "No"},
      {{{"title", "Session Notes"}}, {"No", "OK"}, "OK", std::nullopt, platform::Key::space, "OK"},
      {{{"title", "Missing AAX Plugins"}}, {"OK"}, "OK", std::nullopt, platform::Key::keypadEnter, "OK"},
      {{{"title", "Save changes?"}}, {"Don't Save", "Cancel", "Save"}, "Save", "Cancel", platform::Key::escape, "Cancel"},
      {{{"title", "Save changes?"}}, {"Don't Save", "Cancel", "Save"}, "Save", "Cancel", platform::Key::space, ""},
      {{{"title", "Save changes?"}, {"sheet", true}}, {"Don't Save", "Cancel", "Save"}, "Save", "Cancel",
       platform::Key::returnKey, "Save"},
  };
  start({track("Kick")});
  for (const auto& c : cases) {
    const std::string dialogTitle = c.dialog["title"];
    // Titles repeat between cases, so the key code is added to tell them apart in a failure.
    SCOPED_TRACE(dialogTitle + " " + std::to_string(c.key));
    workstation().set(json{{"dialogs", {c.dialog}}});
    const auto dialog = window(dialogTitle);
    ASSERT_TRUE(dialog);
    // A dialog comes in front and takes the keyboard.
    EXPECT_EQ(windows().front(), *dialog);
    EXPECT_EQ(element(app(), "AXFocusedWindow"), dialog);
    if (c.dialog.contains("sheet")) {
      EXPECT_EQ(role(*dialog), "AXSheet");
      // A sheet does not have the subrole attribute at all, which is a different error from the
      // noValue that the absent close button gives below.
      EXPECT_EQ(ax->copy(*dialog, "AXSubrole").error(), AxError::attributeUnsupported);
    } else {
      EXPECT_EQ(text(*dialog, "AXSubrole"), "AXDialog");
    }
    EXPECT_EQ(buttonTitles(*dialog), c.buttons);
    // Compares presence first, so a default button that should not be there fails as well as a
    // missing one.
    EXPECT_EQ(element(*dialog, "AXDefaultButton").has_value(), c.defaultButton.has_value());
    if (c.defaultButton) {
      EXPECT_EQ(title(*element(*dialog, "AXDefaultButton")), c.defaultButton);
    }
    if (c.cancelButton) {
      EXPECT_EQ(title(*element(*dialog, "AXCancelButton")), c.cancelButton);
    }
    EXPECT_EQ(ax->copy(*dialog, "AXCloseButton").error(), AxError::noValue);
    press(c.key);
    // Tests the first character, so the empty string selects the branch where the dialog must
    // still be open.
    if (*c.closedBy) {
      EXPECT_FALSE(window(dialogTitle));
      EXPECT_EQ(ax->copy(*dialog, "AXRole").error(), AxError::invalidElement);
      // The history names the button in brackets at the end, for example "(No)" for Escape on
      // "Session Notes". This shows which button the key reached, not merely that the window went
      // away.
      EXPECT_EQ(workstation().windowHistory().back().how.ends_with(std::string("(") + c.closedBy + ")"), true)
          << workstation().windowHistory().back().how;
    } else {
      ASSERT_TRUE(window(dialogTitle));
      // Any button closes it.
      const auto dontSave = find(*dialog, 3, "AXButton", "Don't Save");
      // Space on "Save changes?" is the one case that gets here. Closing the dialog by hand keeps
      // it from standing in the way of the next case.
      ASSERT_EQ(ax->perform(*dontSave, "AXPress"), AxError::success);
      EXPECT_FALSE(window(dialogTitle));
    }
  }
  // Each dialog opened and closed once more than the Edit window.
  EXPECT_EQ(windows().size(), 1u);
}

TEST_F(DialogTest, AnOrphanPopUpClosesOnItsEscapesAndANoticeTakesIt) {
  start({track("Kick")});
  struct Case {
    int escapes;      // the switch: 0 is never
    int sent;         // Escapes the helper sends (HID first, then to the pid)
    bool closed;
  };
  // The third case is the second with one more Escape: the pop-up needs two, survives one and goes
  // on the second. With 0 it outlasts both.
  const Case cases[] = {{1, 1, true}, {2, 1, false}, {2, 2, true}, {0, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.escapes) + " " + std::to_string(c.sent));
    workstation().set(json{{"orphanPopUp", {{"escapes", c.escapes}, {"x", 300}, {"y", 200}}}});
    // The pop-up has an empty title, so it is taken from the front of the window list and not
    // looked up by name.
    const auto orphan = windows().front();
    EXPECT_EQ(text(orphan, "AXSubrole"), "AXDialog");
    EXPECT_EQ(title(orphan), "");
    EXPECT_EQ(ax->copy(orphan, "AXSize")->asSize(), (platform::ax::Size{200, 120}));
    EXPECT_TRUE(children(orphan).empty());
    EXPECT_EQ(ax->copy(orphan, "AXCloseButton").error(), AxError::noValue);
    // It is not a key window: the Edit window keeps that, but the pop-up takes the keys.
    EXPECT_EQ(element(app(), "AXFocusedWindow"), editWindow());
    // The first Escape goes the ordinary way and the second to the process, so the {2, 2} case
    // needs both routes to count towards the same pop-up.
    for (int i = 0; i < c.sent; ++i) press(platform::Key::escape, 0, i == 1);
    EXPECT_EQ(ax->copy(orphan, "AXRole").error() == AxError::invalidElement, c.closed);
    // A pop-up that outlasted its Escapes is ended by a notice instead, so the handle is invalid
    // on both paths.
    if (!c.closed) workstation().set(json{{"dialogs", {{{"title", "Session Notes"}}}}});
    EXPECT_EQ(ax->copy(orphan, "AXRole").error(), AxError::invalidElement);
    if (!c.closed) {
      // The entry before the last is the pop-up's. Return then answers the notice, leaving the
      // Edit window alone for the next case.
      EXPECT_EQ(workstation().windowHistory().at(workstation().windowHistory().size() - 2).how, "a notice took the menu");
      press(platform::Key::returnKey);
    }
    ASSERT_EQ(windows().size(), 1u);
  }
}

TEST_F(DialogTest, PopUpsUnlistedLeavesTheOpenMenusOutOfReadsOfTheWindowListAfterItsKeyPress) {
  start({track("Kick")});
  // With escapes at 0 the pop-up stays open throughout, so a shorter list below means it was left
  // out, not closed.
  workstation().set(json{{"orphanPopUp", {{"escapes", 0}, {"x", 300}, {"y", 200}}},
                         {"popUpsUnlisted", {{"afterKeys", 2}, {"reads", 2}}}});
  ASSERT_EQ(windows().size(), 2u);
  press(platform::Key::a);
  EXPECT_EQ(windows().size(), 2u) << "not before its key press";
  press(platform::Key::a);
  // Each call to windows() counts as a read once the second key is down: two leave the pop-up out
  // and the third lists it again. Adding another call in between would use up a read and shift the
  // results.
  EXPECT_EQ(windows().size(), 1u);
  EXPECT_EQ(windows().size(), 1u);
  EXPECT_EQ(windows().size(), 2u) << "its reads are spent";
}

TEST_F(DialogTest, TheWindowSharingControlIgnoresPressesAndKeysAndNeverTakesTheKeyboard) {
  start({track("Kick")});
  struct Case {
    int width;
    int buttons;
    const char* mark;
  };
  // The three cases vary the width, the number of buttons and the attribute that holds the mark,
  // so recognising the control by one fixed shape is not enough.
  for (const auto& c : {Case{160, 1, "identifier"}, Case{161, 2, "title"}, Case{160, 2, "value"}}) {
    SCOPED_TRACE(c.mark);
    workstation().set(json{{"windowSharingControl", {{"width", c.width}, {"buttons", c.buttons}, {"mark", c.mark}}}});
    const auto control = windows().front();
    EXPECT_EQ(text(control, "AXSubrole"), "AXDialog");
    EXPECT_EQ(title(control), "");
    EXPECT_EQ(ax->copy(control, "AXSize")->asSize(), (platform::ax::Size{static_cast<double>(c.width), 60}));
    const auto buttons = children(control);
    ASSERT_EQ(buttons.size(), static_cast<std::size_t>(c.buttons));
    for (const auto& button : buttons) {
      // The mark says which attribute must hold the session button's name. Comparing with
      // std::string compares the text; two char pointers would compare addresses.
      const std::string attribute = c.mark == std::string("identifier") ? "AXIdentifier"
                                    : c.mark == std::string("title")    ? "AXTitle"
                                                                        : "AXValue";
      EXPECT_EQ(text(button, attribute), "WindowSharingSessionButton");
      // The press reports success and still has no effect: the control's role can be read after it
      // and after Escape, so success alone does not mean the window closed.
      EXPECT_EQ(ax->perform(button, "AXPress"), AxError::success);
    }
    EXPECT_EQ(ax->copy(control, "AXCloseButton").error(), AxError::noValue);
    EXPECT_EQ(element(app(), "AXFocusedWindow"), editWindow());
    press(platform::Key::escape);
    EXPECT_EQ(role(control), "AXWindow");
  }
}

TEST_F(DialogTest, ADocumentSentToTheRunningWorkstationOpensBehindItsProgressWindow) {
  start({track("Kick")});
  auto other = SessionDocument::create("Other", folder.path() / "Other", 48000, "Bit24");
  other.tracks = {track("Violin")};
  // The document is opened by its path, so it has to be on disk before the request is posted.
  other.save();
  // The delays run one after the other: the progress window appears at 1000 ms and the new session
  // is in place at 3000 ms. The trigger holds the notice back until a session opens, unlike the
  // dialogs above, which appear as soon as the switch is set.
  workstation().set(json{{"openDocumentDelayMs", 1000},
                         {"loadingProgressMs", 2000},
                         {"dialogs", {{{"title", "Session Notes"}, {"trigger", "sessionOpen"}}}}});
  ASSERT_EQ(post(json{{"op", "openDocuments"},
                      {"bundleIdentifier", "com.avid.ProTools"},
                      {"documents", {other.filePath().string()}},
                      {"activates", true}}),
            AxError::success);
  // The request returns before anything opens, and the old Edit window stays during the first
  // delay.
  EXPECT_TRUE(editWindow());
  clock.advance(1000ms);
  const auto progress = window("Opening Session");
  ASSERT_TRUE(progress);
  EXPECT_EQ(text(*progress, "AXSubrole"), "AXFloatingWindow");
  EXPECT_TRUE(find(*progress, 3, "AXProgressIndicator"));
  // While the progress window is up the scripting interface still answers with the old session.
  EXPECT_EQ(client->sessionName(), "Song");
  clock.advance(2000ms);
  EXPECT_FALSE(window("Opening Session"));
  // The old session's window must be gone as well; the new one carries its own session's name in
  // the title.
  EXPECT_FALSE(editWindow());
  EXPECT_TRUE(window("Edit: Other"));
  // The notice waiting for a session to open is up, in front of the new Edit window, and holds the
  // session from the scripting interface until it is answered.
  EXPECT_EQ(title(windows().front()), "Session Notes");
  EXPECT_THROW(client->sessionName(), varda::protools::PTSLError);
  // Return answers the notice, and after that the same call that just threw gives the new
  // session's name.
  press(platform::Key::returnKey);
  EXPECT_FALSE(window("Session Notes"));
  EXPECT_EQ(client->sessionName(), "Other");
  EXPECT_THAT(trackNames(), ElementsAre("Violin"));
}

}  // namespace
}  // namespace standin::ui::testing
