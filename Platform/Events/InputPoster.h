// InputPoster: where synthetic keyboard and mouse events are posted.
//
// The automation types, presses keys and clicks through one InputPoster. EndpointInputPoster is
// the real one (it delivers each event to the right application's accessibility endpoint);
// RecordingInputPoster keeps what it is given, with the time, for tests of code that only sends
// events.
//
// Delivery rules every implementation keeps: flags go exactly as given; HID events go to the
// frontmost application, pid events to that process; mouse events are always HID. Posting never
// throws and never blocks longer than the messaging time-out of one request.
//
// Threads: post may be called from any thread; events posted from one thread arrive in order.
#pragma once

#include <string>

#include "Platform/Accessibility/Geometry.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Events/KeyEvent.h"
#include "Platform/Events/MouseEvent.h"

namespace platform {

class InputPoster {
 public:
  virtual ~InputPoster() = default;

  InputPoster(const InputPoster&) = delete;
  InputPoster& operator=(const InputPoster&) = delete;

  // Posts one event. True when an application took delivery; false when it was dropped (no
  // frontmost application, no such process, no endpoint, no acknowledgement in time), which is
  // logged. Callers of the system's input API get no answer, so most ignore it.
  virtual bool post(const KeyEvent& event) = 0;
  virtual bool post(const MouseEvent& event) = 0;

  // The same, by their fields.
  bool key(KeyCode code, bool down, EventFlags flags, std::u16string utf16, EventTarget target) {
    return post(KeyEvent{code, down, flags, std::move(utf16), target});
  }
  bool mouse(MouseEventKind kind, ax::Point point, EventFlags flags) { return post(MouseEvent{kind, point, flags}); }

 protected:
  InputPoster() = default;
};

}  // namespace platform
