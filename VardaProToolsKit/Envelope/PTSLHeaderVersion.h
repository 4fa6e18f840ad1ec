// PTSLHeaderVersion: the request-header format a request declares. Pro Tools answers a header
// version it does not accept with a version-mismatch error, so the client registers with a
// preferred version and falls back to older ones.
//
// A plain value: copy and compare it on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varda::protools {

struct PTSLHeaderVersion {
  std::int64_t major = 2025;
  // Absent for a legacy generation (absent is not 0).
  std::optional<std::int64_t> minor = 10;
  std::optional<std::int64_t> revision = 0;

  // 2025/10/0, the newest the system knows.
  static const PTSLHeaderVersion current;
  // major = generation, minor and revision absent. Registration falls back to 5, then 4.
  static constexpr PTSLHeaderVersion legacy(std::int64_t generation) {
    return PTSLHeaderVersion{generation, std::nullopt, std::nullopt};
  }
  // The header version for a Pro Tools version text such as "2025.6" or "24.10.1": generation 5
  // before 2025.6 (a two-digit year is 20xx; a missing or unreadable month counts as before 6),
  // `current` for anything else, an absent or unreadable text included.
  static PTSLHeaderVersion preferred(const std::optional<std::string_view>& proToolsVersion);

  // "2025/10/0", or "5" for a legacy generation: how log lines show it.
  std::string description() const;

  friend constexpr bool operator==(const PTSLHeaderVersion&, const PTSLHeaderVersion&) = default;
};

inline constexpr PTSLHeaderVersion PTSLHeaderVersion::current{2025, 10, 0};

}  // namespace varda::protools
