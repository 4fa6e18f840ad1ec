// The user's editor key bindings: the stored JSON text read into overrides (all or nothing, unknown
// actions and empty characters skipped, chords normalised), merged with the defaults, plain Escape
// kept from the editor, written back; and the stored setting never losing a text it cannot read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Navigation/EditorKeyBindings.h"
#include "Orvin2PanelUI/Navigation/EditorKeyBindingsSetting.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using orvin::editor::EventModifiers;
using orvin::editor::KeyShortcut;
using orvin::editor::TimelineKeyBindings;
using enum orvin::editor::TimelineShortcut;
namespace Key = orvin::editor::KeyEquivalent;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr auto kCommand = EventModifiers::command;
constexpr auto kShift = EventModifiers::shift;

// Modifiers come in as a plain number so that constants can be passed directly; leaving them out
// means the bare key.
KeyShortcut chord(std::string_view key, std::uint32_t modifiers = 0) { return KeyShortcut(key, EventModifiers(modifiers)); }

// Limits a capture to one subsystem and category, so that the checks on logged lines do not count
// messages from elsewhere.
platform::LogFilter bindingsLogFilter() { return {.subsystem = "com.varda.Orvin2", .category = "general"}; }

TEST(EditorKeyBindingsTest, ReadsStoredTextIntoOverrides) {
  struct Case {
    const char* name;
    std::string stored;
    // nullopt: the text cannot be read, so nothing is overridden and a line is logged.
    std::optional<EditorKeyBindings::Overrides> expected;
  };
  // A malformed member spoils the whole text, while an entry that is well formed but unusable is
  // skipped alone. With "modifiers":"16" given as a string, the valid splitAtPlayhead beside it is
  // lost too; with an unknown action, addMarker survives. In the numbers, 16 is command, 2 is
  // shift and 1 is caps lock, so 17 is read as 16.
  const Case cases[] = {
      {"empty text overrides nothing", "", EditorKeyBindings::Overrides{}},
      {"an empty object overrides nothing", "{}", EditorKeyBindings::Overrides{}},
      {"not JSON", "garbage{", std::nullopt},
      {"not an object", R"([{"character":"k","modifiers":0}])", std::nullopt},
      {"a member that is not a record", R"({"addMarker":5})", std::nullopt},
      {"one malformed member rejects the valid one",
       R"({"splitAtPlayhead":{"character":"x","modifiers":16},"stop":{"character":"q","modifiers":"16"}})",
       std::nullopt},
      {"a missing member rejects the text", R"({"stop":{"character":"q"}})", std::nullopt},
      {"an unknown action is skipped",
       R"({"noSuchAction":{"character":"q","modifiers":0},"addMarker":{"character":"k","modifiers":0}})",
       EditorKeyBindings::Overrides{{addMarker, chord("k")}}},
      {"an empty character is skipped", R"({"addMarker":{"character":"","modifiers":0}})",
       EditorKeyBindings::Overrides{}},
      {"the character is lower-cased", R"({"addMarker":{"character":"E","modifiers":16}})",
       EditorKeyBindings::Overrides{{addMarker, chord("e", kCommand)}}},
      {"only the first character counts", R"({"addMarker":{"character":"Kx","modifiers":0}})",
       EditorKeyBindings::Overrides{{addMarker, chord("k")}}},
      {"caps lock is dropped", R"({"addMarker":{"character":"k","modifiers":17}})",
       EditorKeyBindings::Overrides{{addMarker, chord("k", kCommand)}}},
      {"further members of a record are ignored", R"({"addMarker":{"character":"k","modifiers":2,"x":[1]}})",
       EditorKeyBindings::Overrides{{addMarker, chord("k", kShift)}}},
  };
  for (const Case& c : cases) {
    // Made anew for each row and before the first read, so that lines from one row do not count
    // for the next.
    platform::LogCapture log(bindingsLogFilter());
    const auto effective = EditorKeyBindings::effective(c.stored);
    // Unreadable text and text without overrides give the same bindings; the result of decode and
    // the log are what tell them apart.
    const auto expected = c.expected.value_or(EditorKeyBindings::Overrides{});
    EXPECT_EQ(EditorKeyBindings::overrides(c.stored), expected) << c.name;
    // overriding takes optional shortcuts, so the plain overrides are copied into a map of that
    // type.
    std::map<orvin::editor::TimelineShortcut, std::optional<KeyShortcut>> changes(expected.begin(), expected.end());
    EXPECT_EQ(effective, TimelineKeyBindings::defaults().overriding(changes)) << c.name;
    EXPECT_EQ(EditorKeyBindings::decode(c.stored).has_value(), c.expected.has_value()) << c.name;
    // Checks whether anything was logged, not how many lines, because the same text is read by
    // three calls above.
    EXPECT_EQ(log.messages().empty(), c.expected.has_value()) << c.name;
  }
}

