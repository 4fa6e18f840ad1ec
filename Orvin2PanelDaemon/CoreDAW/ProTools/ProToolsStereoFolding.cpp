/*
 * Merges left/right track pairs into stereo tracks: a temporary stereo track is created before the
 * left half, the clips of both halves are cut and pasted onto it, the emptied halves are deleted,
 * and the track gets the pair's base name. fold screens the pairs against the given track list and
 * collects warnings and merged pairs; foldOne runs the steps for one pair, and moveClips does the
 * cut and paste with its way back. The Cut is the turning point: from then on a failure must
 * account for where the clips are, which PairNotFolded carries up to fold. The workstation's
 * clipboard is shared by all pairs, so clips stranded there end the run.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStereoFolding.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackClips.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/Joined.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTimelineLocationType.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLNewTrackType.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLSelectionMode.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackFormat.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackInsertionPoint.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackTimebase.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

std::string foldQuoted(std::string_view name) { return "\u201C" + std::string(name) + "\u201D"; }

// A pair that failed after its clips had moved: the step's error and the warning that says where
// the clips are.
class PairNotFolded : public std::runtime_error {
 public:
  // what() carries the step's error for the log, while `warning` is the text that fold adds to the
  // outcome.
  PairNotFolded(const std::string& error, std::string warning, bool clipboardHeld = false)
      : std::runtime_error(error), warning(std::move(warning)), clipboardHeld(clipboardHeld) {}
  std::string warning;
  // The pair's clips are only on the clipboard: the next pair's Cut would overwrite them.
  bool clipboardHeld;
};

// The first place of `name` in the session's names.
std::size_t foldPlace(const std::vector<std::string>& names, std::string_view name) {
  // A missing name gives names.size(), and of several tracks with the same name the uppermost
  // counts. fold asks only after it has found both halves among the audio tracks, so both places
  // are real there.
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

}  // namespace

std::string ProToolsStereoFolding::notBothAudioWarning(const StereoTrackPair& pair) {
  return foldQuoted(pair.base) + " wasn\u2019t merged: " + foldQuoted(pair.left) + " and " + foldQuoted(pair.right) +
         " aren\u2019t both in the session any more.";
}

std::string ProToolsStereoFolding::nameTakenWarning(const StereoTrackPair& pair) {
  return foldQuoted(pair.base) + " wasn\u2019t merged: the session gained a track called " + foldQuoted(pair.base) +
         " after it was loaded.";
}

std::string ProToolsStereoFolding::rightAboveLeftWarning(const StereoTrackPair& pair) {
  return foldQuoted(pair.base) + " wasn\u2019t merged: " + foldQuoted(pair.right) + " sits above " +
         foldQuoted(pair.left) + " in the session, so its channels would come out swapped \u2014 move " +
         foldQuoted(pair.left) + " above it and organize again.";
}

std::string ProToolsStereoFolding::notMergedWarning(const StereoTrackPair& pair) {
  // Claims that the halves are unchanged, so it fits only a failure before the clips moved or one
  // after which they were put back.
  return foldQuoted(pair.base) + " wasn\u2019t merged (" + pair.left + " + " + pair.right +
         ") \u2014 its tracks were left as they were.";
}

std::string ProToolsStereoFolding::stillInSessionWarning(const StereoTrackPair& pair) {
  return foldQuoted(pair.base) + " was merged, but the now-empty " + foldQuoted(pair.left) + " and " + foldQuoted(pair.right) +
         " are still in the session.";
}

std::string ProToolsStereoFolding::clipsOnClipboardWarning(const StereoTrackPair& pair, std::string_view temporaryName) {
  return foldQuoted(pair.base) + " wasn\u2019t merged (" + pair.left + " + " + pair.right +
         ") \u2014 its clips were cut but couldn\u2019t be put back; they are on Pro Tools\u2019 clipboard. The empty " +
         foldQuoted(temporaryName) + " was kept: deleting it could replace them there.";
}

std::string ProToolsStereoFolding::clipboardKeptWarning(const std::vector<StereoTrackPair>& left) {
  std::vector<std::string> bases;
  // `left` means the pairs that were not tried, not left halves. Their quoted base names are
  // joined into one list, such as “Gtr”, “Keys”.
  for (const StereoTrackPair& pair : left) bases.push_back(foldQuoted(pair.base));
  return "Stereo merge stopped so that Pro Tools’ clipboard keeps those clips (paste them back before you "
         "organize again) — not merged: " +
         platform::joined(bases, ", ") + ".";
}

std::string ProToolsStereoFolding::halvesKeptWarning(const StereoTrackPair& pair) {
  return foldQuoted(pair.base) + " was merged, but " + foldQuoted(pair.left) + " and " + foldQuoted(pair.right) +
         " were kept: they may still hold clips.";
}

std::string ProToolsStereoFolding::notRenamedWarning(const StereoTrackPair& pair, std::string_view temporaryName) {
  return foldQuoted(pair.base) + " was merged, but the stereo track couldn\u2019t be renamed: it is still called " +
         foldQuoted(temporaryName) + ".";
}

ProToolsStereoFolding::ProToolsStereoFolding(Dependencies dependencies) : deps_(std::move(dependencies)) {}

std::string ProToolsStereoFolding::temporaryName() {
  // The random part keeps the name apart from the session's own tracks and from a temporary track
  // that an earlier pair left behind.
  return std::string(kTemporaryNamePrefix) + platform::Uuid::random().text().substr(0, kTemporaryNameSuffixLength);
}

ProToolsStereoFolding::Outcome ProToolsStereoFolding::fold(const std::vector<StereoTrackPair>& pairs,
                                                           const std::vector<pt::Track>& sessionTracks,
                                                           std::stop_token stop) const {
  // Two views of the same tracks: audioNames answers whether a half is still an audio track, while
  // allNames keeps tracks of every type in the given order, for the name clash and the position
  // check. The list is not read again between pairs, and it must be in session order for foldPlace
  // to mean anything.
  Outcome outcome;
  std::set<std::string, std::less<>> audioNames;
  std::vector<std::string> allNames;
  for (const pt::Track& track : sessionTracks) {
    if (track.type == pt::TrackType::audio) audioNames.insert(track.name);
    allNames.push_back(track.name);
  }
  for (auto next = pairs.begin(); next != pairs.end(); ++next) {
    const StereoTrackPair& pair = *next;
    // A pair with an empty name is passed over without a warning.
    if (pair.base.empty() || pair.left.empty() || pair.right.empty()) continue;
    if (!audioNames.contains(pair.left) || !audioNames.contains(pair.right)) {
      Log::automation().notice("stereoCombine: '{}' skipped — '{}'/'{}' are not both audio tracks in the session",
                               pair.base, pair.left, pair.right);
      outcome.warnings.push_back(notBothAudioWarning(pair));
      continue;
    }
    // Compared without case and against tracks of every type, so an existing "GTR" that is not an
    // audio track still blocks the base name "Gtr".
    const bool taken = std::any_of(allNames.begin(), allNames.end(), [&](const std::string& name) {
      return platform::CaseInsensitive::equal(name, pair.base);
    });
    if (taken) {
      Log::automation().notice("stereoCombine: '{}' skipped — a track took that name since the session loaded",
                               pair.base);
      outcome.warnings.push_back(nameTakenWarning(pair));
      continue;
    }
    // The halves' order in the session decides which channel each becomes. With the right half at
    // place 3 and the left at place 5 the pair is skipped, and nothing has been created for it
    // yet.
    if (foldPlace(allNames, pair.right) < foldPlace(allNames, pair.left)) {
      Log::automation().notice("stereoCombine: '{}' skipped — '{}' sits above '{}', the paste would swap the channels",
                               pair.base, pair.right, pair.left);
      outcome.warnings.push_back(rightAboveLeftWarning(pair));
      continue;
    }
    // A stop ends the loop rather than throwing, so the caller still gets the pairs merged so far
    // and their warnings.
    if (stop.stop_requested()) break;
    try {
      // Warnings returned here belong to a pair that did merge, so it is listed as folded even
      // when, for example, its halves were kept.
      std::vector<std::string> warnings = foldOne(pair, stop);
      outcome.warnings.insert(outcome.warnings.end(), warnings.begin(), warnings.end());
      outcome.folded.push_back(pair);
    } catch (const platform::CancellationError&) {
      // The order of the handlers matters: PairNotFolded is itself a std::exception, so behind the
      // general handler it would never be reached, and its warning and clipboard flag would be
      // lost.
      break;
    } catch (const PairNotFolded& failure) {
      Log::automation().error("stereoCombine: '{}' failed: {}", pair.base, failure.what());
      outcome.warnings.push_back(failure.warning);
      if (failure.clipboardHeld) {
        // Starts after the failed pair: if the first of three fails this way, the second and third
        // are named as not merged. After a failure of the last pair there is nothing to name and
        // no second warning.
        const std::vector<StereoTrackPair> untried(std::next(next), pairs.end());
        if (!untried.empty()) {
          Log::automation().error("stereoCombine: '{}' left its clips on the clipboard — {} pair(s) not tried",
                                  pair.base, untried.size());
          outcome.warnings.push_back(clipboardKeptWarning(untried));
        }
        break;
      }
    } catch (const std::exception& error) {
      Log::automation().error("stereoCombine: '{}' failed: {}", pair.base, error.what());
      // Errors arrive here unwrapped from creating the track or from the steps up to the Cut;
      // later failures come as PairNotFolded with a warning of their own.
      outcome.warnings.push_back(notMergedWarning(pair));
    }
  }
  return outcome;
}

// Returning means the pair is merged and carries its base name; the list holds what is still worth
// telling. A failed rename ends in an exception even though the clips have moved, so fold does not
// count that pair as folded.
std::vector<std::string> ProToolsStereoFolding::foldOne(const StereoTrackPair& pair, std::stop_token stop) const {
  pt::PTSLClient& ptsl = *deps_.ptsl;
  const std::string temporary = temporaryName();
  const std::vector<std::string> created =
      ptsl.createTracks(1, temporary, pt::PTSLTrackFormat::stereo, pt::PTSLNewTrackType::audio,
                        pt::PTSLTrackTimebase::samples, pt::PTSLTrackInsertionPoint::before, pair.left, stop);
  // The name that came back is used from here on, as it may differ from the one asked for. The
  // requested name is the fallback when none came back.
  const std::string stereo = created.empty() ? temporary : created.front();
  Log::automation().notice("stereoCombine: '{}' → created '{}' above '{}'", pair.base, stereo, pair.left);

  // hasClips comes with the pair and is not checked here. If it is false although a half does hold
  // clips, the halvesAreEmpty check below finds them and the halves are kept.
  if (pair.hasClips) {
    moveClips(pair, stereo, stop);
  } else {
    Log::automation().notice("stereoCombine: '{}' has no clips — creating the stereo track without a cut/paste",
                             pair.base);
  }
  // The pair's audio is on the temporary track now: the pair is finished (halves deleted, track
  // named) even when the job is stopped, so that no audio is left under a temporary name.
  const std::stop_token finishing;

  std::vector<std::string> warnings;
  // The halves are read again after the move and are deleted only when both are shown to be empty,
  // so a clip the Cut did not take is not deleted with its track.
  if (!halvesAreEmpty(pair, finishing)) {
    Log::automation().error("stereoCombine: '{}' merged but '{}'/'{}' still hold clips — keeping them", pair.base,
                            pair.left, pair.right);
    warnings.push_back(halvesKeptWarning(pair));
  } else {
    try {
      // A failed deletion becomes a warning and the rename still follows, because the audio is
      // already on the stereo track.
      deletion().deleteNamed({pair.left, pair.right}, finishing);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (const std::exception& error) {
      Log::automation().error("stereoCombine: '{}' merged but couldn't delete '{}'/'{}': {}", pair.base, pair.left,
                              pair.right, error.what());
      warnings = {stillInSessionWarning(pair)};
    }
  }

  try {
    ptsl.renameTargetTrack(stereo, pair.base, finishing);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception& error) {
    // The halves' clips are on the stereo track by now: say where they are, not that nothing changed.
    throw PairNotFolded(error.what(), notRenamedWarning(pair, stereo));
  }
  Log::automation().notice("stereoCombine: '{}' renamed to '{}'", stereo, pair.base);
  return warnings;
}

// The two try blocks are split at the Cut. A failure in the first only has to remove the new
// stereo track; a failure in the second must first bring the clips back to the halves.
void ProToolsStereoFolding::moveClips(const StereoTrackPair& pair, const std::string& stereo,
                                      std::stop_token stop) const {
  pt::PTSLClient& ptsl = *deps_.ptsl;
  const std::vector<std::string> halves{pair.left, pair.right};
  try {
    // Both halves from the session's start to its end, so that a clip of either half lying outside
    // the other's span goes too.
    const std::int64_t end = deletion().timelineEndSamples(stop);
    // The range goes over as text in samples: an end of 480000 selects "0" to "480000". It is not
    // set again after the Cut, so the Paste below and the one in pasteBack both work from this
    // selection.
    ptsl.setTimelineSelection("0", std::to_string(end), "0", pt::PTSLTimelineLocationType::samples, stop);
    ptsl.selectTracksByName(halves, pt::PTSLSelectionMode::replace, stop);
    // The edits themselves are never cut short: a Cut or Paste abandoned in flight may still land.
    ptsl.cut();
  } catch (const std::exception&) {
    // deleteQuietly keeps its own errors to itself, so the `throw` after it passes on the error
    // that caused the failure.
    deleteQuietly(stereo);
    throw;
  }
  try {
    // This selection can still be stopped although the clips are already cut; the handler below
    // then puts them back like after any other error.
    ptsl.selectTracksByName({stereo}, pt::PTSLSelectionMode::replace, stop);
    ptsl.paste();
  } catch (const std::exception& error) {
    // The clips are cut: put them back on the halves before the stereo track goes, whatever the
    // reason (a stopped job included), and say which it was.
    const bool restored = pasteBack(pair);
    // A deletion may cut (Track ▸ Delete on older hosts clears the track first), which would
    // replace clips that are only on the clipboard: then the empty track stays.
    if (!restored) throw PairNotFolded(error.what(), clipsOnClipboardWarning(pair, stereo), true);
    // The clips are on the halves again, so the clipboard no longer matters and the empty stereo
    // track can go.
    deleteQuietly(stereo);
    // Once the clips are restored, a cancellation goes on as itself and fold ends without a
    // warning for this pair. When they could not be restored, the throw above replaces even a
    // cancellation, so that the user learns where the clips are.
    if (dynamic_cast<const platform::CancellationError*>(&error)) throw;
    throw PairNotFolded(error.what(), notMergedWarning(pair));
  }
}

// Passes no stop token, so a stopped job still gets its clips back. The result decides in
// moveClips whether the stereo track may be deleted: true means that both the selection and the
// Paste went through.
bool ProToolsStereoFolding::pasteBack(const StereoTrackPair& pair) const {
  try {
    deps_.ptsl->selectTracksByName({pair.left, pair.right}, pt::PTSLSelectionMode::replace);
    deps_.ptsl->paste();
  } catch (const std::exception& error) {
    Log::automation().error("stereoCombine: '{}' couldn't put the cut clips back on '{}'/'{}': {}", pair.base,
                            pair.left, pair.right, error.what());
    return false;
  }
  Log::automation().notice("stereoCombine: '{}' put the cut clips back on '{}'/'{}'", pair.base, pair.left,
                           pair.right);
  return true;
}

bool ProToolsStereoFolding::halvesAreEmpty(const StereoTrackPair& pair, std::stop_token stop) const {
  try {
    const ProToolsTrackClips clips = ProToolsTrackClips::read(*deps_.ptsl, stop);
    // Both counts must be 0: with none on the left and two on the right, both halves are kept.
    return clips.count(pair.left) == 0 && clips.count(pair.right) == 0;
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception& error) {
    Log::automation().error("stereoCombine: '{}' couldn't read the clips of '{}'/'{}': {}", pair.base, pair.left,
                            pair.right, error.what());
    // Clips that cannot be read count as present, so in doubt the halves stay.
    return false;
  }
}

// Called while another error is being handled, so a failure here is logged and not thrown, which
// would hide the first one. It passes no stop token either, so the cleanup also runs for a stopped
// job.
void ProToolsStereoFolding::deleteQuietly(const std::string& track) const {
  try {
    deletion().deleteNamed({track});
  } catch (const std::exception& error) {
    Log::automation().error("stereoCombine: couldn't delete '{}' again: {}", track, error.what());
  }
}

ProToolsTrackDeletion ProToolsStereoFolding::deletion() const {
  return ProToolsTrackDeletion(deps_.ptsl, deps_.windowOps, deps_.automator, deps_.workstationGate);
}

}  // namespace orvin2
