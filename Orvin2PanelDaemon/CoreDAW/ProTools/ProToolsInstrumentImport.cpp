/*
 * Carries each instrument through a chain of local lists: usable stems become processed items,
 * items become group plans, and the groups yield the created tracks, whose names are corrected
 * before the last steps use them. The stages depend on their order, as each reads what the one
 * before it left. The caller's lists are filled in place by the groups, so a track that ends up on
 * another one has to be renamed in all of them before the call returns. Helpers that talk to the
 * session are built on the spot over the same job context, and the stop token is handed down to
 * nearly all of them.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsInstrumentImport.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/CreatedTrackAssignment.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"
#include "Orvin2Shared/ProTools/ImportConversion.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupImport.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportLeftovers.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateSwaps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTwins.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTopAnchorTrack.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackColour.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/RoutingFolderResolver.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TemplateAnchors.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

namespace {

using varda::protools::PTSLAudioOperation;
using varda::protools::PTSLMediaLocation;
using varda::protools::PTSLTimelineLocationType;

// Text for the group log line only. The switch has no default, so a compiler can point out an
// enumerator added later; the return after it serves a value outside the enum.
std::string_view groupLocationToken(PTSLMediaLocation location) {
  switch (location) {
    case PTSLMediaLocation::sessionStart: return "ML_SessionStart";
    case PTSLMediaLocation::songStart: return "ML_SongStart";
    case PTSLMediaLocation::selection: return "ML_Selection";
    case PTSLMediaLocation::spot: return "ML_Spot";
    case PTSLMediaLocation::none: return "ML_None";
  }
  return "ML_None";
}

// Used only for a plan that has a spot position; like the location text, it feeds nothing but the
// log.
std::string_view groupTimeTypeToken(PTSLTimelineLocationType type) {
  switch (type) {
    case PTSLTimelineLocationType::samples: return "TLType_Samples";
    case PTSLTimelineLocationType::ticks: return "TLType_Ticks";
    case PTSLTimelineLocationType::frames: return "TLType_Frames";
    case PTSLTimelineLocationType::minSecs: return "TLType_MinSecs";
    case PTSLTimelineLocationType::timeCode: return "TLType_TimeCode";
    case PTSLTimelineLocationType::barsBeats: return "TLType_BarsBeats";
    case PTSLTimelineLocationType::feetFrames: return "TLType_FeetFrames";
    case PTSLTimelineLocationType::seconds: return "TLType_Seconds";
  }
  return "TLType_Samples";
}

// Operations other than the three named here are logged as "default".
std::string_view importOperationName(PTSLAudioOperation operation) {
  switch (operation) {
    case PTSLAudioOperation::add: return "add";
    case PTSLAudioOperation::copy: return "copy";
    case PTSLAudioOperation::convert: return "convert";
    default: return "default";
  }
}

}  // namespace

ProToolsInstrumentImport::Folders ProToolsInstrumentImport::Folders::forHelper() {
  return Folders{ImportTempFiles::forHelper(), InstrumentImportPlan::TransientFolders::forHelper()};
}

// Leaves folders_ empty, so each importInstruments call asks for the helper's own folders afresh.
ProToolsInstrumentImport::ProToolsInstrumentImport(ProToolsJobContext context) : context_(std::move(context)) {}

// Fixes the folders for the object's life; importInstruments then never asks for the helper's own.
ProToolsInstrumentImport::ProToolsInstrumentImport(ProToolsJobContext context, Folders folders)
    : context_(std::move(context)), folders_(std::move(folders)) {}

void ProToolsInstrumentImport::importInstruments(
    const std::vector<Instrument>& instruments, const MultiTrackImportData& data, const ImportProgressReporter& reporter,
    UsedNames& usedNames, std::vector<RouteAssignment>& routeAssignments,
    std::vector<ProToolsStripSilence::TrackParams>& stripTracks, std::vector<PanTarget>& panTracks,
    std::set<std::string>& templateMatchedTracks, std::set<std::string>& presetRecalledTracks,
    std::vector<std::string>& skipped, std::map<std::string, std::string>& trackNames, std::vector<std::string>& warnings,
    std::stop_token stop) const {
  // With nothing to import the call ends before it touches the session, the reporter or any of the
  // caller's lists.
  if (instruments.empty()) return;
  // Counts every instrument given, unusable ones included, while the audio phase counts only the
  // usable ones: with 10 given and 2 unusable, audio processing runs to 8 and the track phase is
  // reported out of 10.
  const auto total = static_cast<std::int64_t>(instruments.size());
  const Folders folders = folders_ ? *folders_ : Folders::forHelper();

  // Stems the workstation could not import would fail their whole Import call: they are left out
  // here, each with its own warning, before anything is copied or imported.
  std::vector<Instrument> usable;
  usable.reserve(instruments.size());
  for (const auto& instrument : instruments) {
    if (const auto problem = InstrumentImportPlan::unusableStem(instrument.filePath)) {
      Log::automation().error("import: '{}' not imported — {}", instrument.filePath, *problem);
      warnings.push_back(InstrumentImportPlan::unusableStemWarning(instrument, *problem));
      // The skipped list gets the instrument's name, as no track exists for it. The groups may add
      // to the same list, and the outside-folders warning reads it later.
      skipped.push_back(instrument.name);
    } else {
      usable.push_back(instrument);
    }
  }

  // What an import of these files that did not finish left in the session goes first, or is kept
  // and said to be the user's (ProToolsImportLeftovers).
  const auto leftovers = ProToolsImportLeftovers(context_).settle(usable, stop);

  reporter.begin(ImportPhase::processingAudio, static_cast<std::int64_t>(usable.size()));
  const auto items = InstrumentImportPlan::processAudio(
      usable, data, folders.temp, warnings,
      [&](std::int64_t done, std::int64_t count) {
        reporter.update(ImportPhase::processingAudio, fmt::format("Processing audio ({} of {})…", done, count), done,
                        count);
      },
      stop);
  // Each batch removes its copies once imported; this takes those of batches that never ran (a
  // stopped or failed job).
  struct CopiesGuard {
    // Holds a reference, so the guard must stay declared after `items` to be destroyed before it.
    // It goes over all items, those of finished batches too, so discardCopy must accept a copy
    // that is already gone.
    const std::vector<ImportItem>& items;
    ~CopiesGuard() {
      for (const auto& item : items) InstrumentImportPlan::discardCopy(item);
    }
  } copiesGuard{items};
  const auto stripTuning = InstrumentImportPlan::stripTuning(data.stripSilenceParams);

  // Kept for the whole call: it cuts the groups here and, after the import, tells which stems had
  // a route but no folder.
  const auto folderOf = RoutingFolderResolver(context_).folderResolver(data, stop);
  const auto anchorOf = TemplateAnchors(context_).templateAnchorResolver(data, stop);
  const auto templateReference = TemplateAnchors::templateReference(data);
  const auto presetReference = TemplateAnchors::presetReference(data);

  const auto palette = ProToolsTrackColour(context_).paletteBestEffort(stop);

  // The files as they will be imported, normalised copies included, since it is their format that
  // has to be weighed against the session's.
  std::vector<std::filesystem::path> files;
  for (const auto& item : items) files.push_back(item.file);
  const auto requested = InstrumentImportPlan::requestedOperation(data.importAudioMode);
  Log::automation().notice("import: operation={} for {} file(s)", importOperationName(requested), total);
  // Starts as the user's choice, so that a failed read of the session format below leaves a valid
  // operation.
  auto operation = requested;
  try {
    const auto session = context_.ptsl->sessionInfo(stop);
    const auto resolution =
        ImportConversion::resolveOperation(requested, files, {session.sampleRate, session.bitDepth});
    operation = resolution.operation;
    if (resolution.warning) warnings.push_back(*resolution.warning);
  } catch (const platform::CancellationError&) {
    // This handler has to stand before the general one: a stop must end the job, not pass for an
    // unreadable session format.
    throw;
  } catch (const std::exception&) {
    Log::automation().notice("import: session format unknown — leaving the import operation as the user set it");
  }

  const auto spot = CreatedTrackAssignment::spotTimelineLocation(data.spotLocation.value_or(""));
  const auto position = InstrumentImportPlan::importPosition(data.importAt, spot);
  if (position.unrecognisedSpot) {
    Log::automation().notice("Import: spot position '{}' unrecognised — importing at session start",
                             data.spotLocation.value_or(""));
  }
  const auto plans = InstrumentImportPlan::groupPlans(items, folderOf, anchorOf, position);

  // The track that a plan without a folder selects before its import. It moves on as such groups
  // are made, so that the next one follows them.
  std::optional<std::string> placementAnchor;
  // Kept apart from placementAnchor, which moves on to real tracks while this name is still needed
  // to remove the temporary one.
  std::optional<std::string> topAnchor;
  const ProToolsTopAnchorTrack anchorTrack(context_);
  switch (data.placeTracks) {
    case PlaceTracksType::topOfSession:
      topAnchor = anchorTrack.createTopAnchor(stop);
      placementAnchor = topAnchor;
      break;
    case PlaceTracksType::bottomOfSession:
    case PlaceTracksType::inRoutingFolder:
      try {
        // Read before any group is imported, so the last track is the session's own. An empty
        // session or a failed read just leaves no anchor; only a stop ends the job here.
        const auto tracks = context_.ptsl->getTrackList(stop);
        if (!tracks.empty()) placementAnchor = tracks.back().name;
      } catch (const platform::CancellationError&) {
        throw;
      } catch (const std::exception&) {
      }
      break;
    case PlaceTracksType::belowATrack: placementAnchor = data.anchorTrackName; break;
  }

  // The top anchor goes on every way out, a cancelled or failed group included.
  const auto removeTopAnchor = [&] {
    // Resetting topAnchor at the end makes a second call do nothing, as does a placement mode that
    // made no anchor.
    if (!topAnchor) return;
    usedNames.erase(*topAnchor);
    anchorTrack.removeTopAnchor(*topAnchor, warnings);
    topAnchor.reset();
  };

  std::vector<TemplateTrackMatch> templateMatches;
  std::vector<TemplatePresetSwap> presetSwaps;
  std::vector<ProToolsGroupImport::Created> created;
  const ProToolsGroupImport groupImport(context_);
  // Filled by position, so the order must match the members of Lists. `skipped` and `warnings`
  // have the same type: swapping them would still compile and mix up the two.
  const ProToolsGroupImport::Lists lists{usedNames,     routeAssignments, stripTracks, panTracks, templateMatches,
                                         presetSwaps,   skipped,          warnings,    created};
  try {
    reporter.begin(ImportPhase::importingTracks, total);
    std::int64_t createdCount = 0;
    for (const auto& plan : plans) {
      platform::checkCancellation(stop);
      std::string spotText;
      if (plan.spot) spotText = fmt::format(" '{}' ({})", plan.spot->location, groupTimeTypeToken(plan.spot->time_type));
      std::vector<std::string> names;
      for (const auto& item : plan.items) names.push_back(item.instrument.name);
      Log::automation().notice("import group: {} track(s) at {}{}, folder={}, tracks=[{}]", plan.items.size(),
                               groupLocationToken(plan.location), spotText, plan.folder.value_or("—"),
                               fmt::join(names, " | "));
      ProToolsGroupImport::Settings settings;
      // Carries either the plan's folder or, without one, the current placement anchor.
      settings.selectFolder = plan.folder ? plan.folder : placementAnchor;
      settings.location = plan.location;
      settings.spot = plan.spot;
      settings.routing = data.routing;
      // Two separate choices: trackPreset mode turns colouring off here, while the colour style
      // `none` forces the no-colour index in whichever mode.
      settings.applyingColour = data.importMode != ImportMode::trackPreset;
      if (data.colourStyle == ColourStyle::none) settings.forcedColorIndex = ProToolsTrackColour::kNoColourIndex;
      settings.palette = palette;
      // The operation settled against the session's format, which may differ from the one the user
      // asked for.
      settings.operation = operation;
      settings.clipRenaming = data.clipRenaming;
      settings.stripTuning = stripTuning;
      settings.templateReference = templateReference;
      settings.presetReference = presetReference;
      settings.transient = folders.transient;
      const auto made = groupImport.importGroup(plan.items, settings, lists, stop);
      // If the anchor was "Bass" and this group made "Kick" and "Snare", the next folder-less
      // group selects "Snare". A group with a folder, or one that made nothing, leaves the anchor
      // alone.
      if (!plan.folder && !made.empty()) placementAnchor = made.back();
      createdCount += static_cast<std::int64_t>(made.size());
      reporter.update(ImportPhase::importingTracks, fmt::format("Importing tracks ({} of {})…", createdCount, total),
                      createdCount, total);
    }
  } catch (const PlannedSessionCheck::Switched&) {
    throw;  // the anchor is in the planned session, which is no longer open
  } catch (...) {
    // Removes the anchor first, then passes the group's own error on unchanged.
    removeTopAnchor();
    throw;
  }
  removeTopAnchor();
  // The steps below find tracks by name, so a session switched since the last group has to end the
  // call here, before they act on another session's tracks.
  if (context_.sessionCheck) context_.sessionCheck->check(stop);
  if (const auto outside = InstrumentImportPlan::outsideFoldersWarning(plans, data, skipped)) {
    Log::automation().error("import: {}", *outside);
    warnings.push_back(*outside);
  }

  // Stems that meet an empty track of their own name land on it; from here on that track is theirs.
  const bool placingInFolders = data.placeTracks == PlaceTracksType::inRoutingFolder && data.routing;
  std::vector<ProToolsTemplateTwins::Imported> stems;
  for (const auto& track : created) {
    // A created track carries only its instrument's id, so the instrument is looked up again for
    // its route.
    const auto instrument = std::find_if(usable.begin(), usable.end(), [&](const Instrument& candidate) {
      return candidate.id.text() == track.instrumentId;
    });
    // True only for a stem that asked for a route, in a folder-placing job with routing on, and
    // for which no folder was found. An instrument that is not found counts as not outside.
    const bool outside = placingInFolders && instrument != usable.end() && instrument->outputRoute &&
                         !folderOf(*instrument);
    stems.push_back({track.wanted, track.track, varda::protools::TrackFormat::unknown, track.templateTrack, outside});
  }
  // Maps the imported track's name to that of the track it landed on; stems that met none are
  // absent.
  const auto met = ProToolsTemplateTwins(context_).meet(stems, data.clipRenaming, warnings, stop);
  // If "Kick_1" landed on "Kick", each "Kick_1" in the lists becomes "Kick"; names not in the map
  // stay as they are.
  const auto newName = [&met](std::string& name) {
    if (const auto found = met.find(name); found != met.end()) name = found->second;
  };
  // The imported name is free again, and the one now in use must count in later clash tests.
  for (const auto& [imported, target] : met) {
    usedNames.erase(imported);
    usedNames.insert(target);
  }
  // The met imports are gone; the session's own tracks they landed on are never the run's.
  if (context_.importJournal && !met.empty()) {
    // Only the imported names are forgotten; the target names are not entered in their place.
    std::vector<std::string> gone;
    for (const auto& [imported, target] : met) gone.push_back(imported);
    context_.importJournal->forget(gone);
  }
  // The template's track is no copy to make.
  std::erase_if(templateMatches, [&met](const TemplateTrackMatch& match) { return met.contains(match.track); });
  // The later routing, strip and pan steps look tracks up by these names, and the imported ones no
  // longer exist.
  for (auto& route : routeAssignments) newName(route.track);
  for (auto& strip : stripTracks) newName(strip.track);
  for (auto& pan : panTracks) newName(pan.track);
  for (auto& swap : presetSwaps) newName(swap.track);
  // Works on a copy, so `created` keeps the names as imported; only trackNames gets the final
  // ones, by instrument id.
  for (auto track : created) {
    newName(track.track);
    trackNames[track.instrumentId] = track.track;
  }
  // Has to follow the loop above, as it reads the final track names.
  for (auto& warning : ProToolsImportLeftovers::keptWarnings(leftovers, usable, trackNames)) {
    warnings.push_back(std::move(warning));
  }

  templateMatchedTracks = ProToolsTemplateSwaps(context_).matchTemplateTracks(templateMatches, reporter, warnings, stop);
  if (data.importMode == ImportMode::trackPreset) {
    std::vector<std::string> without;
    for (const auto& instrument : instruments) {
      if (!presetReference(instrument)) without.push_back(instrument.name);
    }
    if (!without.empty()) {
      Log::automation().notice("trackPreset: {} of {} track(s) have no preset configured — nothing to recall onto them",
                               without.size(), total);
      warnings.push_back(fmt::format("Track preset: no Track Preset is set for {} — they were imported without one. "
                                     "Pick a preset per category in Settings ▸ Import & Organize.",
                                     fmt::join(without, ", ")));
    }
  }
  // Runs in every import mode, on the swaps the groups collected, whose track names were brought
  // up to date above.
  presetRecalledTracks =
      ProToolsTemplateSwaps(context_).applyTemplatePresetSwaps(presetSwaps, data.trackPresetsFolder, reporter, warnings, stop);
}

}  // namespace orvin2
