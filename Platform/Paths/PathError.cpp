/*
 * Builds the full text of a PathError once, at construction, from the kind, the quoted path and,
 * for a nonzero errno, the system's own wording.
 */
#include "Platform/Paths/PathError.h"

#include <string_view>
#include <system_error>

namespace platform {
namespace {

std::string_view describe(PathError::Kind kind) {
  switch (kind) {
    case PathError::Kind::invalidName: return "Invalid file name";
    case PathError::Kind::noHomeFolder: return "No home folder";
    case PathError::Kind::notADirectory: return "Not a directory";
    case PathError::Kind::symbolicLink: return "Refusing a symbolic link";
    case PathError::Kind::wrongOwner: return "Refusing a folder owned by another user";
    case PathError::Kind::accessibleToOthers: return "Refusing a folder other users can access";
    case PathError::Kind::systemError: return "File system error";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "Path error";
}

// For systemError, "/tmp/x" and EACCES on Linux: File system error: "/tmp/x" (Permission denied).
std::string composeMessage(PathError::Kind kind, const std::filesystem::path& path, int errorNumber) {
  std::string message(describe(kind));
  message += ": \"" + path.string() + "\"";
  if (errorNumber != 0) {
    message += " (";
    message += std::error_code(errorNumber, std::generic_category()).message();
    message += ")";
  }
  return message;
}

}  // namespace

// The base is initialised before the members, so composeMessage reads `path` before it is moved
// into path_.
PathError::PathError(Kind kind, std::filesystem::path path, int errorNumber)
    : std::runtime_error(composeMessage(kind, path, errorNumber)),
      kind_(kind),
      path_(std::move(path)),
      errorNumber_(errorNumber) {}

}  // namespace platform
