// TrackPlacement and ClipPlacement: how the panel's screens ask the editor engine for tracks: one
// placement per track, each clip a window of a file at a place on the timeline.
//
// The engine decodes each distinct file once (by its normalised absolute path), builds one track
// per placement in the order given, and names the clip after its file when no name is given.
// Plain values.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Models/TrackCategory.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

struct ClipPlacement {
  // Becomes the clip's id; callers pass a fresh one.
  platform::Uuid id;
  // The clip keeps this path as it is; decoding goes by its normalised absolute form.
  std::filesystem::path fileURL;
  double startTime = 0;
  double sourceStart = 0;
  // Seconds of material; none plays to the end of the file.
  std::optional<double> duration;
  // None names the clip after the file, without its extension.
  std::optional<std::string> name;
};

struct TrackPlacement {
  std::string name;
  TrackCategory category;
  // In any time order.
  std::vector<ClipPlacement> clips;
};

// The identity a file is decoded under: the path made absolute, with "." and ".." resolved and
// redundant separators removed, so two spellings of one path decode once.
std::filesystem::path standardizedFilePath(const std::filesystem::path& path);

}  // namespace orvin::editor
