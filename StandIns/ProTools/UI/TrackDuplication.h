// TrackDuplication: what the Duplicate Tracks dialog's confirmation does to the session model:
// copies of every selected track, named "<name>.dup1", ".dup2", … (the first free numbers), of the
// same type, format, folder, routing, colour and settings, with copies of its clips when the
// active playlist is duplicated, placed after the last selected track or after each original; the
// copies become the selection.
//
// Pure functions over a SessionDocument; callers hold the session store's lock.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "StandIns/ProTools/SessionDocument.h"

namespace standin::ui {

class TrackDuplication {
 public:
  TrackDuplication() = delete;

  struct Options {
    std::int64_t count = 1;
    // "Active Playlist": the copies get copies of the original's clips.
    bool activePlaylist = true;
    // "Insert after last selected track": every copy goes after the last selected track (in the
    // originals' order); otherwise each original's copies follow it.
    bool afterLastSelected = true;
  };

  // Duplicates the selected tracks (a selected folder is copied alone, without its members);
  // returns the copies' names in session order. Nothing happens for a count below 1.
  static std::vector<std::string> duplicateSelected(SessionDocument& session, const Options& options);
  // "<name>.dupN" for the smallest N from 1 that neither a track nor `pending` has.
  static std::string copyName(const SessionDocument& session, const std::string& name,
                              const std::set<std::string>& pending = {});
};

}  // namespace standin::ui
