/*
 * Reduces session paths to one comparable form and compares sessions by it, or by name when either
 * has no path.
 */
#include "Orvin2Shared/Models/Session/SessionIdentity.h"

#include <filesystem>
#include <system_error>

namespace orvin2 {

std::filesystem::path resolvedSessionPath(const std::filesystem::path& path) {
  // Passing an error_code makes resolution failures return here instead of throwing, so the
  // lexical fallback can run.
  std::error_code error;
  auto resolved = std::filesystem::weakly_canonical(path, error);
  if (error) return path.lexically_normal();
  return resolved.lexically_normal();
}

bool isSameSession(const varda::protools::SessionInfo& a, const varda::protools::SessionInfo& b) {
  if (a.path && b.path) return resolvedSessionPath(*a.path) == resolvedSessionPath(*b.path);
  return a.name == b.name;
}

}  // namespace orvin2
