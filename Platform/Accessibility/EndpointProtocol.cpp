#include "Platform/Accessibility/EndpointProtocol.h"

#include <cmath>
#include <utility>

namespace platform::ax {
namespace {

using json = nlohmann::json;

// Lines never carry raw newlines: every control character inside a text is escaped by dump().
std::string line(const json& object) {
  std::string text = object.dump(-1, ' ', false, json::error_handler_t::replace);
  text.push_back('\n');
  return text;
}

std::optional<double> finiteNumber(const json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// [a, b] of two finite numbers.
std::optional<std::pair<double, double>> numberPair(const json& value) {
  if (!value.is_array() || value.size() != 2) return std::nullopt;
  const std::optional<double> first = finiteNumber(value[0]);
  const std::optional<double> second = finiteNumber(value[1]);
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

std::optional<Element> elementId(const json& value, std::string_view endpoint) {
  if (!value.is_string()) return std::nullopt;
  const std::string& id = value.get_ref<const std::string&>();
  if (id.empty()) return std::nullopt;
  return Element(std::string(endpoint), id);
}

json number(double value) {
  // JSON has no NaN or infinity; they travel as null, which no reader takes for a number.
  if (!std::isfinite(value)) return nullptr;
  return value;
}

}  // namespace

json EndpointProtocol::encodeValue(const Value& value) {
  json tagged = json::object();
  const std::string tag(Value::tag(value.kind()));
  switch (value.kind()) {
    case Value::Kind::string: tagged[tag] = *value.asString(); break;
    case Value::Kind::number: tagged[tag] = number(*value.asNumber()); break;
    case Value::Kind::boolean: tagged[tag] = *value.asBool(); break;
    case Value::Kind::element: tagged[tag] = value.asElement()->id(); break;
    case Value::Kind::elements: {
      json ids = json::array();
      const std::vector<Element> elements = *value.asElements();
      for (const Element& element : elements) ids.push_back(element.id());
      tagged[tag] = std::move(ids);
      break;
    }
    case Value::Kind::point: {
      const Point point = *value.asPoint();
      tagged[tag] = json::array({number(point.x), number(point.y)});
      break;
    }
    case Value::Kind::size: {
      const Size size = *value.asSize();
      tagged[tag] = json::array({number(size.width), number(size.height)});
      break;
    }
  }
  return tagged;
}

std::optional<Value> EndpointProtocol::decodeValue(const json& tagged, std::string_view endpoint) {
  if (!tagged.is_object() || tagged.size() != 1) return std::nullopt;
  const auto entry = tagged.begin();
  const std::string& tag = entry.key();
  const json& payload = entry.value();
  if (tag == Value::tag(Value::Kind::string)) {
    if (!payload.is_string()) return std::nullopt;
    return Value::fromString(payload.get<std::string>());
  }
  if (tag == Value::tag(Value::Kind::number)) {
    const std::optional<double> value = finiteNumber(payload);
    if (!value) return std::nullopt;
    return Value::fromNumber(*value);
  }
  if (tag == Value::tag(Value::Kind::boolean)) {
    if (!payload.is_boolean()) return std::nullopt;
    return Value::fromBool(payload.get<bool>());
  }
  if (tag == Value::tag(Value::Kind::element)) {
    std::optional<Element> element = elementId(payload, endpoint);
    if (!element) return std::nullopt;
    return Value::fromElement(std::move(*element));
  }
  if (tag == Value::tag(Value::Kind::elements)) {
    if (!payload.is_array()) return std::nullopt;
    std::vector<Element> elements;
    elements.reserve(payload.size());
    for (const json& id : payload) {
      std::optional<Element> element = elementId(id, endpoint);
      if (!element) return std::nullopt;
      elements.push_back(std::move(*element));
    }
    return Value::fromElements(std::move(elements));
  }
  if (tag == Value::tag(Value::Kind::point)) {
    const auto pair = numberPair(payload);
    if (!pair) return std::nullopt;
    return Value::fromPoint(Point{pair->first, pair->second});
  }
  if (tag == Value::tag(Value::Kind::size)) {
    const auto pair = numberPair(payload);
    if (!pair) return std::nullopt;
    return Value::fromSize(Size{pair->first, pair->second});
  }
  return std::nullopt;
}

json EndpointProtocol::encodeSlot(const Result<Value>& slot) {
  if (slot.ok()) return encodeValue(slot.value());
  return json{{std::string(kError), std::string(rawValue(slot.error()))}};
}

std::optional<Result<Value>> EndpointProtocol::decodeSlot(const json& slot, std::string_view endpoint) {
  if (slot.is_object() && slot.size() == 1 && slot.contains(kError)) {
    const json& kind = slot.at(std::string(kError));
    if (!kind.is_string()) return std::nullopt;
    const std::optional<AxError> error = axErrorFromRawValue(kind.get_ref<const std::string&>());
    if (!error || *error == AxError::success) return std::nullopt;
    return Result<Value>(*error);
  }
  std::optional<Value> value = decodeValue(slot, endpoint);
  if (!value) return std::nullopt;
  return Result<Value>(std::move(*value));
}

std::optional<std::vector<std::string>> EndpointProtocol::decodeTexts(const json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<std::string> texts;
  texts.reserve(list.size());
  for (const json& text : list) {
    if (!text.is_string()) return std::nullopt;
    texts.push_back(text.get<std::string>());
  }
  return texts;
}

std::string EndpointProtocol::encodeRequest(std::uint64_t id, json request) {
  request[std::string(kId)] = id;
  return line(request);
}

std::string EndpointProtocol::encodeValueReply(std::uint64_t id, const json& value) {
  json reply = json::object();
  reply[std::string(kId)] = id;
  reply[std::string(kValue)] = value;
  return line(reply);
}

std::string EndpointProtocol::encodeErrorReply(std::optional<std::uint64_t> id, AxError error) {
  json reply = json::object();
  if (id) reply[std::string(kId)] = *id;
  reply[std::string(kError)] = std::string(rawValue(error));
  return line(reply);
}

std::optional<std::uint64_t> EndpointProtocol::requestId(const json& message) {
  if (!message.is_object()) return std::nullopt;
  const auto id = message.find(kId);
  if (id == message.end()) return std::nullopt;
  if (id->is_number_unsigned()) {
    const std::uint64_t value = id->get<std::uint64_t>();
    if (value > kMaxId) return std::nullopt;
    return value;
  }
  if (id->is_number_integer()) {
    const std::int64_t value = id->get<std::int64_t>();
    if (value < 0 || static_cast<std::uint64_t>(value) > kMaxId) return std::nullopt;
    return static_cast<std::uint64_t>(value);
  }
  if (id->is_number_float()) {
    const double value = id->get<double>();
    if (!(value >= 0) || value > static_cast<double>(kMaxId) || std::floor(value) != value) return std::nullopt;
    return static_cast<std::uint64_t>(value);
  }
  return std::nullopt;
}

std::optional<EndpointProtocol::Reply> EndpointProtocol::decodeReply(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.size() > kMaxReplyLength) return std::nullopt;
  const json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return std::nullopt;
  const std::optional<std::uint64_t> id = requestId(message);
  if (!id) return std::nullopt;
  if (const auto error = message.find(kError); error != message.end()) {
    if (!error->is_string()) return std::nullopt;
    const std::optional<AxError> kind = axErrorFromRawValue(error->get_ref<const std::string&>());
    if (!kind || *kind == AxError::success) return std::nullopt;
    return Reply{*id, Result<json>(*kind)};
  }
  const auto value = message.find(kValue);
  return Reply{*id, Result<json>(value == message.end() ? json() : *value)};
}

}  // namespace platform::ax
