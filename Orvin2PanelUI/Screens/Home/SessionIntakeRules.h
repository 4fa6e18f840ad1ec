// SessionIntakeRules: the decisions of loading a Pro Tools session into the editor, apart from the
// waiting: how session clips become editor clips, which category a folded L/R pair takes, which
// names the loaded tracks are given, and the texts of a load that finds no clips.
//
// The session loader (HomeViewModel) runs them between its awaits. Pure; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "OrvinEditorEngine/Core/TrackPlacement.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackCategory.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaProToolsKit/Models/SessionClipImport.h"

namespace orvin2 {

class SessionIntakeRules final {
 public:
  SessionIntakeRules() = delete;

  // One placement per clip, in order: a fresh id each (also for clips sharing a file), file,
  // start, source offset and duration unchanged, and no name (the session's clip names stay out
  // of the editor).
  static std::vector<orvin::editor::ClipPlacement> clipPlacements(
      const std::vector<varda::protools::SessionClipImport>& clips);

  // The category of a folded pair from its halves' categories: the right half's only when its
  // name comes strictly earlier in `order` than the left half's (a left name not in the list
  // counts as after every category); the left half's otherwise, and always without categories.
  static orvin::editor::TrackCategory pairCategory(const orvin::editor::TrackCategory& left,
                                                   const orvin::editor::TrackCategory& right,
                                                   const std::vector<ImportCategoryDefault>& order);

  // The name the naming service is asked about for a session track: its name without a channel
  // format tag, as a WAV file name.
  static std::string namingFileName(const std::string& trackName);

  // Placement names joined with the suggestions at the same positions; the first placement of a
  // repeated name keeps its suggestion.
  static std::map<std::string, std::string> renameMap(const std::vector<std::string>& placementNames,
                                                      const std::vector<std::string>& suggestions);

  // The renames one pass makes: for each track, in order, whose name is still the name it was
  // added under and whose suggestion is not empty and differs from it. Tracks renamed before (by
  // an earlier pass or by the user) are left alone, so the pass may run any number of times.
  static std::vector<std::pair<platform::Uuid, std::string>> renames(
      const std::vector<orvin::editor::Track>& tracks, const std::map<std::string, std::string>& renameMap);

  // The failure text of a session whose tracks hold no clips at all; `sessionName` is the open
  // session's name, none reads "the session".
  static std::string noClipsMessage(const std::optional<std::string>& sessionName);
};

}  // namespace orvin2
