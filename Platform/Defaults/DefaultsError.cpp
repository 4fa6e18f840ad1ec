/*
 * Builds the exception's message from a fixed description of its kind, a colon and the caller's
 * detail, and keeps the kind for callers to branch on.
 */
#include "Platform/Defaults/DefaultsError.h"

#include <string_view>

namespace platform {
namespace {

std::string_view describe(DefaultsError::Kind kind) {
  switch (kind) {
    case DefaultsError::Kind::invalidDomain: return "Invalid defaults domain";
    case DefaultsError::Kind::invalidValue: return "Value cannot be stored in user defaults";
    case DefaultsError::Kind::writeFailed: return "Could not write user defaults";
  }
  // Reached only if kind holds a value outside the enumeration.
  return "User defaults error";
}

}  // namespace

DefaultsError::DefaultsError(Kind kind, const std::string& detail)
    : std::runtime_error(std::string(describe(kind)) + ": " + detail), kind_(kind) {}

}  // namespace platform
