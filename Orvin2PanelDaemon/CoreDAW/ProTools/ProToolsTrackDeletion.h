// ProToolsTrackDeletion: deletes workstation tracks by name, for every driver that removes tracks
// (the import's duplicated template rows and anchors, the organize run's removed tracks, the
// reorder's temporary anchor folder, stereo folding's merged halves, the template matcher's
// emptied imports).
//
// Two roads. A host that reports version 2025.10.0 or later deletes all names with the scripting
// interface's one DeleteTracks command. Any other host (older, or a version that was not detected)
// is driven through its user interface one track at a time: the track is emptied of clips over the
// whole timeline (to the session's real end, so that clips of a long session go too), selected
// alone, "Track" ▸ "Delete" is pressed (with the guarded Delete-key fallback of the window
// operations) and the track list is read to see the track gone, at most three times per track.
//
// Failure behaviour. The scripting road passes the client's own error through unchanged and tries
// nothing else. The older-host road never stops early: it fails with PTSLError::commandFailed
// when the workstation does not come to the front (before any track is touched) or, after the last
// name, naming every track still listed. A thrown error says that some tracks may remain, not which:
// a caller that must know reads the track list again. Tracks deleted before a failure stay deleted.
// Cancellation is not checked here: its pauses ignore the stop token, and a scripting call that
// fails because the job was stopped counts as that step's failure, so a started road runs through.
//
// Threads: built by the caller for one call (the collaborators must outlive it) and dropped after;
// keeps no state between calls. Each Track ▸ Delete gesture (front, menu or key) is one gesture
// sequence and takes the workstation gate (when given) for that sequence only; the clip clearing and
// the read-back go through the scripting interface and take none. Pauses go through the automator's
// Sleeper.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTrackDeletion {
 public:
  static constexpr std::string_view kNotInFrontMessage =
      "Pro Tools did not come to the front for legacy track deletion";
  static constexpr std::string_view kFailedNamesPrefix = "Could not delete Pro Tools track(s): ";
  static constexpr std::string_view kDeleteUnavailableMessage = "Track ▸ Delete was unavailable";
  static constexpr int kAttempts = 3;
  // After a cut and after each Delete gesture.
  static constexpr int kSettleMs = 200;
  // The least the clearing selects, in samples: about 12 h at 48 kHz. A longer session is
  // selected to its own end (plus a second).
  static constexpr std::int64_t kWholeTimelineSamples = 2147483647;

  ProToolsTrackDeletion(std::shared_ptr<varda::protools::PTSLClient> ptsl, DAWWindowOps& windowOps,
                        AXUIAutomator& automator, WorkstationGate* workstationGate = nullptr);

  // Deletes the named tracks in list order. Empty names are dropped; with none left nothing is sent
  // and the workstation is not brought forward. Throws the scripting client's error (scripting road)
  // or PTSLError::commandFailed (older-host road, see above).
  void deleteNamed(const std::vector<std::string>& names, std::stop_token stop = {}) const;

  // Whether this client's host takes the one-command road.
  static bool deletesByScripting(const varda::protools::PTSLClient& client);

  // --- Steps of the older-host road (public for tests) ----------------------------------------------

  // Empties `track` of clips as far as it can: the timeline selected from 0 to `endSamples`, the
  // track alone, cut, a settling pause. The first step that fails ends it (logged at debug level,
  // no pause).
  void clearClipsBestEffort(const std::string& track, std::int64_t endSamples, std::stop_token stop = {}) const;
  // True once the track is no longer listed, within kAttempts Delete gestures.
  bool deleteAndVerify(const std::string& track, std::stop_token stop = {}) const;
  // The stop of the clearing selection in samples: the session's end (from its session-info text,
  // and the clip list where the host gives one) plus a second, never less than
  // kWholeTimelineSamples (also when nothing can be read). Read once per deletion.
  std::int64_t timelineEndSamples(std::stop_token stop = {}) const;

 private:
  void pause(int milliseconds) const;

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
