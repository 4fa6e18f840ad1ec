/*
 * Brings the tracks of the open session into line with an import's data, working on what is
 * already there and importing just the tracks it cannot find. runOrganize drives the job in a
 * fixed order: template data, route preflight, deletions, stereo folds, the track pass, template
 * and preset matching, folder placement, ordering, routing, pan and the keyboard steps. The
 * session's track list is read once before the deletions, so later steps correct that snapshot
 * with the deleted names and folded pairs handed to them. The track pass fills a TrackPass keyed
 * by the names tracks really carry afterwards, and the steps after it read or extend that.
 * Ordinary failures in single steps become warnings or deletion failures, while a cancellation
 * ends the run.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsOrganizeRun.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/FolderPlacementPlan.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsColourWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportRun.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportSteps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPalettePainting.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutePreflight.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutingPass.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStereoFolding.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackColour.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackRename.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateSwaps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackReorder.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/RoutingFolderResolver.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TemplateAnchors.h"
#include "Orvin2Shared/CoreErrors/ErrorText.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Import/TrackNameDedupe.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {
namespace {

using varda::protools::Track;

std::vector<std::string> organizeTrackNames(const std::vector<Track>& tracks) {
  std::vector<std::string> names;
  names.reserve(tracks.size());
  for (const Track& track : tracks) names.push_back(track.name);
  return names;
}

template <class Items>
void organizeAppend(std::vector<std::string>& into, const Items& items) {
  into.insert(into.end(), items.begin(), items.end());
}

}  // namespace

// steps_ refers to the object that ownSteps_ holds. Members are initialized in declaration order,
// so ownSteps_ has to stay declared ahead of steps_. The context is copied into context_, not
// moved, because the next initializer still reads it.
ProToolsOrganizeRun::ProToolsOrganizeRun(ProToolsJobContext context)
    : context_(context), ownSteps_(std::make_unique<ProToolsImportSteps>(context)), steps_(*ownSteps_) {}

// Runs on steps supplied by the caller: ownSteps_ stays null, and the given object must outlive
// this run.
ProToolsOrganizeRun::ProToolsOrganizeRun(ProToolsJobContext context, ImportRunSteps& steps)
    : context_(std::move(context)), steps_(steps) {}

// Defined here, where ProToolsImportSteps is a complete type, because destroying the owned steps
// requires it.
ProToolsOrganizeRun::~ProToolsOrganizeRun() = default;

// Does nothing when the context carries no session check. An exception from check travels on to
// the caller, so the calls below stand outside the try blocks that turn failures into warnings.
void ProToolsOrganizeRun::checkSession(std::stop_token stop) const {
  if (context_.sessionCheck) context_.sessionCheck->check(stop);
}

// Works out the names the session should hold after the deletions and folds, without reading it
// again. The order of sessionNames is kept. For example, {Kick, OH.L, OH.R, Old} with Old deleted
// and OH.L/OH.R folded to OH gives {Kick, OH}.
std::vector<std::string> ProToolsOrganizeRun::knownNames(const std::vector<std::string>& sessionNames,
                                                         const std::set<std::string>& deletedNames,
                                                         const std::vector<StereoTrackPair>& foldedPairs) {
  std::unordered_set<std::string> rightNames;
  std::unordered_map<std::string, std::string> leftToBase;
  for (const StereoTrackPair& pair : foldedPairs) {
    rightNames.insert(pair.right);
    // When two pairs share a left name, the first one's base is kept.
    leftToBase.try_emplace(pair.left, pair.base);
  }
  std::vector<std::string> known;
  known.reserve(sessionNames.size());
  for (const std::string& name : sessionNames) {
    // Dropping comes before the lookup of a base, so a deleted left side does not reappear under
    // its base name. Matching is by name alone, so several tracks sharing a deleted name all drop
    // out.
    if (deletedNames.contains(name) || rightNames.contains(name)) continue;
    const auto base = leftToBase.find(name);
    known.push_back(base == leftToBase.end() ? name : base->second);
  }
  return known;
}

// --- The track pass -------------------------------------------------------------------------------

ProToolsOrganizeRun::TrackPass ProToolsOrganizeRun::trackPass(const MultiTrackImportData& data,
                                                              const ImportProgressReporter& reporter,
                                                              const std::vector<std::string>& sessionNames,
                                                              const std::set<std::string>& deletedNames,
                                                              const std::vector<StereoTrackPair>& foldedPairs,
                                                              std::vector<std::string>& warnings, std::stop_token stop) {
  const ProToolsTrackColour colour(context_);
  const std::vector<std::string> palette = colour.paletteBestEffort(stop);

  TrackPass pass;
  const std::vector<std::string> known = knownNames(sessionNames, deletedNames, foldedPairs);
  // Seeds the names in use with the session as it now stands; renameTrack and importInstruments
  // both receive this same set.
  pass.lists.usedNames.insert(known.begin(), known.end());

  std::vector<std::string> oldNames;
  oldNames.reserve(data.tracks.size());
  for (const Instrument& track : data.tracks) oldNames.push_back(track.oldName);
  // Runs parallel to data.tracks. An empty slot means that no session track answers to the old
  // name, and the loop below then treats the track as one to import.
  const std::vector<std::optional<std::string>> targets = OrganizePlanning::resolveOrganizeTargets(oldNames, known);

  // The renames, made unique among themselves and against every other name in the session.
  std::map<std::size_t, std::string> renameTo;
  {
    std::vector<std::size_t> indices;
    std::vector<std::string> wanted;
    // Begins with every known name and gives up the current name of each track about to be
    // renamed. If Kick is to become Snare and Snare to become Kick, both names are erased, so
    // neither counts as occupied when the final names are chosen.
    std::set<std::string> taken = pass.lists.usedNames;
    for (std::size_t index = 0; index < data.tracks.size(); ++index) {
      const Instrument& track = data.tracks[index];
      // Tracks skipped here keep their present names, which stay in taken so that the final names
      // are chosen around them.
      if (!targets[index] || track.name == track.oldName) continue;
      indices.push_back(index);
      // Cleaned before the names are made unique, since two different names could become the same
      // one through cleaning.
      wanted.push_back(ProToolsTrackRename::cleanName(track.name));
      taken.erase(*targets[index]);
    }
    const std::vector<std::string> finals = TrackNameDedupe::names(wanted, {taken.begin(), taken.end()});
    // finals lines up with indices, not with data.tracks, so the track's own index is carried over
    // as the key.
    for (std::size_t i = 0; i < indices.size() && i < finals.size(); ++i) renameTo.emplace(indices[i], finals[i]);
  }

  const TemplateAnchors::Resolver templateOf = TemplateAnchors::templateReference(data);
  const TemplateAnchors::Resolver presetOf = TemplateAnchors::presetReference(data);
  const ProToolsTrackRename rename(context_);
  ProToolsColourWork colours(palette, ProToolsPalette::cells(context_.defaults));

  const auto total = static_cast<std::int64_t>(data.tracks.size());
  reporter.begin(ImportPhase::organizingTracks, total);
  for (std::size_t index = 0; index < data.tracks.size(); ++index) {
    // Checked once per track, so a stop takes effect between tracks; renames already made stay in
    // the session.
    platform::checkCancellation(stop);
    const Instrument& track = data.tracks[index];
    // Counts the current track as done: with 8 tracks the first pass reports "1 of 8" and a
    // progress value of 1.
    const auto done = static_cast<std::int64_t>(index) + 1;
    reporter.update(ImportPhase::organizingTracks,
                    "Organizing tracks (" + std::to_string(done) + " of " + std::to_string(total) + ")…", done, total);
    if (!targets[index]) {
      // Set aside until the loop has ended. None of the renaming, matching, colouring or routing
      // below applies to such a track; importInstruments receives the whole batch instead.
      pass.addedTracks.push_back(track);
      continue;
    }

    std::string name = *targets[index];
    const auto renamed = renameTo.find(index);
    // The unique final name can turn out to be the name the track already has, in which case there
    // is nothing to send.
    if (renamed != renameTo.end() && renamed->second != name) {
      checkSession(stop);
      try {
        // name changes only if the call returns. After a failure it still holds the track's
        // present name, so the pair, template, preset, colour and route entries below keep
        // pointing at a track that exists.
        name = rename.renameTrack(name, renamed->second, pass.lists.usedNames, stop);
      } catch (const platform::CancellationError&) {
        // Passed on explicitly, because the catch-all below would otherwise record a stop as a
        // failed rename and carry on with the next track.
        throw;
      } catch (...) {
        Log::automation().error("organize: rename '{}' → '{}' failed: {}", name, renamed->second, currentErrorText());
        warnings.push_back(std::string(kRenameWarningPrefix) + name + " → " + renamed->second);
      }
    }
    // Recorded whether or not the rename worked: the pair ties the wanted instrument to the name
    // its track has now. Folder placement, ordering and the preset warning all start from these
    // pairs.
    pass.organizedPairs.push_back({.instrument = track, .track = name});
    if (const std::optional<std::string> templateName = templateOf(track)) {
      pass.templateMatches.push_back({.track = name, .templateName = *templateName});
    }
    if (const std::optional<std::string> preset = presetOf(track)) {
      pass.presetSwaps.push_back({.track = name, .preset = *preset});
    }

    // A track preset brings its own colour; the no-colour style clears every other track's; else
    // the shared colour rule decides.
    if (data.importMode == ImportMode::trackPreset) {
    } else if (data.colourStyle == ColourStyle::none) {
      colours.clear(name);
    } else {
      colours.add(name, track.colorArgb);
    }

    // Gathered under the track's current name and not applied here; runOrganize routes much later,
    // once it knows which tracks keep their own I/O.
    if (data.routing && track.outputRoute) {
      pass.lists.routeAssignments.push_back({.track = name, .route = RouteOutput::scrubbedName(track.outputRoute->name)});
    }
  }

  // This assigns the list and does not append to it, so it has to come before importInstruments,
  // which is given the same lists: run afterwards, it would discard any entry added there.
  pass.lists.stripTracks = OrganizePlanning::organizeStripSilenceTargets(pass.organizedPairs, data.stripSilenceParams);
  if (colours.hasIndexRequests()) reporter.update(ImportPhase::organizingTracks, "Applying colours…", total, total);
  checkSession(stop);
  // Colours are applied in one call after the loop, when the renames are over and the collected
  // names are the ones in the session.
  organizeAppend(warnings, colours.apply(context_, ProToolsTrackColour::kOrganizeContext, stop));

  Log::automation().notice("organize: importing {} added track(s) not in the session", pass.addedTracks.size());
  // Comes after the renames, so that the incoming tracks meet the session's new names. It shares
  // pass.lists with the tracks handled above, which lets the later steps treat both kinds
  // together.
  if (!pass.addedTracks.empty()) steps_.importInstruments(pass.addedTracks, data, reporter, pass.lists, warnings, stop);
  return pass;
}

// --- Folder placement -----------------------------------------------------------------------------

std::vector<std::string> ProToolsOrganizeRun::placeOrganizedTracksInFolders(
    const std::vector<OrganizePlanning::OrganizedPair>& pairs, const MultiTrackImportData& data,
    const ImportProgressReporter& reporter, std::stop_token stop) {
  // Both reads the plan depends on, the folder resolver and the track list, sit in one try block.
  // If either fails, no track is moved and a single warning stands for the whole step.
  std::vector<FolderPlacementPlan::Wanted> wanted;
  std::vector<Track> sessionTracks;
  try {
    const RoutingFolderResolver::Resolver folderOf = RoutingFolderResolver(context_).folderResolver(data, stop);
    // Read afresh, because renames, folds and imports have changed the session since runOrganize
    // took its snapshot.
    sessionTracks = context_.ptsl->getTrackList(stop);
    wanted.reserve(pairs.size());
    for (const OrganizePlanning::OrganizedPair& pair : pairs) {
      wanted.push_back({.track = pair.track, .folder = folderOf(pair.instrument)});
    }
  } catch (const platform::CancellationError&) {
    // The run notices the stop at its next check.
    return {};
  } catch (...) {
    Log::automation().error("organize: folder placement skipped — {}", currentErrorText());
    return {std::string(kFoldersUnreadWarning)};
  }

  // The plan compares the wanted folders with where the tracks sit now and groups the moves by
  // folder, so one reorder.place call below handles a whole group.
  const std::vector<FolderPlacementPlan::Placement> plan = FolderPlacementPlan::placements(wanted, sessionTracks);
  if (plan.empty()) {
    Log::automation().notice("organize: every routed track already sits in its folder — nothing to place");
    return {};
  }
  std::vector<std::string> summary;
  for (const FolderPlacementPlan::Placement& placement : plan) {
    // Gives log entries such as "Drums←4", meaning four tracks bound for Drums.
    summary.push_back(placement.folder + "←" + std::to_string(placement.tracks.size()));
  }
  Log::automation().notice("organize: placing {} group(s) into folders [{}]", plan.size(), platform::joined(summary, " | "));

  const ProToolsTrackReorder reorder(context_.ptsl, context_.windowOps, context_.automator, context_.workstationGate);
  std::vector<std::string> warnings;
  const auto count = static_cast<std::int64_t>(plan.size());
  for (std::int64_t index = 0; index < count; ++index) {
    // Returns quietly on a stop instead of throwing; the cancellation check that follows in
    // runOrganize ends the job.
    if (stop.stop_requested()) return warnings;
    const FolderPlacementPlan::Placement& placement = plan[static_cast<std::size_t>(index)];
    // The text names the group being worked on, while the progress value counts the groups
    // finished before it: the second of three shows "(2 of 3)" with a value of 1.
    reporter.update(ImportPhase::placingInFolders,
                    "Placing tracks in “" + placement.folder + "” (" + std::to_string(index + 1) + " of " +
                        std::to_string(count) + ")…",
                    index, count);
    organizeAppend(warnings, reorder.place(placement.tracks, placement.folder, stop));
  }
  return warnings;
}

// --- The run ----------------------------------------------------------------------------------------

AutomationOutcome ProToolsOrganizeRun::runOrganize(const MultiTrackImportData& data,
                                                   const ImportProgressReporter& reporter, std::stop_token stop) {
  std::vector<std::string> warnings;
  std::vector<std::string> deletionFailures;

  platform::checkCancellation(stop);
  // A job that only deletes tracks needs no template data and goes straight on to the preflight.
  if (!data.tracks.empty()) {
    reporter.begin(ImportPhase::importingTemplateData, 0);
    organizeAppend(warnings, steps_.importTemplateSessionData(data, stop));
  }

  platform::checkCancellation(stop);
  // Taken before any track is deleted, folded or renamed. The verdict is kept until routesToApply
  // uses it, far below; an unfavourable one adds a warning here but does not stop the other work.
  const RoutePreflightVerdict verdict = steps_.preflightRoutes(data, stop);
  if (const std::optional<std::string> warning = ProToolsRoutePreflight::preflightWarning(verdict)) {
    warnings.push_back(*warning);
  }
  if (verdict.kind == RoutePreflightVerdict::Kind::routesUnverifiable) {
    Log::automation().error("preflight: routes unverifiable ({}) — organize's routing pass is skipped for this job",
                            verdict.reason);
  }

  platform::checkCancellation(stop);
  // This snapshot comes after the template import and before the deletions. It is not refreshed:
  // foldStereoPairs and trackPass receive deletedNames, and trackPass also foldedPairs, to bring
  // it up to date. A failed read is not caught here and ends the run.
  const std::vector<Track> sessionTracks = context_.ptsl->getTrackList(stop);
  const std::vector<std::string> sessionNames = organizeTrackNames(sessionTracks);
  Log::automation().notice("organize: {} session tracks [{}]", sessionTracks.size(),
                           platform::joined(sessionNames, " | "));

  std::set<std::string> deletedNames;
  if (!data.tracksToDelete.empty()) {
    checkSession(stop);
    deletedNames = deleteRemovedTracks(data, reporter, sessionTracks, deletionFailures, stop);
  }

  // With deletions alone there is nothing left to organize. The early outcome carries the warnings
  // and deletion failures, and its counts stay at their defaults.
  if (data.tracks.empty()) {
    reporter.finish();
    AutomationOutcome early;
    early.warnings = std::move(warnings);
    early.deletionFailures = std::move(deletionFailures);
    return early;
  }

  std::vector<StereoTrackPair> foldedPairs;
  if (!data.stereoPairs.empty()) {
    checkSession(stop);
    foldedPairs = foldStereoPairs(data, reporter, sessionTracks, deletedNames, warnings, stop);
  }

  TrackPass pass = trackPass(data, reporter, sessionNames, deletedNames, foldedPairs, warnings, stop);
  checkSession(stop);
  // Must precede folder placement and routing, since both consult the sets of matched and recalled
  // tracks that it fills.
  matchTemplatesAndPresets(data, pass, reporter, warnings, stop);

  if (data.routing && data.moveTracks) {
    platform::checkCancellation(stop);
    checkSession(stop);
    reporter.begin(ImportPhase::placingInFolders, 0);
    std::vector<OrganizePlanning::OrganizedPair> toPlace;
    for (const OrganizePlanning::OrganizedPair& pair : pass.organizedPairs) {
      // Tracks matched to a template track are left out of folder placement.
      if (!pass.lists.templateMatchedTracks.contains(pair.track)) toPlace.push_back(pair);
    }
    organizeAppend(warnings, placeOrganizedTracksInFolders(toPlace, data, reporter, stop));
  }

  platform::checkCancellation(stop);
  checkSession(stop);
  reporter.begin(ImportPhase::orderingTracks, 0);
  // Follows the folder moves, so the order is worked out on tracks that already sit in their
  // folders.
  organizeAppend(warnings, orderTracks(data, pass, stop));

  // Routing: tracks whose I/O came with a template track or a preset keep it.
  std::set<std::string> ownIO = pass.lists.templateMatchedTracks;
  ownIO.insert(pass.lists.presetRecalledTracks.begin(), pass.lists.presetRecalledTracks.end());
  const std::vector<RouteAssignment> routes =
      ProToolsRoutingPass::routesToApply(pass.lists.routeAssignments, verdict, ownIO);
  platform::checkCancellation(stop);
  const ProToolsRoutingPass::Outcome routed = ProToolsImportRun::routeWithProgress(steps_, routes, reporter, stop);
  // A pass stopped before its last bus: the job ends here, its later steps untouched.
  platform::checkCancellation(stop);

  const std::vector<std::string> unpanned = steps_.applyPan(pass.lists.panTracks, stop);
  if (!unpanned.empty()) {
    warnings.push_back(std::string(ProToolsImportRun::kPanWarningPrefix) + platform::joined(unpanned, ", ") +
                       std::string(ProToolsImportRun::kPanWarningSuffix));
  }

  // Collects its own warnings during the keyboard steps. They end up in notApplied, apart from the
  // general warnings that the same call can add to.
  FocusGatedSteps gate;
  ProToolsImportRun::runKeyboardSteps(steps_, data, pass.lists, reporter, gate, warnings, stop);

  reporter.finish();
  AutomationOutcome outcome;
  outcome.requested = static_cast<std::int64_t>(data.tracks.size());
  // Has to be computed before skipped is moved out on the next line, as the moved-from list can no
  // longer be counted. With 12 tracks and 2 skipped, applied is 10. A failed rename adds a warning
  // but no skipped entry, so that track still counts as applied.
  outcome.applied = outcome.requested - static_cast<std::int64_t>(pass.lists.skipped.size());
  outcome.skipped = std::move(pass.lists.skipped);
  outcome.routingFailures = routed.failures.failedBuses;
  outcome.routedTrackCount = routed.routedTrackCount;
  outcome.failedRouteAssignments = routed.failures.failedAssignments;
  outcome.warnings = std::move(warnings);
  outcome.notApplied = gate.takeWarnings();
  outcome.deletionFailures = std::move(deletionFailures);
  return outcome;
}

// Returns the names to treat as gone from the session. Names the plan cannot find are reported as
// failures without holding up the rest: asked for A, B and Ghost, with Ghost absent, it deletes A
// and B and reports Ghost.
std::set<std::string> ProToolsOrganizeRun::deleteRemovedTracks(const MultiTrackImportData& data,
                                                               const ImportProgressReporter& reporter,
                                                               const std::vector<Track>& sessionTracks,
                                                               std::vector<std::string>& deletionFailures,
                                                               std::stop_token stop) {
  reporter.begin(ImportPhase::deletingRemovedTracks, static_cast<std::int64_t>(data.tracksToDelete.size()));
  OrganizePlanning::DeletionPlan plan = OrganizePlanning::planTrackDeletions(data.tracksToDelete, sessionTracks);
  organizeAppend(deletionFailures, plan.notFound);
  // Leaves before the deletion helper is even built, so nothing is sent to the workstation.
  if (plan.deletable.empty()) return {};
  try {
    const ProToolsTrackDeletion deletion(context_.ptsl, context_.windowOps, context_.automator, context_.workstationGate);
    deletion.deleteNamed(plan.deletable, stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    Log::automation().error("organize: deleteTracks failed: {}", currentErrorText());
    // A throw counts the whole batch as failed. The empty result keeps these names among the known
    // ones, so the track pass can still match them and avoid them when it picks new names.
    organizeAppend(deletionFailures, plan.deletable);
    return {};
  }
  Log::automation().notice("organize: deleted {} removed track(s) [{}]", plan.deletable.size(),
                           platform::joined(plan.deletable, " | "));
  return {plan.deletable.begin(), plan.deletable.end()};
}

// Returns just the pairs that were really folded, not all those requested. knownNames relies on
// this: a pair that failed must keep its left and right names there.
std::vector<StereoTrackPair> ProToolsOrganizeRun::foldStereoPairs(const MultiTrackImportData& data,
                                                                  const ImportProgressReporter& reporter,
                                                                  const std::vector<Track>& sessionTracks,
                                                                  const std::set<std::string>& deletedNames,
                                                                  std::vector<std::string>& warnings,
                                                                  std::stop_token stop) {
  reporter.begin(ImportPhase::combiningStereoPairs, static_cast<std::int64_t>(data.stereoPairs.size()));
  platform::checkCancellation(stop);
  // The snapshot still lists the tracks deleted a moment ago, so they are filtered out before
  // folding looks for its partners.
  std::vector<Track> remaining;
  for (const Track& track : sessionTracks) {
    if (!deletedNames.contains(track.name)) remaining.push_back(track);
  }
  const ProToolsStereoFolding folding({.ptsl = context_.ptsl,
                                       .windowOps = context_.windowOps,
                                       .automator = context_.automator,
                                       .workstationGate = context_.workstationGate});
  ProToolsStereoFolding::Outcome folded = folding.fold(data.stereoPairs, remaining, stop);
  organizeAppend(warnings, folded.warnings);
  std::vector<std::string> bases;
  for (const StereoTrackPair& pair : folded.folded) bases.push_back(pair.base);
  Log::automation().notice("organize: folded {}/{} stereo pair(s) [{}]", folded.folded.size(), data.stereoPairs.size(),
                           platform::joined(bases, " | "));
  // The explicit move is needed because folded.folded is a member of a local, which a return
  // statement would otherwise copy. The log line above has to read it first.
  return std::move(folded.folded);
}

// Turns the requests gathered by trackPass into two sets in pass.lists: tracks matched to a
// template track and tracks whose preset was recalled. Both sets exempt tracks from routing, while
// only the first exempts them from folder placement.
void ProToolsOrganizeRun::matchTemplatesAndPresets(const MultiTrackImportData& data, TrackPass& pass,
                                                   const ImportProgressReporter& reporter,
                                                   std::vector<std::string>& warnings, std::stop_token stop) {
  const ProToolsTemplateSwaps swaps(context_);
  const std::set<std::string> matched = swaps.matchTemplateTracks(pass.templateMatches, reporter, warnings, stop);
  pass.lists.templateMatchedTracks.insert(matched.begin(), matched.end());

  // Only in this mode is a missing preset worth reporting. Just the organized tracks are looked
  // at, not the freshly imported ones, and all the names share one warning.
  if (data.importMode == ImportMode::trackPreset) {
    const TemplateAnchors::Resolver presetOf = TemplateAnchors::presetReference(data);
    std::vector<std::string> without;
    for (const OrganizePlanning::OrganizedPair& pair : pass.organizedPairs) {
      if (!presetOf(pair.instrument)) without.push_back(pair.track);
    }
    if (!without.empty()) {
      Log::automation().notice("trackPreset: {} organized track(s) have no preset configured", without.size());
      warnings.push_back(std::string(kNoPresetWarningPrefix) + platform::joined(without, ", ") +
                         std::string(kNoPresetWarningSuffix));
    }
  }
  // Runs in every import mode, since trackPass collects preset swaps whatever the mode is.
  const std::set<std::string> recalled =
      swaps.applyTemplatePresetSwaps(pass.presetSwaps, data.trackPresetsFolder, reporter, warnings, stop);
  pass.lists.presetRecalledTracks.insert(recalled.begin(), recalled.end());
}

// Builds the order from data.tracks, looking up each track's present name by its id. If the rename
// of "Audio 1" to "Kick" failed, the list holds "Audio 1", the name that can be found in the
// session.
std::vector<std::string> ProToolsOrganizeRun::orderTracks(const MultiTrackImportData& data, const TrackPass& pass,
                                                          std::stop_token stop) {
  std::unordered_map<platform::Uuid, std::string> nameById;
  for (const OrganizePlanning::OrganizedPair& pair : pass.organizedPairs) {
    // Keeps the first pair if two instruments carry the same id.
    nameById.try_emplace(pair.instrument.id, pair.track);
  }
  std::vector<OrganizePlanning::CategorizedName> tracks;
  tracks.reserve(data.tracks.size());
  for (const Instrument& track : data.tracks) {
    const auto mapped = nameById.find(track.id);
    // Tracks outside organizedPairs, which are the newly imported ones, fall back to the name in
    // the import data.
    tracks.push_back({.category = track.type, .name = mapped == nameById.end() ? track.name : mapped->second});
  }
  const ProToolsTrackReorder reorder(context_.ptsl, context_.windowOps, context_.automator, context_.workstationGate);
  return reorder.reorder(OrganizePlanning::organizeTrackOrder(tracks, data.categoryOrder), stop);
}

}  // namespace orvin2
