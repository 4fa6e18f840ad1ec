// Element: an opaque reference to one accessibility element of another application.
//
// An element is the endpoint that serves it (the socket path of the application's accessibility
// endpoint, or the name a LocalEndpointClient knows a service by) and the element's id on that
// endpoint. Ids are never reused within one run of the application, so an element that has been
// removed stays invalid: every request on it answers AxError::invalidElement.
//
// The application element (id kApplicationId) is made locally from a pid by
// Backend::appElement(pid), without a round trip. Two elements are equal when they name the same
// endpoint and the same id: that is the whole identity, as the system's element equality is.
//
// Two special elements exist:
//   - the null element (default-constructed, no endpoint): what appElement gives for a pid no
//     application answers for; every request on it answers invalidElement;
//   - systemWide(): only meaningful for Backend::setMessagingTimeout, where it stands for every
//     element; any other request on it answers illegalArgument.
//
// A plain value: copyable, comparable, hashable; safe to use from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform::ax {

class Element {
 public:
  // The id of the application element on every endpoint.
  static constexpr std::string_view kApplicationId = "app";

  // The null element.
  Element() = default;
  Element(std::string endpoint, std::string id);

  // The element that stands for every element in Backend::setMessagingTimeout.
  static Element systemWide();

  const std::string& endpoint() const { return endpoint_; }
  const std::string& id() const { return id_; }

  bool isNull() const { return endpoint_.empty() && id_.empty(); }
  bool isSystemWide() const;
  bool isApplication() const { return !endpoint_.empty() && id_ == kApplicationId; }

  // "<id>@<endpoint>" for log lines.
  std::string description() const;

  friend bool operator==(const Element&, const Element&) = default;
  friend auto operator<=>(const Element&, const Element&) = default;

 private:
  std::string endpoint_;
  std::string id_;
};

}  // namespace platform::ax

template <>
struct std::hash<platform::ax::Element> {
  std::size_t operator()(const platform::ax::Element& element) const noexcept;
};
