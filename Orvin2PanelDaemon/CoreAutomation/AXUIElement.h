// AXUIElement: the automation's handle on one accessibility element of the workstation, with the
// typed reads and depth-bounded searches every driver is written with.
//
// It pairs an element with the backend it lives on. Reads never fail loudly: a missing attribute,
// a value of another kind, an accessibility error and a time-out all read as absent (nothing, or
// an empty list for children), and the caller decides what absence means. Each read is one
// request (roleAndTitle one multi-attribute request); nothing is cached or retried.
//
// Searches walk the subtree in pre-order, the element itself tested first, down to an explicit
// depth (0 or less: the element alone). They stop descending once `stop` is requested: elements
// already listed are still tested, none is descended into. Their cost is one children read per
// visited non-leaf element plus the predicate's reads, so the depth bound at each call site is the
// cost control.
//
// A plain value: copyable; equality is the element's identity (same endpoint, same id). The
// backend must outlive it. Safe to use from any thread as the backend is.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/AxError.h"
#include "Platform/Accessibility/Backend.h"
#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Geometry.h"
#include "Platform/Accessibility/Value.h"

namespace orvin2 {

class AXUIElement {
 public:
  using Predicate = std::function<bool(const AXUIElement&)>;

  // Role and title read together; either is absent when its slot failed or is not a text.
  struct RoleAndTitle {
    std::optional<std::string> role;
    std::optional<std::string> title;
    friend bool operator==(const RoleAndTitle&, const RoleAndTitle&) = default;
  };

  AXUIElement(platform::ax::Backend& backend, platform::ax::Element element);

  const platform::ax::Element& element() const { return element_; }
  platform::ax::Backend& backend() const { return *backend_; }
  // Another element of the same backend.
  AXUIElement sibling(platform::ax::Element element) const { return {*backend_, std::move(element)}; }

  // --- Typed reads (absent on any failure) -----------------------------------------------------
  std::optional<std::string> title() const;             // "AXTitle"
  std::optional<std::string> role() const;              // "AXRole"
  std::optional<std::string> subrole() const;           // "AXSubrole"
  std::optional<std::string> identifier() const;        // "AXIdentifier"
  std::optional<std::string> stringValue() const;       // "AXValue" when it is a text
  std::optional<std::string> descriptionText() const;   // "AXDescription"
  std::optional<std::string> menuItemMarkChar() const;  // "AXMenuItemMarkChar"
  std::optional<platform::ax::Size> size() const;       // "AXSize"
  std::optional<platform::ax::Point> position() const;  // "AXPosition"
  // "AXChildren"; empty on any failure.
  std::vector<AXUIElement> children() const;
  // "AXRows"; absent (not empty) when the attribute cannot be read as a list of elements.
  std::optional<std::vector<AXUIElement>> rows() const;
  // Any attribute as a number (a Boolean reads as 0 or 1); texts are not parsed.
  std::optional<double> numberAttribute(std::string_view attribute) const;
  // "AXValue" as a number: a number as it is; a text by its longest leading run of numeric
  // characters, "-", "." and "+" ("12.5 dB" gives 12.5); anything else absent.
  std::optional<double> doubleValue() const;
  // "AXRole" and "AXTitle" in one request.
  RoleAndTitle roleAndTitle() const;
  // Any attribute as a text, an element or a Boolean (a number reads as a Boolean).
  std::optional<std::string> stringAttribute(std::string_view attribute) const;
  std::optional<AXUIElement> elementAttribute(std::string_view attribute) const;
  std::optional<bool> boolAttribute(std::string_view attribute) const;

  // --- Searches ---------------------------------------------------------------------------------
  // The first element of the subtree down to `maxDepth` levels that `predicate` accepts.
  std::optional<AXUIElement> firstDescendant(int maxDepth, const Predicate& predicate,
                                             std::stop_token stop = {}) const;
  // Every element of the subtree down to `maxDepth` levels that `predicate` accepts, in pre-order;
  // with `descendIntoMatches` false nothing inside a match is collected.
  std::vector<AXUIElement> descendants(int maxDepth, bool descendIntoMatches, const Predicate& predicate,
                                       std::stop_token stop = {}) const;

  // --- Actions and writes -----------------------------------------------------------------------
  platform::ax::AxError perform(std::string_view action) const;
  // perform("AXPress") == success.
  bool press() const;
  platform::ax::AxError set(std::string_view attribute, const platform::ax::Value& value) const;
  // Whether the attribute is settable; absent when the question fails.
  std::optional<bool> isSettable(std::string_view attribute) const;
  std::optional<pid_t> pid() const;
  std::vector<std::string> attributeNames() const;
  std::vector<std::string> actionNames() const;
  void setMessagingTimeout(platform::Clock::Duration timeout) const;

  friend bool operator==(const AXUIElement& a, const AXUIElement& b) { return a.element_ == b.element_; }

 private:
  std::optional<platform::ax::Value> copy(std::string_view attribute) const;
  void collectDescendants(int maxDepth, bool descendIntoMatches, const Predicate& predicate,
                          const std::stop_token& stop, std::vector<AXUIElement>& into) const;

  platform::ax::Backend* backend_;
  platform::ax::Element element_;
};

// A screen coordinate for a log line: its whole part, or "?" when it is not a finite number that
// a long long holds (an element may report anything).
std::string coordinateText(double value);

}  // namespace orvin2
