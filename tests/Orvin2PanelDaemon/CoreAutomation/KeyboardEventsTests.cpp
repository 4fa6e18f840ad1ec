/*
 * Checks keyboard and mouse input at two levels. Typing plans are compared as data:
 * typingTimeline() returns steps without posting them, and describe() turns these into short
 * strings. The remaining tests let the harness's automator post for real and examine the recorded
 * events, their targets and the clock. The main rule under test is when a character gets its own
 * key and when it travels as a Unicode payload on key 0.
 */
#include "Orvin2PanelDaemon/CoreAutomation/KeyboardEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/MouseEvents.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using platform::EventTarget;
using platform::KeyEvent;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace Flag = platform::ModifierFlag;
namespace Key = platform::Key;

using Step = KeyboardEvents::Step;

// A readable form of a plan: "Shift↓ 0x20000", "4ms", "0↓ 0x20000 'é'", ...
std::vector<std::string> describe(const std::vector<Step>& steps) {
  std::vector<std::string> lines;
  for (const Step& step : steps) {
    // A step is either a pause or a key event, so once pauses are handled the std::get below
    // cannot throw.
    if (const auto* pause = std::get_if<KeyboardEvents::Pause>(&step)) {
      lines.push_back(std::to_string(pause->count()) + "ms");
      continue;
    }
    const KeyEvent& key = std::get<KeyEvent>(step);
    std::string line = std::to_string(key.code) + (key.down ? "↓" : "↑");
    // Any non-zero flags print as "shift", so these strings do not tell modifiers apart; the tests
    // on recorded events compare exact flags.
    if (key.flags != 0) line += " shift";
    // Shows the number of UTF-16 units, not the text: U+1F941 lies outside the basic plane, needs
    // a surrogate pair and prints "+2u".
    if (!key.utf16.empty()) line += " +" + std::to_string(key.utf16.size()) + "u";
    if (key.target.pid()) line += " pid";
    lines.push_back(line);
  }
  return lines;
}

TEST(KeyboardEventsTests, TypingTimelines) {
  const platform::KeyLayout& us = platform::KeyLayout::usAnsi();
  struct Case {
    std::string text;
    std::vector<std::string> expected;
    const char* why;
  };
  // Each character ends with a 12 ms pause, and Shift adds 4 ms on both sides of its key. The
  // Shift release carries no flags, as the modifier is already up by then. A base letter with a
  // combining accent stays in one down and up pair instead of being split by code point.
  const std::vector<Case> cases = {
      {"A", {"56↓ shift", "4ms", "0↓ shift", "0↑ shift", "4ms", "56↑", "12ms"}, "Shift around a capital"},
      {"a", {"0↓", "0↑", "12ms"}, "a plain letter"},
      {"*", {"67↓", "67↑", "12ms"}, "the unshifted keypad key beats Shift-8"},
      {"1", {"18↓", "18↑", "12ms"}, "digits on the main keys"},
      {"é", {"0↓ +1u", "0↑ +1u", "12ms"}, "outside the layout: the payload on key 0"},
      {"e\u0301", {"0↓ +2u", "0↑ +2u", "12ms"}, "one character of two code points"},
      {"\U0001F941", {"0↓ +2u", "0↑ +2u", "12ms"}, "a surrogate pair"},
      {"", {}, "nothing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(KeyboardEvents::typingTimeline(c.text, us, std::nullopt)), c.expected) << c.why;
  }
  // To a process, every event carries the pid.
  EXPECT_EQ(describe(KeyboardEvents::typingTimeline("a", us, 42)),
            (std::vector<std::string>{"0↓ pid", "0↑ pid", "12ms"}));
}

TEST(KeyboardEventsTests, DeadKeysAreTypedThroughThePayload) {
  // "[" is key 33 on the US layout; as a dead key it has no output of its own.
  const platform::KeyLayout dead = platform::KeyLayout::usAnsi().withDeadKey(33);
  // The plain layout still finds key 33 after withDeadKey(), which returns a changed layout and
  // leaves the US one alone.
  EXPECT_EQ(describe(KeyboardEvents::typingTimeline("[", platform::KeyLayout::usAnsi(), std::nullopt)),
            (std::vector<std::string>{"33↓", "33↑", "12ms"}));
  EXPECT_EQ(describe(KeyboardEvents::typingTimeline("[", dead, std::nullopt)),
            (std::vector<std::string>{"0↓ +1u", "0↑ +1u", "12ms"}));
  // Its shifted output still has its key.
  EXPECT_EQ(describe(KeyboardEvents::typingTimeline("{", dead, std::nullopt)),
            (std::vector<std::string>{"56↓ shift", "4ms", "33↓ shift", "33↑ shift", "4ms", "56↑", "12ms"}));
}

TEST(KeyboardEventsTests, TypingAPostsTheTimelineOnTheClock) {
  AutomationHarness h;
  h.run([&] { h.automator->keyboard().typeUsingLayout("Ab"); });
  const auto records = h.poster.records();
  // Ab makes four events for the capital and two for the small letter. The assertion also protects
  // the fixed indices used below.
  ASSERT_EQ(records.size(), 6u);
  std::vector<long> gaps;
  for (std::size_t i = 1; i < records.size(); ++i) {
    gaps.push_back(static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(records[i].time - records[i - 1].time).count()));
  }
  // Shift↓, 4 ms, A↓, A↑, 4 ms, Shift↑, 12 ms, b↓, b↑, 12 ms.
  EXPECT_EQ(gaps, (std::vector<long>{4, 0, 4, 12, 0}));
  // The gaps add up to 20 ms but the clock shows 32: the final 12 ms pause follows the last event,
  // so no gap contains it.
  EXPECT_EQ(h.elapsedMs(), 4 + 4 + 12 + 12);
  const KeyEvent& shiftDown = std::get<KeyEvent>(records[0].event);
  EXPECT_EQ(shiftDown, (KeyEvent{Key::shift, true, Flag::shift, {}, EventTarget::hid()}));
  EXPECT_EQ(std::get<KeyEvent>(records[3].event), (KeyEvent{Key::shift, false, Flag::none, {}, EventTarget::hid()}));
}

