// ResolvedClip: one clip with its track's mix state (fader as linear gain, mute, solo), as the
// engine's flat list of every clip gives it to consumers that want clips with their track's state.
// `volume` does not fold in mute or solo: a consumer applies those flags itself. A plain value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "OrvinEditorEngine/Models/TrackClip.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

struct ResolvedClip {
  TrackClip clip;
  platform::Uuid trackID;
  std::string trackName;
  float volume = 1;
  bool isMuted = false;
  bool isSoloed = false;

  const platform::Uuid& id() const { return clip.id; }
  double startTime() const { return clip.startTime; }
  double endTime() const { return clip.endTime(); }
  double sourceStart() const { return clip.sourceStart; }
  double duration() const { return clip.duration; }
  const std::filesystem::path& sourceURL() const { return clip.sourceURL; }
};

}  // namespace orvin::editor
