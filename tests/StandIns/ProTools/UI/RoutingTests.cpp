// Routing through the Edit window: the "Audio IO" pop-ups in screen order, the output pop-up's
// menu opened with Shift+Option, the highlight walk to "Search Outputs", type-ahead in its field,
// picking an entry and what that routes (the clicked track, or every selected one); the routing a
// session already has showing in the pop-ups; and the switches of the routing road.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "StandIns/ProTools/UI/TrackCommands.h"
#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using varda::protools::PTSLSelectionMode;

class RoutingTest : public UiTest {
 protected:
  void startSession(json switches = json::object()) {
    auto bass = track("Bass");
    bass.output = "Out 3-4";
    auto drums = track("Drums", "TT_RoutingFolder", "TF_Stereo");
    drums.input = "Drum Bus";
    start({track("Kick"), track("Snare"), bass, drums, track("Master", "TT_Master", "TF_Stereo")}, std::move(switches));
    standIn->editSession([](SessionDocument& s) {
      s.buses = {StandInIOPath{"Drum Bus", "Stereo", true, "Out 1-2"}, StandInIOPath{"Main Bus 1-2", "Stereo", true, "Out 1-2"},
                 StandInIOPath{"Bus 1-2", "Stereo", true, "Out 3-4"}};
    });
    showIOView();
  }
  // The "Audio IO" pop-ups of a strip, sorted by screen position as the helper sorts them.
  std::vector<Element> routingPopUps(const std::string& name) {
    std::vector<Element> result;
    const auto s = strip(name);
    if (!s) return result;
    const auto io = find(*s, 5, [&](const Element& e) { return title(e) == "Audio IO"; });
    if (!io) return result;
    for (const auto& child : children(*io)) {
      if (role(child) == "AXPopUpButton") result.push_back(child);
    }
    std::stable_sort(result.begin(), result.end(), [&](const Element& a, const Element& b) {
      const auto pa = *ax->copy(a, "AXPosition")->asPoint();
      const auto pb = *ax->copy(b, "AXPosition")->asPoint();
      return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    return result;
  }
  std::optional<std::string> output(const std::string& name) {
    const auto popUps = routingPopUps(name);
    if (popUps.empty()) return std::nullopt;
    return text(popUps.size() >= 2 ? popUps[1] : popUps[0], "AXValue");
  }
  // Whether an "AXMenu" lies within 3 levels of an application child other than the menu bar.
  bool routingMenuIsOpen() {
    for (const auto& child : children(app())) {
      if (role(child) == "AXMenuBar") continue;
      if (find(child, 3, "AXMenu")) return true;
    }
    return false;
  }
  // Shift+Option-clicks the output pop-up of `name` and walks to "Search Outputs" as the helper
  // does: 10 Ups, 100 ms, Down, 100 ms, keypad Enter.
  void openSearchOutputs(const std::string& name) {
    const auto popUps = routingPopUps(name);
    ASSERT_EQ(popUps.size(), 2u);
    click(*centre(popUps[1]), kShift | kOption);
    clock.advance(100ms);
    ASSERT_TRUE(routingMenuIsOpen());
    for (int i = 0; i < 10; ++i) press(platform::Key::upArrow);
    clock.advance(100ms);
    press(platform::Key::downArrow);
    clock.advance(100ms);
    press(platform::Key::keypadEnter);
  }
  // Types as the helper does into "Search Outputs": key code 0 with a payload, no pauses.
  void typeUnicode(const std::string& text) {
    for (const char16_t unit : TextFieldState::toUtf16(text)) {
      key(0, true, 0, false, std::u16string(1, unit));
      key(0, false, 0, false, std::u16string(1, unit));
    }
  }
  // The entries of "Search Outputs": every element whose title contains " (", not looking inside one.
  std::vector<Element> entries(const Element& window) {
    std::vector<Element> found;
    std::function<void(const Element&, int)> walk = [&](const Element& e, int depth) {
      const auto t = title(e);
      if (t && t->find(" (") != std::string::npos) {
        found.push_back(e);
        return;
      }
      if (depth <= 0) return;
      for (const auto& child : children(e)) walk(child, depth - 1);
    };
    for (const auto& child : children(window)) walk(child, 11);
    return found;
  }
  std::vector<std::string> titles(const std::vector<Element>& list) {
    std::vector<std::string> result;
    for (const auto& e : list) result.push_back(title(e).value_or("?"));
    return result;
  }
  // Clicks the entry titled `wanted` at its top-left corner, then presses Return.
  void pick(const Element& window, const std::string& wanted) {
    for (const auto& e : entries(window)) {
      if (title(e) == wanted) {
        click(*ax->copy(e, "AXPosition")->asPoint());
        clock.advance(0ms);
        press(platform::Key::returnKey);
        return;
      }
    }
    FAIL() << "no entry " << wanted;
  }
};

TEST_F(RoutingTest, ThePopUpsShowTheSessionsRoutingInputAboveOutput) {
  startSession();
  EXPECT_EQ(text(routingPopUps("Kick")[0], "AXValue"), "In 1");
  EXPECT_EQ(output("Kick"), "Out 1-2");
  EXPECT_EQ(output("Bass"), "Out 3-4");
  // A routing folder's input is its bus; a master fader has its output pop-up only.
  EXPECT_EQ(text(routingPopUps("Drums")[0], "AXValue"), "Drum Bus");
  ASSERT_EQ(routingPopUps("Master").size(), 1u);
  EXPECT_EQ(output("Master"), "Out 1-2");
  // A route the session gets by another way shows at once.
  standIn->editSession([](SessionDocument& s) { s.track("Snare")->output = "Bus 1-2"; });
  EXPECT_EQ(output("Snare"), "Bus 1-2");
}

TEST_F(RoutingTest, ShiftOptionClickSearchOutputsTypeAndPickRoutesEverySelectedTrack) {
  startSession();
  client->selectTracksByName({"Kick", "Snare"}, PTSLSelectionMode::replace);
  openSearchOutputs("Kick");
  EXPECT_FALSE(routingMenuIsOpen());
  clock.advance(99ms);
  EXPECT_FALSE(window("Search Outputs"));
  clock.advance(1ms);
  const auto search = window("Search Outputs");
  ASSERT_TRUE(search);
  EXPECT_EQ(text(*search, "AXSubrole"), "AXDialog");
  EXPECT_EQ(element(app(), "AXFocusedWindow"), search);
  const auto field = element(app(), "AXFocusedUIElement");
  ASSERT_TRUE(field);
  EXPECT_EQ(role(*field), "AXTextField");
  // Every output path and bus, in I/O Setup order, then filtered as the name is typed.
  EXPECT_THAT(titles(entries(*search)),
              ElementsAre("Out 1-2 (Output)", "Out 3-4 (Output)", "Drum Bus (Bus)", "Main Bus 1-2 (Bus)",
                          "Bus 1-2 (Bus)"));
  clock.advance(150ms);
  typeUnicode("bus 1-2");
  EXPECT_EQ(text(*field, "AXValue"), "bus 1-2");
  EXPECT_THAT(titles(entries(*search)), ElementsAre("Main Bus 1-2 (Bus)", "Bus 1-2 (Bus)"));
  clock.advance(200ms);
  pick(*search, "Bus 1-2 (Bus)");
  EXPECT_FALSE(window("Search Outputs"));
  clock.advance(200ms);
  EXPECT_EQ(output("Kick"), "Bus 1-2");
  EXPECT_EQ(output("Snare"), "Bus 1-2");
  EXPECT_EQ(output("Bass"), "Out 3-4");
  // The model the scripting side reads carries the route, and File > Save writes it to the file.
  EXPECT_EQ(standIn->session()->track("Snare")->output, "Bus 1-2");
  EXPECT_EQ(SessionDocument::load(standIn->session()->filePath()).track("Kick")->output, "Out 1-2");
  ASSERT_EQ(pressMenu({"File", "Save"}), AxError::success);
  EXPECT_EQ(SessionDocument::load(standIn->session()->filePath()).track("Kick")->output, "Bus 1-2");
  EXPECT_FALSE(standIn->hasUnsavedChanges());
  const auto log = workstation().routeLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].clickedTrack, "Kick");
  EXPECT_TRUE(log[0].toSelected);
  EXPECT_THAT(log[0].routed, ElementsAre("Kick", "Snare"));
}

