/*
 * Turns text and single keys into key-down and key-up events and posts them either system-wide or
 * to one process. Layout-based typing first builds a whole timeline of events and pauses, then
 * plays it in order, while the plain variant posts each character's text directly without pauses.
 * Both check before each character that the workstation is still in front when events go
 * system-wide. A false answer can therefore come after part of the text was already typed.
 */
#include "Orvin2PanelDaemon/CoreAutomation/KeyboardEvents.h"

#include <string>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

platform::EventTarget targetFor(std::optional<pid_t> pid) {
  return pid ? platform::EventTarget::process(*pid) : platform::EventTarget::hid();
}

// Code points from U+10000 up become a surrogate pair. For U+1F600, v is 0xF600, which gives
// 0xD83D and then 0xDE00.
std::u16string utf16(std::string_view text) {
  std::u16string units;
  for (const char32_t c : platform::Utf8::codePoints(text)) {
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  return units;
}

void keyDownAndUp(std::vector<KeyboardEvents::Step>& steps, platform::KeyCode code, platform::EventFlags flags,
                  const std::u16string& payload, platform::EventTarget target) {
  steps.emplace_back(platform::KeyEvent{code, true, flags, payload, target});
  steps.emplace_back(platform::KeyEvent{code, false, flags, payload, target});
}

}  // namespace

// A shifted character becomes Shift down, pause, key down and up, pause, Shift up, so that Shift
// is held around the whole key press. Every character ends with kCharacterPause, which
// typeUsingLayout relies on to find where the next one starts.
std::vector<KeyboardEvents::Step> KeyboardEvents::typingTimeline(std::string_view text,
                                                                 const platform::KeyLayout& layout,
                                                                 std::optional<pid_t> pid) {
  std::vector<Step> steps;
  const platform::EventTarget target = targetFor(pid);
  for (const std::string& character : platform::Graphemes::split(text)) {
    const std::u16string units = utf16(character);
    if (const std::optional<platform::KeyLayout::Keystroke> key = layout.keyFor(units)) {
      if (key->shift) {
        steps.emplace_back(platform::KeyEvent{platform::Key::shift, true, platform::ModifierFlag::shift, {}, target});
        steps.emplace_back(kShiftPause);
      }
      keyDownAndUp(steps, key->code, key->shift ? platform::ModifierFlag::shift : platform::ModifierFlag::none, {},
                   target);
      if (key->shift) {
        steps.emplace_back(kShiftPause);
        steps.emplace_back(platform::KeyEvent{platform::Key::shift, false, platform::ModifierFlag::none, {}, target});
      }
    } else {
      // A character the layout has no key for travels as the event's text payload; the A key code
      // is only its carrier.
      keyDownAndUp(steps, platform::Key::a, platform::ModifierFlag::none, units, target);
    }
    steps.emplace_back(kCharacterPause);
  }
  return steps;
}

KeyboardEvents::KeyboardEvents(platform::InputPoster& poster, platform::Sleeper& sleeper,
                               const platform::KeyLayout& layout, FrontCheck front)
    : poster_(poster), sleeper_(sleeper), layout_(layout), front_(std::move(front)) {}

bool KeyboardEvents::mayPost(const platform::EventTarget& target) const {
  // The front is asked about only for system-wide events and only when a check was supplied.
  // Events for a given process pass whatever is in front.
  if (!front_ || !target.isHid() || front_()) return true;
  Log::automation().error("keyboard: the workstation is not in front — the rest of the keys are withheld");
  return false;
}

bool KeyboardEvents::press(platform::KeyCode keyCode, platform::EventFlags modifiers, std::optional<pid_t> pid) {
  const platform::EventTarget target = targetFor(pid);
  if (!mayPost(target)) return false;
  poster_.post(platform::KeyEvent{keyCode, true, modifiers, {}, target});
  poster_.post(platform::KeyEvent{keyCode, false, modifiers, {}, target});
  return true;
}

bool KeyboardEvents::typeUsingLayout(std::string_view text, std::optional<pid_t> pid) {
  // Each character's first event is where the front is looked at: a character's own events (Shift
  // down, the key, Shift up) are never split.
  bool characterStarts = true;
  for (const Step& step : typingTimeline(text, layout_, pid)) {
    if (const auto* event = std::get_if<platform::KeyEvent>(&step)) {
      if (characterStarts && !mayPost(event->target)) return false;
      characterStarts = false;
      poster_.post(*event);
    } else {
      const Pause pause = std::get<Pause>(step);
      // The pause's value marks the character boundary, so kShiftPause must differ from
      // kCharacterPause. Were they equal, the front would be checked in mid-character, and a
      // refusal there could leave Shift held down.
      characterStarts = pause == kCharacterPause;
      // Typing is not cancellable: a name is typed whole or the caller never starts it.
      sleeper_.sleepFor(pause, {});
    }
  }
  return true;
}

// Empty text returns true without the front being checked, as it does in typeUsingLayout.
bool KeyboardEvents::type(std::string_view text) {
  for (const std::string& character : platform::Graphemes::split(text)) {
    const std::u16string units = utf16(character);
    if (!mayPost(platform::EventTarget::hid())) return false;
    poster_.post(platform::KeyEvent{platform::Key::a, true, platform::ModifierFlag::none, units,
                                    platform::EventTarget::hid()});
    poster_.post(platform::KeyEvent{platform::Key::a, false, platform::ModifierFlag::none, units,
                                    platform::EventTarget::hid()});
  }
  return true;
}

}  // namespace orvin2