TEST(EditorKeyBindingsTest, TheEditorNeverGetsPlainEscape) {
  // The override puts deleteClip on plain Escape, where clearSelection already is by default.
  // effective keeps both for display, while timeline leaves both out, so 24 actions become 22.
  const std::string stored = EditorKeyBindings::encode({{deleteClip, chord(Key::escape)}});
  EXPECT_EQ(EditorKeyBindings::effective(stored).map.at(deleteClip), chord(Key::escape));
  const auto timeline = EditorKeyBindings::timeline(stored);
  EXPECT_FALSE(timeline.map.contains(deleteClip));
  EXPECT_FALSE(timeline.map.contains(clearSelection));
  EXPECT_THAT(timeline.map, SizeIs(22));

  // With Shift held it is no longer plain Escape, and the editor gets the binding.
  const std::string shifted = EditorKeyBindings::encode({{deleteClip, chord(Key::escape, kShift)}});
  EXPECT_EQ(EditorKeyBindings::timeline(shifted).map.at(deleteClip), chord(Key::escape, kShift));
  EXPECT_EQ(EditorKeyBindings::effective("").map.at(clearSelection), chord(Key::escape));
}

TEST(EditorKeyBindingsTest, TwoActionsMayShareAKeyAndTheEarlierRunsIt) {
  // M is already the default of addMarker. Both actions keep the chord in the forward map, but the
  // reverse map has room for one action per chord, and addMarker wins even though the other is the
  // user's own choice.
  const std::string stored = EditorKeyBindings::encode({{zoomToSelection, chord("m")}});
  const auto timeline = EditorKeyBindings::timeline(stored);
  EXPECT_EQ(timeline.map.at(zoomToSelection), chord("m"));
  EXPECT_EQ(timeline.map.at(addMarker), chord("m"));
  EXPECT_EQ(timeline.reverseMap().at(chord("m")), addMarker);
}

TEST(EditorKeyBindingsTest, EncodingReadsBackAsTheSameOverrides) {
  EXPECT_EQ(EditorKeyBindings::encode({}), "{}");
  // Picked to strain the text form: a quote that JSON must escape, a letter of more than one byte
  // that must survive the cut to the first character, and keys such as space, arrow and return.
  const EditorKeyBindings::Overrides overrides{
      {playPause, chord(Key::space, kShift)},
      {nudgeForward, chord(Key::rightArrow, kCommand)},
      {deleteClip, chord(Key::deleteKey)},
      {goToEnd, chord(Key::returnKey, EventModifiers::control)},
      {toggleSnap, chord("\"")},
      {addMarker, chord("é", EventModifiers::option)},
  };
  const std::string text = EditorKeyBindings::encode(overrides);
  EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 1) << "compact: the only space is the space key's character";
  EXPECT_EQ(EditorKeyBindings::overrides(text), overrides);
}

