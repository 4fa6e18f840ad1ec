/*
 * Turns raw backend requests into typed answers and walks element subtrees. Attribute reads go
 * through copy(), which reduces an error to an absent value, and then through a conversion that
 * may also come back absent; roleAndTitle() makes its own combined request. The two searches
 * recurse through children(), so the tree is fetched level by level as the walk proceeds and may
 * change under it. Elements handed out share the backend pointer of the element they were read
 * from.
 */
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

using namespace axname;

namespace ax = platform::ax;

namespace {


// The longest leading run of numeric characters, "-", "." and "+", parsed as a decimal number.
std::optional<double> leadingNumber(std::string_view text) {
  // "12.5 dB" gives the run "12.5" and so 12.5, while "-inf" gives "-" and so nothing. The run is
  // collected by code point, so a non-ASCII digit that isNumber accepts stays in it and then makes
  // the parse fail.
  std::string run;
  for (const char32_t c : platform::Utf8::codePoints(text)) {
    if (c == U'-' || c == U'.' || c == U'+' || platform::CharacterProperties::isNumber(c)) {
      platform::Utf8::append(run, c);
    } else {
      break;
    }
  }
  std::string_view digits = run;
  // from_chars does not accept a leading plus sign, so "+3" is passed on as "3".
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.starts_with('+')) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed);
  // The whole run must be consumed: "1-2" parses as 1 and stops at the second sign, so it is
  // absent rather than 1. A number out of range for a double is absent too.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

// The backend is kept as a pointer, not a reference, so that handles stay assignable, as the menu
// walk in AXQuery needs.
AXUIElement::AXUIElement(ax::Backend& backend, ax::Element element)
    : backend_(&backend), element_(std::move(element)) {}

// The error code is dropped here, so a caller that must tell a time-out from a missing attribute
// has to ask the backend itself.
std::optional<ax::Value> AXUIElement::copy(std::string_view attribute) const {
  ax::Result<ax::Value> result = backend_->copy(element_, attribute);
  if (!result) return std::nullopt;
  return std::move(result).value();
}

std::optional<std::string> AXUIElement::stringAttribute(std::string_view attribute) const {
  const std::optional<ax::Value> value = copy(attribute);
  return value ? value->asString() : std::nullopt;
}

std::optional<AXUIElement> AXUIElement::elementAttribute(std::string_view attribute) const {
  const std::optional<ax::Value> value = copy(attribute);
  if (!value) return std::nullopt;
  std::optional<ax::Element> element = value->asElement();
  if (!element) return std::nullopt;
  return sibling(std::move(*element));
}

std::optional<bool> AXUIElement::boolAttribute(std::string_view attribute) const {
  const std::optional<ax::Value> value = copy(attribute);
  return value ? value->asBool() : std::nullopt;
}

std::optional<std::string> AXUIElement::title() const { return stringAttribute(kTitle); }
std::optional<std::string> AXUIElement::role() const { return stringAttribute(kRole); }
std::optional<std::string> AXUIElement::subrole() const { return stringAttribute(kSubrole); }
std::optional<std::string> AXUIElement::identifier() const { return stringAttribute(kIdentifier); }
std::optional<std::string> AXUIElement::stringValue() const { return stringAttribute(kValue); }
std::optional<std::string> AXUIElement::descriptionText() const { return stringAttribute(kDescription); }
std::optional<std::string> AXUIElement::menuItemMarkChar() const { return stringAttribute(kMenuItemMarkChar); }

std::optional<ax::Size> AXUIElement::size() const {
  const std::optional<ax::Value> value = copy(kSize);
  return value ? value->asSize() : std::nullopt;
}

std::optional<ax::Point> AXUIElement::position() const {
  const std::optional<ax::Value> value = copy(kPosition);
  return value ? value->asPoint() : std::nullopt;
}

std::vector<AXUIElement> AXUIElement::children() const {
  std::vector<AXUIElement> children;
  const std::optional<ax::Value> value = copy(kChildren);
  // A failed read and an element with no children look the same to the caller; rows() keeps the
  // two apart.
  if (!value) return children;
  if (std::optional<std::vector<ax::Element>> elements = value->asElements()) {
    children.reserve(elements->size());
    for (ax::Element& element : *elements) children.push_back(sibling(std::move(element)));
  }
  return children;
}

std::optional<std::vector<AXUIElement>> AXUIElement::rows() const {
  const std::optional<ax::Value> value = copy(kRows);
  if (!value) return std::nullopt;
  std::optional<std::vector<ax::Element>> elements = value->asElements();
  if (!elements) return std::nullopt;
  std::vector<AXUIElement> rows;
  rows.reserve(elements->size());
  for (ax::Element& element : *elements) rows.push_back(sibling(std::move(element)));
  return rows;
}

std::optional<double> AXUIElement::numberAttribute(std::string_view attribute) const {
  const std::optional<ax::Value> value = copy(attribute);
  // The kind is checked first so that a text such as "3" is absent here; doubleValue() is the read
  // that parses texts.
  if (!value || (value->kind() != ax::Value::Kind::number && value->kind() != ax::Value::Kind::boolean)) {
    return std::nullopt;
  }
  return value->asNumber();
}

