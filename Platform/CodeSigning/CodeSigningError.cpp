/*
 * Builds the what() text of a CodeSigningError: a fixed sentence for the kind, then the path, then
 * the detail in parentheses unless it is empty.
 */
#include "Platform/CodeSigning/CodeSigningError.h"

#include <string_view>

namespace platform {

namespace {

std::string_view describe(CodeSigningError::Kind kind) {
  switch (kind) {
    case CodeSigningError::Kind::invalidRequirement:
      return "the signature requirement is not an Ed25519 public key";
    case CodeSigningError::Kind::invalidKey:
      return "the signing key is not an Ed25519 private key";
    case CodeSigningError::Kind::unsigned_:
      return "the bundle carries no valid signature";
    case CodeSigningError::Kind::modified:
      return "the bundle was modified after it was signed";
    case CodeSigningError::Kind::signatureMismatch:
      return "the bundle's signature does not satisfy the requirement";
    case CodeSigningError::Kind::unreadable:
      return "a file of the bundle cannot be read";
    case CodeSigningError::Kind::writeFailed:
      return "the signature cannot be written";
  }
  // Reached only by a value that is none of the enumerators, as the switch returns for each of
  // those.
  return "code signing failed";
}

std::string message(CodeSigningError::Kind kind, const std::filesystem::path& path, const std::string& detail) {
  std::string text(describe(kind));
  text += ": ";
  text += path.string();
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}

}  // namespace

// The base class is initialised before the members, so message() reads `path` before the move into
// path_ takes its content.
CodeSigningError::CodeSigningError(Kind kind, std::filesystem::path path, const std::string& detail)
    : std::runtime_error(message(kind, path, detail)), kind_(kind), path_(std::move(path)) {}

}  // namespace platform
