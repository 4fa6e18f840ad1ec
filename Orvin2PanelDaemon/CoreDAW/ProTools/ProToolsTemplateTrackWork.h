// ProToolsTemplateTrackWork: what template matching does to a template copy once the workstation
// has made it: gives it the channel width of the imported track it is to receive, moves the
// imported track's clips onto it, deletes the emptied imported track and removes copies that will
// not be used.
//
// ProToolsTemplateTrackMatcher runs these per group and pair. The width change goes through
// "Track" ▸ "Change Track Width" and its confirmation; the clip move is a whole-timeline selection
// (from the session start past its last clip), Cut and Paste through the scripting client, with one
// retry and a paste back onto the source; deletion goes through ProToolsTrackDeletion.
//
// A clip move is judged by what the session shows, not by the calls' answers: before cutting, the
// source's clips are read (ProToolsTrackClips); after the paste, the target must hold that many more
// clips than it had, or the move counts as failed and the clips are pasted back. A failed move says
// whether the clips are back on the source (ClipMoveError::restored), so that nobody reports a track
// as "left as imported" when its clips may be only on the clipboard.
//
// Failure behaviour: convert, deleteVerified and deleteQuietly never throw; they log and report by
// their result. moveClips and selectWholeTimeline throw (see each).
//
// Threads: built for one job over collaborators that must outlive it; keeps no state between calls.
// The width change is one gesture sequence and takes the workstation gate (when given); so does the
// confirmation sweep after a paste. The scripting calls, the reads that verify, and deletion (which
// takes the gate for its own gestures) run outside it. The scripting calls take no stop token: a
// move or a deletion under way runs to its end, never stopped between its cut and its paste. Pauses
// go through the automator's Sleeper and a stopped job shortens them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackClips.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

// A clip move that did not land. what() is the last failure's description; restored() tells
// whether the clips were put back on the source track.
class ClipMoveError : public std::runtime_error {
 public:
  ClipMoveError(const std::string& description, bool restored)
      : std::runtime_error(description), restored_(restored) {}
  bool restored() const { return restored_; }

 private:
  bool restored_;
};

class ProToolsTemplateTrackWork {
 public:
  static constexpr int kTrackListAttempts = 8;
  static constexpr int kVerifyListAttempts = 3;
  static constexpr std::uint64_t kTrackListDelayMs = 750;
  static constexpr int kWidthConfirmationMs = 20000;
  static constexpr int kPasteConfirmationMs = 1500;
  static constexpr int kWidthQuiescenceMs = 30000;
  static constexpr int kAfterCutMs = 200;
  static constexpr int kPasteRetryMs = 500;
  static constexpr int kAfterPasteMs = 300;
  static constexpr int kAfterDeleteMs = 200;
  static constexpr int kDeleteAttempts = 2;
  static constexpr int kClipReadAttempts = 3;
  static constexpr std::string_view kWidthPhrase = "channel width";
  static constexpr std::string_view kPastePhrase = "automation";

  // "Track" ▸ "Change Track Width"; the width's title ("Mono", "Stereo") follows.
  static const std::vector<std::string>& widthMenuPath();
  // "Mono" for mono, "Stereo" for any other width.
  static std::string_view widthTitle(varda::protools::TrackFormat format);

  // The tracks of `tracks` whose name (exact) is not in `before`, in list order.
  static std::vector<varda::protools::Track> fresh(const std::vector<varda::protools::Track>& tracks,
                                                   const std::set<std::string>& before);

  ProToolsTemplateTrackWork(std::shared_ptr<varda::protools::PTSLClient> ptsl, DAWWindowOps& windowOps,
                            AXUIAutomator& automator, WorkstationGate* workstationGate = nullptr);

  // Converts the named copies to `format` (mono or stereo); the names whose track then lists
  // exactly that width. Empty when nothing could be done or read.
  std::set<std::string> convert(const std::vector<std::string>& names, varda::protools::TrackFormat format,
                                std::stop_token stop = {}) const;

  // Moves every clip of `source` onto `target`. A failure to read the source's clips, to select it
  // or to cut is thrown unchanged (nothing has moved); once cut, a failure is a ClipMoveError.
  void moveClips(const std::string& source, const std::string& target, std::stop_token stop = {}) const;

  // The timeline from its start to `endSamples` selected on `track` alone. Throws the client's
  // error.
  void selectWholeTimeline(const std::string& track, std::int64_t endSamples) const;
  // Where a whole-timeline selection ends: past the session's last clip, never short of the
  // workstation's usual span (the track deletion's rule, so that both select alike).
  std::int64_t wholeTimelineEnd(std::stop_token stop = {}) const;

  // Deletes `track` and reads the list back, twice at most; true once it is no longer listed.
  bool deleteVerified(const std::string& track, std::stop_token stop = {}) const;
  // Deletes the named tracks, logging a failure.
  void deleteQuietly(const std::vector<std::string>& names, std::stop_token stop = {}) const;

 private:
  // The session's clips by track, read up to three times 750 ms apart; nothing when every read failed.
  std::optional<ProToolsTrackClips> readClips(std::stop_token stop) const;
  bool pasteOnto(const std::string& track, std::int64_t endSamples, std::string& failure) const;
  // Pastes the clipboard back over the source's whole timeline; true when the source then holds at
  // least `clips` clips (or, unreadable, when the paste was taken).
  bool pasteBack(const std::string& source, std::int64_t endSamples, std::size_t clips, std::stop_token stop) const;
  void sweepPasteConfirmations(std::stop_token stop) const;
  void pause(int milliseconds, std::stop_token stop) const;

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
