/*
 * Brings the rows of a session template into the open Pro Tools session and reconciles them with
 * the rows already there. The public entry point reads the track list, gets a verdict from the
 * reconciliation rules and either returns early with warnings or runs the full sequence: set
 * aside, anchor, import, rescue, delete, restore names, reorder. Progress is recorded in an Undo
 * that the entry point owns, so that a stop thrown from deep inside the sequence can still be
 * cleaned up. Most steps check their outcome by reading the track list again, and problems collect
 * in one warnings vector handed to the caller. A refused import is the exception: it cleans up on
 * the spot and throws.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateRowsImport.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateReconciliation.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTopAnchorTrack.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackReorder.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace orvin2 {

namespace pt = varda::protools;
using Reconciliation = ProToolsTemplateReconciliation;

namespace {

// Names are compared exactly here, not by name key: "Kick" does not match "kick" or "Kick (Mono)".
// Callers pass names as they expect the session to spell them.
bool rowsListed(const std::vector<pt::Track>& tracks, const std::string& name) {
  return std::any_of(tracks.begin(), tracks.end(), [&](const pt::Track& track) { return track.name == name; });
}

// The names of `names` still listed, in ascending code-point order.
std::vector<std::string> rowsStillListed(const std::vector<std::string>& names, const std::vector<pt::Track>& tracks) {
  // A name that occurs twice in the input and is still listed is returned twice, so counts taken
  // from the result include both.
  std::vector<std::string> left;
  for (const std::string& name : names) {
    if (rowsListed(tracks, name)) left.push_back(name);
  }
  // Sorting keeps the text of a warning independent of the order in which the names were handled.
  std::sort(left.begin(), left.end());
  return left;
}

// The additions arrive by value, so their strings can be moved out without touching anything the
// caller still holds.
void rowsAppend(std::vector<std::string>& warnings, std::vector<std::string> more) {
  warnings.insert(warnings.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

ProToolsTemplateRowsImport::ProToolsTemplateRowsImport(const ProToolsJobContext& context) : context_(context) {}

// An unreadable list comes back as nullopt, distinct from a session without tracks. Callers rely
// on the difference to fall back on an earlier list or to give up a later step.
std::optional<std::vector<pt::Track>> ProToolsTemplateRowsImport::readTracks(std::stop_token stop) const {
  try {
    return context_.ptsl->getTrackList(stop);
  } catch (const platform::CancellationError&) {
    // This handler has to come before the general one, so that a stop leaves as an exception and
    // is not mistaken for an unreadable list.
    throw;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Here a failed read looks like an empty session, so use it just where that reading is acceptable.
// After the set-aside it makes each rename count as not visible, which reverts them; after a
// deletion it means no leftovers are reported.
std::vector<pt::Track> ProToolsTemplateRowsImport::readTracksOrEmpty(std::stop_token stop) const {
  return readTracks(stop).value_or(std::vector<pt::Track>{});
}

std::string ProToolsTemplateRowsImport::importFailedMessage(std::string_view description,
                                                            const std::vector<std::string>& leftBehind) {
  // The text claims that nothing was changed just when the clean-up reported no leftovers.
  // Otherwise the other opening is used and the leftovers follow the description, so two warnings
  // "A" and "B" end the message as "— A B".
  if (leftBehind.empty()) return std::string(kImportFailedMessage) + std::string(description);
  return std::string(kImportFailedLeftMessage) + std::string(description) + " — " + platform::joined(leftBehind, " ");
}

// Takes pairs such as ("Kick", "Kick-ov") and renames the second back to the first. One refusal
// does not stop the loop, because each remaining row still needs its own name back.
void ProToolsTemplateRowsImport::restoreRenamedRows(const std::vector<SetAside>& pairs,
                                                    std::vector<std::string>& warnings) const {
  if (pairs.empty()) return;
  for (const auto& [original, temp] : pairs) {
    try {
      context_.ptsl->renameTargetTrack(temp, original);
    } catch (const std::exception& error) {
      Log::automation().error("template: couldn't rename '{}' back to '{}': {}", temp, original,
                              pt::describeFailure(error));
    }
  }
  // The default stop token can never request a stop, so this check also runs to its end during the
  // clean-up of a stopped job.
  const std::optional<std::vector<pt::Track>> tracks = readTracks({});
  if (!tracks) return;
  std::vector<std::string> temporaries;
  for (const auto& pair : pairs) temporaries.push_back(pair.second);
  // The track list decides what is reported, not the exceptions above: a rename that threw but
  // still took effect gives no warning, while one that returned normally without effect does.
  const std::vector<std::string> kept = rowsStillListed(temporaries, *tracks);
  if (kept.empty()) return;
  Log::automation().error("template: {} track(s) kept their temporary name [{}]", kept.size(),
                          platform::joined(kept, " | "));
  warnings.push_back(fmt::format(fmt::runtime(kKeptTemporaryNameWarning), platform::joined(kept, ", ")));
}

// A failed deletion is logged and the check still follows, since part of the names may be gone by
// then. A stop leaves at once, without the check or a warning.
void ProToolsTemplateRowsImport::deleteAndCheck(const std::vector<std::string>& names, std::string_view failedLogLine,
                                                std::vector<std::string>& warnings, std::stop_token stop) const {
  try {
    ProToolsTrackDeletion(context_.ptsl, context_.windowOps, context_.automator, context_.workstationGate)
        .deleteNamed(names, stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception& error) {
    Log::automation().error("{}{}", failedLogLine, pt::describeFailure(error));
  }
  const std::vector<std::string> left = rowsStillListed(names, readTracksOrEmpty(stop));
  if (!left.empty()) {
    // fmt::runtime moves the check of the format string to run time, so a change to the
    // placeholders in the warning text must be matched here: first the count, then the names.
    warnings.push_back(fmt::format(fmt::runtime(kNotDeletedWarning), left.size(), platform::joined(left, ", ")));
  }
}

std::vector<std::string> ProToolsTemplateRowsImport::importTemplateSessionData(const MultiTrackImportData& job,
                                                                               std::stop_token stop) const {
  if (!job.importsTemplateTracks) return {};
  if (!job.templatePath || job.templatePath->empty()) {
    Log::automation().error("template: mode {} with no template path — nothing to import session data from",
                            platform::rawValue(job.importMode));
    return {std::string(kNoTemplateWarning)};
  }

  std::vector<pt::Track> firstList;
  try {
    // Read directly instead of through readTracks, because the log line needs the error itself.
    // Without this list, present rows cannot be told from missing ones, so the step ends before it
    // changes anything.
    firstList = context_.ptsl->getTrackList(stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception& error) {
    Log::automation().error("template: couldn't read the track list before Import Session Data: {}",
                            pt::describeFailure(error));
    return {std::string(kTrackListWarning)};
  }

  const std::vector<Reconciliation::TemplateRow>& rows = job.templateRows;
  const Reconciliation::Verdict verdict = Reconciliation::verdict(rows, firstList);
  const Reconciliation::Collisions& collisions = verdict.collisions;
  // Two kinds return here and two go on to reconcile. For nonePresent the collisions are empty, so
  // the set-aside loop there has nothing to rename.
  switch (verdict.kind) {
    case Reconciliation::Verdict::Kind::noTemplateRows:
      Log::automation().error(
          "template: the job carries no template rows (queued before they travelled) — skipping Import Session Data");
      return {std::string(kNoRowsWarning)};
    case Reconciliation::Verdict::Kind::allPresent:
      Log::automation().notice(
          "template: every one of the {} template row(s) is already in the session — skipping Import Session Data",
          rows.size());
      return {};
    case Reconciliation::Verdict::Kind::nonePresent:
      Log::automation().notice("template: none of the template's {} row(s) is in the session — importing it whole",
                               rows.size());
      break;
    case Reconciliation::Verdict::Kind::partial:
      Log::automation().notice("template: {} row(s) present, {} missing [{}] — setting the present ones aside first",
                               collisions.present.size(), collisions.missing.size(),
                               platform::joined(collisions.missing, " | "));
      break;
  }

  // Declared outside the try block so that the handler can see how far reconcile had come when the
  // stop was thrown.
  Undo undo;
  try {
    return reconcile(job, verdict, firstList, undo, stop);
  } catch (const platform::CancellationError&) {
    undoStopped(undo, collisions.present);
    throw;
  }
}

void ProToolsTemplateRowsImport::undoStopped(const Undo& undo, const std::vector<std::string>& present) const {
  // A stopped job leaves no placement track and no temporary name behind, whatever the step had
  // reached. Once the template's rows have landed, its copies of the set-aside rows hold their
  // names, so they go first (those still holding something are kept, as in a full run). Nothing
  // else of the reconciliation is done, and the clean-up itself is not cut short.
  Log::automation().notice("template: stopped — undoing the set-aside and the placement track");
  // Receives the warnings of the clean-up. They are dropped, because the caller gets the
  // cancellation exception instead of a warnings list.
  std::vector<std::string> ignored;
  if (undo.importedOver) {
    std::vector<pt::Track> newRows;
    const std::vector<pt::Track> live = readTracksOrEmpty({});
    for (const pt::Track& track : live) {
      if (!undo.importedOver->contains(track.name)) newRows.push_back(track);
    }
    // The whole live list is passed along with the candidates, since a copied folder may go only
    // when no other track is left inside it.
    const Reconciliation::DeletionOrder deletion =
        Reconciliation::deletionOrder(Reconciliation::duplicates(newRows, present), live);
    if (!deletion.toDelete.empty()) {
      deleteAndCheck(deletion.toDelete, "template: deleting the duplicates of a stopped job failed: ", ignored, {});
    }
  }
  // The anchor goes before the names are restored, the same order as in the failed import and in a
  // full run.
  if (undo.anchor) ProToolsTopAnchorTrack(context_).removeTopAnchor(*undo.anchor, ignored);
  restoreRenamedRows(undo.setAside, ignored);
}

std::vector<std::string> ProToolsTemplateRowsImport::reconcile(const MultiTrackImportData& job,
                                                               const ProToolsTemplateReconciliation::Verdict& verdict,
                                                               const std::vector<pt::Track>& firstList, Undo& undo,
                                                               std::stop_token stop) const {
  // These are references into the caller's Undo, not copies. Each change to them is at once
  // visible to the clean-up of a stopped job.
  std::vector<SetAside>& setAside = undo.setAside;
  std::optional<std::string>& anchor = undo.anchor;
  // The dereference relies on the check for an absent or empty path in importTemplateSessionData.
  const std::string& templatePath = *job.templatePath;
  const std::vector<Reconciliation::TemplateRow>& rows = job.templateRows;
  const Reconciliation::Collisions& collisions = verdict.collisions;
  std::vector<std::string> warnings;
  // The calls that change the session are never abandoned in flight (one that still landed would
  // escape the undo); a stop is looked at between them.
  for (const std::string& name : collisions.present) {
    platform::checkCancellation(stop);
    // "Kick" becomes "Kick-ov". The rescue destinations are built with the suffix constant of
    // ProToolsTemplateReconciliation, so the two constants must stay equal or the moves would look
    // for folders under the wrong name.
    const std::string temp = name + std::string(kSetAsideSuffix);
    try {
      context_.ptsl->renameTargetTrack(name, temp);
    } catch (const std::exception& error) {
      Log::automation().error("template: couldn't rename '{}' away: {}", name, pt::describeFailure(error));
      // If the third rename is refused, the first two are undone here. The refused row is not in
      // the list, as it was never recorded.
      restoreRenamedRows(setAside, warnings);
      warnings.push_back(fmt::format(fmt::runtime(kSetAsideRefusedWarning), name));
      return warnings;
    }
    // Recorded right after the rename, with no stop check in between, so a stop cannot leave a
    // renamed row out of the undo list.
    setAside.emplace_back(name, temp);
  }
  if (!setAside.empty()) {
    // A rename call that returned without an error is not taken as proof. One temporary name
    // missing from the list is enough to revert them all, as importing over a row that kept its
    // name would mix up originals and copies.
    const std::vector<pt::Track> renamed = readTracksOrEmpty(stop);
    const auto notVisible = std::count_if(setAside.begin(), setAside.end(),
                                          [&](const SetAside& pair) { return !rowsListed(renamed, pair.second); });
    if (notVisible > 0) {
      Log::automation().error("template: {} rename(s) not visible in the track list — reverting", notVisible);
      restoreRenamedRows(setAside, warnings);
      warnings.push_back(std::string(kTemporaryNamesWarning));
      return warnings;
    }
  }

  const ProToolsTopAnchorTrack topAnchor(context_);
  platform::checkCancellation(stop);
  // An empty session gets no anchor, and the optional then stays empty.
  if (!firstList.empty()) anchor = topAnchor.createTopAnchor();
  // Checked after the anchor has been stored, so a stop that arrived while it was being made still
  // finds it in the undo record.
  platform::checkCancellation(stop);
  const auto removeAnchor = [&](std::vector<std::string>& into) {
    if (anchor) topAnchor.removeTopAnchor(*anchor, into);
    // Cleared after the removal, so that a later clean-up does not try to remove the same anchor
    // again.
    anchor.reset();
  };

  std::unordered_set<std::string> before;
  // Read afresh after the set-aside and the anchor. The set then holds "Kick-ov" and the anchor
  // but not "Kick", so an imported "Kick" counts as new while the anchor does not.
  for (const pt::Track& track : readTracks(stop).value_or(firstList)) before.insert(track.name);

  try {
    // Asks for new tracks without their main playlist, clips, clip gain or volume automation. No
    // stop token is passed, so a stop request waits until the call returns.
    context_.ptsl->importSessionData(templatePath, pt::PTSLMatchTrackOptions::importAsNewTrack,
                                     pt::PTSLMainPlaylistOptions::doNotImport,
                                     pt::PTSLAudioMediaOptions::linkToSource,
                                     pt::TrackDataToImport{.track_data_preset_path = std::string(),
                                                           .clip_gain = false,
                                                           .clips_and_media = false,
                                                           .volume_automation = false});
  } catch (const std::exception& error) {
    Log::automation().error("template: Import Session Data failed for '{}': {}", templatePath,
                            pt::describeFailure(error));
    // What undoing the step leaves behind is part of the error: the job ends here, so no warning
    // would reach the user otherwise.
    std::vector<std::string> leftBehind;
    removeAnchor(leftBehind);
    restoreRenamedRows(setAside, leftBehind);
    // The entry point's handler catches just cancellation, which is why the clean-up has to be
    // finished before this throw.
    throw CoreError::automationFailed(importFailedMessage(error.what(), leftBehind));
  }
  // The workstation would go on importing while the clean-up renamed rows under it.
  undo.importedOver = before;
  Log::automation().notice("template: imported '{}' as new tracks", templatePath);
  // The first stop check after importedOver is set: from here on, undoing a stop also covers the
  // copies that the template brought in.
  platform::checkCancellation(stop);
  // Waits up to 10 seconds (10000 ms) for Pro Tools to settle before its dialogs and track list
  // are looked at.
  context_.windowOps.awaitQuiescence(kQuiescenceTimeoutMs, stop);
  AXUIAutomator& automator = context_.automator;
  if (const std::optional<AXUIElement> application =
          automator.query().application(automator.ax().bundleIdentifier())) {
    // The ticket lives until the end of this block, so the gate is free again before the placement
    // and deletion drivers below take it for themselves.
    std::optional<WorkstationGate::Ticket> hold;
    if (context_.workstationGate) hold = context_.workstationGate->acquire({});
    automator.ax().dismissOrphanPopUpMenu(*application);
    if (automator.ax().dismissUnexpectedModal(*application, {})) {
      Log::automation().notice("template: dismissed a dialog Pro Tools left up after Import Session Data");
    }
  }

  // With no row set aside there are no copies to delete and no names to restore, so the anchor is
  // all that is left to remove.
  if (verdict.kind == Reconciliation::Verdict::Kind::nonePresent) {
    removeAnchor(warnings);
    return warnings;
  }

  // Reconciling the imported rows with the ones set aside.
  const std::vector<pt::Track> afterImport = readTracksOrEmpty(stop);
  std::vector<pt::Track> newRows;
  for (const pt::Track& track : afterImport) {
    if (!before.contains(track.name)) newRows.push_back(track);
  }
  // With "Drums" and "Kick" set aside and "Drums", "Kick" and "Snare" newly imported, the copies
  // are "Drums" and "Kick"; "Snare" is a row the session lacked.
  const std::vector<pt::Track> copies = Reconciliation::duplicates(newRows, collisions.present);
  Log::automation().notice("template: {} new row(s), {} of them copies of rows the session already had",
                           newRows.size(), copies.size());

  const Reconciliation::Rescues rescues = Reconciliation::rescues(rows, collisions, afterImport);
  const ProToolsTrackReorder placement(context_.ptsl, context_.windowOps, context_.automator,
                                       context_.workstationGate);
  // Moves come before the deletions: a missing "Snare" inside the imported "Drums" has to reach
  // "Drums-ov" first, or it would keep the imported folder from being deleted.
  for (const Reconciliation::Rescue& move : rescues.moves) {
    Log::automation().notice("template: rescuing [{}] into '{}'", platform::joined(move.members, " | "),
                             move.destination);
    rowsAppend(warnings, placement.place(move.members, move.destination, stop));
  }
  if (!rescues.unreachable.empty()) {
    Log::automation().error("template: {} row(s) belong inside a nested folder, which 'Move to' cannot reach [{}]",
                            rescues.unreachable.size(), platform::joined(rescues.unreachable, " | "));
    warnings.push_back(fmt::format(fmt::runtime(kUnreachableWarning), rescues.unreachable.size(),
                                   platform::joined(rescues.unreachable, ", ")));
  }

  // Read again because the moves changed which folder holds what. In the older list "Snare" would
  // still sit in the imported "Drums", and that folder would be kept.
  const std::vector<pt::Track> live = readTracks(stop).value_or(afterImport);
  const Reconciliation::DeletionOrder deletion = Reconciliation::deletionOrder(copies, live);
  // For example, a new "Verb.1" is a stray copy when "Verb" was there before the import and no
  // template row has the key "verb.1".
  const std::vector<std::string> strays = Reconciliation::strayCopies(newRows, rows, before);
  if (!strays.empty()) {
    Log::automation().notice("template: deleting {} copy(ies) of rows the template holds but does not list [{}]",
                             strays.size(), platform::joined(strays, " | "));
    deleteAndCheck(strays, "template: deleting the unlisted copies failed: ", warnings, stop);
  }
  if (!deletion.keep.empty()) {
    Log::automation().notice(
        "template: keeping {} copy row(s) that still hold something the session didn't have [{}]",
        deletion.keep.size(), platform::joined(deletion.keep, " | "));
    warnings.push_back(
        fmt::format(fmt::runtime(kKeptWarning), deletion.keep.size(), platform::joined(deletion.keep, ", ")));
  }
  if (!deletion.toDelete.empty()) {
    Log::automation().notice("template: deleting {} duplicate(s) [{}]", deletion.toDelete.size(),
                             platform::joined(deletion.toDelete, " | "));
    deleteAndCheck(deletion.toDelete, "template: deleting the duplicates failed: ", warnings, stop);
  }

  removeAnchor(warnings);
  // The names come back after the duplicates are deleted, because until then the imported copies
  // occupy them.
  restoreRenamedRows(setAside, warnings);
  setAside.clear();

  // The order is worked out from the restored names, so the list must be read after the renames.
  // If it cannot be read, the reordering is skipped and the warnings so far are returned.
  const std::optional<std::vector<pt::Track>> restored = readTracks(stop);
  if (!restored) return warnings;
  if (const std::optional<std::vector<std::string>> order =
          Reconciliation::topLevelOrder(collisions.missing, rows, *restored)) {
    Log::automation().notice("template: placing the missing top-level row(s) where the template has them");
    rowsAppend(warnings, placement.reorder(*order, stop));
  }
  return warnings;
}

}  // namespace orvin2
