/*
 * Composes the prefixed text once, at construction, and keeps the bare detail beside it.
 */
#include "Orvin2Shared/CoreErrors/CoreError.h"

#include <utility>

namespace orvin2 {

// The base is initialised before the members, so detail is copied into the message before it is
// moved.
CoreError::CoreError(Kind kind, std::string detail)
    : std::runtime_error(std::string(prefix(kind)) + detail), kind_(kind), detail_(std::move(detail)) {}

std::string_view CoreError::prefix(Kind kind) {
  switch (kind) {
    case Kind::notImplemented:
      return kNotImplementedPrefix;
    case Kind::invalidState:
      return kInvalidStatePrefix;
    case Kind::automationFailed:
      return kAutomationFailedPrefix;
  }
  return {};
}

}  // namespace orvin2
