// MixRequest: what the probe's `play` and `render` commands are asked to mix: the files (one track
// each, one clip from 0 s over the whole file), their fader levels, the start, the time at which
// the lanes are reversed (as a drag in the editor reorders them while playing), the device, the
// statistics switch, the file to render into and its rate; and the tracks built from them.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "OrvinEditorEngine/Models/Track.h"
#include "Platform/Uuid/Uuid.h"

namespace editorprobe {

struct MixRequest {
  std::vector<std::filesystem::path> files;
  // Fader levels in dB by file number (from 1); unnamed files play at 0 dB.
  std::map<int, float> gainsDB;
  double seek = 0;
  // Seconds of playback after which the lanes are handed to the player in reverse order, with their
  // gains sent again.
  std::optional<double> reorderAt;
  std::optional<std::string> device;
  bool stats = false;
  std::optional<std::filesystem::path> out;
  // The render's rate; 0 renders at 48 kHz.
  double rate = 0;

  // Reads `FILE... [--gain N=dB] [--seek S] [--reorder-at S] [--device ID] [--stats] [--out FILE] [--rate HZ]`; on a
  // usage error answers nothing and sets `error`.
  static std::optional<MixRequest> parse(std::span<const std::string> arguments, std::string& error);

  // One track per file; nothing, with the failing file named on `err`, when a file cannot be read.
  // `contentEnd` becomes the longest file's duration in seconds.
  std::optional<std::vector<orvin::editor::Track>> tracks(double& contentEnd, std::ostream& err) const;
  // Each track's linear gain from its fader level.
  std::unordered_map<platform::Uuid, float> gains(const std::vector<orvin::editor::Track>& tracks) const;
};

}  // namespace editorprobe
