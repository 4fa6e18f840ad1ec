// Print shortcut bindings: combinations from key events, their symbols and names, the defaults,
// the conflict and modifier texts, clearing, and the stored text read action by action so that one
// malformed member costs only that action.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Platform/Events/CurrentKeyLayout.h"
#include "Platform/Logging/LogCapture.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using Action = PrintShortcutAction;
namespace Flag = platform::ModifierFlag;

// A key event becomes a KeyCombination, which can be shown as text, checked against the bindings
// of other actions, and written to or read from JSON. The bindings hold at most one combination
// per PrintShortcutAction, and an action without an entry counts as cleared. That distinction runs
// through the tests: a cleared action has to survive storing and loading, while a malformed one
// returns to its default. The loading tests also capture the log, since a fallback for unusable
// text has to leave a message there.
constexpr std::int64_t kOptionCommand = KeyCombination::kOption | KeyCombination::kCommand;
constexpr std::int64_t kControlOption = KeyCombination::kControl | KeyCombination::kOption;

TEST(KeyCombinationTest, EventsKeepOnlyCommandShiftOptionAndControl) {
  constexpr platform::EventFlags capsLock = 0x10000;
  constexpr platform::EventFlags numericPad = 0x200000;
  constexpr platform::EventFlags function = 0x800000;
  // Extra flags have to be dropped, or the same shortcut pressed with caps lock on would not equal
  // the stored combination.
  EXPECT_EQ(KeyCombination::from(8, Flag::command | capsLock), (KeyCombination{8, KeyCombination::kCommand}));
  EXPECT_EQ(KeyCombination::from(123, Flag::command | numericPad | function),
            (KeyCombination{123, KeyCombination::kCommand}));
  // The sum can be checked against the stored defaults: Command is 256, Option 2304 - 256 = 2048,
  // Control 6144 - 2048 = 4096, and Shift supplies the remaining 512, giving 6912 or 0x1B00.
  EXPECT_EQ(KeyCombination::carbonModifiers(Flag::command | Flag::shift | Flag::option | Flag::control), 0x1B00);
  EXPECT_EQ(KeyCombination::carbonModifiers(Flag::none), 0);
}

