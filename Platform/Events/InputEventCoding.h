// InputEventCoding: the postKey and postMouse requests of the endpoint wire (see
// Platform/Accessibility/EndpointProtocol.h), written by EndpointInputPoster and read by
// applications that consume synthetic input (the workstation stand-in).
//
//   {"op":"postKey","code":0,"down":true,"flags":131072,"utf16":[233],
//    "target":"hid","bundleIdentifier":"com.avid.ProTools"}
//   {"op":"postKey","code":53,"down":true,"flags":0,"target":"pid","pid":4242}
//   {"op":"postMouse","kind":"leftDown","point":[120.5,40],"flags":0,
//    "target":"hid","bundleIdentifier":"com.avid.ProTools"}
//
// "utf16" is left out when there is no payload. A HID event names the application it is
// delivered to (the frontmost one); a pid event names the pid, and belongs to the endpoint's own
// application (never to another application the same process hosts).
//
// Stateless; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "Platform/Events/KeyEvent.h"
#include "Platform/Events/MouseEvent.h"

namespace platform {

// One decoded input request.
struct InputRequest {
  std::variant<KeyEvent, MouseEvent> event;
  // For HID events: the application the desktop delivers it to.
  std::optional<std::string> bundleIdentifier;

  friend bool operator==(const InputRequest&, const InputRequest&) = default;
};

class InputEventCoding {
 public:
  InputEventCoding() = delete;

  static constexpr std::string_view kCode = "code";
  static constexpr std::string_view kDown = "down";
  static constexpr std::string_view kFlags = "flags";
  static constexpr std::string_view kUtf16 = "utf16";
  static constexpr std::string_view kTarget = "target";
  static constexpr std::string_view kPid = "pid";
  static constexpr std::string_view kKind = "kind";
  static constexpr std::string_view kPoint = "point";
  static constexpr std::string_view kHidTarget = "hid";
  static constexpr std::string_view kPidTarget = "pid";

  // The request object (with "op", without "id"). `bundleIdentifier` is written for HID events.
  static nlohmann::json encode(const KeyEvent& event, const std::optional<std::string>& bundleIdentifier);
  static nlohmann::json encode(const MouseEvent& event, const std::optional<std::string>& bundleIdentifier);

  // The event of a postKey or postMouse request; nothing for another op or a request with a
  // missing, mistyped or out-of-range field (a payload longer than KeyEvent::kMaxPayloadUnits, a
  // pid below 1, a point that is not two finite numbers, negative flags).
  static std::optional<InputRequest> decode(const nlohmann::json& request);
};

}  // namespace platform
