// EditWindowCommands: prepares the workstation's windows for a click in the Edit window and acts
// on the selected track.
//
//   - ensureEditWindowFrontmost: before routing clicks a track's output pop-up, the Edit window
//     must be the workstation's front window; answers whether the click may go ahead.
//   - minimiseWindowsCovering / restoreWindows: windows (other than Edit and Mix) that cover the
//     point about to be clicked are minimised, and brought back afterwards.
//   - scrollSelectedTrackIntoView: Control-; and Control-P (or the other way round), which leave
//     the selected track selected and in view (track order).
//   - deleteSelectedTrack: "Track" ▸ "Delete" in its three spellings. When every spelling refuses,
//     the Delete key is the last resort; but that key clears the clips in the timeline selection
//     when it does not delete the track, so its effect is checked against the session's track
//     list and the answer is true only when a track went.
//
// Owned by ProToolsWindowOps. Waits go through the injected Sleeper and run to their limits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Platform/Accessibility/Geometry.h"

namespace orvin2 {

class ProToolsWindowOps;

class EditWindowCommands {
 public:
  static constexpr int kRaiseChecks = 10;
  static constexpr int kRaiseCheckIntervalMs = 100;
  static constexpr int kBetweenScrollKeysMs = 60;
  // After the last-resort Delete key: a first look at the track list, then more looks.
  static constexpr int kAfterDeleteKeyMs = 200;
  static constexpr int kDeleteReadBacks = 3;
  static constexpr int kDeleteReadBackIntervalMs = 250;

  // The Delete item's spellings, in the order tried.
  static const std::vector<std::vector<std::string>>& deleteMenuPaths();

  explicit EditWindowCommands(ProToolsWindowOps& windows);

  EditWindowCommands(const EditWindowCommands&) = delete;
  EditWindowCommands& operator=(const EditWindowCommands&) = delete;

  bool ensureEditWindowFrontmost();
  std::vector<AXUIElement> minimiseWindowsCovering(platform::ax::Point point);
  void restoreWindows(const std::vector<AXUIElement>& windows);
  bool scrollSelectedTrackIntoView(bool selectedTrackIsFirst);
  bool deleteSelectedTrack();

 private:
  bool deleteByKey(const AXUIElement& app);

  ProToolsWindowOps& windows_;
};

}  // namespace orvin2
