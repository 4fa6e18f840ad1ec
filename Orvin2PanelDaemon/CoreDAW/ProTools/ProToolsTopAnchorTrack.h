// ProToolsTopAnchorTrack: the temporary track an import creates as the first track of the session
// so that it can place what it imports at the very top, and its removal.
//
// createTopAnchor makes a mono audio track "Orvin Anchor XXXXXX" (six fresh upper-case hex digits)
// at the first place and answers the name the workstation gave it. removeTopAnchor deletes it
// (three attempts 400 ms apart, then once more under the name the live track list shows), and when
// it cannot, renames it "Ov DELETE ME" and warns the user to delete it. The caller removes the
// anchor on every way out of the step that made it, a cancelled one included: removal runs on its
// own stop token, never the job's, so a cancellation does not leave the track behind. With an
// import journal in the context, the anchor is recorded there before it is created and forgotten
// once deleted (or renamed for the user), so that one a dead helper left is the next import's to
// remove.
//
// Never throws. Built per job over the job's context (the collaborators must outlive it). Pauses go
// through the automator's Sleeper. Scripting calls only; deletion may drive Track ▸ Delete on hosts
// without the scripting delete (ProToolsTrackDeletion takes the workstation gate for that).
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"

namespace orvin2 {

class ProToolsTopAnchorTrack {
 public:
  static constexpr std::string_view kAnchorPrefix = "Orvin Anchor";
  static constexpr std::string_view kFallbackName = "Ov DELETE ME";
  static constexpr int kDeleteAttempts = 3;
  static constexpr int kDeletePauseMs = 400;

  explicit ProToolsTopAnchorTrack(ProToolsJobContext context);

  // "Orvin Anchor " and six upper-case hexadecimal digits, fresh at every call.
  static std::string requestedName();
  // The warning left when the anchor could not be deleted.
  static std::string leftBehindWarning();

  // Creates the anchor as the first track; its actual name, or nothing when the workstation
  // refused. `stop` cancels the scripting call (then nothing is answered either).
  std::optional<std::string> createTopAnchor(std::stop_token stop = {}) const;

  // Deletes the anchor `name` (see the type comment); appends the warning when it stays. Does not
  // stop for the job's cancellation.
  void removeTopAnchor(const std::string& name, std::vector<std::string>& warnings) const;

  // The first track of the live list whose name begins with kAnchorPrefix; nothing when none does
  // or the list cannot be read.
  std::optional<std::string> liveAnchorName() const;

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
