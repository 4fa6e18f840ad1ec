// ProToolsTrackPresetCatalogue: lists the Pro Tools track presets (".ptxp" files) under a folder,
// so that the import settings and the import screen can offer one per import category.
//
// It works out the folder to search (the user's own choice, else Pro Tools' default user folder),
// walks it to any depth, and returns the presets in display order: by sub-folder (presets directly
// in the folder first), then by name, both in the order the file browser uses (letter case
// ignored, runs of digits by value), with each name only once regardless of letter case (the
// first in that order wins). Hidden files and everything inside hidden folders are left out;
// symbolic links to folders are not entered, so a link loop cannot make a walk go round.
//
// Stateless: every call reads the file system afresh on the caller's thread and never writes.
// A folder that is missing or cannot be read gives no presets; unreadable sub-folders are passed
// over. Nothing fails and nothing is logged.
#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPreset.h"

namespace orvin2 {

class ProToolsTrackPresetCatalogue final {
 public:
  ProToolsTrackPresetCatalogue() = delete;

  // The extension of a track preset, compared without regard to ASCII letter case.
  static constexpr std::string_view kPresetExtension = "ptxp";

  // The folder to search: `customPath` unchanged (no check that it exists, no "~" expansion), or
  // ProToolsTrackPresetLocations::defaultUserFolder() without one.
  static std::filesystem::path searchFolder(const std::optional<std::string>& customPath);

  // The presets found under `folder`, in display order, each name once.
  static std::vector<ProToolsTrackPreset> presets(const std::filesystem::path& folder);

  // A walk cut short: what `scan` found, and whether it walked the whole folder.
  struct Scan {
    std::vector<ProToolsTrackPreset> presets;
    bool complete = true;
  };
  // As presets(folder), but the walk ends after `entryLimit` entries (files and folders met) or once
  // stop is requested on `stop`, with the presets found until then: a folder such as "/" must not
  // keep its caller walking the whole disk.
  static Scan scan(const std::filesystem::path& folder, std::size_t entryLimit, std::stop_token stop);

  // The presets of the given files, in display order, each name once: a file's folder relative to
  // `searchedFolder` (absent for a file directly in it or outside it) and its name without
  // extension. Sorting is stable, so of two files with the same folder and name the earlier wins.
  static std::vector<ProToolsTrackPreset> presets(const std::vector<std::filesystem::path>& files,
                                                  const std::filesystem::path& searchedFolder);
};

}  // namespace orvin2
