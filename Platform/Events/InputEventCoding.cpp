#include "Platform/Events/InputEventCoding.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/Accessibility/EndpointProtocol.h"

namespace platform {
namespace {

using json = nlohmann::json;
using P = ax::EndpointProtocol;

std::string key(std::string_view name) { return std::string(name); }

// A whole number within [minimum, maximum]; nothing otherwise.
std::optional<std::uint64_t> wholeNumber(const json& value, std::uint64_t minimum, std::uint64_t maximum) {
  std::uint64_t number = 0;
  if (value.is_number_unsigned()) {
    number = value.get<std::uint64_t>();
  } else if (value.is_number_integer()) {
    const std::int64_t signedNumber = value.get<std::int64_t>();
    if (signedNumber < 0) return std::nullopt;
    number = static_cast<std::uint64_t>(signedNumber);
  } else {
    return std::nullopt;
  }
  if (number < minimum || number > maximum) return std::nullopt;
  return number;
}

const json* field(const json& request, std::string_view name) {
  const auto found = request.find(name);
  return found == request.end() ? nullptr : &*found;
}

void writeTarget(json& request, bool hid, std::optional<pid_t> pid, const std::optional<std::string>& bundleIdentifier) {
  if (hid) {
    request[key(InputEventCoding::kTarget)] = std::string(InputEventCoding::kHidTarget);
    if (bundleIdentifier) request[key(P::kBundleIdentifier)] = *bundleIdentifier;
  } else {
    request[key(InputEventCoding::kTarget)] = std::string(InputEventCoding::kPidTarget);
    request[key(InputEventCoding::kPid)] = static_cast<std::int64_t>(*pid);
  }
}

std::optional<EventFlags> readFlags(const json& request) {
  const json* flags = field(request, InputEventCoding::kFlags);
  if (flags == nullptr) return std::nullopt;
  return wholeNumber(*flags, 0, std::numeric_limits<std::uint64_t>::max());
}

// The bundle identifier of a HID request, when present and a text; false when mistyped.
bool readBundleIdentifier(const json& request, std::optional<std::string>& bundleIdentifier) {
  const json* identifier = field(request, P::kBundleIdentifier);
  if (identifier == nullptr) return true;
  if (!identifier->is_string()) return false;
  bundleIdentifier = identifier->get<std::string>();
  return true;
}

std::optional<InputRequest> decodeKey(const json& request) {
  const json* code = field(request, InputEventCoding::kCode);
  const json* down = field(request, InputEventCoding::kDown);
  const json* target = field(request, InputEventCoding::kTarget);
  if (code == nullptr || down == nullptr || target == nullptr || !down->is_boolean() || !target->is_string()) {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> keyCode = wholeNumber(*code, 0, std::numeric_limits<KeyCode>::max());
  const std::optional<EventFlags> flags = readFlags(request);
  if (!keyCode || !flags) return std::nullopt;

  KeyEvent event;
  event.code = static_cast<KeyCode>(*keyCode);
  event.down = down->get<bool>();
  event.flags = *flags;
  if (const json* payload = field(request, InputEventCoding::kUtf16)) {
    if (!payload->is_array() || payload->size() > KeyEvent::kMaxPayloadUnits) return std::nullopt;
    for (const json& unit : *payload) {
      const std::optional<std::uint64_t> value = wholeNumber(unit, 0, 0xFFFF);
      if (!value) return std::nullopt;
      event.utf16.push_back(static_cast<char16_t>(*value));
    }
  }

  InputRequest decoded{event, std::nullopt};
  const std::string& kind = target->get_ref<const std::string&>();
  if (kind == InputEventCoding::kHidTarget) {
    if (!readBundleIdentifier(request, decoded.bundleIdentifier)) return std::nullopt;
    std::get<KeyEvent>(decoded.event).target = EventTarget::hid();
  } else if (kind == InputEventCoding::kPidTarget) {
    const json* pid = field(request, InputEventCoding::kPid);
    if (pid == nullptr) return std::nullopt;
    const std::optional<std::uint64_t> value = wholeNumber(*pid, 1, std::numeric_limits<pid_t>::max());
    if (!value) return std::nullopt;
    std::get<KeyEvent>(decoded.event).target = EventTarget::process(static_cast<pid_t>(*value));
  } else {
    return std::nullopt;
  }
  return decoded;
}

std::optional<InputRequest> decodeMouse(const json& request) {
  const json* kind = field(request, InputEventCoding::kKind);
  const json* point = field(request, InputEventCoding::kPoint);
  const json* target = field(request, InputEventCoding::kTarget);
  if (kind == nullptr || point == nullptr || !kind->is_string()) return std::nullopt;
  if (target != nullptr && *target != json(std::string(InputEventCoding::kHidTarget))) return std::nullopt;
  const std::optional<MouseEventKind> mouseKind = mouseEventKindFromRawValue(kind->get_ref<const std::string&>());
  const std::optional<EventFlags> flags = readFlags(request);
  if (!mouseKind || !flags || !point->is_array() || point->size() != 2) return std::nullopt;
  const json& x = (*point)[0];
  const json& y = (*point)[1];
  if (!x.is_number() || !y.is_number()) return std::nullopt;
  const double px = x.get<double>();
  const double py = y.get<double>();
  if (!std::isfinite(px) || !std::isfinite(py)) return std::nullopt;
  InputRequest decoded{MouseEvent{*mouseKind, ax::Point{px, py}, *flags}, std::nullopt};
  if (!readBundleIdentifier(request, decoded.bundleIdentifier)) return std::nullopt;
  return decoded;
}

}  // namespace

json InputEventCoding::encode(const KeyEvent& event, const std::optional<std::string>& bundleIdentifier) {
  json request = json::object();
  request[key(P::kOp)] = std::string(P::kPostKey);
  request[key(kCode)] = event.code;
  request[key(kDown)] = event.down;
  request[key(kFlags)] = event.flags;
  if (!event.utf16.empty()) {
    json units = json::array();
    for (const char16_t unit : event.utf16) units.push_back(static_cast<std::uint16_t>(unit));
    request[key(kUtf16)] = std::move(units);
  }
  writeTarget(request, event.target.isHid(), event.target.pid(), bundleIdentifier);
  return request;
}

json InputEventCoding::encode(const MouseEvent& event, const std::optional<std::string>& bundleIdentifier) {
  json request = json::object();
  request[key(P::kOp)] = std::string(P::kPostMouse);
  request[key(kKind)] = std::string(rawValue(event.kind));
  request[key(kPoint)] = json::array({event.point.x, event.point.y});
  request[key(kFlags)] = event.flags;
  writeTarget(request, true, std::nullopt, bundleIdentifier);
  return request;
}

std::optional<InputRequest> InputEventCoding::decode(const json& request) {
  if (!request.is_object()) return std::nullopt;
  const json* op = field(request, P::kOp);
  if (op == nullptr || !op->is_string()) return std::nullopt;
  if (*op == std::string(P::kPostKey)) return decodeKey(request);
  if (*op == std::string(P::kPostMouse)) return decodeMouse(request);
  return std::nullopt;
}

}  // namespace platform
