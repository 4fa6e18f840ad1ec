// ProToolsTrackReorder: brings the open session's tracks into the order and the folders the user
// chose, for the import pipeline and the organize run.
//
// reorder(to:) makes each container (the top level and each folder) match the wanted order: it
// reads the track list, clears away an empty temporary folder an earlier run left, readies the
// workstation once, runs one pass of anchor-folder moves (ProToolsAnchorFolderMoves) over every
// container out of order, reads again, runs one more pass when the order is still wrong, and
// reports tracks that went missing or changed folder and an order still wrong. place(_:intoFolder:)
// moves a group of tracks into a folder with one "Move to" gesture and reports each track that did
// not land. Both read every effect back from the track list; neither trusts a gesture.
//
// Failure behaviour: nothing throws. Every problem the user must know of is a warning text (the
// texts below), in the order they arise; the rest is logged in the automation log. Cancellation is
// not checked here: the organize run checks it after the call.
//
// Threads: a plain value over collaborators that must outlive it, made by the caller for one call
// or job and dropped after; keeps no state between calls. Each gesture takes the workstation gate
// for itself (ProToolsGroupMoveGesture); the track-list reads and the scripting edits take none.
#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTrackReorder {
 public:
  static constexpr std::string_view kOrderFeature = "Track order";
  static constexpr std::string_view kPlacementFeature = "Folder placement";
  static constexpr std::string_view kNoTrackListWarning = "Track order not applied — Pro Tools didn't report its tracks";
  static constexpr std::string_view kMissingWarningPrefix = "Track(s) missing from Pro Tools after the reorder — ";
  static constexpr std::string_view kWrongFolderWarningPrefix = "Track(s) moved to the wrong folder by the reorder — ";
  static constexpr std::string_view kOrderWrongWarning = "Track order in Pro Tools doesn't match the editor";
  static constexpr std::string_view kPlacementNoTrackListWarning =
      "Folder placement not applied — Pro Tools didn't report its tracks";
  // Followed by the folder's name and "”".
  static constexpr std::string_view kPlacementUnverifiedPrefix = "Folder placement — couldn't verify “";
  // "Folder — <track> not placed in “<folder>”".
  static constexpr std::string_view kNotPlacedWarning = "Folder — {} not placed in “{}”";

  // What one reorder did: the warnings, and the moves both passes planned.
  struct Outcome {
    std::vector<std::string> warnings;
    int moves = 0;
  };

  // The collaborators must outlive the value and its copies. Without a workstation gate (tests
  // that drive nothing else) the gestures take none.
  ProToolsTrackReorder(std::shared_ptr<varda::protools::PTSLClient> ptsl, DAWWindowOps& windowOps,
                       AXUIAutomator& automator, WorkstationGate* workstationGate = nullptr);

  // Makes the session's order match `desired` (names top to bottom, any containers mixed, not
  // necessarily every track). The warnings; none when fewer than two names are wanted (nothing is
  // read), when all was in order, or when the order now matches.
  std::vector<std::string> reorder(const std::vector<std::string>& desired, std::stop_token stop = {}) const;
  // reorder() with the number of moves planned.
  Outcome reorderCounting(const std::vector<std::string>& desired, std::stop_token stop = {}) const;

  // Moves `tracks` (existing tracks; the first leads the gesture) into the existing folder track
  // `folder`. The warnings; none when every track landed or `tracks` is empty.
  std::vector<std::string> place(const std::vector<std::string>& tracks, const std::string& folder,
                                 std::stop_token stop = {}) const;

 private:
  // Deletes each empty folder track named exactly as the anchor folder (a leftover); a folder of
  // that name that holds tracks, and any other track of that name, stay (a folder with a warning).
  void clearLeftoverAnchors(std::vector<varda::protools::Track>& tracks, std::vector<std::string>& warnings,
                            std::stop_token stop) const;

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
