/*
 * Builds, reads and prints a value held in one variant. The factories fill an alternative by its
 * index, kind() casts the index back to a Kind, and description() switches on that, so the order
 * of Storage's alternatives, the order of Kind's enumerators and the indexes written here must
 * change together. The as-readers test the held type instead and answer nothing on a mismatch,
 * except that numbers and Booleans read as each other.
 */
#include "Platform/Accessibility/Value.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace platform::ax {

// The index picks the alternative outright, so no implicit conversion between text, number and
// Boolean can choose another one.
Value Value::fromString(std::string text) { return Value(Storage(std::in_place_index<0>, std::move(text))); }
Value Value::fromNumber(double number) { return Value(Storage(std::in_place_index<1>, number)); }
Value Value::fromBool(bool flag) { return Value(Storage(std::in_place_index<2>, flag)); }
Value Value::fromElement(Element element) { return Value(Storage(std::in_place_index<3>, std::move(element))); }
Value Value::fromElements(std::vector<Element> elements) {
  return Value(Storage(std::in_place_index<4>, std::move(elements)));
}
Value Value::fromPoint(Point point) { return Value(Storage(std::in_place_index<5>, point)); }
Value Value::fromSize(Size size) { return Value(Storage(std::in_place_index<6>, size)); }

Value::Kind Value::kind() const { return static_cast<Kind>(storage_.index()); }

std::optional<std::string> Value::asString() const {
  if (const auto* text = std::get_if<std::string>(&storage_)) return *text;
  return std::nullopt;
}

std::optional<double> Value::asNumber() const {
  if (const auto* number = std::get_if<double>(&storage_)) return *number;
  // Only the reading converts: fromBool(true) and fromNumber(1) both answer 1.0 here, yet compare
  // unequal, as variants holding different alternatives do.
  if (const auto* flag = std::get_if<bool>(&storage_)) return *flag ? 1.0 : 0.0;
  return std::nullopt;
}

std::optional<bool> Value::asBool() const {
  if (const auto* flag = std::get_if<bool>(&storage_)) return *flag;
  // NaN compares unequal to zero, so it reads as true, as a non-zero number does.
  if (const auto* number = std::get_if<double>(&storage_)) return *number != 0.0;
  return std::nullopt;
}

std::optional<Element> Value::asElement() const {
  if (const auto* element = std::get_if<Element>(&storage_)) return *element;
  return std::nullopt;
}

std::optional<std::vector<Element>> Value::asElements() const {
  if (const auto* elements = std::get_if<std::vector<Element>>(&storage_)) return *elements;
  return std::nullopt;
}

std::optional<Point> Value::asPoint() const {
  if (const auto* point = std::get_if<Point>(&storage_)) return *point;
  return std::nullopt;
}

std::optional<Size> Value::asSize() const {
  if (const auto* size = std::get_if<Size>(&storage_)) return *size;
  return std::nullopt;
}

std::string Value::description() const {
  switch (kind()) {
    // Quotes inside the text are not escaped.
    case Kind::string: return fmt::format("\"{}\"", std::get<std::string>(storage_));
    case Kind::number: return fmt::format("{}", std::get<double>(storage_));
    case Kind::boolean: return std::get<bool>(storage_) ? "true" : "false";
    case Kind::element: return fmt::format("<{}>", std::get<Element>(storage_).id());
    case Kind::elements: return fmt::format("[{} elements]", std::get<std::vector<Element>>(storage_).size());
    case Kind::point: {
      const Point& point = std::get<Point>(storage_);
      // A doubled brace prints as one literal brace, so three in a row are that brace and one edge
      // of a field.
      return fmt::format("{{{}, {}}}", point.x, point.y);
    }
    case Kind::size: {
      const Size& size = std::get<Size>(storage_);
      return fmt::format("{{{} × {}}}", size.width, size.height);
    }
  }
  // A variant left valueless by an exception has an index that the cast in kind() cuts to 255; no
  // case matches it and the text is empty.
  return {};
}

std::string_view Value::tag(Kind kind) {
  switch (kind) {
    case Kind::string: return "string";
    case Kind::number: return "number";
    case Kind::boolean: return "bool";
    case Kind::element: return "element";
    case Kind::elements: return "elements";
    case Kind::point: return "point";
    case Kind::size: return "size";
  }
  return "string";
}

}  // namespace platform::ax
