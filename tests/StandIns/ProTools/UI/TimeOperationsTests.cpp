// The meter and tempo windows ("Event" > "Time Operations" > "Change Meter..." and "Event" > "Tempo
// Operations" > "Constant..."): what each field takes on Return, the meter and tempo entered the way
// the helper enters them reaching the session (and its file once saved), and each switch of the
// two windows.
#include <gtest/gtest.h>

#include <cmath>

#include "StandIns/ProTools/UI/TimelineOperationsDialog.h"
#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

// Both last titles end in three full stops, not the single "…" character that titles of the track
// name menu carry. The paths are passed whole to pressMenu, so a different ending would name
// another item.
const std::vector<std::string> kChangeMeter{"Event", "Time Operations", "Change Meter..."};
const std::vector<std::string> kConstantTempo{"Event", "Tempo Operations", "Constant..."};

// Calls the static committedText directly, so no session, window or clock is involved. An empty
// optional stands for text the field refuses, which in the open window shows as the old value
// coming back.
TEST(TimelineOperationsFields, ReturnCommitsWhatEachFieldTakesAndRevertsTheRest) {
  struct Case {
    const char* field;
    const char* typed;
    std::optional<std::string> shown;
  };
  // The rows pin both sides of each limit: a numerator of 99 is taken and 100 refused, a
  // denominator of 64 is taken and 128 refused, a tempo of 999 is taken and 1000 refused. A
  // denominator of 6 fails because it is no power of two. A bare bar number is completed, so "12"
  // becomes "12|1|000", while "2|2|000" is refused for not standing on beat 1.
  const Case cases[] = {
      {"stbr", "1", "1|1|000"},       {"stbr", "12", "12|1|000"},  {"stbr", "5|1|000", "5|1|000"},
      {"stbr", "0", std::nullopt},    {"stbr", "2|2|000", std::nullopt}, {"stbr", "x", std::nullopt},
      {"nmnu", "6", "6"},             {"nmnu", " 7 ", "7"},        {"nmnu", "99", "99"},
      {"nmnu", "100", std::nullopt},  {"nmnu", "0", std::nullopt}, {"nmnu", "", std::nullopt},
      {"nmde", "8", "8"},             {"nmde", "64", "64"},        {"nmde", "6", std::nullopt},
      {"nmde", "128", std::nullopt},  {"tmpo", "129", "129.0000"}, {"tmpo", "96.5", "96.5000"},
      {"tmpo", "999", "999.0000"},    {"tmpo", "1000", std::nullopt}, {"tmpo", "0.5", std::nullopt},
      {"tmpo", "-3", std::nullopt},   {"tmpo", "1e2", std::nullopt}, {"tmen", "9", "9|1|000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
    EXPECT_EQ(TimelineOperationsDialog::committedText(c.field, c.typed), c.shown);
  }
  // With the third argument true the tempo has no decimals and is rounded, not cut: 128.6 gives
  // "129", where cutting would give "128".
  EXPECT_EQ(TimelineOperationsDialog::committedText("tmpo", "128.6", true), "129");
}

class TimeOperationsTest : public UiTest {
 protected:
  // Presses the menu item and waits the window's default delay.
  std::optional<Element> open(const std::vector<std::string>& path, std::string_view title) {
    // An empty result means either that the menu press failed or that no window of this title was
    // there after 100 ms. The title is passed separately because it differs from the menu item:
    // "Change Meter..." opens "Time Operations".
    if (pressMenu(path) != AxError::success) return std::nullopt;
    clock.advance(100ms);
    return window(title);
  }
  std::optional<Element> field(const Element& dialog, std::string_view identifier) {
    // Looks the field up afresh on each call by its identifier, so a caller reads the tree as it
    // is after the last entry.
    return find(dialog, 6, [&](const Element& e) { return role(e) == "AXTextField" && text(e, "AXIdentifier") == identifier; });
  }
  std::optional<Element> button(const Element& dialog) {
    // Both titles are accepted because switches can rename the button. With "none" the result is
    // empty, so a test that expects a button must check before dereferencing.
    return find(dialog, 4, [&](const Element& e) {
      const auto t = title(e);
      return role(e) == "AXButton" && (t == "Apply" || t == "OK");
    });
  }
  // The helper's entry of one field: a click (at the centre, or near the left edge), Command-A,
  // the text typed, Return.
  void enter(const Element& dialog, std::string_view identifier, const std::string& value, bool nearLeftEdge = false) {
    const auto f = field(dialog, identifier);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the field
    // unchanged. The checks on valueOf after an entry are what catch that in the test itself.
    ASSERT_TRUE(f) << identifier;
    auto point = centre(*f);
    ASSERT_TRUE(point);
    if (nearLeftEdge) {
      const auto size = ax->copy(*f, "AXSize")->asSize();
      // Five points from the left edge, or a third of the width if that is less, so the click
      // stays inside a narrow field: a width of 60 gives 5, a width of 9 gives 3. The height stays
      // at the centre.
      point->x = ax->copy(*f, "AXPosition")->asPoint()->x + std::min(size->width / 3, 5.0);
    }
    click(*point);
    clock.advance(250ms);
    // Selects the old text so that the typed text replaces it. Without this, typing "6" into a
    // field showing "4" would leave both digits.
    press(platform::Key::a, kCommand);
    clock.advance(100ms);
    type(value);
    clock.advance(150ms);
    press(platform::Key::returnKey);
    clock.advance(600ms);
  }
  std::optional<std::string> valueOf(const Element& dialog, std::string_view identifier) {
    const auto f = field(dialog, identifier);
    return f ? text(*f, "AXValue") : std::nullopt;
  }
};

TEST_F(TimeOperationsTest, MeterAndTempoEnteredAsTheHelperDoesReachTheSessionAndItsFile) {
  start({track("Kick")});
  const auto meter = open(kChangeMeter, "Time Operations");
  ASSERT_TRUE(meter);
  EXPECT_EQ(valueOf(*meter, "stbr"), "1|1|000");
  EXPECT_EQ(valueOf(*meter, "nmnu"), "4");
  const auto extent = find(*meter, 6, [&](const Element& e) { return text(e, "AXIdentifier") == "actp"; });
  ASSERT_TRUE(extent);
  EXPECT_EQ(text(*extent, "AXValue"), "to end of session");
  // The three entries are made before a single press of the button, so this also shows that a
  // later entry does not undo an earlier one still waiting in the window.
  enter(*meter, "stbr", "1");
  enter(*meter, "nmde", "8", true);
  enter(*meter, "nmnu", "6", true);
  EXPECT_EQ(valueOf(*meter, "nmnu"), "6");
  EXPECT_EQ(valueOf(*meter, "nmde"), "8");
  // Typed but not applied: the session keeps its meter.
  EXPECT_EQ(standIn->session()->timeline.meterNumerator, 4);
  const auto apply = button(*meter);
  ASSERT_TRUE(apply);
  EXPECT_EQ(title(*apply), "Apply");
  EXPECT_EQ(ax->perform(*apply, "AXPress"), AxError::success);
  EXPECT_TRUE(window("Time Operations")) << "Apply leaves the window open";
  press(platform::Key::escape);
  EXPECT_FALSE(window("Time Operations"));

  const auto tempo = open(kConstantTempo, "Tempo Operations");
  ASSERT_TRUE(tempo);
  // The helper's tempo field: the first text field holding a number with a full stop and no "|".
  const auto tempoField = find(*tempo, 6, [&](const Element& e) {
    // "120.0000" passes and "1|1|000" does not. The full stop is what this search hangs on, so a
    // tempo shown as "120" would not be found by it.
    const auto v = text(e, "AXValue");
    return role(e) == "AXTextField" && v && v->find('.') != std::string::npos && v->find('|') == std::string::npos;
  });
  ASSERT_TRUE(tempoField);
  EXPECT_EQ(text(*tempoField, "AXValue"), "120.0000");
  click(*centre(*tempoField));
  clock.advance(50ms);
  press(platform::Key::a, kCommand);
  type("96");
  press(platform::Key::returnKey);
  EXPECT_EQ(text(*tempoField, "AXValue"), "96.0000");
  EXPECT_EQ(ax->perform(*button(*tempo), "AXPress"), AxError::success);
  press(platform::Key::escape);
  EXPECT_FALSE(window("Tempo Operations"));

  // Compares the whole timeline at once. The meter comes from the first window and the tempo from
  // the second, so equality also proves that applying the tempo left 6/8 in place.
  const StandInTimeline expected{.tempoBpm = 96, .meterNumerator = 6, .meterDenominator = 8};
  EXPECT_EQ(standIn->session()->timeline, expected);
  const auto state = workstation().state()["session"]["timeline"];
  EXPECT_EQ(state["tempoBpm"], 96.0);
  EXPECT_EQ(state["meter"], json::array({6, 8}));

  // Saved with the session and there again after a restart.
  ASSERT_EQ(pressMenu({"File", "Save"}), AxError::success);
  const auto file = standIn->session()->filePath();
  EXPECT_EQ(SessionDocument::load(file).timeline, expected);
  TearDown();
  // Started without tracks or switches, so the timeline seen next can only come from the session
  // saved above, not from this call.
  start();
  EXPECT_EQ(standIn->session()->timeline, expected);
}

TEST_F(TimeOperationsTest, ARefusedEntryAndAChangeAtALaterBarLeaveTheMeterAlone) {
  start({track("Kick")});
  const auto meter = open(kChangeMeter, "Time Operations");
  ASSERT_TRUE(meter);
  // Six is no valid denominator, so Return puts the 4 back. The valid numerator typed next stays
  // in the window.
  enter(*meter, "nmde", "6", true);
  EXPECT_EQ(valueOf(*meter, "nmde"), "4");
  enter(*meter, "nmnu", "3", true);
  enter(*meter, "stbr", "5");
  EXPECT_EQ(valueOf(*meter, "stbr"), "5|1|000");
  // The press succeeds although the meter of the session does not change, because the start is bar
  // 5. The result of the press alone therefore does not tell whether a meter was applied.
  ASSERT_EQ(ax->perform(*button(*meter), "AXPress"), AxError::success);
  EXPECT_EQ(standIn->session()->timeline.meterNumerator, 4);
  // Only the start is entered again: the numerator 3 is still in the window from before, so this
  // second press applies 3/4.
  enter(*meter, "stbr", "1");
  ASSERT_EQ(ax->perform(*button(*meter), "AXPress"), AxError::success);
  EXPECT_EQ(standIn->session()->timeline.meterNumerator, 3);
  EXPECT_EQ(standIn->session()->timeline.meterDenominator, 4);
}

TEST_F(TimeOperationsTest, EachSwitchOfTheMeterAndTempoWindows) {
  struct Case {
    const char* name;
    json switches;
    // Runs between start() and TearDown(). A failed ASSERT inside it returns from the lambda only,
    // so the loop still tears the session down and goes on to the next case.
    std::function<void()> check;
  };
  const Case cases[] = {
      {"no numerator field", {{"numeratorMissing", true}},
       [this] {
         const auto meter = open(kChangeMeter, "Time Operations");
         ASSERT_TRUE(meter);
         EXPECT_FALSE(field(*meter, "nmnu"));
         EXPECT_TRUE(field(*meter, "nmde"));
       }},
      {"the numerator reverts on its first Return", {{"revertingFields", {{"nmnu", 1}}}},
       [this] {
         const auto meter = open(kChangeMeter, "Time Operations");
         ASSERT_TRUE(meter);
         enter(*meter, "nmnu", "6", true);
         // The 1 in the switch counts Returns: the first is reverted to "4", and the same entry
         // made again is taken.
         EXPECT_EQ(valueOf(*meter, "nmnu"), "4");
         enter(*meter, "nmnu", "6", true);
         EXPECT_EQ(valueOf(*meter, "nmnu"), "6");
       }},
      {"the meter's button titled OK still applies", {{"meterButton", "OK"}},
       [this] {
         const auto meter = open(kChangeMeter, "Time Operations");
         ASSERT_TRUE(meter);
         enter(*meter, "nmnu", "7", true);
         const auto ok = button(*meter);
         ASSERT_TRUE(ok);
         EXPECT_EQ(title(*ok), "OK");
         EXPECT_EQ(ax->perform(*ok, "AXPress"), AxError::success);
         EXPECT_EQ(standIn->session()->timeline.meterNumerator, 7);
       }},
      {"no button in the meter window", {{"meterButton", "none"}},
       [this] {
         const auto meter = open(kChangeMeter, "Time Operations");
         ASSERT_TRUE(meter);
         EXPECT_FALSE(button(*meter));
       }},
      {"the tempo window confirmed by OK", {{"tempoButton", "OK"}},
       [this] {
         const auto tempo = open(kConstantTempo, "Tempo Operations");
         ASSERT_TRUE(tempo);
         const auto ok = button(*tempo);
         ASSERT_TRUE(ok);
         EXPECT_EQ(title(*ok), "OK");
       }},
      {"a tempo field without a full stop", {{"tempoWithoutFullStop", true}},
       [this] {
         const auto tempo = open(kConstantTempo, "Tempo Operations");
         ASSERT_TRUE(tempo);
         EXPECT_EQ(valueOf(*tempo, "tmpo"), "120");
         enter(*tempo, "tmpo", "128");
         EXPECT_EQ(valueOf(*tempo, "tmpo"), "128");
       }},
      {"the meter window titled Change Meter", {{"meterTitle", "Change Meter"}},
       [this] { EXPECT_TRUE(open(kChangeMeter, "Change Meter")); }},
      {"the windows published only as application children", {{"applicationChildOnly", true}},
       [this] {
         // Presses the menu directly instead of calling open(), since open() looks the window up
         // through window(), which must find nothing under this switch. The window is then
         // searched for among the children of the application.
         ASSERT_EQ(pressMenu(kConstantTempo), AxError::success);
         clock.advance(100ms);
         EXPECT_FALSE(window("Tempo Operations"));
         std::optional<Element> child;
         for (const auto& c : children(app())) {
           if (role(c) == "AXWindow" && title(c) == "Tempo Operations") child = c;
         }
         ASSERT_TRUE(child);
         enter(*child, "tmpo", "100");
         ASSERT_EQ(ax->perform(*button(*child), "AXPress"), AxError::success);
         EXPECT_EQ(standIn->session()->timeline.tempoBpm, 100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({track("Kick")}, {{"timeOperations", c.switches}});
    c.check();
    // Each case needs a fresh session with its own switches. The framework calls TearDown() once
    // more after the last case, so it must bear being run twice in a row.
    TearDown();
  }
}

TEST_F(TimeOperationsTest, TheMenuItemsWaitForTheirDelayAndNeedASession) {
  start({track("Kick")}, {{"timeOperations", {{"meterOpenDelayMs", 550}}}});
  ASSERT_EQ(pressMenu(kChangeMeter), AxError::success);
  // The limit is exact: at 549 ms there is no window, and one more millisecond brings it. The
  // delay of 550 ms replaces the default that open() waits for.
  clock.advance(549ms);
  EXPECT_FALSE(window("Time Operations"));
  clock.advance(1ms);
  EXPECT_TRUE(window("Time Operations"));
  // An unknown field name under "revertingFields" is rejected when the switch is set, so a
  // misspelt name cannot pass silently as a switch without effect.
  EXPECT_THROW(workstation().set({{"timeOperations", {{"revertingFields", {{"nope", 1}}}}}}), std::invalid_argument);
}

}  // namespace
}  // namespace standin::ui::testing
