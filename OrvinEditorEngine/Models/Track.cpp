/*
 * Constructs a track, defaulting its source name to its shown name, and hashes it over the same
 * fields that its equality compares.
 */
#include "OrvinEditorEngine/Models/Track.h"

#include <utility>

#include "OrvinEditorEngine/Models/ValueHash.h"

namespace orvin::editor {

// The fallback for sourceName reads the member through this->name because the parameter has
// already been moved from. That relies on name being declared before sourceName in the struct,
// since members are initialised in declaration order.
Track::Track(platform::Uuid id, std::string name, std::vector<TrackClip> clips, std::int64_t index,
             TrackCategory category, std::optional<std::string> sourceName)
    : id(id),
      name(std::move(name)),
      sourceName(sourceName ? std::move(*sourceName) : this->name),
      index(index),
      clips(std::move(clips)),
      category(std::move(category)) {}

}  // namespace orvin::editor

std::size_t std::hash<orvin::editor::Track>::operator()(const orvin::editor::Track& track) const noexcept {
  using orvin::editor::valuehash::combine;
  std::size_t seed = std::hash<platform::Uuid>{}(track.id);
  combine(seed, std::hash<std::string>{}(track.name));
  combine(seed, std::hash<std::string>{}(track.sourceName));
  combine(seed, std::hash<std::int64_t>{}(track.index));
  // Each clip's hash takes in its model's hash, so the cost grows with the number of clips and
  // their pyramid levels.
  for (const auto& clip : track.clips) combine(seed, std::hash<orvin::editor::TrackClip>{}(clip));
  combine(seed, std::hash<orvin::editor::TrackCategory>{}(track.category));
  return seed;
}
