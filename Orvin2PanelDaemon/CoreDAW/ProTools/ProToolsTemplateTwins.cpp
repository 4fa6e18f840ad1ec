/*
 * Finds, for each imported track, an empty audio track already in the session whose name key
 * matches, and moves the import onto it. The choice of pairs works on plain lists without touching
 * the workstation: exact meetings come first, then near names among the imports and tracks left
 * over, which lead to a warning and no move. meet() supplies those lists from one reading of the
 * session, plans all pairs, and then handles them one by one: width, clips, deletion of the
 * import, clip names. A pair that fails adds a warning and the next one goes on, while a stop
 * leaves as an exception. The returned map goes from an import's track name to the track that now
 * holds its clips.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTwins.h"

#include <algorithm>
#include <exception>
#include <set>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/CreatedTrackAssignment.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTrackWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackClips.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

// An unknown width matches any other, so a track whose format wasn't reported can still be met,
// without a conversion.
bool sameWidth(pt::TrackFormat a, pt::TrackFormat b) {
  return a == b || a == pt::TrackFormat::unknown || b == pt::TrackFormat::unknown;
}

// The widths "Change Track Width" goes between.
bool convertibleWidth(pt::TrackFormat format) {
  return format == pt::TrackFormat::mono || format == pt::TrackFormat::stereo;
}

// An absent clip count is not equal to zero, so a track whose clips are not known is treated as
// occupied and is never chosen as a target.
bool isEmptyAudio(const ProToolsTemplateTwins::Existing& track) {
  return track.type == pt::TrackType::audio && track.clips == std::size_t{0};
}

// Two different name keys a user reads as one: one is the other and more words, or the other
// with a final "s".
bool areNearKeys(const std::string& a, const std::string& b) {
  // "kick" is near "kick in", and "vocal" is near "vocals", but "kick" is not near "kicker",
  // because the extra text must begin with a space or be just "s". Equal keys are left to
  // meetings(), and different keys of equal length fail both tests.
  if (a == b || a.empty() || b.empty()) return false;
  const std::string& shorter = a.size() < b.size() ? a : b;
  const std::string& longer = a.size() < b.size() ? b : a;
  return longer.starts_with(shorter + " ") || longer == shorter + "s";
}

}  // namespace

ProToolsTemplateTwins::ProToolsTemplateTwins(ProToolsJobContext context) : context_(std::move(context)) {}

std::vector<ProToolsTemplateTwins::Meeting> ProToolsTemplateTwins::meetings(const std::vector<Imported>& imported,
                                                                           const std::vector<Existing>& existing) {
  // Targets already promised to an earlier import. Each target takes one import, so of two imports
  // with the same key the second needs another empty track of that name or stays unmet.
  std::set<std::string> claimed;
  std::vector<Meeting> result;
  for (const Imported& stem : imported) {
    const std::string key = CreatedTrackAssignment::nameKey(stem.wanted);
    if (key.empty() || stem.outsideFolders) continue;
    // An import the user assigned to a template of another name belongs to that template, so a
    // track that merely shares the import's name must not take it.
    if (stem.templateTrack && CreatedTrackAssignment::nameKey(*stem.templateTrack) != key) continue;
    const auto isTwin = [&](const Existing& track) {
      return !claimed.contains(track.name) && CreatedTrackAssignment::nameKey(track.name) == key && isEmptyAudio(track);
    };
    // The whole list is searched for a fitting width before a conversion is considered. A stereo
    // import facing a mono "Bass" and, later in the list, a stereo "Bass" therefore gets the
    // stereo one.
    auto twin = std::find_if(existing.begin(), existing.end(),
                             [&](const Existing& track) { return isTwin(track) && sameWidth(track.format, stem.format); });
    std::optional<pt::TrackFormat> width;
    if (twin == existing.end() && convertibleWidth(stem.format)) {
      twin = std::find_if(existing.begin(), existing.end(),
                          [&](const Existing& track) { return isTwin(track) && convertibleWidth(track.format); });
      // The width is set only when the target must change: a mono import whose only twin is stereo
      // gives mono here. Without a value, meet() leaves the target's width alone.
      if (twin != existing.end()) width = stem.format;
    }
    if (twin == existing.end()) continue;
    claimed.insert(twin->name);
    result.push_back({stem.track, twin->name, width});
  }
  return result;
}

std::vector<ProToolsTemplateTwins::NearMiss> ProToolsTemplateTwins::nearMisses(const std::vector<Imported>& imported,
                                                                               const std::vector<Existing>& existing,
                                                                               const std::vector<Meeting>& met) {
  // Imports and targets that already have a meeting are left out, so no warning names a pair that
  // is about to be joined or a track about to be filled.
  std::set<std::string> metImports;
  std::set<std::string> taken;
  for (const Meeting& meeting : met) {
    metImports.insert(meeting.imported);
    taken.insert(meeting.target);
  }
  std::vector<NearMiss> result;
  for (const Imported& stem : imported) {
    const std::string key = CreatedTrackAssignment::nameKey(stem.wanted);
    if (key.empty() || stem.outsideFolders || metImports.contains(stem.track)) continue;
    if (stem.templateTrack && CreatedTrackAssignment::nameKey(*stem.templateTrack) != key) continue;
    const auto near = std::find_if(existing.begin(), existing.end(), [&](const Existing& track) {
      return !taken.contains(track.name) && isEmptyAudio(track) &&
             areNearKeys(key, CreatedTrackAssignment::nameKey(track.name));
    });
    if (near == existing.end()) continue;
    // A track is named in one near miss at most, so several similar imports don't all warn about
    // the same empty track.
    taken.insert(near->name);
    result.push_back({stem.track, near->name});
  }
  return result;
}

std::map<std::string, std::string> ProToolsTemplateTwins::meet(const std::vector<Imported>& imported,
                                                               ClipRenaming clipRenaming,
                                                               std::vector<std::string>& warnings,
                                                               std::stop_token stop) const {
  if (imported.empty()) return {};
  std::vector<pt::Track> tracks;
  std::optional<ProToolsTrackClips> clips;
  // A busy workstation may fail one read; a second failure leaves the stems beside the tracks of
  // their names, and the job says so rather than quietly numbering them.
  for (int attempt = 1; !clips; ++attempt) {
    // Tracks and clips are read in the same attempt, and a failure of either repeats both, so the
    // two lists come from neighbouring moments. The loop ends once `clips` is set or after the
    // second failure.
    try {
      tracks = context_.ptsl->getTrackList(stop);
      clips = ProToolsTrackClips::read(*context_.ptsl, stop);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (...) {
      const std::string error = pt::describeError(std::current_exception());
      Log::automation().error("templateTwins: couldn't read the session (attempt {}): {}", attempt, error);
      if (attempt == 2) {
        warnings.push_back(std::string(kUnreadPrefix) + error);
        return {};
      }
    }
  }

  // The imports are in the session's list themselves; without this set an import could be taken
  // for its own twin.
  std::set<std::string> ours;
  for (const Imported& stem : imported) ours.insert(stem.track);
  std::vector<Existing> existing;
  std::vector<Imported> stems = imported;
  for (const pt::Track& track : tracks) {
    if (!ours.contains(track.name)) {
      // A track for which the clip reading has no entry keeps an empty count instead of zero,
      // which isEmptyAudio() does not accept as empty.
      const auto on = clips->on(track.name);
      existing.push_back({track.name, track.type, track.format,
                          on ? std::optional<std::size_t>(on->size()) : std::nullopt});
      continue;
    }
    for (Imported& stem : stems) {
      // The format the session lists replaces the one the caller passed, so widths are compared as
      // they are now. An import missing from the list keeps the caller's value.
      if (stem.track == track.name) stem.format = track.format;
    }
  }

  // All pairs are fixed before the first move. Planning between moves would need fresh readings,
  // as each move fills a target and removes an import.
  const std::vector<Meeting> planned = meetings(stems, existing);
  for (const NearMiss& miss : nearMisses(stems, existing, planned)) {
    Log::automation().notice("templateTwins: '{}' stays beside the session's empty '{}' (a near name)", miss.imported,
                             miss.target);
    warnings.push_back(std::string(kMoveFailedPrefix) + miss.target + std::string(kNearMissMiddle) + miss.imported +
                       std::string(kNearMissSuffix));
  }
  if (planned.empty()) return {};
  const ProToolsTemplateTrackWork work(context_.ptsl, context_.windowOps, context_.automator,
                                       context_.workstationGate);
  std::map<std::string, std::string> met;
  for (const Meeting& meeting : planned) {
    // A stop takes effect here, between pairs; pairs already joined stay joined.
    platform::checkCancellation(stop);
    Log::automation().notice("templateTwins: '{}' goes onto the session's empty '{}'", meeting.imported,
                             meeting.target);
    // The width is changed while the target is still empty and the import untouched, so on failure
    // the pair can simply be skipped with both tracks' clips where they were.
    if (meeting.width && !work.convert({meeting.target}, *meeting.width, stop).contains(meeting.target)) {
      Log::automation().error("templateTwins: '{}' kept its width \u2014 '{}' stays beside it", meeting.target,
                              meeting.imported);
      warnings.push_back(std::string(kMoveFailedPrefix) + meeting.target + std::string(kWidthFailedMiddle) +
                         meeting.imported + std::string(kWidthFailedSuffix));
      continue;
    }
    try {
      work.moveClips(meeting.imported, meeting.target, stop);
    } catch (const ClipMoveError& error) {
      Log::automation().error("templateTwins: moving '{}' onto '{}' failed: {}", meeting.imported, meeting.target,
                              error.what());
      // The wording depends on restored(): only when the clips are back on the import may the
      // warning say that it stays there.
      warnings.push_back(std::string(kMoveFailedPrefix) + meeting.target + std::string(kMoveFailedMiddle) +
                         meeting.imported + std::string(error.restored() ? kMoveFailedSuffix : kMoveLostSuffix));
      continue;
    } catch (...) {
      Log::automation().error("templateTwins: moving '{}' onto '{}' failed: {}", meeting.imported, meeting.target,
                              pt::describeError(std::current_exception()));
      // Errors of other types come from the steps up to and including the cut, so the clips count
      // as still on the import and the wording is that of a restored move.
      warnings.push_back(std::string(kMoveFailedPrefix) + meeting.target + std::string(kMoveFailedMiddle) +
                         meeting.imported + std::string(kMoveFailedSuffix));
      continue;
    }
    // Recorded before the deletion, because the clips are on the target from here on, even if the
    // emptied import can't be removed and only a warning follows.
    met.emplace(meeting.imported, meeting.target);
    if (!work.deleteVerified(meeting.imported, stop)) {
      warnings.push_back(std::string(kNotDeletedPrefix) + meeting.imported + std::string(kNotDeletedMiddle) +
                         meeting.target + std::string(kNotDeletedSuffix));
    }
    // Renaming comes last and is optional: its failure neither removes the pair from the result
    // nor adds a warning, though a stop during it is still passed on.
    if (clipRenaming == ClipRenaming::fromTrackName) {
      try {
        context_.ptsl->renameTargetClip(meeting.imported, meeting.target, false, stop);
      } catch (...) {
        // A clip not named after its import keeps its name.
        platform::checkCancellation(stop);
      }
    }
  }
  return met;
}

}  // namespace orvin2
