#include "Platform/Accessibility/AxError.h"

#include <array>
#include <utility>

namespace platform::ax {
namespace {

constexpr std::array<std::pair<AxError, std::string_view>, 9> kNames{{
    {AxError::success, "success"},
    {AxError::failure, "failure"},
    {AxError::illegalArgument, "illegalArgument"},
    {AxError::invalidElement, "invalidElement"},
    {AxError::cannotComplete, "cannotComplete"},
    {AxError::attributeUnsupported, "attributeUnsupported"},
    {AxError::actionUnsupported, "actionUnsupported"},
    {AxError::noValue, "noValue"},
    {AxError::apiDisabled, "apiDisabled"},
}};

}  // namespace

std::string_view rawValue(AxError error) {
  for (const auto& [kind, name] : kNames) {
    if (kind == error) return name;
  }
  return "failure";
}

std::optional<AxError> axErrorFromRawValue(std::string_view name) {
  for (const auto& [kind, text] : kNames) {
    if (text == name) return kind;
  }
  return std::nullopt;
}

}  // namespace platform::ax
