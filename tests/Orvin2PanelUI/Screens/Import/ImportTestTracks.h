// Editor tracks for the import screen's tests: a track of a category, with one clip of a file when
// a file is given.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "OrvinEditorEngine/Models/Track.h"

namespace importtest {

inline orvin::editor::Track editorTrack(const std::string& name, const std::string& category,
                                        const std::optional<std::filesystem::path>& file = std::nullopt,
                                        const std::optional<std::string>& sourceName = std::nullopt) {
  std::vector<orvin::editor::TrackClip> clips;
  if (file) clips.emplace_back(platform::Uuid::random(), file->filename().string(), 0.0, *file, nullptr, 0.0, 1.0);
  return orvin::editor::Track(platform::Uuid::random(), name, std::move(clips), 0,
                              orvin::editor::TrackCategory{category, 0xFF112233}, sourceName);
}

}  // namespace importtest
