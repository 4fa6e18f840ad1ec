// TrackPresets: the stand-in user's track presets, as the track name context menu lists and
// recalls them.
//
// The presets live in "Documents/Pro Tools/Track Presets" in the user's home folder (the folder
// the helper reads too). A folder's submenu lists its non-hidden folders first, then its ".ptxp"
// files (the extension in any letter case) by base name, each group in Finder order. A listing
// reads one folder only (a submenu is listed when it opens), so a symbolic link that loops costs
// one level per opening; it reads at most kMaxScanned directory entries and lists at most
// kMaxEntries items.
//
// A preset file is read as JSON when it can be, and what it names is applied to the tracks it is
// recalled onto:
//   {"output": "Bus 1-2", "color": "#FF3366CC", "heightStep": 4, "effectGainDb": -6.0,
//    "notice": "Session Notes"}
// ("color" is ARGB, as text "#AARRGGBB" or a number; "notice" puts up that notice after the
// recall). A file that cannot be read applies nothing; every recall is journalled either way.
//
// Pure functions over the interface model; callers hold the session store's lock.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "StandIns/ProTools/UI/TrackContextMenu.h"

namespace standin::ui {

class UiModel;

class TrackPresets {
 public:
  TrackPresets() = delete;

  static constexpr std::size_t kMaxEntries = 2000;
  static constexpr std::size_t kMaxScanned = 20000;
  // The largest preset file read.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  // "Documents/Pro Tools/Track Presets" in the user's home folder; empty without a home folder.
  static std::filesystem::path defaultFolder();
  // The submenu of `folder`: folders, then preset files, as above; empty when it cannot be read.
  static std::vector<TrackMenuEntry> entries(const std::filesystem::path& folder);
  // Recalls the preset `file` onto the tracks named `tracks`: applies it, journals it, shows its
  // notice and the notices waiting for a recall. What it did, for the logs.
  static std::string recall(UiModel& model, const std::filesystem::path& file, const std::vector<std::string>& tracks);
};

}  // namespace standin::ui
