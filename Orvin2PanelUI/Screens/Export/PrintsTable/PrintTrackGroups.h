// PrintTrackGroups: a print's tracks as its row's track list shows them: grouped by their
// recognised category in order of first appearance, each group with its display name ("Drums",
// "Vocals", "Unclassified") and its category colour, the tracks keeping the print's order.
//
// The prints list model turns each print's tracks into these groups once per rebuild; the row view
// only lays them out. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varda::protools {
struct Track;
}

namespace orvin2 {

class PrintTrackGroups final {
 public:
  // The key of a track whose category is empty.
  static constexpr std::string_view kUnclassified = "unclassified";
  // The colour of a category key the table does not know.
  static constexpr std::uint32_t kUnknownCategoryRgb = 0x2A2A2A;

  struct Entry {
    std::string name;
    // 0xRRGGBB.
    std::uint32_t rgb = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  struct Group {
    std::string name;
    // 0xRRGGBB.
    std::uint32_t rgb = 0;
    std::vector<Entry> tracks;
    friend bool operator==(const Group&, const Group&) = default;
  };

  PrintTrackGroups() = delete;

  // One group per category key in order of first appearance (an empty category counts as
  // "unclassified"); each track with its own colour, opacity dropped. No tracks, no groups.
  static std::vector<Group> groups(const std::vector<varda::protools::Track>& tracks);

  // The colour of a recognised category, looked up by exact key ("drums" FF9500, "vocal" FF3B30,
  // ...); kUnknownCategoryRgb for any other key, "Drums" included.
  static std::uint32_t categoryRgb(std::string_view key);
};

}  // namespace orvin2
