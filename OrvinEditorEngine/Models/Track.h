// Track: one editor track: its identity, its shown name and the name it was added under, its lane
// position, its clips and its category.
//
// The engine keeps the ordered list of tracks and replaces whole tracks on every edit; the player
// plays lane i from the i-th track; the views read them. A plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Models/TrackCategory.h"
#include "OrvinEditorEngine/Models/TrackClip.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

struct Track {
  // Without `sourceName`, the track was added under its current name.
  Track(platform::Uuid id, std::string name, std::vector<TrackClip> clips, std::int64_t index, TrackCategory category,
        std::optional<std::string> sourceName = std::nullopt);

  platform::Uuid id;
  std::string name;
  std::string sourceName;
  std::int64_t index = 0;
  std::vector<TrackClip> clips;
  TrackCategory category;

  friend bool operator==(const Track&, const Track&) = default;
};

}  // namespace orvin::editor

template <>
struct std::hash<orvin::editor::Track> {
  std::size_t operator()(const orvin::editor::Track& track) const noexcept;
};
