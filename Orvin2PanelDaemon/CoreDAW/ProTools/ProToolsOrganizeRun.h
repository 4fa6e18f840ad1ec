// ProToolsOrganizeRun: the organize job on the session open in Pro Tools, from the automation
// object's call (after it registered the scripting connection) to the outcome it returns.
//
// runOrganize reads the track list once, deletes the tracks the user removed, folds stereo pairs,
// runs the track pass (palette read, renames with de-duplication, colours, the per-track work
// collected for later steps, the import of tracks not yet in the session), then template matching
// and track presets, folder placement, track order, the routing pass, pan, and the keyboard-driven
// steps (track height, Strip Silence, session meter, session tempo) behind one focus gate.
//
// Failure behaviour. The job ends (the error passes through unchanged, for the automation object
// to wrap) on an error of the template rows import, of the route preflight (routes that do not
// exist), of the track-list read, of the added-track import, and on a cancellation found at any
// check: at the start, after the template rows, after the preflight, before the fold, at every
// track of the track pass, before folder placement, before track order, before routing, and before
// each step that drives the workstation after routing (pan, height, Strip Silence, meter, tempo),
// so a stopped job never goes on clicking. Everything else becomes part of the outcome: deletions
// that failed or matched nothing in deletionFailures, the fold's, renames', colours', placement's
// and order's problems in warnings, routing failures in their fields (only tracks really routed
// count as routed), and gated steps that failed or were skipped in notApplied. What was done in
// the workstation before an error stays done.
//
// Log lines go to the automation log and begin "organize: " (the preflight's "preflight: ").
//
// Threads: made by the automation object for one job over its ProToolsJobContext and dropped
// after; runs on the job's one thread and blocks it until done; keeps nothing between jobs. Each
// driver it calls takes the workstation gate for its own gesture sequences; the run takes none.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/OrganizePlanning.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"

namespace orvin2 {

class ProToolsOrganizeRun {
 public:
  static constexpr std::string_view kLogPrefix = "organize: ";
  // Followed by the names joined with ", " and kNoPresetWarningSuffix.
  static constexpr std::string_view kNoPresetWarningPrefix = "Track preset: no Track Preset is set for ";
  static constexpr std::string_view kNoPresetWarningSuffix =
      " — they were left as they are. Pick a preset per category in Settings ▸ Import & Organize.";
  // Followed by the names joined with ", " and kPanWarningSuffix.
  static constexpr std::string_view kPanWarningPrefix = "Pan: ";
  static constexpr std::string_view kPanWarningSuffix =
      " could not be panned to the side the stereo file came from — set it by hand in Pro Tools.";
  // "Rename — <old> → <new>".
  static constexpr std::string_view kRenameWarningPrefix = "Rename — ";
  // Followed by the track's name.
  static constexpr std::string_view kColourWarningPrefix = "Colour — ";
  static constexpr std::string_view kFoldersUnreadWarning = "Folder placement — the session's folders couldn't be read";
  static constexpr std::string_view kStripSilenceLabel = "Strip silence";
  // The pause after painting through the Color Palette window, before the added tracks come in.
  static constexpr int kPaintSettleMs = 300;

  // What the track pass hands on to the later steps of the run.
  struct TrackPass {
    // Every track name the job knows to be in the session.
    std::set<std::string> usedNames;
    // Each job track found in the session, with its name after the pass, in job order.
    std::vector<OrganizePlanning::OrganizedPair> organizedPairs;
    // (track, template track) to put onto template copies.
    std::vector<RouteAssignment> templateMatches;
    // (track, preset) to recall.
    std::vector<RouteAssignment> presetSwaps;
    std::vector<RouteAssignment> routeAssignments;
    std::vector<ProToolsStripSilence::TrackParams> stripTracks;
    // (track, pan) of the added tracks.
    std::vector<std::pair<std::string, TrackPan>> panTracks;
    std::vector<std::string> skipped;
    std::set<std::string> templateMatchedNames;
    std::set<std::string> presetRecalledNames;
    // Job tracks with no session track, in job order, for the instrument import.
    std::vector<Instrument> addedTracks;
  };

  explicit ProToolsOrganizeRun(ProToolsJobContext context);

  // Runs the organize of `data` (see the type comment), reporting through `reporter`.
  AutomationOutcome runOrganize(const MultiTrackImportData& data, const ImportProgressReporter& reporter,
                                std::stop_token stop);

  // --- The run's steps (public for tests) --------------------------------------------------------

  // The track pass over the session as the run knows it after its deletions and folds. Warnings
  // are appended to `warnings`. Throws a cancellation found at a track, and an error of the
  // added-track import.
  TrackPass trackPass(const MultiTrackImportData& data, const ImportProgressReporter& reporter,
                      const std::vector<std::string>& sessionNames, const std::set<std::string>& deletedNames,
                      const std::vector<StereoTrackPair>& foldedPairs, std::vector<std::string>& warnings,
                      std::stop_token stop);

  // Moves the pairs' tracks into their routing folders; the warnings. Never throws; a stop ends it
  // quietly between placements.
  std::vector<std::string> placeOrganizedTracksInFolders(const std::vector<OrganizePlanning::OrganizedPair>& pairs,
                                                         const MultiTrackImportData& data,
                                                         const ImportProgressReporter& reporter, std::stop_token stop);

  // The session's names after the run's deletions and folds: deleted names and folded right
  // halves gone, each folded left half replaced by its pair's base name.
  static std::vector<std::string> knownNames(const std::vector<std::string>& sessionNames,
                                             const std::set<std::string>& deletedNames,
                                             const std::vector<StereoTrackPair>& foldedPairs);
  // "Tempo <bpm rounded half away from zero> BPM".
  static std::string tempoLabel(double bpm);

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
