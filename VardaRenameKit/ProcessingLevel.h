// ProcessingLevel: how much of a RenameResult the classifier computes for a name.
//
// classify: categories, instruments, keywords, confidence and scores only (the export screen and
// the recognition batches read `topCategory`); clean: also the matches and the cleaned name;
// rename: also the new name (the panel's naming service). Ordered by raw value; coded as the
// integer.
#pragma once

#include "Platform/Coding/Coding.h"

#include <array>
#include <cstdint>
#include <optional>

namespace varda::rename {

enum class ProcessingLevel : std::uint8_t {
  classify = 0,
  clean = 1,
  rename = 2,
};

inline constexpr std::array<ProcessingLevel, 3> kAllProcessingLevels{
    ProcessingLevel::classify, ProcessingLevel::clean, ProcessingLevel::rename};

// The level with raw value `raw`; none outside 0 to 2.
constexpr std::optional<ProcessingLevel> processingLevelFromRaw(std::int64_t raw) {
  if (raw < 0 || raw > 2) return std::nullopt;
  return static_cast<ProcessingLevel>(raw);
}

constexpr std::int64_t rawValue(ProcessingLevel level) { return static_cast<std::int64_t>(level); }

}  // namespace varda::rename

// Coded as its raw integer; any other integer is dataCorrupted.
template <>
struct platform::Coding<varda::rename::ProcessingLevel> {
  static varda::rename::ProcessingLevel decode(const platform::Decoder& decoder);
  static platform::Value encode(varda::rename::ProcessingLevel level) {
    return platform::Value(varda::rename::rawValue(level));
  }
};