TEST(KeyCombinationTest, GlyphsAndNames) {
  struct Case {
    KeyCombination combination;
    const char* glyphs;
    const char* display;
  };
  // Command is shown as Ctrl, Option as Alt and Control as Super, in the fixed order Ctrl, Alt,
  // Shift, Super whatever bits are set. A key with neither a word nor a printable character falls
  // back to "Key" and its code, which also covers codes as large as 70000.
  const Case cases[] = {
      {{8, kOptionCommand}, "Ctrl+Alt+", "Ctrl+Alt+C"},
      {{8, kControlOption}, "Alt+Super+", "Alt+Super+C"},
      {{3, 0x1B00}, "Ctrl+Alt+Shift+Super+", "Ctrl+Alt+Shift+Super+F"},
      {{0, KeyCombination::kShift}, "Shift+", "Shift+A"},
      {{123, KeyCombination::kCommand}, "Ctrl+", "Ctrl+Left"},
      {{49, 0}, "", "Space"},
      {{36, 0}, "", "Return"},
      {{76, 0}, "", "Enter"},
      {{18, 0}, "", "1"},
      {{110, 0}, "", "Key 110"},  // a key the US layout gives nothing for
      {{122, 0}, "", "Key 122"},  // a function key: no printable character
      {{70000, 0}, "", "Key 70000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.combination.modifierGlyphs(), c.glyphs) << c.display;
    EXPECT_EQ(c.combination.displayText(), c.display);
  }
}

// A key is named by the layout it is asked in: with a German layout the key the US layout puts Z
// on types Y, and the other way round; named keys keep their words; a key the layout leaves dead
// has no character to show.
TEST(KeyCombinationTest, KeysAreNamedByTheLayoutInUse) {
  // A copy of the US table to modify; the last check with usAnsi() shows that the US layout itself
  // still names key 6 "Z".
  platform::KeyLayout::Table table = platform::KeyLayout::usAnsi().table();
  std::swap(table[6], table[16]);  // Z and Y
  const platform::KeyLayout german = platform::KeyLayout(table).withDeadKey(50);
  EXPECT_EQ(KeyCombination::keyName(6, german), "Y");
  EXPECT_EQ(KeyCombination::keyName(16, german), "Z");
  EXPECT_EQ(KeyCombination::keyName(8, german), "C");
  EXPECT_EQ(KeyCombination::keyName(50, german), "Key 50") << "a dead key";
  EXPECT_EQ(KeyCombination::keyName(49, german), "Space");
  EXPECT_EQ(KeyCombination::keyName(6, platform::KeyLayout::usAnsi()), "Z");
  // Without an X server to ask, the US layout names the keys.
  const auto current = platform::currentKeyLayout();
  // The expectation is worked out from the same layout query, so the test holds on a machine with
  // any keyboard layout as well as on one that reports none.
  EXPECT_EQ(KeyCombination::keyName(6), KeyCombination::keyName(6, current ? *current : platform::KeyLayout::usAnsi()));
}

TEST(PrintShortcutActionTest, RawValuesAndTitlesInOrder) {
  // This order is relied on elsewhere: bound(), ordered() and the stored text all list the actions
  // in it.
  EXPECT_THAT(platform::allCases<Action>(),
              ElementsAre(Action::soloSelection, Action::muteSelection, Action::soloIndividualTracks, Action::fullMix));
  EXPECT_EQ(title(Action::soloIndividualTracks), "Print selection as individual tracks");
  EXPECT_EQ(platform::fromRawValue<Action>("fullMix"), Action::fullMix);
  // Raw values are matched with exact letter case, and an unknown one gives no action instead of a
  // default.
  EXPECT_EQ(platform::fromRawValue<Action>("FullMix"), std::nullopt);
}

TEST(PrintShortcutBindingsTest, RejectionReasons) {
  const PrintShortcutBindings defaults = PrintShortcutBindings::defaults();
  const std::string needs = std::string(PrintShortcutBindings::kNeedsCommandOptionOrControl);
  struct Case {
    KeyCombination combination;
    Action action;
    std::optional<std::string> reason;
  };
  // A conflict needs the same key and exactly the same modifiers. Key 8 with Ctrl+Alt belongs to
  // the solo action, yet adding Shift makes it free. The action being edited is left out of the
  // comparison, so its present combination is accepted again.
  const Case cases[] = {
      {{8, KeyCombination::kShift}, Action::fullMix, needs},  // Shift alone
      {{8, 0}, Action::fullMix, needs},                       // no modifier
      {{8, kOptionCommand | KeyCombination::kShift}, Action::fullMix, std::nullopt},
      {{8, kOptionCommand}, Action::muteSelection, "Ctrl+Alt+C is already used by “Print selection (solo)”."},
      {{3, kControlOption}, Action::muteSelection, "Alt+Super+F is already used by “Print full mix”."},
      {{3, kControlOption}, Action::fullMix, std::nullopt},  // its own combination
  };
  for (const Case& c : cases)
    EXPECT_EQ(defaults.rejectionReason(c.combination, c.action), c.reason) << c.combination.displayText();
}

TEST(PrintShortcutBindingsTest, ClearingKeepsTheOrderOfTheRest) {
  // clearing returns new bindings and leaves the object it is called on as it was, so the result
  // has to be kept.
  const PrintShortcutBindings cleared = PrintShortcutBindings::defaults().clearing(Action::fullMix);
  std::vector<Action> bound;
  for (const auto& [action, combination] : cleared.bound()) bound.push_back(action);
  EXPECT_THAT(bound, ElementsAre(Action::soloSelection, Action::muteSelection, Action::soloIndividualTracks));
  // ordered() still lists all four actions, with an empty optional for the cleared one, whereas
  // bound() leaves that action out.
  ASSERT_EQ(cleared.ordered().size(), 4u);
  EXPECT_EQ(cleared.ordered()[3], std::make_pair(Action::fullMix, std::optional<KeyCombination>{}));
  EXPECT_EQ(cleared.clearing(Action::fullMix), cleared);
}

TEST(PrintShortcutBindingsTest, StoredFormOfTheDefaults) {
  // Members follow the order of the actions, not the alphabet, and the text is compared exactly,
  // so a changed order or added whitespace fails here. 2304 is Option plus Command (2048 + 256)
  // and 6144 is Control plus Option (4096 + 2048).
  EXPECT_EQ(PrintShortcutBindings::defaults().encoded(),
            R"({"soloSelection":{"keyCode":8,"normalizedModifiers":2304},)"
            R"("muteSelection":{"keyCode":8,"normalizedModifiers":6144},)"
            R"("soloIndividualTracks":{"keyCode":9,"normalizedModifiers":2304},)"
            R"("fullMix":{"keyCode":3,"normalizedModifiers":6144}})");
  // The empty and the partly cleared bindings matter most here: loading must not fill a missing
  // member with its default, or a shortcut the user cleared would come back.
  for (const PrintShortcutBindings& bindings : {PrintShortcutBindings::defaults(), PrintShortcutBindings{},
                                                PrintShortcutBindings::defaults().clearing(Action::muteSelection)}) {
    EXPECT_EQ(PrintShortcutBindings::load(bindings.encoded()), bindings);
  }
}

TEST(PrintShortcutBindingsTest, LoadingGoesActionByAction) {
  const PrintShortcutBindings defaults = PrintShortcutBindings::defaults();
  const PrintShortcutBindings none;
  const KeyCombination stored{7, KeyCombination::kCommand};
  PrintShortcutBindings soloOnly;
  soloOnly.combinations[Action::soloSelection] = stored;
  PrintShortcutBindings soloAndDefaultMute = soloOnly;
  // The default for this action, key 8 with 6144, is what a malformed mute member must fall back
  // to, while the solo member beside it keeps its stored value.
  soloAndDefaultMute.combinations[Action::muteSelection] = defaults.combinations.at(Action::muteSelection);
  struct Case {
    const char* text;
    PrintShortcutBindings expected;
    bool logged;
  };
  // Empty text means nothing was stored and gives the defaults silently; text that is not a JSON
  // object gives them with a log message. Inside an object, a missing action is cleared, and
  // unknown members or extra fields are ignored without a message. A member that lacks a field,
  // has a fractional key code such as 8.5 or is not an object counts as malformed.
  const Case cases[] = {
      {"", defaults, false},
      {"not json", defaults, true},
      {"[1]", defaults, true},
      {"{}", none, false},  // every shortcut cleared stays cleared
      {R"({"soloSelection":{"keyCode":7,"normalizedModifiers":256,"extra":true}})", soloOnly, false},
      {R"({"soloSelection":{"keyCode":7,"normalizedModifiers":256},"other":{"keyCode":1,"normalizedModifiers":256}})",
       soloOnly, false},
      {R"({"soloSelection":{"keyCode":7,"normalizedModifiers":256},"other":"junk"})", soloOnly, false},
      // A malformed member costs only its own action, which takes its default; the cleared stay cleared.
      {R"({"soloSelection":{"keyCode":7,"normalizedModifiers":256},"muteSelection":{"keyCode":8}})", soloAndDefaultMute,
       true},
      {R"({"soloSelection":{"keyCode":7,"normalizedModifiers":256},"muteSelection":{"keyCode":8.5,"normalizedModifiers":256}})",
       soloAndDefaultMute, true},
      {R"({"soloSelection":{"keyCode":7,"normalizedModifiers":256},"muteSelection":"⌃⌥C"})", soloAndDefaultMute, true},
  };
  for (const Case& c : cases) {
    // Created anew for each case and before load runs, so that a message from an earlier case
    // cannot count for this one.
    platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "general"});
    EXPECT_EQ(PrintShortcutBindings::load(c.text), c.expected) << c.text;
    EXPECT_EQ(!log.messages().empty(), c.logged) << c.text;
  }
}

TEST(PrintShortcutBindingsTest, TheMalformedMemberIsNamedInTheLog) {
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "general"});
  PrintShortcutBindings::load(R"({"fullMix":{"keyCode":"F"}})");
  // ElementsAre with one matcher demands exactly one message, so the three actions absent from the
  // text must not be reported.
  EXPECT_THAT(log.messages(), ElementsAre(HasSubstr("“Print full mix” is malformed; its default Alt+Super+F applies")));
}

}  // namespace
}  // namespace orvin2