// type() puts even K on key 0 with a payload, although the layout has a key for it; only
// typeUsingLayout() looks keys up. The press gives two events and each typed character two more,
// six in all. Without a pid the events go to the HID target.
TEST(KeyboardEventsTests, PressesAndUnicodeTyping) {
  AutomationHarness h;
  KeyboardEvents& keyboard = h.automator->keyboard();
  keyboard.press(Key::a, Flag::command, 77);
  keyboard.type("Ké");
  const std::vector<KeyEvent> keys = h.poster.keys();
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[0], (KeyEvent{Key::a, true, Flag::command, {}, EventTarget::process(77)}));
  EXPECT_EQ(keys[1], (KeyEvent{Key::a, false, Flag::command, {}, EventTarget::process(77)}));
  EXPECT_EQ(keys[2], (KeyEvent{0, true, Flag::none, u"K", EventTarget::hid()}));
  EXPECT_EQ(keys[5], (KeyEvent{0, false, Flag::none, u"é", EventTarget::hid()}));
  EXPECT_EQ(h.elapsedMs(), 0) << "presses and Unicode typing are unpaced";
}

// Both buttons post exactly two events with the same point, modifiers and time. The flags combine
// by OR: 0x20000 for Shift and 0x80000 for Option give 0xA0000.
TEST(KeyboardEventsTests, AClickIsADownAndAnUpAtOnePoint) {
  using platform::MouseEventKind;
  struct Case {
    bool right;
    MouseEventKind down, up;
  };
  for (const Case& c : {Case{false, MouseEventKind::leftDown, MouseEventKind::leftUp},
                        Case{true, MouseEventKind::rightDown, MouseEventKind::rightUp}}) {
    SCOPED_TRACE(c.right ? "right" : "left");
    AutomationHarness h;
    if (c.right) {
      h.automator->mouse().rightClick({12.5, 40}, Flag::shift | Flag::option);
    } else {
      h.automator->mouse().click({12.5, 40}, Flag::shift | Flag::option);
    }
    const auto records = h.poster.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(std::get<platform::MouseEvent>(records[0].event), (platform::MouseEvent{c.down, {12.5, 40}, 0xA0000}));
    EXPECT_EQ(std::get<platform::MouseEvent>(records[1].event), (platform::MouseEvent{c.up, {12.5, 40}, 0xA0000}));
    EXPECT_EQ(records[0].time, records[1].time) << "no gap between down and up";
  }
}

}  // namespace
}  // namespace orvin2
