#include "Orvin2PanelDaemon/CoreAutomation/KeyboardEvents.h"

#include <string>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

platform::EventTarget targetFor(std::optional<pid_t> pid) {
  return pid ? platform::EventTarget::process(*pid) : platform::EventTarget::hid();
}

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
      keyDownAndUp(steps, platform::Key::a, platform::ModifierFlag::none, units, target);
    }
    steps.emplace_back(kCharacterPause);
  }
  return steps;
}

KeyboardEvents::KeyboardEvents(platform::InputPoster& poster, platform::Sleeper& sleeper,
                               const platform::KeyLayout& layout)
    : poster_(poster), sleeper_(sleeper), layout_(layout) {}

void KeyboardEvents::press(platform::KeyCode keyCode, platform::EventFlags modifiers, std::optional<pid_t> pid) {
  const platform::EventTarget target = targetFor(pid);
  poster_.post(platform::KeyEvent{keyCode, true, modifiers, {}, target});
  poster_.post(platform::KeyEvent{keyCode, false, modifiers, {}, target});
}

void KeyboardEvents::typeUsingLayout(std::string_view text, std::optional<pid_t> pid) {
  for (const Step& step : typingTimeline(text, layout_, pid)) {
    if (const auto* event = std::get_if<platform::KeyEvent>(&step)) {
      poster_.post(*event);
    } else {
      // Typing is not cancellable: a name is typed whole or the caller never starts it.
      sleeper_.sleepFor(std::get<Pause>(step), {});
    }
  }
}

void KeyboardEvents::type(std::string_view text) {
  for (const std::string& character : platform::Graphemes::split(text)) {
    const std::u16string units = utf16(character);
    poster_.post(platform::KeyEvent{platform::Key::a, true, platform::ModifierFlag::none, units,
                                    platform::EventTarget::hid()});
    poster_.post(platform::KeyEvent{platform::Key::a, false, platform::ModifierFlag::none, units,
                                    platform::EventTarget::hid()});
  }
}

}  // namespace orvin2
