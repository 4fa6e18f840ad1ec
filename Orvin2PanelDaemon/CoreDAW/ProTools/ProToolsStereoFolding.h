// ProToolsStereoFolding: folds pairs of mono tracks (one carrying a sound's left channel, one its
// right) into one stereo audio track each, through the scripting interface.
//
// The organize run calls fold() once, after it has deleted the tracks the user removed, with the
// pairs the panel detected and the track list as it last read it. For each pair it creates a stereo
// track under a temporary name directly above the left track, moves the pair's clips onto it (the
// pair's clips selected on both tracks, cut, the stereo track selected, paste: the left track's clips
// land on channel 1, the right's on channel 2), deletes the two mono tracks (ProToolsTrackDeletion)
// and gives the stereo track the pair's base name.
//
// Clips are never lost. The cut covers both halves over the whole timeline (from the start to the
// session's real end), so no clip of either half stays behind on a track about to be deleted. When
// a step after the cut fails, the clips are pasted back onto the two halves before the temporary
// stereo track is deleted, and the warning says whether that worked. Before the halves are deleted,
// the session's clip listing must show them empty; halves that still hold a clip, or whose clips
// cannot be read, are kept (the stereo track still takes the base name) and the warning says so. A
// rename that fails after the clips moved says where they are.
//
// The clipboard keeps the session's order, not the order of the selection: a pair whose right half
// sits above its left half in the track list given to fold() would come out with its channels
// swapped, so such a pair is left alone (nothing created, nothing cut) with a warning that says how
// to put it right.
//
// Failures never reach the caller: each pair that cannot be folded adds a warning (texts below,
// exact) and the next pair is tried, except after a pair whose clips are left only on the
// clipboard: the fold stops there (the next Cut would replace them) and says which pairs it did
// not try. A stopped job ends the fold between pairs, or after the current pair's own clean-up,
// with the outcome so far and no warning for that pair; once a pair's paste has landed, the pair
// is finished first (its halves deleted, its track named). A stop that leaves the clips on the
// clipboard warns like any other failure. Log lines go to the
// "automation" category and begin with "stereoCombine: ".
//
// Threads: a plain value over collaborators that must outlive it, made for one call; no state
// survives a call, pairs are folded one after another. The fold drives the workstation through the
// scripting interface only; the deletion takes the workstation gate for its own gestures (when given).
#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTrackDeletion;

class ProToolsStereoFolding {
 public:
  static constexpr std::string_view kLogPrefix = "stereoCombine: ";
  // The temporary stereo track's name: this, then the first 6 characters of a new UUID.
  static constexpr std::string_view kTemporaryNamePrefix = "Orvin Stereo Merge ";
  static constexpr std::size_t kTemporaryNameSuffixLength = 6;

  struct Dependencies {
    std::shared_ptr<varda::protools::PTSLClient> ptsl;
    DAWWindowOps& windowOps;
    AXUIAutomator& automator;
    // Handed to the track deletion; none in tests that drive nothing else.
    WorkstationGate* workstationGate = nullptr;
  };

  struct Outcome {
    // The pairs folded, in the order given.
    std::vector<StereoTrackPair> folded;
    // User-facing messages, in the order they arose.
    std::vector<std::string> warnings;
  };

  // The warnings, with the pair's names filled in.
  static std::string notBothAudioWarning(const StereoTrackPair& pair);
  static std::string nameTakenWarning(const StereoTrackPair& pair);
  // The right half lies above the left half in the session: a fold would swap the channels.
  static std::string rightAboveLeftWarning(const StereoTrackPair& pair);
  static std::string notMergedWarning(const StereoTrackPair& pair);
  static std::string stillInSessionWarning(const StereoTrackPair& pair);
  // A failure after the cut whose clips could not be pasted back onto the halves; the empty
  // temporary track is kept, since deleting it could replace the clipboard.
  static std::string clipsOnClipboardWarning(const StereoTrackPair& pair, std::string_view temporaryName);
  // After clipsOnClipboardWarning: the pairs `left` were not tried, so that no Cut replaces those
  // clips on the clipboard.
  static std::string clipboardKeptWarning(const std::vector<StereoTrackPair>& left);
  // The halves were not shown empty after the move: the stereo track was named, the halves kept.
  static std::string halvesKeptWarning(const StereoTrackPair& pair);
  // The rename failed: the stereo track (holding the clips, when there were any) keeps its
  // temporary name.
  static std::string notRenamedWarning(const StereoTrackPair& pair, std::string_view temporaryName);

  explicit ProToolsStereoFolding(Dependencies dependencies);

  // Folds `pairs` in order against `sessionTracks` (the names, kinds and order checked once, before
  // the first pair; the list in session order). Never fails.
  Outcome fold(const std::vector<StereoTrackPair>& pairs, const std::vector<varda::protools::Track>& sessionTracks,
               std::stop_token stop = {}) const;

  // A fresh temporary track name.
  static std::string temporaryName();

 private:
  std::vector<std::string> foldOne(const StereoTrackPair& pair, std::stop_token stop) const;
  void moveClips(const StereoTrackPair& pair, const std::string& stereo, std::stop_token stop) const;
  bool pasteBack(const StereoTrackPair& pair) const;
  bool halvesAreEmpty(const StereoTrackPair& pair, std::stop_token stop) const;
  void deleteQuietly(const std::string& track) const;
  ProToolsTrackDeletion deletion() const;

  Dependencies deps_;
};

}  // namespace orvin2
