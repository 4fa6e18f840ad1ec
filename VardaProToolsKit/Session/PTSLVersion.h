// PTSLVersion: the version of a running Pro Tools' scripting interface (year, month, revision).
//
// The scripting client learns it once, at its first registration, and keeps it as an optional
// value for its whole life: absent means Pro Tools reported nothing usable, which the system treats
// as an older Pro Tools. Every capability check and token spelling goes through PTSLVocabulary,
// which takes that optional value.
//
// A plain value: copy and compare it on any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace varda::protools {

struct PTSLVersion {
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t revision = 0;

  // The vocabulary the client itself speaks: 2025.10.0.
  static const PTSLVersion current;

  // "PTSL 2025.10.0".
  std::string description() const;

  // Ordered by major, then minor, then revision.
  friend constexpr auto operator<=>(const PTSLVersion&, const PTSLVersion&) = default;
};

inline constexpr PTSLVersion PTSLVersion::current{2025, 10, 0};

}  // namespace varda::protools
