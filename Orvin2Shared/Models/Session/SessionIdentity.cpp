#include "Orvin2Shared/Models/Session/SessionIdentity.h"

#include <filesystem>
#include <system_error>

namespace orvin2 {

namespace {

// Links resolved as far as the path exists, the rest standardised lexically; a path that cannot be
// resolved at all is compared in its standardised form.
std::filesystem::path resolvedSessionPath(const std::filesystem::path& path) {
  std::error_code error;
  auto resolved = std::filesystem::weakly_canonical(path, error);
  if (error) return path.lexically_normal();
  return resolved;
}

}  // namespace

bool isSameSession(const varda::protools::SessionInfo& a, const varda::protools::SessionInfo& b) {
  if (a.path && b.path) return resolvedSessionPath(*a.path) == resolvedSessionPath(*b.path);
  return a.name == b.name;
}

}  // namespace orvin2