TEST_F(RoutingTest, APlainClickRoutesTheClickedTrackOnlyAndEscapeChangesNothing) {
  startSession();
  client->selectTracksByName({"Kick", "Snare"}, PTSLSelectionMode::replace);
  click(*centre(routingPopUps("Kick")[1]));
  ASSERT_TRUE(routingMenuIsOpen());
  // The highlight stops at the ends: Down three times reaches "bus", once more stays there.
  for (int i = 0; i < 4; ++i) press(platform::Key::downArrow);
  EXPECT_EQ(workstation().inputLog().end()[-2].effect, "highlighted 'bus'");
  press(platform::Key::escape);
  EXPECT_FALSE(routingMenuIsOpen());
  // A submenu entry routes directly.
  ASSERT_EQ(ax->perform(routingPopUps("Kick")[1], "AXPress"), AxError::success);
  const auto busItem = find(app(), 4, [&](const Element& e) { return role(e) == "AXMenuItem" && title(e) == "Drum Bus"; });
  ASSERT_TRUE(busItem);
  ASSERT_EQ(ax->perform(*busItem, "AXPress"), AxError::success);
  EXPECT_EQ(output("Kick"), "Drum Bus");
  EXPECT_EQ(output("Snare"), "Out 1-2");
  // Escape in "Search Outputs" closes it without change.
  openSearchOutputs("Snare");
  clock.advance(100ms);
  ASSERT_TRUE(window("Search Outputs"));
  typeUnicode("Out 3");
  press(platform::Key::escape);
  EXPECT_FALSE(window("Search Outputs"));
  EXPECT_EQ(output("Snare"), "Out 1-2");
}

