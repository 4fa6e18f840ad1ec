/*
 * Brings audio files into the session as new tracks, one Import call per batch, and works out
 * which tracks a call made by comparing the track list before and after it. importGroup() runs the
 * batches in order and places each behind the last track of the one before. importColorBatch()
 * pairs new tracks with their files, renames and colours them, and notes templates, presets, pans,
 * strips and routes in the caller's Lists instead of applying them. The journal is told in a fixed
 * order: beginBatch before the call, namingBatch before the renames, endBatch after them.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupImport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <map>
#include <set>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/CreatedTrackAssignment.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsColourWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPalettePainting.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackClips.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackColour.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackRename.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace {

std::int64_t groupImportMsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

ProToolsGroupImport::ProToolsGroupImport(ProToolsJobContext context) : context_(std::move(context)) {}

// The wait takes an empty stop token, so a stop request does not shorten it. A standard exception
// from the sleeper is dropped, because a missed settling delay is no reason to give up an import.
void ProToolsGroupImport::pause(int milliseconds) const {
  try {
    context_.automator.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), std::stop_token{});
  } catch (const std::exception&) {
  }
}

std::vector<std::string> ProToolsGroupImport::importGroup(const std::vector<ImportItem>& items,
                                                          const Settings& settings, const Lists& lists,
                                                          std::stop_token stop) const {
  const auto groupBatches = batches(items);
  // The colour runs are counted for the log message only; the batches alone decide how many Import
  // calls are made.
  const auto colourRunCount = colorRuns(items).size();
  if (groupBatches.size() > colourRunCount) {
    Log::automation().notice(
        "importGroup: {} file(s) → {} Import call(s) instead of {} — the editor's order is not the file names' "
        "alphanumeric order, which is the only order Pro Tools honours inside one call",
        items.size(), groupBatches.size(), colourRunCount);
  }
  std::vector<std::string> result;
  Settings batchSettings = settings;
  for (const auto& batch : groupBatches) {
    const auto created = importColorBatch(batch, batchSettings, lists, stop);
    // The last name returned, already the renamed one, becomes the anchor of the next batch. If
    // batch one returns Kick and Snare, batch two is placed from Snare. A batch that created
    // nothing leaves the earlier anchor in force, so the order still holds.
    if (!created.empty()) batchSettings.selectFolder = created.back();
    result.insert(result.end(), created.begin(), created.end());
  }
  return result;
}

// Closes the journal's batch with each paired track, its source path and its clips. `names` must
// hold the names after renaming, indexed by slot, since the clips are looked up under them;
// `batch` is indexed by the pairing's item.
void ProToolsGroupImport::journalCreated(const std::vector<CreatedTrackAssignment::Pairing>& pairings,
                                         const std::vector<std::string>& names, const std::vector<ImportItem>& batch,
                                         std::stop_token stop) const {
  ImportJournal* journal = context_.importJournal;
  if (!journal) return;
  std::optional<ProToolsTrackClips> clips;
  try {
    clips = ProToolsTrackClips::read(*context_.ptsl, stop);
  } catch (...) {
    platform::checkCancellation(stop);
    // Without its clips a record is never taken for the run's own work: the track stays with a word.
    Log::automation().error("importColorBatch: the new tracks' clips cannot be read for the import journal: {}",
                            varda::protools::describeError(std::current_exception()));
  }
  std::vector<ImportJournal::Track> created;
  for (const auto& pairing : pairings) {
    const std::string& name = names[pairing.slot];
    created.push_back({.name = name,
                       .source = batch[pairing.item].instrument.filePath,
                       .clips = clips ? clips->on(name).value_or(std::vector<varda::protools::SessionClipImport>{})
                                      : std::vector<varda::protools::SessionClipImport>{}});
  }
  journal->endBatch(created);
}

// Paints the whole selection in one colour, so it must run while the tracks just imported are
// still selected and the gate is held. It is only a first coat: importColorBatch() later queues
// each paired track's own colour, which is why a failure here is logged and not passed on.
void ProToolsGroupImport::colourNewSelection(const std::vector<ImportItem>& batch) const {
  const ProToolsPalette::Palette noCells;
  const auto model = ProToolsPalette::cells(context_.defaults);
  // The first item with a usable colour speaks for the batch. Items without a colour, or whose
  // colour maps to the palette's "none" grey, are passed over; if no item is left, the method
  // returns before any pause or palette work.
  const auto first = std::find_if(batch.begin(), batch.end(), [&](const ImportItem& item) {
    return item.instrument.colorArgb != Instrument::kNoColorArgb &&
           ProToolsPalette::proToolsARGB(item.instrument.colorArgb, model) != ProToolsPalette::kNoneGreyArgb;
  });
  if (first == batch.end()) return;
  const auto argb = first->instrument.colorArgb;
  // The cell comes from the palette model when that yields one; otherwise the colour is mapped
  // without any cells and looked up in the fixed colour map.
  const auto cell = ProToolsPalette::nearestCell(argb, model)
                        .value_or(ProToolsColorMap::nearestCell(ProToolsPalette::proToolsARGB(argb, noCells)));
  pause(kBeforeImmediateColourMs);
  try {
    context_.windowOps.closeColorPalette();
    context_.windowOps.colorSelection(cell.row, cell.column, std::nullopt);
    context_.windowOps.closeColorPalette();
  } catch (const std::exception& e) {
    Log::automation().error("importColorBatch: immediate palette colour failed: {}", e.what());
  }
  pause(kAfterImmediateColourMs);
}

// Runs one Import call and everything that depends on its result. The returned names follow the
// track list's order, not the batch's, and include new tracks that matched no file, under the
// names the workstation gave them. An empty result means that the call made no new track.
std::vector<std::string> ProToolsGroupImport::importColorBatch(const std::vector<ImportItem>& batch,
                                                               const Settings& settings, const Lists& lists,
                                                               std::stop_token stop) const {
  using namespace varda::protools;
  if (batch.empty()) return {};
  auto& ptsl = *context_.ptsl;
  if (context_.sessionCheck) context_.sessionCheck->check(stop);

  // The Import places its tracks after "the selection" and selects them, and the immediate colour
  // paints "the selection": from the placement selection to that colour nothing else may select.
  std::optional<WorkstationGate::Ticket> selectionHeld;
  if (context_.workstationGate) selectionHeld.emplace(context_.workstationGate->acquire(stop));

  if (settings.selectFolder) {
    try {
      ptsl.selectTracksByName({*settings.selectFolder}, PTSLSelectionMode::replace, stop);
    } catch (...) {
      // A stop request has to end the job here; any other failure to select costs only the
      // position of the tracks.
      platform::checkCancellation(stop);
      Log::automation().error(
          "importColorBatch: couldn't select anchor/folder '{}' — tracks import at the default position: {}",
          *settings.selectFolder, varda::protools::describeError(std::current_exception()));
    }
  }

  // `taken` joins the names already used in this job with those now in the session, and whatever
  // is outside it after the call counts as new. The journal's `before` set takes the session's
  // names only. Both are read under the gate, right before the call.
  std::set<std::string> taken = lists.usedNames;
  ImportJournal::Batch journalled;
  for (const auto& track : ptsl.getTrackList(stop)) {
    taken.insert(track.name);
    journalled.before.insert(track.name);
  }

  std::vector<std::filesystem::path> files;
  files.reserve(batch.size());
  for (const auto& item : batch) files.push_back(item.file);
  // One Import call carries one operation for all its files, so the choice is made for the batch
  // as a whole.
  const auto operation = InstrumentImportPlan::operationKeepingFiles(settings.operation, files, settings.transient);
  if (operation != settings.operation) {
    Log::automation().notice(
        "importColorBatch: {} file(s) live in a folder the helper empties at its next start — copying them into "
        "the session instead of adding them in place",
        files.size());
  }

  // Written down before the call is sent: a helper that dies while the workstation imports leaves
  // the call's tracks recognisable to the next import.
  if (context_.importJournal) {
    // The stem of the file handed to the workstation is the key under which namingBatch later
    // gives the final name. The instrument's own path goes with it, as item.file may be a
    // temporary copy.
    for (const auto& item : batch) journalled.files.push_back({item.file.stem().string(), item.instrument.filePath});
    context_.importJournal->beginBatch(std::move(journalled));
  }

  const auto importStart = std::chrono::steady_clock::now();
  std::vector<std::string> notes;
  // The workstation's reason when it refused this call (a full or read-only audio drive, say).
  std::optional<std::string> refusal;
  {
    // The session holds its own copies once the call has returned (operationKeepingFiles); ours go
    // then, taken or refused, so that a long job's copies never pile up. The call is not abandoned
    // on a stop: the workstation would go on reading files that are then gone.
    const auto discardCopies = [&batch] {
      for (const auto& item : batch) InstrumentImportPlan::discardCopy(item);
    };
    try {
      notes = ptsl.importAudioAsTrack(files, operation, PTSLMediaDestination::newTrack, settings.location,
                                      std::nullopt, settings.spot);
    } catch (const PTSLError& error) {
      discardCopies();
      // Only a refused command lets the batch go on, because the call may have created some of its
      // tracks before it failed, and those still need names and colours. Any other error leaves at
      // once, with the journal's batch begun but not ended.
      if (error.kind() != PTSLError::Kind::commandFailed) throw;
      Log::automation().error("importColorBatch: Pro Tools refused the Import of {} file(s): {}", batch.size(),
                              error.message());
      refusal = error.message();
    } catch (...) {
      discardCopies();
      throw;
    }
    discardCopies();
  }

  std::vector<std::string> restamped;
  for (const auto& note : notes) {
    if (auto file = ProToolsImportErrors::duplicateUniqueIdentifierFile(note)) restamped.push_back(std::move(*file));
  }
  if (!restamped.empty()) {
    Log::automation().error(
        "importAudio: Pro Tools re-stamped {} file(s) whose embedded unique id was already present in this session "
        "[{}] — this happens on FIRST-time imports too (stems exported together out of one DAW share a UMID, and our "
        "own byte-for-byte temp copies preserve it), and PT may reuse an existing take instead of creating a track "
        "for them",
        restamped.size(), fmt::join(restamped, " | "));
  }

  const auto importMs = groupImportMsSince(importStart);
  const auto namingStart = std::chrono::steady_clock::now();
  // Another session's tracks would all look new: none is named, coloured or routed as ours.
  if (context_.sessionCheck) context_.sessionCheck->check(stop);
  const auto after = ptsl.getTrackList(stop);
  std::vector<std::string> created;
  for (const auto& track : after) {
    if (!taken.contains(track.name)) created.push_back(track.name);
  }
  // Recorded before matching and renaming, which both consult the used names, and kept for the
  // next batch, whose `taken` set starts from them.
  for (const auto& name : created) lists.usedNames.insert(name);

  // Colour the new selection at once only when the call really created tracks: without any, the
  // selection is still the user's (or the placement track) and is not ours to colour.
  if (settings.applyingColour && settings.palette.empty() && !settings.forcedColorIndex && !created.empty()) {
    colourNewSelection(batch);
  }
  // From here on tracks are addressed by name, so the selection no longer matters and the gate is
  // given up before the slower renaming. An exception earlier on destroys the ticket as well.
  selectionHeld.reset();

  // Re-stamped files alone are harmless to the result, so the user is warned only if tracks are
  // short too: with 5 files and 2 re-stamped, 5 new tracks give no warning, while 4 give one that
  // counts 2 files.
  if (!restamped.empty() && created.size() < batch.size()) {
    CreatedTrackAssignment::foldDuplicateIdentifierWarning(static_cast<long long>(restamped.size()), lists.warnings);
  }

  std::vector<Instrument> instruments;
  instruments.reserve(batch.size());
  for (const auto& item : batch) instruments.push_back(item.instrument);
  // finalNames runs parallel to pairings. In a pairing, `item` indexes the batch and `slot`
  // indexes `created`, and the two can differ when the track list's order is not the batch's.
  const auto match = CreatedTrackAssignment::matchBatch(instruments, created, lists.usedNames, lists.skipped);
  if (refusal) {
    // Whatever the refused call did not create is left out, each file with the workstation's reason.
    for (std::size_t item = 0; item < batch.size(); ++item) {
      const bool paired = std::any_of(match.pairings.begin(), match.pairings.end(),
                                      [&](const CreatedTrackAssignment::Pairing& p) { return p.item == item; });
      if (!paired) lists.warnings.push_back(InstrumentImportPlan::unusableStemWarning(batch[item].instrument, *refusal));
    }
  }

  // The names about to be given, so that a helper that dies mid-rename leaves its tracks known too.
  if (context_.importJournal && !match.pairings.empty()) {
    std::map<std::string, std::string> naming;
    for (std::size_t p = 0; p < match.pairings.size(); ++p) {
      naming[batch[match.pairings[p].item].file.stem().string()] = match.finalNames[p];
    }
    context_.importJournal->namingBatch(naming);
  }

  // Starts as the workstation's names; the loop overwrites the slots of paired tracks, so the
  // others keep theirs.
  std::vector<std::string> result = created;
  ProToolsColourWork colours(settings.palette, ProToolsPalette::cells(context_.defaults));
  const ProToolsTrackRename renamer(context_);

  for (std::size_t p = 0; p < match.pairings.size(); ++p) {
    const auto& pairing = match.pairings[p];
    const auto& instrument = batch[pairing.item].instrument;
    // The lists and the colour work below use the name returned here, not the proposed one, since
    // they find the track by it.
    const auto newName = renamer.renameTrack(pairing.track, match.finalNames[p], lists.usedNames, stop);
    result[pairing.slot] = newName;
    std::optional<std::string> templateTrack;
    if (settings.templateReference) {
      templateTrack = settings.templateReference(instrument);
      if (templateTrack) lists.templateMatches.push_back({newName, *templateTrack});
    }
    lists.created.push_back({instrument.id.text(), ProToolsTrackRename::cleanName(instrument.name), newName, templateTrack});
    if (settings.presetReference) {
      if (auto name = settings.presetReference(instrument)) lists.presetSwaps.push_back({newName, *name});
    }
    // The clip is sought under the stem of the instrument's source file: for Kick_01.wav on a
    // track now called Kick, clip Kick_01 becomes Kick. An empty or already equal name needs no
    // call, and a failed rename just leaves the clip's name as it was.
    if (settings.clipRenaming == ClipRenaming::fromTrackName) {
      const auto clipName = std::filesystem::path(instrument.filePath).stem().string();
      if (!clipName.empty() && clipName != newName) {
        try {
          ptsl.renameTargetClip(clipName, newName, false, stop);
        } catch (...) {
          platform::checkCancellation(stop);
        }
      }
    }
    // Colours are only collected here and applied together after the loop. A forced index
    // overrides the instrument's own colour.
    if (settings.applyingColour) {
      if (settings.forcedColorIndex) {
        colours.addIndex(newName, *settings.forcedColorIndex);
      } else {
        colours.add(newName, instrument.colorArgb);
      }
    }
    if (const auto strip = settings.stripTuning.find(InstrumentImportPlan::categoryKey(instrument.type));
        strip != settings.stripTuning.end()) {
      lists.stripTracks.push_back({newName, strip->second});
    }
    // Tests whether a pan is present, not its value, so a pan explicitly set to zero is noted too.
    if (instrument.pan) lists.panTracks.push_back({newName, *instrument.pan});
    if (settings.routing && instrument.outputRoute) {
      lists.routeAssignments.push_back({newName, RouteOutput::scrubbedName(instrument.outputRoute->name)});
    }
  }

  // Comes after the loop because clips are looked up by final track name, and before the colour
  // work so that trouble there cannot keep the batch from being closed in the journal.
  journalCreated(match.pairings, result, batch, stop);

  // Renaming takes time in which the session may have been switched, and colouring by name could
  // then hit another session's tracks.
  if (context_.sessionCheck) context_.sessionCheck->check(stop);
  for (std::string& warning : colours.apply(context_, ProToolsTrackColour::kImportContext, stop)) {
    lists.warnings.push_back(std::move(warning));
  }

  Log::automation().notice("import batch: {} file(s) — import {}ms, name+colour {}ms", batch.size(), importMs,
                           groupImportMsSince(namingStart));
  return result;
}

}  // namespace orvin2
