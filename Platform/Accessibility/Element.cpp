#include "Platform/Accessibility/Element.h"

#include <utility>

namespace platform::ax {
namespace {

// No endpoint is named like this: endpoints are paths or names without control characters.
constexpr std::string_view kSystemWideEndpoint = "\x01system-wide";

}  // namespace

Element::Element(std::string endpoint, std::string id) : endpoint_(std::move(endpoint)), id_(std::move(id)) {}

Element Element::systemWide() { return Element(std::string(kSystemWideEndpoint), std::string()); }

bool Element::isSystemWide() const { return endpoint_ == kSystemWideEndpoint && id_.empty(); }

std::string Element::description() const {
  if (isNull()) return "<null element>";
  if (isSystemWide()) return "<system-wide>";
  return id_ + "@" + endpoint_;
}

}  // namespace platform::ax

std::size_t std::hash<platform::ax::Element>::operator()(const platform::ax::Element& element) const noexcept {
  const std::size_t endpoint = std::hash<std::string>{}(element.endpoint());
  const std::size_t id = std::hash<std::string>{}(element.id());
  return endpoint ^ (id + 0x9e3779b97f4a7c15ULL + (endpoint << 6) + (endpoint >> 2));
}
