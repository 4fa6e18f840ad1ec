// KeyboardEvents: key presses and typing as system input events, for the workstation controls that
// answer only to keystrokes (dialogs closed with Escape, names typed into Scroll to Track, values
// into the tempo and meter dialogs, entries typed into pop-up menus).
//
// Callers bring the workstation forward first (ProToolsFocus). Events posted to the system's input
// stream (no target process) go to whatever application is frontmost, so with a front check each
// such key is posted only while the check answers that the workstation is in front: once another
// application takes the front, the rest of a typed text and any later press are withheld (and the
// caller's own check of its result fails), so that no key of ours lands in another application.
// Events with a target process go to that process and are never withheld.
//
// typeUsingLayout types as a user would, key by key through the keyboard layout taken at
// construction, paced on the injected Sleeper: a character the layout types with Shift is Shift
// down, 4 ms, the key (down and up, with the Shift flag), 4 ms, Shift up; every character is
// followed by 12 ms. A character the layout cannot type with one key (with or without Shift; a
// dead key's output, anything outside the layout) is key code 0 carrying the character's UTF-16
// units. typingTimeline is that plan as data, for tests and diagnostics.
//
// Threads: any thread may call; a call blocks its thread for its pauses (which cancellation does
// not shorten). Events of one call are posted in order.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Events/InputPoster.h"
#include "Platform/Events/KeyEvent.h"
#include "Platform/Events/KeyLayout.h"

namespace orvin2 {

class KeyboardEvents {
 public:
  static constexpr std::chrono::milliseconds kShiftPause{4};
  static constexpr std::chrono::milliseconds kCharacterPause{12};

  // One step of a typing plan: an event to post, or a pause.
  using Pause = std::chrono::milliseconds;
  using Step = std::variant<platform::KeyEvent, Pause>;

  // The steps that type `text` through `layout` to `pid` (the input stream when absent).
  static std::vector<Step> typingTimeline(std::string_view text, const platform::KeyLayout& layout,
                                          std::optional<pid_t> pid);

  // Whether a key posted to the input stream now would reach the workstation.
  using FrontCheck = std::function<bool()>;

  // The poster, the sleeper and the layout must outlive this object. Without a front check nothing
  // is withheld.
  KeyboardEvents(platform::InputPoster& poster, platform::Sleeper& sleeper, const platform::KeyLayout& layout,
                 FrontCheck front = {});

  KeyboardEvents(const KeyboardEvents&) = delete;
  KeyboardEvents& operator=(const KeyboardEvents&) = delete;

  // One key-down and one key-up of `keyCode` with exactly `modifiers`, no pause between. False
  // when it was withheld.
  bool press(platform::KeyCode keyCode, platform::EventFlags modifiers = platform::ModifierFlag::none,
             std::optional<pid_t> pid = std::nullopt);

  // Types `text` key by key through the layout; see the top of this file. False when the rest of
  // the text was withheld.
  bool typeUsingLayout(std::string_view text, std::optional<pid_t> pid = std::nullopt);

  // Types `text` as key code 0 events carrying each character, at the input stream, unpaced. False
  // when the rest of the text was withheld.
  bool type(std::string_view text);

 private:
  // Whether a key for `target` may be posted now; logs a key withheld.
  bool mayPost(const platform::EventTarget& target) const;

  platform::InputPoster& poster_;
  platform::Sleeper& sleeper_;
  const platform::KeyLayout& layout_;
  FrontCheck front_;
};

}  // namespace orvin2
