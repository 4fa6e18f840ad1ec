// TrackDataToImport: which track data a session-data import takes from the source session (a track
// data preset, clip gain, clips and media, volume automation).
//
// The import jobs fill it and pass it to the client's importSessionData unchanged; it is written
// inside the import body's session data. Write-only: a plain value, copy it on any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct TrackDataToImport {
  std::optional<std::string> track_data_preset_path;
  bool clip_gain = false;
  bool clips_and_media = false;
  bool volume_automation = false;

  // "track_data_preset_path" when present, then the three flags as JSON booleans, always.
  platform::Value encode() const;
};

}  // namespace varda::protools
