// ProToolsAnchorFolderMoves: carries out the track order's moves through a temporary anchor folder.
//
// "Move to" offers only "Top" and folder tracks as destinations. To put a group next to a given
// track, each move creates a basic folder right above or below that track, moves the group into it
// with the track menu, moves it out again into the container it belongs to (which leaves it where
// the folder stood), and deletes the emptied folder. Every step is read back from the track list.
//
// The folder is the one this move created, by the name the create call returned (the workstation
// numbers the name when a track of that name exists already); a user's track or folder that merely
// bears the name is never moved into or deleted. Every member of the group is verified, not only
// the first. The folder is deleted only when the last reading shows no track at all inside it:
// members left inside by a move-in that went half-way are moved out first, and a folder that still
// holds tracks (or whose contents could not be read) is left in place with a warning for the user.
//
// Failure behaviour: nothing throws; what went wrong is logged, and what the user must act on is
// appended to the caller's warnings. The caller (the track reorder) finds every wrong order by
// reading the track list again.
//
// Threads: a plain value over collaborators that must outlive it, built per call or job; one move
// at a time. The gestures take the workstation gate themselves (ProToolsGroupMoveGesture); the
// creation, the membership reads and the deletion of the folder take none.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsFolderMembership.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupMoveGesture.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackReorderPlan.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsAnchorFolderMoves {
 public:
  // The name asked for the anchor folder.
  static constexpr std::string_view kAnchorName = "OrvinMove";
  // A folder left in the session because tracks are still inside it: the folder, then the tracks.
  static constexpr std::string_view kFolderLeftWarning = "Track order — the temporary folder “{}” still holds {}; "
                                                         "drag the tracks out and delete the folder by hand";

  ProToolsAnchorFolderMoves(std::shared_ptr<varda::protools::PTSLClient> ptsl, DAWWindowOps& windowOps,
                            AXUIAutomator& automator, WorkstationGate* workstationGate = nullptr);

  // Brings one container into its wanted order: the top level by the planned moves (updating
  // `expected`, the whole session's predicted order), a folder by re-appending groups at its end
  // (`expected` stays). Returns the number of moves attempted.
  int reorder(const TrackReorderPlan::Container& container, std::vector<std::string>& expected,
              std::vector<std::string>& warnings, std::stop_token stop = {}) const;

  // Performs `moves` one after another, each leaving the folder through `exit` ("Top" or a folder's
  // name), and returns the session order predicted after them (whatever each move's outcome).
  std::vector<std::string> execute(const std::vector<TrackReorderPlan::Move>& moves,
                                   std::vector<std::string> startingOrder, std::string_view exit,
                                   std::vector<std::string>& warnings, std::stop_token stop = {}) const;

  // One move through a fresh anchor folder (see above).
  void perform(const TrackReorderPlan::Move& move, bool leaderIsFirstTrack, std::string_view exit,
               std::vector<std::string>& warnings, std::stop_token stop = {}) const;

  // Deletes the folder `name` when the track list shows it holding no track; otherwise leaves it,
  // logs and warns. True when it is gone (or was not there).
  bool deleteFolderIfEmpty(const std::string& name, std::vector<std::string>& warnings,
                           std::stop_token stop = {}) const;

  // The tracks whose folder is `folder`, in list order.
  static std::vector<std::string> members(const std::vector<varda::protools::Track>& tracks, std::string_view folder);

 private:
  std::optional<std::string> createAnchor(const TrackReorderPlan::Move& move, std::stop_token stop) const;
  // The members of `group` that the reading shows inside `folder`, in group order.
  static std::vector<std::string> inside(const std::vector<std::string>& group,
                                         const ProToolsFolderMembership::ParentMap& reading, const std::string& folder);
  // Moves `group` (not empty) out of `folder` through `exit`, once, and reads where its members
  // are until none is inside; nothing when no reading was possible.
  std::optional<ProToolsFolderMembership::ParentMap> moveOut(const std::vector<std::string>& group,
                                                             const std::string& folder, std::string_view exit,
                                                             std::stop_token stop) const;

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
  WorkstationGate* workstationGate_;
  ProToolsGroupMoveGesture gesture_;
  ProToolsFolderMembership membership_;
};

}  // namespace orvin2
