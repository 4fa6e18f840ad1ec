/*
 * Labels, compares and hashes a marker choice by number and name, with names matched under
 * canonical equivalence throughout.
 */
#include "Orvin2Shared/Models/Export/MarkerOption.h"

#include "Platform/Text/Normalization.h"

namespace orvin2 {

std::string MarkerOption::displayName() const {
  if (name.empty()) return "Marker " + std::to_string(number);
  return std::to_string(number) + " \u00B7 " + name;
}

bool operator==(const MarkerOption& a, const MarkerOption& b) {
  return a.number == b.number && platform::Normalization::canonicallyEqual(a.name, b.name);
}

}  // namespace orvin2

std::size_t std::hash<orvin2::MarkerOption>::operator()(const orvin2::MarkerOption& option) const {
  std::size_t seed = std::hash<std::int64_t>{}(option.number);
  // Hashing the raw name instead would break the rule that equal options have equal hashes, since
  // equal names may differ in bytes.
  seed ^= std::hash<std::string>{}(platform::Normalization::canonicalKey(option.name)) + 0x9e3779b97f4a7c15ULL +
          (seed << 6) + (seed >> 2);
  return seed;
}