TEST_F(RoutingTest, SwitchesShapeTheRoutingRoad) {
  // The menu as an untitled dialog window whose frame contains the click point.
  startSession({{"outputMenu", "window"}, {"outputValueSuffix", " >"}});
  ASSERT_EQ(routingPopUps("Kick").size(), 2u);
  const auto point = *centre(routingPopUps("Kick")[1]);
  EXPECT_EQ(output("Kick"), "Out 1-2 >");
  click(point, kShift | kOption);
  std::optional<Element> menuWindow;
  for (const auto& w : windows()) {
    if (text(w, "AXSubrole") == "AXDialog" && title(w).value_or("").empty()) menuWindow = w;
  }
  ASSERT_TRUE(menuWindow);
  const auto p = *ax->copy(*menuWindow, "AXPosition")->asPoint();
  const auto s = *ax->copy(*menuWindow, "AXSize")->asSize();
  EXPECT_TRUE(p.x - 4 <= point.x && point.x < p.x + s.width + 4 && p.y - 4 <= point.y && point.y < p.y + s.height + 4);
  press(platform::Key::escape);
  TearDown();

  // A menu that never opens.
  startSession({{"outputMenu", "never"}});
  ASSERT_EQ(routingPopUps("Kick").size(), 2u);
  click(*centre(routingPopUps("Kick")[1]), kShift | kOption);
  EXPECT_FALSE(routingMenuIsOpen());
  TearDown();

  // Missing entries, a refused route, and a choice that stays with the clicked track.
  startSession({{"routeEntriesMissing", json::array({"Drum Bus"})}, {"routesRefused", json::array({"Out 3-4"})}, {"routeAppliesToClickedOnly", true},
                {"searchOutputsOpenDelayMs", 50}});
  client->selectTracksByName({"Kick", "Snare"}, PTSLSelectionMode::replace);
  openSearchOutputs("Kick");
  clock.advance(50ms);
  auto search = window("Search Outputs");
  ASSERT_TRUE(search);
  typeUnicode("Bus");
  EXPECT_THAT(titles(entries(*search)), ElementsAre("Main Bus 1-2 (Bus)", "Bus 1-2 (Bus)"));
  pick(*search, "Main Bus 1-2 (Bus)");
  EXPECT_EQ(output("Kick"), "Main Bus 1-2");
  EXPECT_EQ(output("Snare"), "Out 1-2");
  openSearchOutputs("Kick");
  clock.advance(50ms);
  search = window("Search Outputs");
  ASSERT_TRUE(search);
  pick(*search, "Out 3-4 (Output)");
  EXPECT_EQ(output("Kick"), "Main Bus 1-2");
  EXPECT_EQ(workstation().routeLog().back().result, "refused (switch)");
  // "Search Outputs" that never opens.
  workstation().set({{"searchOutputsNeverOpens", true}});
  openSearchOutputs("Kick");
  clock.advance(2s);
  EXPECT_FALSE(window("Search Outputs"));
}

