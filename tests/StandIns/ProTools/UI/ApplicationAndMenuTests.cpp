// The application element, element identity, the menu bar and its switches, and responsiveness,
// read and pressed through the endpoint as the helper does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StandIns/ProTools/UI/MenuBar.h"
#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Drives the simulated application through its accessibility endpoint, reading attributes and
// pressing menu items, and compares the answers with the state held behind it. Each test calls
// start first, since that brings up the application with its tracks and switches. Later switch
// changes go through workstation().set or the endpoint's own request. Delays pass when a test
// advances the clock, so windows and timeouts are checked at exact moments.
class ApplicationTest : public UiTest {};

TEST_F(ApplicationTest, TheApplicationElementAnswersAsTheWorkstationDoes) {
  start({track("Kick")});
  const Element a = app();
  EXPECT_EQ(role(a), "AXApplication");
  EXPECT_EQ(title(a), "Pro Tools");
  const auto bar = element(a, "AXMenuBar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(role(*bar), "AXMenuBar");
  const auto ws = windows();
  // A fatal check, because ws[0] is indexed from here on.
  ASSERT_EQ(ws.size(), 1u);
  EXPECT_EQ(title(ws[0]), "Edit: Song");
  EXPECT_EQ(text(ws[0], "AXSubrole"), "AXStandardWindow");
  EXPECT_EQ(element(a, "AXFocusedWindow"), ws[0]);
  // No control has the focus in the Edit window.
  EXPECT_EQ(ax->copy(a, "AXFocusedUIElement").error(), AxError::noValue);
  EXPECT_THAT(children(a), ElementsAre(*bar, ws[0]));
  EXPECT_EQ(ax->pid(a).valueOr(0), standIn->ui().pid());
  // An attribute the element does not have is a different error from one it has without a value,
  // as with the focused control above.
  EXPECT_EQ(ax->copy(a, "AXNoSuchThing").error(), AxError::attributeUnsupported);
  EXPECT_EQ(ax->perform(a, "AXNoSuchAction"), AxError::actionUnsupported);

  // One round trip for role and title; a slot that fails carries its own error.
  const auto slots = ax->copyMulti(ws[0], {"AXRole", "AXTitle", "AXRows"});
  // The call as a whole succeeds although its third slot fails, so a caller has to look at each
  // slot.
  ASSERT_TRUE(slots);
  ASSERT_EQ(slots->size(), 3u);
  EXPECT_EQ((*slots)[0].valueOr(Value{}).asString(), "AXWindow");
  EXPECT_EQ((*slots)[1].valueOr(Value{}).asString(), "Edit: Song");
  EXPECT_EQ((*slots)[2].error(), AxError::attributeUnsupported);
}

TEST_F(ApplicationTest, ElementIdsAreNeverReusedAndRemovedElementsAnswerInvalidElement) {
  start({track("Kick")});
  const auto edit = editWindow();
  ASSERT_TRUE(edit);
  // An id that was never handed out answers just as the id of a removed element does.
  EXPECT_EQ(ax->copy(Element("local", "e999999"), "AXRole").error(), AxError::invalidElement);
  // A window opened and closed twice gives two different ids, and the first answers nothing.
  ASSERT_EQ(pressMenu({"Window", "Color Palette"}), AxError::success);
  // The palette is looked up only after the clock has moved, since the press returning success
  // does not by itself mean that the window is there.
  clock.advance(200ms);
  const auto first = window("Color Palette");
  ASSERT_TRUE(first);
  // A button inside the window is kept too, to show that closing the window invalidates its
  // descendants and not just the window itself.
  const auto firstCell = find(*first, 4, "AXButton");
  ASSERT_TRUE(firstCell);
  // The same menu item closes the window when it is open.
  ASSERT_EQ(pressMenu({"Window", "Color Palette"}), AxError::success);
  clock.advance(100ms);
  for (const auto& gone : {*first, *firstCell}) {
    EXPECT_EQ(ax->copy(gone, "AXRole").error(), AxError::invalidElement);
    EXPECT_EQ(ax->perform(gone, "AXPress"), AxError::invalidElement);
    EXPECT_EQ(ax->attributeNames(gone).error(), AxError::invalidElement);
  }
  ASSERT_EQ(pressMenu({"Window", "Color Palette"}), AxError::success);
  clock.advance(200ms);
  const auto second = window("Color Palette");
  ASSERT_TRUE(second);
  EXPECT_NE(second->id(), first->id());
  // The Edit window lived on throughout and kept its id.
  EXPECT_EQ(editWindow(), edit);
}

TEST_F(ApplicationTest, TheMenuBarHasTheWorkstationsTitlesAndTicksTheViews) {
  start({track("Kick")});
  const auto bar = element(app(), "AXMenuBar");
  ASSERT_TRUE(bar);
  std::vector<std::string> titles;
  for (const auto& item : children(*bar)) {
    EXPECT_EQ(role(item), "AXMenuBarItem");
    titles.push_back(title(item).value_or("?"));
  }
  EXPECT_THAT(titles, ElementsAre("Apple", "Pro Tools", "File", "Edit", "View", "Track", "Clip", "Event",
                                  "AudioSuite", "Options", "Setup", "Window", "Help"));
  // Only the first path spells out its type: the list's element type is deduced from it, and bare
  // braces could not supply one.
  for (const std::vector<std::string>& path :
       {std::vector<std::string>{"View", "Track Number"}, {"View", "Edit Window Views", "I/O"},
        {"Track", "Scroll to Track\u2026"}, {"Track", "Delete"}, {"Window", "Color Palette"}, {"Edit", "Select All"}}) {
    const auto item = menuItem(path);
    ASSERT_TRUE(item) << MenuBar::joined(path);
    EXPECT_EQ(role(*item), "AXMenuItem");
  }
  // The three full stops spelling does not exist.
  EXPECT_FALSE(menuItem({"Track", "Scroll to Track..."}));

  // Dereferenced without a check because the loop above has already asserted that this path
  // exists.
  const auto ioItem = *menuItem({"View", "Edit Window Views", "I/O"});
  // An item without a tick reports no value, not an empty text.
  EXPECT_EQ(ax->copy(ioItem, "AXMenuItemMarkChar").error(), AxError::noValue);
  ASSERT_EQ(ax->perform(ioItem, "AXPress"), AxError::success);
  EXPECT_EQ(text(*menuItem({"View", "Edit Window Views", "I/O"}), "AXMenuItemMarkChar"), "\u2713");
  ASSERT_EQ(pressMenu({"View", "Track Number"}), AxError::success);
  EXPECT_EQ(text(*menuItem({"View", "Track Number"}), "AXMenuItemMarkChar"), "\u2713");
  // The second press takes the tick away again, which is why trackNumber is false at the end of
  // the test.
  ASSERT_EQ(pressMenu({"View", "Track Number"}), AxError::success);
  EXPECT_EQ(ax->copy(*menuItem({"View", "Track Number"}), "AXMenuItemMarkChar").error(), AxError::noValue);

  // One direct press and two through pressMenu; looking items up adds nothing to the record.
  EXPECT_THAT(workstation().menuPresses().size(), 3u);
  EXPECT_EQ(workstation().menuPresses()[0].path, "View > Edit Window Views > I/O");
  // The view state belongs to the session.
  EXPECT_TRUE(standIn->session()->view.io);
  EXPECT_FALSE(standIn->session()->view.trackNumber);
}

TEST_F(ApplicationTest, MenuItemSwitchesRemoveDisableRefuseOrNeuterAnItem) {
  struct Case {
    const char* mode;
    bool present;
    // The result of the walk and the press together, so an item the walk cannot find gives
    // invalidElement.
    AxError press;
    bool tracksGo;  // whether Track > Delete still deletes
  };
  // Disabled and refused items give the same error to a press. An inert item reports success yet
  // deletes nothing, so only the track count tells it from a normal one.
  const Case cases[] = {
      {"normal", true, AxError::success, true},
      {"missing", false, AxError::invalidElement, false},
      {"disabled", true, AxError::cannotComplete, false},
      {"refused", true, AxError::cannotComplete, false},
      {"inert", true, AxError::success, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    start({track("Kick"), track("Snare")}, json{{"menuItems", {{"Track > Delete", c.mode}}}});
    // Delete acts on the selection: with Kick selected, a working press leaves one of the two
    // tracks.
    client->selectTracksByName({"Kick"}, varda::protools::PTSLSelectionMode::replace);
    EXPECT_EQ(menuItem({"Track", "Delete"}).has_value(), c.present);
    EXPECT_EQ(pressMenu({"Track", "Delete"}), c.press);
    EXPECT_EQ(trackNames().size(), c.tracksGo ? 1u : 2u);
    // Ends this round's application before the next start. The framework calls TearDown once more
    // after the test body, so it must bear being run twice in a row.
    TearDown();
  }
}

TEST_F(ApplicationTest, TheFrenchSwitchTranslatesTheTopLevelTitles) {
  start({}, json{{"menuLanguage", "fr"}});
  std::vector<std::string> titles;
  for (const auto& item : children(*element(app(), "AXMenuBar"))) titles.push_back(title(item).value_or("?"));
  EXPECT_THAT(titles, ElementsAre("Apple", "Pro Tools", "Fichier", "\u00C9dition", "Affichage", "Piste", "Clip",
                                  "\u00C9v\u00E9nement", "AudioSuite", "Options", "Configuration", "Fen\u00EAtre",
                                  "Aide"));
  // The walk matches titles from the top level down, so the English path already fails at "Track",
  // which now reads "Piste".
  EXPECT_FALSE(menuItem({"Track", "Delete"}));
  // Set back while running, the English titles return.
  workstation().set(json{{"menuLanguage", "en"}});
  EXPECT_TRUE(menuItem({"Track", "Delete"}));
}

TEST_F(ApplicationTest, AShortMenuBarShowsOnlyItsFirstMenus) {
  // The count includes the Apple and application menus, so 3 ends at File and leaves out Track,
  // the sixth.
  start({}, json{{"menuBarMenus", 3}});
  std::vector<std::string> titles;
  for (const auto& item : children(*element(app(), "AXMenuBar"))) titles.push_back(title(item).value_or("?"));
  EXPECT_THAT(titles, ElementsAre("Apple", "Pro Tools", "File"));
  EXPECT_FALSE(menuItem({"Track", "Delete"}));
  // 13 is the full number of top-level menus, so nothing is cut off.
  workstation().set(json{{"menuBarMenus", 13}});
  EXPECT_TRUE(menuItem({"Track", "Delete"}));
}

TEST_F(ApplicationTest, AnUnresponsiveMenuBarTimesOutReadsOnTheApplicationUntilItsTimeIsUp) {
  start({track("Kick")});
  // Both elements are fetched before the switch is set, because the bar cannot be read from the
  // application afterwards.
  const auto bar = element(app(), "AXMenuBar");
  const auto edit = editWindow();
  ASSERT_TRUE(bar && edit);
  workstation().set(json{{"unresponsiveMs", 1500}});
  EXPECT_EQ(ax->copy(app(), "AXMenuBar").error(), AxError::cannotComplete);
  EXPECT_EQ(ax->copy(*bar, "AXChildren").error(), AxError::cannotComplete);
  EXPECT_EQ(pressMenu({"Track", "Delete"}), AxError::invalidElement);  // the walk cannot read the bar
  // The windows themselves still answer.
  EXPECT_EQ(title(*edit), "Edit: Song");
  // The limit is exact: at 1499 ms the bar still fails, at 1500 ms it answers. The failed reads
  // and the press above must take no time on this clock, or the bar would already be back here.
  clock.advance(1499ms);
  EXPECT_EQ(ax->copy(app(), "AXMenuBar").error(), AxError::cannotComplete);
  clock.advance(1ms);
  // The bar comes back as the same element, so a reference taken before the pause stays valid.
  EXPECT_EQ(element(app(), "AXMenuBar"), bar);
}

TEST_F(ApplicationTest, SwitchesAreCheckedWholeAndReportedInTheState) {
  start();
  // The key lacks the final "s" of refuseActivations, so this shows that an unknown name throws
  // and is not ignored. The next two lines have known keys with unknown values.
  EXPECT_THROW(workstation().set(json{{"refuseActivation", 2}}), std::invalid_argument);
  EXPECT_THROW(workstation().set(json{{"menuItems", {{"Track > Delete", "sometimes"}}}}), std::invalid_argument);
  EXPECT_THROW(workstation().set(json{{"scrollToTrackTechniques", {"telepathy"}}}), std::invalid_argument);
  EXPECT_THROW(workstation().set(json{{"dialogs", {{{"title", "X"}, {"default", "Nope"}}}}}), std::invalid_argument);
  // Over the endpoint the same request is refused as an illegal argument and changes nothing.
  EXPECT_EQ(post(json{{"op", "standin.set"}, {"switches", {{"refuseActivations", "two"}}}}),
            AxError::illegalArgument);
  EXPECT_EQ(post(json{{"op", "standin.set"}, {"switches", {{"refuseActivations", 2}}}}), AxError::success);
  const auto state = workstation().state();
  EXPECT_EQ(state["switches"]["refuseActivations"], 2);
  EXPECT_EQ(state["desktop"]["frontmost"], "com.avid.ProTools");
  // Reads the state a second time as a client would, to show that the endpoint reports the same
  // switch value as the direct call.
  const auto overTheWire = ax->localClient().call("local", json{{"op", "standin.state"}});
  ASSERT_TRUE(overTheWire);
  EXPECT_EQ((*overTheWire)["switches"]["refuseActivations"], 2);
}

}  // namespace
}  // namespace standin::ui::testing