std::optional<double> AXUIElement::doubleValue() const {
  const std::optional<ax::Value> value = copy(kValue);
  if (!value) return std::nullopt;
  // A Boolean is a number object too (0 or 1).
  if (value->kind() == ax::Value::Kind::number || value->kind() == ax::Value::Kind::boolean) return value->asNumber();
  if (const std::optional<std::string> text = value->asString()) return leadingNumber(*text);
  return std::nullopt;
}

AXUIElement::RoleAndTitle AXUIElement::roleAndTitle() const {
  // The order fixes the slots read below: 0 is the role, 1 is the title. The list is built once,
  // on first use.
  static const std::vector<std::string> kAttributes = {std::string(kRole), std::string(kTitle)};
  const ax::Result<std::vector<ax::Result<ax::Value>>> slots = backend_->copyMulti(element_, kAttributes);
  // Both slots are indexed below, so a reply of any other length is treated as a failed read, with
  // role and title both absent.
  if (!slots || slots->size() != 2) return {};
  RoleAndTitle pair;
  if ((*slots)[0]) pair.role = (*slots)[0]->asString();
  if ((*slots)[1]) pair.title = (*slots)[1]->asString();
  return pair;
}

std::optional<AXUIElement> AXUIElement::firstDescendant(int maxDepth, const Predicate& predicate,
                                                        std::stop_token stop) const {
  if (predicate(*this)) return *this;
  if (maxDepth <= 0 || stop.stop_requested()) return std::nullopt;
  for (const AXUIElement& child : children()) {
    // Depth first: a deep match under the first child is returned before a shallow match under the
    // second. With maxDepth 1 the children are tested but their own children are not fetched.
    if (std::optional<AXUIElement> found = child.firstDescendant(maxDepth - 1, predicate, stop)) return found;
  }
  return std::nullopt;
}

std::vector<AXUIElement> AXUIElement::descendants(int maxDepth, bool descendIntoMatches, const Predicate& predicate,
                                                  std::stop_token stop) const {
  std::vector<AXUIElement> found;
  collectDescendants(maxDepth, descendIntoMatches, predicate, stop, found);
  return found;
}

void AXUIElement::collectDescendants(int maxDepth, bool descendIntoMatches, const Predicate& predicate,
                                     const std::stop_token& stop, std::vector<AXUIElement>& into) const {
  // The element is tested before the depth and stop checks, so a match at the depth limit is still
  // collected. With descendIntoMatches false, a matching group hides matches inside it, but its
  // siblings are still searched.
  if (predicate(*this)) {
    into.push_back(*this);
    if (!descendIntoMatches || maxDepth <= 0) return;
  } else if (maxDepth <= 0) {
    return;
  }
  if (stop.stop_requested()) return;
  for (const AXUIElement& child : children()) {
    // One list is passed down the recursion and appended to in visiting order, which gives the
    // pre-order result without merging lists.
    child.collectDescendants(maxDepth - 1, descendIntoMatches, predicate, stop, into);
  }
}

ax::AxError AXUIElement::perform(std::string_view action) const { return backend_->perform(element_, action); }

// Any code but success reads as false, so a refused action and a time-out look alike here; use
// perform() to tell them apart.
bool AXUIElement::press() const { return perform(kPress) == ax::AxError::success; }

ax::AxError AXUIElement::set(std::string_view attribute, const ax::Value& value) const {
  return backend_->set(element_, attribute, value);
}

std::optional<bool> AXUIElement::isSettable(std::string_view attribute) const {
  const ax::Result<bool> settable = backend_->isSettable(element_, attribute);
  // Absent means the question failed, which is not the same as a read-only attribute; a caller
  // wanting a plain yes or no picks its own default.
  if (!settable) return std::nullopt;
  return *settable;
}

std::optional<pid_t> AXUIElement::pid() const {
  const ax::Result<pid_t> pid = backend_->pid(element_);
  if (!pid) return std::nullopt;
  return *pid;
}

std::vector<std::string> AXUIElement::attributeNames() const {
  // An error gives an empty list, so emptiness does not prove that the element has no attributes.
  return backend_->attributeNames(element_).valueOr({});
}

std::vector<std::string> AXUIElement::actionNames() const { return backend_->actionNames(element_).valueOr({}); }

void AXUIElement::setMessagingTimeout(platform::Clock::Duration timeout) const {
  backend_->setMessagingTimeout(element_, timeout);
}

std::string coordinateText(double value) {
  // NaN compares false with both limits, so isfinite has to catch it before the conversion.
  if (!std::isfinite(value) || value < static_cast<double>(std::numeric_limits<long long>::min()) ||
      value > static_cast<double>(std::numeric_limits<long long>::max())) {
    return "?";
  }
  // The cast cuts towards zero and does not round: 12.9 gives "12" and -0.5 gives "0".
  return std::to_string(static_cast<long long>(value));
}

}  // namespace orvin2
