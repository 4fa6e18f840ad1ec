// KeyEvent and EventTarget: one synthetic key-down or key-up, and where it is posted.
//
// A key event carries a virtual key code, whether it is the key's down or up, the modifier flags
// exactly as given (no inherited modifier state) and an optional UTF-16 payload that replaces the
// key's own character (key code 0 with payload "é" types "é", not "a"). The payload is a few code
// units, kept verbatim (a lone surrogate included).
//
// Its target is HID (the system's input stream: the frontmost application gets it) or one pid.
//
// Plain values; safe to copy on any thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "Platform/Events/EventFlags.h"

namespace platform {

class EventTarget {
 public:
  // The system input stream (delivered to the frontmost application).
  static EventTarget hid() { return EventTarget(std::nullopt); }
  // One process.
  static EventTarget process(pid_t pid) { return EventTarget(pid); }

  bool isHid() const { return !pid_; }
  // The target process; nothing for HID.
  std::optional<pid_t> pid() const { return pid_; }

  friend bool operator==(const EventTarget&, const EventTarget&) = default;

 private:
  explicit EventTarget(std::optional<pid_t> pid) : pid_(pid) {}
  std::optional<pid_t> pid_;
};

struct KeyEvent {
  // The most payload units an event carries; longer payloads are refused by the wire coding.
  static constexpr std::size_t kMaxPayloadUnits = 32;

  KeyCode code = 0;
  bool down = true;
  EventFlags flags = ModifierFlag::none;
  // Replaces the key's character when not empty.
  std::u16string utf16;
  EventTarget target = EventTarget::hid();

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace platform
