// Value: one attribute value read from or written to an accessibility element.
//
// A value is one of: text, number (double), Boolean, element, element list, point {x,y} or size
// {w,h}. Booleans and numbers bridge as the system's value types do: a Boolean also reads as the
// number 0 or 1, and a number also reads as a Boolean (true when not zero). The automation relies
// on it ("AXEnabled" reads as a number equal to false, "AXSelected" as a number whose Boolean value
// is true). No other conversion happens: a text is never parsed as a number, a number never reads
// as a text, a point is not a size.
//
// On the endpoint wire a value travels tagged by its kind (EndpointProtocol.h):
//   {"string":"Edit: Song"}  {"number":3.5}  {"bool":true}  {"element":"e12"}
//   {"elements":["e1","e2"]}  {"point":[x,y]}  {"size":[w,h]}
//
// A plain value: copyable, comparable; safe to copy on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Geometry.h"

namespace platform::ax {

class Value {
 public:
  enum class Kind : std::uint8_t { string, number, boolean, element, elements, point, size };

  // The empty text.
  Value() = default;

  static Value fromString(std::string text);
  static Value fromNumber(double number);
  static Value fromBool(bool flag);
  static Value fromElement(Element element);
  static Value fromElements(std::vector<Element> elements);
  static Value fromPoint(Point point);
  static Value fromSize(Size size);

  Kind kind() const;

  // The text, for a text value only.
  std::optional<std::string> asString() const;
  // The number; a Boolean reads as 0 or 1. Nothing for other kinds.
  std::optional<double> asNumber() const;
  // The Boolean; a number reads as true when not zero (NaN included). Nothing for other kinds.
  std::optional<bool> asBool() const;
  std::optional<Element> asElement() const;
  std::optional<std::vector<Element>> asElements() const;
  std::optional<Point> asPoint() const;
  std::optional<Size> asSize() const;

  // A short text for log lines and the ax-tree tool: the text quoted, numbers as the shortest
  // form that reads back, "true"/"false", "<element id>", "[n elements]", "{x, y}", "{w × h}".
  std::string description() const;

  // The wire tag of a kind ("string", "number", "bool", "element", "elements", "point", "size").
  static std::string_view tag(Kind kind);

  friend bool operator==(const Value&, const Value&) = default;

 private:
  using Storage = std::variant<std::string, double, bool, Element, std::vector<Element>, Point, Size>;
  explicit Value(Storage storage) : storage_(std::move(storage)) {}

  Storage storage_;
};

}  // namespace platform::ax
