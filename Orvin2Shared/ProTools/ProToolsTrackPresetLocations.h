// ProToolsTrackPresetLocations: where Pro Tools keeps track presets in the user's home folder.
//
// The panel's track preset catalogue searches `defaultUserFolder` when the user has chosen no folder
// of their own; the helper's preset recall turns a preset file's place below `menuRoot` into the
// titles of the "Recall Track Preset" menu. Read from the environment ($HOME) at every call; safe
// from any thread.
#pragma once

#include <filesystem>

namespace orvin2 {

class ProToolsTrackPresetLocations final {
 public:
  ProToolsTrackPresetLocations() = delete;

  // "Documents/Pro Tools/Track Presets" in the user's home folder; the empty path, which lists
  // nothing, when there is no home folder.
  static std::filesystem::path menuRoot();
  // The folder "Avid" inside menuRoot(): where Pro Tools saves the user's own presets.
  static std::filesystem::path defaultUserFolder();
};

}  // namespace orvin2