// The setting works on the defaults object declared above it, and the tests read that object
// directly to see what was really stored.
class EditorKeyBindingsSettingTest : public ::testing::Test {
 protected:
  // Throws when nothing is stored, so a missing key fails the test instead of passing as some
  // empty value.
  platform::Value storedValue() const { return defaults_.object(EditorKeyBindingsSetting::kDefaultsKey).value(); }
  std::optional<platform::Array> setAside() const { return defaults_.array(EditorKeyBindingsSetting::kUnreadableKey); }

  testsupport::TemporaryFolder folder_{"key-bindings"};
  platform::Defaults defaults_{"com.varda-co.orvin2", folder_.path()};
  EditorKeyBindingsSetting setting_{defaults_};
};

TEST_F(EditorKeyBindingsSettingTest, ChangesKeepTheOtherOverridesAndResetAllClearsThem) {
  // Recorded as a capital X and read back as a small one: chords are normalised on this way in as
  // well.
  setting_.record(splitAtPlayhead, chord("X", kCommand));
  setting_.record(addMarker, chord("k"));
  EXPECT_EQ(setting_.overrides(),
            (EditorKeyBindings::Overrides{{splitAtPlayhead, chord("x", kCommand)}, {addMarker, chord("k")}}));

  // Removes this one entry, after which the action falls back to its default of command and E.
  setting_.resetToDefault(splitAtPlayhead);
  EXPECT_EQ(setting_.overrides(), (EditorKeyBindings::Overrides{{addMarker, chord("k")}}));
  EXPECT_EQ(setting_.effective().map.at(splitAtPlayhead), chord("e", kCommand));

  setting_.resetAll();
  EXPECT_EQ(storedValue(), platform::Value(""));
  EXPECT_EQ(setting_.effective(), TimelineKeyBindings::defaults());
  // Each text replaced along the way was readable, so none had to be kept aside.
  EXPECT_FALSE(setAside());
}

TEST_F(EditorKeyBindingsSettingTest, AnUnreadableStoredValueGivesTheDefaultsAndIsKeptWhenOverwritten) {
  struct Case {
    const char* name;
    platform::Value stored;
  };
  // In the first row the string "16" makes the text unreadable, so its valid addMarker must not be
  // carried over either. The second row holds a dictionary where text is expected.
  const Case cases[] = {
      {"garbage text", platform::Value(R"({"stop":{"character":"q","modifiers":"16"},"addMarker":{"character":"k","modifiers":0}})")},
      {"a value that is not text", platform::Value(platform::Dictionary{{"stop", platform::Value(1)}})},
  };
  for (const Case& c : cases) {
    // The row before leaves its value here; removing it lets each row check for exactly its own.
    defaults_.remove(EditorKeyBindingsSetting::kUnreadableKey);
    defaults_.set(EditorKeyBindingsSetting::kDefaultsKey, c.stored);
    {
      // The inner block ends the capture before the writes below, and the single read inside it
      // must log exactly one line.
      platform::LogCapture log(bindingsLogFilter());
      EXPECT_EQ(setting_.timeline(), EditorKeyBindings::timeline("")) << c.name;
      EXPECT_EQ(storedValue(), c.stored) << c.name << ": reading rewrites nothing";
      EXPECT_THAT(log.messages(), SizeIs(1)) << c.name;
    }

    // The first write over an unreadable value moves the old value to the second key and starts
    // from no overrides, so toggleLoop is the sole entry afterwards.
    setting_.record(toggleLoop, chord("o", kCommand));
    EXPECT_EQ(setting_.overrides(), (EditorKeyBindings::Overrides{{toggleLoop, chord("o", kCommand)}})) << c.name;
    EXPECT_EQ(setAside(), platform::Array{c.stored}) << c.name;

    // The text being replaced is now the readable one just recorded, so the kept array still holds
    // one value.
    setting_.resetAll();
    EXPECT_EQ(setAside(), platform::Array{c.stored}) << c.name << ": a readable text is not set aside";
  }
}

}  // namespace
}  // namespace orvin2
