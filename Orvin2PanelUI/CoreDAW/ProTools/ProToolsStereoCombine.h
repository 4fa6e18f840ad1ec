// ProToolsStereoCombine: folds the left and right mono tracks of a stereo source into one stereo
// lane when the panel loads a session into its editor.
//
// A stereo source often reaches the panel as two mono tracks whose names differ only in a side
// suffix ("Pad.L" and "Pad.R", "Pad_l" and "Pad_r"). The home screen's session intake calls
// detectPairs on the names of the session it loads and collapseMergingAudio on its tracks; the
// import screens call expand for each lane the user removed, to learn which workstation tracks
// to delete.
//
// - detectPairs, collapse and expand are pure rules on names and track lists.
// - collapseMergingAudio also writes audio: for every pair it merges the halves' files clip by
//   clip into new two-channel files (StereoPairMerger), several at a time, and collapses only the
//   pairs whose every merge succeeded; a pair whose audio cannot be merged stays two lanes.
//
// Every member is static and keeps no state, except the merge width, fixed once per process.
// collapseMergingAudio blocks until all its merges have ended (the panel runs it off the GUI
// thread); the rest may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace orvin2 {

class ProToolsStereoCombine final {
 public:
  ProToolsStereoCombine() = delete;

  using PairPredicate = std::function<bool(const StereoTrackPair&)>;

  struct Collapsed {
    // The input tracks with each collapsed pair's right half removed and its left half renamed to
    // the pair's lane name (every track of that name), clips unchanged.
    std::vector<varda::protools::SessionTrackImport> tracks;
    // The collapsed pairs, in detection order, `hasClips` telling whether either half has a clip.
    std::vector<StereoTrackPair> pairs;

    friend bool operator==(const Collapsed&, const Collapsed&) = default;
  };

  // One new stereo file to write for a pair: a left and a right file side by side, or one half
  // alone on its side with silence on the other (a clip the other half has nothing against).
  struct MergeJob {
    std::string base;
    std::optional<std::filesystem::path> left;
    std::optional<std::filesystem::path> right;

    friend bool operator==(const MergeJob&, const MergeJob&) = default;
  };

  // Writes the job's stereo file and returns its path; throws when it cannot.
  using MergeFunction = std::function<std::filesystem::path(const MergeJob&)>;

  struct MergeOptions {
    // How a job is written; empty: StereoPairMerger into its default merge folder.
    MergeFunction merge;
    // How many jobs may run at once; 0: mergeConcurrencyWidth().
    std::size_t width = 0;
  };

  struct MergedCollapse {
    // As Collapsed::tracks, each collapsed lane's clips playing merged stereo files.
    std::vector<varda::protools::SessionTrackImport> tracks;
    std::vector<StereoTrackPair> pairs;
    // Each merged file used by a lane's clip, to the mono file it stands in for: the left file,
    // or the right file for a clip only the right half had.
    std::map<std::filesystem::path, std::filesystem::path> merged;
  };

  // The pairs among `names`, ordered by the position of each pair's earlier half. Halves belong
  // together when their stems (StereoPairMerger::sideSuffix) are equal, case-sensitively; the
  // earliest name of a stem and side wins, names with an empty stem are skipped. Each pair's `base`
  // is its stem, or the next free numbered form of it (TrackNameDedupe) when an input name or an
  // earlier pair already holds it, ignoring letter case. Every pair has `hasClips` set.
  static std::vector<StereoTrackPair> detectPairs(const std::vector<std::string>& names);

  // Collapses the detected pairs of `tracks` that `isEnabled` accepts: the lane stands where the
  // left half stood and carries its clips only. Without such a pair, the input comes back.
  static Collapsed collapse(const std::vector<varda::protools::SessionTrackImport>& tracks,
                            const PairPredicate& isEnabled);

  // The left then the right name of the first pair whose `base` is `name` (exactly); otherwise
  // `name` alone.
  static std::vector<std::string> expand(std::string_view name, const std::vector<StereoTrackPair>& pairs);

  // Collapses the accepted pairs of `tracks` into lanes playing merged stereo audio.
  //
  // A pair is merged when at least one left clip and one right clip start on the same millisecond
  // (startMilliseconds); pairs without such clips stay two lanes. Every clip of both halves is
  // kept: an aligned left clip plays its own left file merged with the file of its aligned right
  // clip (one file per distinct left and right file, however many clips share them); a left clip
  // without a right clip plays its file on the left with silence on the right; a right clip
  // without a left clip joins the lane, at its own time, playing its file on the right with
  // silence on the left. Up to `options.width` jobs run at once. A pair collapses only when every
  // one of its jobs succeeded; a failed job logs which pair stays two lanes and why. Never throws.
  static MergedCollapse collapseMergingAudio(const std::vector<varda::protools::SessionTrackImport>& tracks,
                                             const PairPredicate& isEnabled, const MergeOptions& options);
  // The same with the default options: StereoPairMerger into its merge folder, mergeConcurrencyWidth().
  static MergedCollapse collapseMergingAudio(const std::vector<varda::protools::SessionTrackImport>& tracks,
                                             const PairPredicate& isEnabled);

  // Half the active processors, at least 2; computed once per process on first use.
  static std::size_t mergeConcurrencyWidth();
  // The same rule for a given count of active processors: 1 to 5 give 2, 6 and 7 give 3, 8 gives 4.
  static std::size_t mergeConcurrencyWidth(std::size_t activeProcessors);

  // A clip start in whole milliseconds: seconds times 1000, rounded to the nearest integer with
  // halves away from zero (0.0025 s gives 3). Nothing for a time that is not finite or too large
  // for any session, which then aligns with no clip.
  static std::optional<std::int64_t> startMilliseconds(double seconds);
};

}  // namespace orvin2
