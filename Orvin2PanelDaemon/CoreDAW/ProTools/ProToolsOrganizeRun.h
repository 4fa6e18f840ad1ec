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
// the workstation before an error stays done. With a session check in the context, the open
// session is checked before the deletions, the fold, every rename, the colours, template matching,
// folder placement and track order (the shared steps check through the job's steps): a session that
// is no longer the planned one ends the job there with PlannedSessionCheck::Switched.
//
// Log lines go to the automation log and begin "organize: " (the preflight's "preflight: ").
//
// Threads: made by the automation object for one job over its ProToolsJobContext and dropped
// after; runs on the job's one thread and blocks it until done; keeps nothing between jobs. Each
// driver it calls takes the workstation gate for its own gesture sequences; the run takes none.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/FocusGatedSteps.h"
#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/OrganizePlanning.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ImportRunSteps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"

namespace orvin2 {

class ProToolsOrganizeRun {
 public:
  static constexpr std::string_view kLogPrefix = "organize: ";
  // Followed by the names joined with ", " and kNoPresetWarningSuffix.
  static constexpr std::string_view kNoPresetWarningPrefix = "Track preset: no Track Preset is set for ";
  static constexpr std::string_view kNoPresetWarningSuffix =
      " — they were left as they are. Pick a preset per category in Settings ▸ Import & Organize.";
  // "Rename — <old> → <new>".
  static constexpr std::string_view kRenameWarningPrefix = "Rename — ";
  static constexpr std::string_view kFoldersUnreadWarning = "Folder placement — the session's folders couldn't be read";

  // What the track pass hands on to the later steps of the run.
  struct TrackPass {
    // Names used, routes, Strip Silence, pan, the tracks given their I/O by a template track or a
    // preset, and what was skipped: the loop's entries first, then the added tracks'.
    ImportRunSteps::WorkingLists lists;
    // Each job track found in the session, with its name after the pass, in job order.
    std::vector<OrganizePlanning::OrganizedPair> organizedPairs;
    std::vector<TemplateTrackMatch> templateMatches;
    std::vector<TemplatePresetSwap> presetSwaps;
    // Job tracks with no session track, in job order: they were imported.
    std::vector<Instrument> addedTracks;
  };

  // The helper's run: the shared steps are the import's own (ProToolsImportSteps).
  explicit ProToolsOrganizeRun(ProToolsJobContext context);
  // A run whose shared steps (template rows, preflight, added-track import, routing, pan, height,
  // Strip Silence, meter, tempo) are `steps`, which must outlive the run.
  ProToolsOrganizeRun(ProToolsJobContext context, ImportRunSteps& steps);
  ~ProToolsOrganizeRun();

  ProToolsOrganizeRun(const ProToolsOrganizeRun&) = delete;
  ProToolsOrganizeRun& operator=(const ProToolsOrganizeRun&) = delete;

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

 private:
  // The session check of the context, when there is one.
  void checkSession(std::stop_token stop) const;
  // The lists of the colour step, filled by the track pass.
  std::set<std::string> deleteRemovedTracks(const MultiTrackImportData& data, const ImportProgressReporter& reporter,
                                            const std::vector<varda::protools::Track>& sessionTracks,
                                            std::vector<std::string>& deletionFailures, std::stop_token stop);
  std::vector<StereoTrackPair> foldStereoPairs(const MultiTrackImportData& data, const ImportProgressReporter& reporter,
                                               const std::vector<varda::protools::Track>& sessionTracks,
                                               const std::set<std::string>& deletedNames,
                                               std::vector<std::string>& warnings, std::stop_token stop);
  void matchTemplatesAndPresets(const MultiTrackImportData& data, TrackPass& pass,
                                const ImportProgressReporter& reporter, std::vector<std::string>& warnings,
                                std::stop_token stop);
  std::vector<std::string> orderTracks(const MultiTrackImportData& data, const TrackPass& pass, std::stop_token stop);

  ProToolsJobContext context_;
  std::unique_ptr<ImportRunSteps> ownSteps_;
  ImportRunSteps& steps_;
};

}  // namespace orvin2
