// PanelVersionNumber: a version text reduced to its ordered integer components, by which the
// installed panel is compared with the published one ("v2.10.3" is 2, 10, 3; "V1.4-beta2" is 1, 4;
// 1.9 < 1.10; 2 = 2.0.0).
//
// Used by the update store. A plain value; parse() is a pure function.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

class PanelVersionNumber {
 public:
  // Spaces and tabs off both ends, then any leading "v"/"V", then the longest run of numeric
  // characters and dots, split at every dot. None when the first piece is not a base-10 integer
  // that fits 64 bits; a later piece that is not counts as 0.
  static std::optional<PanelVersionNumber> parse(std::string_view text);

  // Spaces and tabs (not line breaks) off both ends, as versions are read everywhere.
  static std::string trimmed(std::string_view text);

  const std::vector<std::int64_t>& components() const { return components_; }

  // Position by position, a missing position counting as 0.
  friend bool operator<(const PanelVersionNumber& a, const PanelVersionNumber& b);
  friend bool operator==(const PanelVersionNumber& a, const PanelVersionNumber& b);

 private:
  explicit PanelVersionNumber(std::vector<std::int64_t> components) : components_(std::move(components)) {}

  std::vector<std::int64_t> components_;
};

}  // namespace orvin2