TEST_F(RoutingTest, ALargeFixtureRoutesItsTracksToOutputsAndBuses) {
  start();
  standIn->editSession([](SessionDocument& s) { TrackCommands::addFixtureTracks(s, 200, 4); });
  const auto session = *standIn->session();
  ASSERT_EQ(session.tracks.size(), 204u);
  EXPECT_EQ(session.buses.size(), 6u);  // the two default buses and four stems
  std::map<std::string, int> perOutput;
  for (const auto& t : session.tracks) {
    if (t.type == "TT_Audio") ++perOutput[t.output];
  }
  EXPECT_EQ(perOutput.size(), 6u);
  EXPECT_EQ(perOutput["Stem 4"], 33);
  EXPECT_EQ(session.track("Stem 2 Aux")->input, "Stem 2");
  EXPECT_EQ(trackNames().size(), 204u);
  showIOView();
  EXPECT_EQ(output("Track 198"), "Stem 4");
  EXPECT_EQ(output("Track 200"), "Out 3-4");
}

// The Edit window as short as a small screen leaves it: the track area shows what fits, the strips
// below keep their elements with frames outside it and take no clicks, and the Edit-window keys
// scroll by what the shorter area shows.
TEST_F(RoutingTest, AShortEditWindowShowsWhatFitsAndTheStripsOutOfSightTakeNoClicks) {
  startSession({{"editWindowHeight", 230}});
  const auto edit = editWindow();
  ASSERT_TRUE(edit);
  EXPECT_EQ(ax->copy(*edit, "AXSize")->asSize(), (platform::ax::Size{1440, 230}));
  EXPECT_EQ(ax->copy(*find(*edit, 3, "AXScrollArea"), "AXSize")->asSize(), (platform::ax::Size{1440, 80}));
  // Kick fills the area, Snare shows its top 12 points, Bass lies below the window.
  EXPECT_EQ(ax->copy(*strip("Snare"), "AXPosition")->asPoint(), (platform::ax::Point{0, 243}));
  const auto bassOutput = routingPopUps("Bass").at(1);
  EXPECT_EQ(ax->copy(bassOutput, "AXPosition")->asPoint(), (platform::ax::Point{142, 333}));
  EXPECT_EQ(text(bassOutput, "AXValue"), "Out 3-4") << "out of sight, its value still reads";
  const auto clicked = [&](const Element& popUp) {
    click(*centre(popUp), kShift | kOption);
    const std::string effect = workstation().inputLog().back().effect;
    press(platform::Key::escape);
    return effect;
  };
  EXPECT_EQ(clicked(bassOutput), "hit no window");
  EXPECT_EQ(clicked(routingPopUps("Snare").at(1)), "hit no window") << "its output pop-up lies below the window";
  EXPECT_EQ(clicked(routingPopUps("Kick").at(1)), "opened the output menu (all selected tracks)");

  // Control-; selects Snare and scrolls it to the top, since it does not fit below Kick.
  client->selectTracksByName({"Kick"}, varda::protools::PTSLSelectionMode::replace);
  press(platform::Key::semicolon, kControl);
  EXPECT_EQ(ax->copy(*strip("Snare"), "AXPosition")->asPoint(), (platform::ax::Point{0, 175}));
  EXPECT_EQ(clicked(routingPopUps("Snare").at(1)), "opened the output menu (all selected tracks)");
  // Kick's output pop-up now lies above the track area, inside the window: the click meets the
  // window itself.
  EXPECT_EQ(ax->copy(routingPopUps("Kick").at(1), "AXPosition")->asPoint(), (platform::ax::Point{142, 129}));
  EXPECT_EQ(clicked(routingPopUps("Kick").at(1)), "nothing there");

  // At the smallest height the area shows one micro strip's worth: no output pop-up at all.
  workstation().set({{"editWindowHeight", 166}});
  EXPECT_EQ(ax->copy(*find(*edit, 3, "AXScrollArea"), "AXSize")->asSize(), (platform::ax::Size{1440, 16}));
  EXPECT_EQ(clicked(routingPopUps("Snare").at(1)), "hit no window");
  EXPECT_EQ(ax->copy(*strip("Snare"), "AXPosition")->asPoint(), (platform::ax::Point{0, 175}))
      << "resizing keeps the scroll position";

  // Heights outside what a screen allows are refused; null gives the default back.
  for (const json& wrong : {json(165), json(876), json("tall"), json(200.5)}) {
    EXPECT_THROW(workstation().set({{"editWindowHeight", wrong}}), std::invalid_argument) << wrong.dump();
  }
  workstation().set({{"editWindowHeight", nullptr}});
  EXPECT_EQ(ax->copy(*edit, "AXSize")->asSize(), (platform::ax::Size{1440, 875}));
  EXPECT_EQ(workstation().state()["switches"]["editWindowHeight"], nullptr);
}

}  // namespace
}  // namespace standin::ui::testing
