// The editor's key chords and binding table: chords normalised on construction, the default table,
// overriding and disabling, and the key lookup giving a shared chord to the earlier action.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "OrvinEditorEngine/Models/KeyEventData.h"
#include "OrvinEditorEngine/Models/TimelineKeyBindings.h"
#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin::editor {
namespace {

using enum TimelineShortcut;
// Follows a key chord from construction through display to lookup. KeyShortcut normalises its
// character and modifiers when built, which lets chords be compared directly and used as map keys.
// TimelineKeyBindings maps actions to chords, and reverseMap() turns that round for finding the
// action of a pressed key. Changing the table yields a new one, so the shared defaults stay valid
// as the reference in each test.
constexpr auto kCommand = EventModifiers::command;
constexpr auto kOption = EventModifiers::option;

TEST(KeyShortcutTest, LowerCasesTheCharacterAndKeepsOnlyChordModifiers) {
  struct Case {
    std::string_view key;
    std::uint32_t modifiers;
    KeyShortcut expected;
  };
  const Case cases[] = {
      {"E", kCommand, KeyShortcut("e", EventModifiers(kCommand))},
      {"l", kCommand | EventModifiers::capsLock, KeyShortcut("l", EventModifiers(kCommand))},
      {"=", EventModifiers::function | EventModifiers::numericPad, KeyShortcut("=")},
      {"Ä", EventModifiers::shift, KeyShortcut("ä", EventModifiers(EventModifiers::shift))},
  };
  for (const Case& c : cases) {
    const KeyShortcut chord(c.key, EventModifiers(c.modifiers));
    EXPECT_EQ(chord, c.expected) << c.key;
    // Checks the stored bits directly as well, so that Caps Lock, Function or keypad bits cannot
    // linger behind an equality that overlooks them.
    EXPECT_EQ(chord.modifiers().rawValue() & ~EventModifiers::chordModifiers, 0u) << c.key;
  }
}

TEST(KeyShortcutTest, ShowsModifierGlyphsThenTheKey) {
  struct Case {
    KeyShortcut chord;
    std::string_view shown;
  };
  // Display names differ from the modifier constants: command shows as Ctrl, option as Alt and
  // control as Super. Their order is fixed as Ctrl, Alt, Shift, Super, whatever order the flags
  // were combined in.
  const auto& defaults = TimelineKeyBindings::defaults().map;
  const Case cases[] = {
      {KeyShortcut("l", EventModifiers(kCommand | kOption)), "Ctrl+Alt+L"},
      {KeyShortcut(KeyEquivalent::upArrow, EventModifiers(EventModifiers::control | EventModifiers::shift)),
       "Shift+Super+Up"},
      {KeyShortcut("."), "."},
      {defaults.at(goToEnd), "Ctrl+Return"},
      {defaults.at(playPause), "Space"},
      {defaults.at(deleteNearestMarker), "Alt+Backspace"},
      {defaults.at(trimTrailingSilence), "Ctrl+Alt+Shift+L"},
      {defaults.at(clearSelection), "Esc"},
      {defaults.at(nudgeForward), "Right"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.chord.displayString(), c.shown);
}

TEST(TimelineKeyBindingsTest, DefaultsBindEveryActionToItsOwnChord) {
  const auto& defaults = TimelineKeyBindings::defaults();
  EXPECT_EQ(defaults.map.size(), 24u);
  // The reverse map is keyed by chord, so two actions with the same chord would collapse into one
  // entry and make it smaller than the map.
  EXPECT_EQ(defaults.reverseMap().size(), 24u);  // no two actions share a chord
  EXPECT_EQ(defaults.map.at(trimTrailingSilence),
            KeyShortcut("l", EventModifiers(kCommand | kOption | EventModifiers::shift)));
  EXPECT_EQ(defaults.map.at(clearSelection), KeyShortcut(KeyEquivalent::escape));
  EXPECT_EQ(defaults.map.at(nextMarker), KeyShortcut(KeyEquivalent::rightArrow, EventModifiers(kOption)));
}

TEST(TimelineKeyBindingsTest, OverridingReplacesAddsAndRemovesOnlyTheNamedActions) {
  const auto& defaults = TimelineKeyBindings::defaults();
  const KeyShortcut m("m");
  // A chord in the override replaces the binding, and nullopt removes it. zoomToSelection was
  // bound already, so only the removal changes the size, from 24 to 23.
  const auto changed = defaults.overriding({{zoomToSelection, m}, {toggleLoop, std::nullopt}});

  EXPECT_EQ(changed.map.at(zoomToSelection), m);
  EXPECT_FALSE(changed.map.contains(toggleLoop));
  EXPECT_EQ(changed.map.size(), 23u);
  EXPECT_EQ(changed.map.at(stop), defaults.map.at(stop));
  EXPECT_EQ(defaults.map.size(), 24u) << "the receiver is unchanged";
  // The shared chord goes to the action declared first; the unbound one is not found at all.
  EXPECT_EQ(changed.reverseMap().at(m), addMarker);
  EXPECT_FALSE(changed.reverseMap().contains(defaults.map.at(toggleLoop)));

  // Overrides can be chained, and an action removed earlier can be bound again; the chord given
  // here equals its default.
  const auto readded = changed.overriding({{toggleLoop, KeyShortcut("l", EventModifiers(kCommand))}});
  EXPECT_EQ(readded.map.at(toggleLoop), defaults.map.at(toggleLoop));
  EXPECT_EQ(defaults.disabling({stop, playPause}).map.size(), 22u);
}

TEST(KeyShortcutTest, ReadsTheChordOfAKeyPress) {
  namespace Flag = platform::ModifierFlag;
  constexpr auto kShift = EventModifiers::shift;
  constexpr auto kControl = EventModifiers::control;
  struct Case {
    const char* what;
    KeyEventData event;
    std::optional<KeyShortcut> expected;
  };
  // Each event holds a key code, the typed text and the modifier flags. A recognised key code
  // normally decides, which is why code 24 gives "=" although Shift typed "+", and code 14 gives
  // "e" although Ctrl produced a control character. Text serves when there is no code, and also
  // for the "é" sent with code 0. Control characters never count as text, so an event with nothing
  // else gives no chord.
  const Case cases[] = {
      {"Shift+letter", {14, "E", Flag::shift}, KeyShortcut("e", EventModifiers(kShift))},
      {"Shift+= reads the unshifted key", {24, "+", Flag::command | Flag::shift},
       KeyShortcut("=", EventModifiers(kCommand | kShift))},
      {"Ctrl's control character is not the key", {14, "\x05", Flag::command}, KeyShortcut("e", EventModifiers(kCommand))},
      {"every chord modifier", {37, "l", Flag::command | Flag::option | Flag::control | Flag::shift},
       KeyShortcut("l", EventModifiers(kCommand | kOption | kControl | kShift))},
      {"Caps Lock and Function are ignored", {3, "F", 0x10000 | 0x800000}, KeyShortcut("f")},
      {"special key by code", {123, "", Flag::option}, KeyShortcut(KeyEquivalent::leftArrow, EventModifiers(kOption))},
      {"Return", {36, "\r", Flag::none}, KeyShortcut(KeyEquivalent::returnKey)},
      {"Forward Delete", {117, "", Flag::none}, KeyShortcut(KeyEquivalent::deleteForward)},
      {"keypad plus", {69, "+", Flag::none}, KeyShortcut("+")},
      {"a synthetic key carrying its own character", {0, "\u00E9", Flag::none}, KeyShortcut("\u00E9")},
      {"a key of another layout, by its text", {std::nullopt, "\u00C9", Flag::shift},
       KeyShortcut("\u00E9", EventModifiers(kShift))},
      {"no key and no text", {std::nullopt, "", Flag::command}, std::nullopt},
      {"a key that types nothing", {63, "", Flag::none}, std::nullopt},
      {"a control character alone", {std::nullopt, "\x05", Flag::command}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyShortcut::from(c.event), c.expected) << c.what;
}

TEST(TimelineKeyBindingsTest, DocumentsTheBoundActionsInCaseOrderWithTheirCategories) {
  const auto rows = TimelineKeyBindings::defaults().disabling({toggleLoop}).documented();
  ASSERT_EQ(rows.size(), 23u);
  // Strictly ascending actions prove both the order and that no action is listed twice. The order
  // is that of the enumeration's values, so rearranging TimelineShortcut changes these rows.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].action, rows[i].action);
  EXPECT_EQ(rows[0], (TimelineKeyBindings::DocumentedShortcut{playPause, "Play / Pause", TimelineShortcutCategory::transport,
                                                               KeyShortcut(KeyEquivalent::space), "Space"}));
  // The row numbers below hold for the table without toggleLoop. Rows 13 and 14 lie on either side
  // of the boundary between the marker actions and the view actions.
  EXPECT_EQ(rows[8].title, "Trim leading silence");
  EXPECT_EQ(rows[8].category, TimelineShortcutCategory::clipEditing);
  EXPECT_EQ(rows[8].displayString, "Ctrl+Alt+L");
  EXPECT_EQ(rows[13].category, TimelineShortcutCategory::markers);
  EXPECT_EQ(rows[14].action, toggleFollow);
  EXPECT_EQ(rows[14].category, TimelineShortcutCategory::viewAndSelection);
  EXPECT_EQ(rows.back().action, toggleSnap);

  std::vector<std::string> titles;
  // The titles are expected in the order allCases() yields the categories, so reordering the
  // enumeration breaks this list as well.
  for (const auto c : platform::allCases<TimelineShortcutCategory>()) titles.emplace_back(platform::label(c));
  EXPECT_THAT(titles, testing::ElementsAre("Transport", "Clip editing", "Markers", "View & selection"));
  // Raw names are matched with case, unlike the characters of a chord.
  EXPECT_EQ(platform::fromRawValue<TimelineShortcut>("PlayPause"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<TimelineShortcut>("playPause"), playPause);
}

}  // namespace
}  // namespace orvin::editor
