/*
 * Settles what an unfinished import left in the session before the next one brings its files.
 * settle reads the dead run from the journal, confirms the open session is the job's, and hands
 * the tracks with their clips to plan, which decides without touching the session. settle then
 * deletes, logs and gives the journal what stays recorded, in that order, so an early return
 * leaves the records alone. The kept tracks it returns can be worded by keptWarnings only once the
 * new tracks have names. File paths are compared through sourceKey on both sides.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportLeftovers.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/CreatedTrackAssignment.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/IsolationJournal.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackClips.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

// Returns the first track of that name, or null. The pointer leads into the caller's vector and
// holds only while that vector is unchanged.
const pt::SessionTrackImport* leftoverListed(const std::vector<pt::SessionTrackImport>& listing, std::string_view name) {
  const auto found = std::find_if(listing.begin(), listing.end(),
                                  [&](const pt::SessionTrackImport& track) { return track.name == name; });
  return found == listing.end() ? nullptr : &*found;
}

}  // namespace

ProToolsImportLeftovers::ProToolsImportLeftovers(ProToolsJobContext context) : context_(std::move(context)) {}

// Works on the text alone and never looks at the disk, so a file that is gone still gets a key and
// symbolic links are not resolved. "/a/b/../c.wav" and "/a/./c.wav" both give "/a/c.wav".
std::string ProToolsImportLeftovers::sourceKey(std::string_view path) {
  return std::filesystem::path(std::string(path)).lexically_normal().string();
}

// Three passes: adopt the tracks of calls under way as records, pick the empty placement tracks,
// then judge each record against the listing. The order matters, since adopted tracks go through
// the same judgement as recorded ones.
ProToolsImportLeftovers::Plan ProToolsImportLeftovers::plan(const ImportJournal::Left& left,
                                                            const std::vector<pt::SessionTrackImport>& listing,
                                                            const std::set<std::string>& sources) {
  Plan plan;
  // Names the journal accounts for, adopted ones included. A listed track with such a name is
  // never mistaken for another record's renamed track.
  std::set<std::string> known;
  for (const auto& track : left.tracks) known.insert(track.name);
  // Tracks of the listing already accounted for.
  std::set<std::string> claimed;

  // The tracks of a call under way: new since it was sent, named after one of its files, holding
  // that file's one clip.
  std::vector<ImportJournal::Track> tracks = left.tracks;
  for (const auto& batch : left.importing) {
    // One mark per file, so a file accounts for one track at most. When two files share a stem,
    // the first matching track uses up the first file and the next one falls to the second.
    std::vector<bool> taken(batch.files.size(), false);
    for (const auto& track : listing) {
      if (batch.before.contains(track.name) || known.contains(track.name) || claimed.contains(track.name)) continue;
      if (track.clips.size() != 1) continue;
      for (std::size_t f = 0; f < batch.files.size(); ++f) {
        if (taken[f]) continue;
        // As the workstation named it, or as the run was renaming it (its clip too).
        const ImportJournal::File& file = batch.files[f];
        const std::vector<std::string> candidates{file.stem};
        const auto named = [&](const std::string& name) {
          return CreatedTrackAssignment::matchesPredictedName(name, candidates) || (!file.name.empty() && name == file.name);
        };
        // Track and clip are tested separately, so a run that died between the two renames is
        // still recognised: the track may already bear the file's given name while its clip still
        // bears the stem.
        if (!named(track.name) || !named(track.clips.front().clipName)) continue;
        taken[f] = true;
        claimed.insert(track.name);
        known.insert(track.name);
        // Recorded with the clips it has now, so the comparison in the last pass finds it
        // unchanged and treats it like a track the journal had named.
        tracks.push_back({.name = track.name, .source = batch.files[f].source, .clips = track.clips});
        break;
      }
    }
  }

  for (const std::string& anchor : left.anchors) {
    const pt::SessionTrackImport* now = leftoverListed(listing, anchor);
    // A placement track that has gained a clip is not removed. Those removed get no entry in
    // sourceOf, which later keeps them out of the user's warnings.
    if (now && now->clips.empty()) {
      plan.remove.push_back(anchor);
      claimed.insert(anchor);
    }
  }

  for (const auto& record : tracks) {
    const bool brought = sources.contains(sourceKey(record.source));
    const pt::SessionTrackImport* now = leftoverListed(listing, record.name);
    // The recorded clips must not be empty: two empty lists compare equal, and that would pass off
    // an emptied track as unchanged.
    if (now && !record.clips.empty() && now->clips == record.clips) {
      claimed.insert(record.name);
      if (brought) {
        plan.remove.push_back(record.name);
        plan.sourceOf[record.name] = record.source;
      } else {
        // Unchanged, but its file is not part of this import: the record goes back to the journal
        // as it was.
        plan.still.tracks.push_back(record);
      }
      continue;
    }
    // Searched only when the name is gone from the session. A record without clips is left out, as
    // it would match whichever unknown empty track came first.
    if (!now && !record.clips.empty()) {
      // Renamed by the user: a track nobody recorded that holds exactly the recorded clips.
      const auto renamed = std::find_if(listing.begin(), listing.end(), [&](const pt::SessionTrackImport& track) {
        return !known.contains(track.name) && !claimed.contains(track.name) && track.clips == record.clips;
      });
      if (renamed != listing.end()) {
        // Claimed even when its file is not brought again, so that a second record with identical
        // clips cannot settle on the same track.
        claimed.insert(renamed->name);
        if (brought) plan.kept.push_back({renamed->name, record.source});
      }
      continue;
    }
    // Changed since (a clip moved, cut or added), or gone: the user's either way.
    if (now && brought) plan.kept.push_back({record.name, record.source});
  }
  // In session order, so a removal's log reads as the session does.
  std::vector<std::string> ordered;
  // Walks the listing rather than the plan: placement tracks were pushed first, so {Helper, Kick}
  // in a session that lists Kick before Helper becomes {Kick, Helper}.
  for (const auto& track : listing) {
    if (std::find(plan.remove.begin(), plan.remove.end(), track.name) != plan.remove.end()) ordered.push_back(track.name);
  }
  plan.remove = std::move(ordered);
  return plan;
}

std::vector<ProToolsImportLeftovers::Kept> ProToolsImportLeftovers::settle(const std::vector<Instrument>& instruments,
                                                                           std::stop_token stop) const {
  ImportJournal* journal = context_.importJournal;
  if (!journal) return {};
  // An empty result ends the work here, before the workstation is asked for anything.
  const ImportJournal::Left left = journal->deadRun();
  if (left.empty()) return {};
  std::vector<pt::SessionTrackImport> listing;
  try {
    // The records are the job's session's: another session open by now is never touched.
    if (const std::string open = IsolationJournal::sessionIdentity(*context_.ptsl, stop); open != journal->session()) {
      Log::automation().notice("import leftovers: '{}' is open, not '{}', so what a run that did not end left stays "
                               "as it is",
                               open, journal->session());
      return {};
    }
    const ProToolsTrackClips clips = ProToolsTrackClips::read(*context_.ptsl, stop);
    for (const auto& track : context_.ptsl->getTrackList(stop)) {
      // A track with no clips reported is listed with an empty list, not left out, because plan
      // needs to see empty placement tracks. The order of getTrackList becomes the order of
      // removal.
      listing.push_back({track.name, clips.on(track.name).value_or(std::vector<pt::SessionClipImport>{})});
    }
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    // A stop can surface as some other error from the interrupted read. Checking here turns it
    // back into a cancellation instead of reporting an unreadable session.
    platform::checkCancellation(stop);
    Log::automation().error("import leftovers: the session cannot be read, so what a run that did not end left stays "
                            "as it is: {}",
                            pt::describeError(std::current_exception()));
    return {};
  }
  std::set<std::string> sources;
  for (const auto& instrument : instruments) sources.insert(sourceKey(instrument.filePath));
  Plan plan = ProToolsImportLeftovers::plan(left, listing, sources);
  // Last point where a stop leaves this method as an exception. A cancellation during the deletion
  // ends in the catch below, so the journal is still settled after a partial removal.
  platform::checkCancellation(stop);

  if (!plan.remove.empty()) {
    try {
      ProToolsTrackDeletion(context_.ptsl, context_.windowOps, context_.automator, context_.workstationGate)
          .deleteNamed(plan.remove, stop);
      Log::automation().notice("import leftovers: removed, as a run that did not end left them, before this import "
                               "brings them again: {}",
                               platform::joined(plan.remove, ", "));
    } catch (...) {
      Log::automation().error("import leftovers: what a run that did not end left could not all be removed: {}",
                              pt::describeError(std::current_exception()));
      // Whatever is still there is kept, and said to be so when this import brings it again.
      std::set<std::string> still;
      try {
        // Read without the stop token: the deletion may have failed because of the stop, and what
        // is left must still be found out.
        for (const auto& track : context_.ptsl->getTrackList()) still.insert(track.name);
      } catch (...) {
        // With no list to go by, every planned track counts as still there, so the user is told of
        // one too many rather than one too few.
        for (const std::string& name : plan.remove) still.insert(name);
      }
      for (const std::string& name : plan.remove) {
        const auto source = plan.sourceOf.find(name);
        if (still.contains(name) && source != plan.sourceOf.end()) plan.kept.push_back({name, source->second});
      }
    }
  }
  for (const Kept& kept : plan.kept) {
    Log::automation().notice("import leftovers: '{}', left by a run that did not end, was changed since, so it is the "
                             "user's and stays",
                             kept.track);
  }
  // Reached whether or not the deletion succeeded. plan.still holds just the unchanged tracks
  // whose files this import does not bring; removed, changed and renamed ones are not in it.
  journal->settleDeadRun(plan.still);
  return plan.kept;
}

std::vector<std::string> ProToolsImportLeftovers::keptWarnings(const std::vector<Kept>& kept,
                                                               const std::vector<Instrument>& instruments,
                                                               const std::map<std::string, std::string>& trackNames) {
  std::vector<std::string> warnings;
  for (const Kept& track : kept) {
    // Stays empty when no instrument has this file, or when the one that has it got no track. Both
    // cases lead to the shorter sentence.
    std::optional<std::string> now;
    for (const auto& instrument : instruments) {
      if (sourceKey(instrument.filePath) != sourceKey(track.source)) continue;
      if (const auto name = trackNames.find(instrument.id.text()); name != trackNames.end()) now = name->second;
      // The first instrument with the file decides, even if it has no track name; later ones of
      // the same path are not looked at.
      break;
    }
    // The stem landed on it (an emptied track of its name): no copy beside it, nothing to say.
    if (now == track.track) continue;
    std::string warning = std::string(kKeptPrefix) + track.track;
    if (now) {
      warning += std::string(kKeptMiddle) + *now + std::string(kKeptSuffix);
    } else {
      warning += std::string(kKeptAloneSuffix);
    }
    warnings.push_back(std::move(warning));
  }
  return warnings;
}

}  // namespace orvin2
