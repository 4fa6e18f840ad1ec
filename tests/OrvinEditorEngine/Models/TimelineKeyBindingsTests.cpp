// The editor's key chords and binding table: chords normalised on construction, the default table,
// overriding and disabling, and the key lookup giving a shared chord to the earlier action.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "OrvinEditorEngine/Models/TimelineKeyBindings.h"

namespace orvin::editor {
namespace {

using enum TimelineShortcut;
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
    EXPECT_EQ(chord.modifiers().rawValue() & ~EventModifiers::chordModifiers, 0u) << c.key;
  }
}

TEST(KeyShortcutTest, ShowsModifierGlyphsThenTheKey) {
  struct Case {
    KeyShortcut chord;
    std::string_view shown;
  };
  const auto& defaults = TimelineKeyBindings::defaults().map;
  const Case cases[] = {
      {KeyShortcut("l", EventModifiers(kCommand | kOption)), "\u2325\u2318L"},
      {KeyShortcut(KeyEquivalent::upArrow, EventModifiers(EventModifiers::control | EventModifiers::shift)),
       "\u2303\u21E7\u2191"},
      {KeyShortcut("."), "."},
      {defaults.at(goToEnd), "\u2318Return"},
      {defaults.at(playPause), "Space"},
      {defaults.at(deleteNearestMarker), "\u2325\u232B"},
      {defaults.at(trimTrailingSilence), "\u2325\u21E7\u2318L"},
      {defaults.at(clearSelection), "\u238B"},
      {defaults.at(nudgeForward), "\u2192"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.chord.displayString(), c.shown);
}

TEST(TimelineKeyBindingsTest, DefaultsBindEveryActionToItsOwnChord) {
  const auto& defaults = TimelineKeyBindings::defaults();
  EXPECT_EQ(defaults.map.size(), 24u);
  EXPECT_EQ(defaults.reverseMap().size(), 24u);  // no two actions share a chord
  EXPECT_EQ(defaults.map.at(trimTrailingSilence),
            KeyShortcut("l", EventModifiers(kCommand | kOption | EventModifiers::shift)));
  EXPECT_EQ(defaults.map.at(clearSelection), KeyShortcut(KeyEquivalent::escape));
  EXPECT_EQ(defaults.map.at(nextMarker), KeyShortcut(KeyEquivalent::rightArrow, EventModifiers(kOption)));
}

TEST(TimelineKeyBindingsTest, OverridingReplacesAddsAndRemovesOnlyTheNamedActions) {
  const auto& defaults = TimelineKeyBindings::defaults();
  const KeyShortcut m("m");
  const auto changed = defaults.overriding({{zoomToSelection, m}, {toggleLoop, std::nullopt}});

  EXPECT_EQ(changed.map.at(zoomToSelection), m);
  EXPECT_FALSE(changed.map.contains(toggleLoop));
  EXPECT_EQ(changed.map.size(), 23u);
  EXPECT_EQ(changed.map.at(stop), defaults.map.at(stop));
  EXPECT_EQ(defaults.map.size(), 24u) << "the receiver is unchanged";
  // The shared chord goes to the action declared first; the unbound one is not found at all.
  EXPECT_EQ(changed.reverseMap().at(m), addMarker);
  EXPECT_FALSE(changed.reverseMap().contains(defaults.map.at(toggleLoop)));

  const auto readded = changed.overriding({{toggleLoop, KeyShortcut("l", EventModifiers(kCommand))}});
  EXPECT_EQ(readded.map.at(toggleLoop), defaults.map.at(toggleLoop));
  EXPECT_EQ(defaults.disabling({stop, playPause}).map.size(), 22u);
}

}  // namespace
}  // namespace orvin::editor
