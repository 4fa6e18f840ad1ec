/*
 * Carries out the steps on template copies by driving the workstation partly through the scripting
 * client and partly through its menus and dialogs. Every step that matters is judged by reading
 * the session again: a conversion by the listed width, a move by clip counts on both tracks, a
 * deletion by the name's absence from the track list. A move runs in a fixed order of timeline
 * end, clip counts, selection, cut, paste and count, so that all it needs for a paste back is
 * known before the clips leave their track. Calls after the cut share the clipboard, which holds
 * the clips until a paste lands.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTrackWork.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateMatcherRecords.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackClips.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDuplication.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

constexpr int kWidthResponsiveTimeoutMs = 15000;
constexpr int kWidthResponsivePollMs = 500;

}  // namespace

// Built once and shared by all callers. It ends at the submenu, so convert() appends the width's
// title to a copy of its own.
const std::vector<std::string>& ProToolsTemplateTrackWork::widthMenuPath() {
  static const std::vector<std::string> path = {"Track", "Change Track Width"};
  return path;
}

// Only mono and stereo fit convert(): any other format would choose "Stereo" here and then match
// no converted track in the read-back, which compares with the format asked for.
std::string_view ProToolsTemplateTrackWork::widthTitle(pt::TrackFormat format) {
  return format == pt::TrackFormat::mono ? "Mono" : "Stereo";
}

// Names are compared exactly, so with "Kick" in `before`, a list of "Kick" and "Kick.dup1" gives
// just "Kick.dup1". A track renamed since `before` was taken counts as fresh too.
std::vector<pt::Track> ProToolsTemplateTrackWork::fresh(const std::vector<pt::Track>& tracks,
                                                        const std::set<std::string>& before) {
  std::vector<pt::Track> result;
  std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(result),
               [&](const pt::Track& track) { return !before.contains(track.name); });
  return result;
}

ProToolsTemplateTrackWork::ProToolsTemplateTrackWork(std::shared_ptr<pt::PTSLClient> ptsl, DAWWindowOps& windowOps,
                                                     AXUIAutomator& automator, WorkstationGate* workstationGate)
    : ptsl_(std::move(ptsl)), windowOps_(&windowOps), automator_(&automator), workstationGate_(workstationGate) {}

// Swallowing the cancellation lets moveClips() pause between its cut and its paste without a stop
// leaving the clips on the clipboard.
void ProToolsTemplateTrackWork::pause(int milliseconds, std::stop_token stop) const {
  try {
    automator_->sleeper().sleepFor(std::chrono::milliseconds(milliseconds), stop);
  } catch (const platform::CancellationError&) {
    // A stopped job shortens the pause; the step goes on.
  }
}

// --- Width ---------------------------------------------------------------------------------------

std::set<std::string> ProToolsTemplateTrackWork::convert(const std::vector<std::string>& names,
                                                         pt::TrackFormat format, std::stop_token stop) const {
  const std::string_view title = widthTitle(format);
  Log::automation().notice("templateMatch: converting {} duplicate(s) to {}", names.size(), title);
  try {
    // The menu command acts on the selected tracks, so the selection is replaced rather than
    // extended; otherwise tracks the user had selected would change width as well.
    ptsl_->selectTracksByName(names, pt::PTSLSelectionMode::replace);
  } catch (...) {
    Log::automation().error("templateMatch: couldn't select the duplicates to convert: {}",
                            varda::protools::describeError(std::current_exception()));
    return {};
  }

  {
    // The gesture sequence: from bringing the workstation forward to its settling. Work under way
    // is not stopped, so the gate is waited for without the job's token.
    std::optional<WorkstationGate::Ticket> workstation;
    if (workstationGate_) workstation = workstationGate_->acquire({});
    std::optional<AXUIElement> app;
    // The application is waited for only once it is in front. Either failure leaves `app` empty,
    // and the single check below covers both.
    if (automator_->focus().bringToFront(ProToolsFocus::kStandard, stop)) {
      app = windowOps_->waitUntilResponsive(kWidthResponsiveTimeoutMs, kWidthResponsivePollMs);
    }
    if (!app) {
      Log::automation().error("templateMatch: Pro Tools not in front — width conversion skipped");
      return {};
    }
    // A dialog left open from earlier would keep the menu from being used, so it is cleared before
    // the item is looked up.
    automator_->ax().dismissUnexpectedModal(*app, {});
    std::vector<std::string> path = widthMenuPath();
    path.emplace_back(title);
    const std::optional<AXUIElement> item = automator_->query().menuItem(path, *app);
    // A missing item and a refused press end alike: nothing was converted, so the empty set is the
    // true answer.
    if (!item || !item->press()) {
      Log::automation().error("templateMatch: Track ▸ Change Track Width ▸ {} not found", title);
      return {};
    }
    const ProToolsTrackDuplication confirmations(ptsl_, *windowOps_, *automator_);
    // The number of confirmations answered is only logged. Whether the tracks changed is decided
    // by the track list read below.
    const int accepted = confirmations.acceptConfirmations(kWidthPhrase, *app, kWidthConfirmationMs, stop);
    Log::automation().notice("templateMatch: answered {} width confirmation(s)", accepted);
    // Waiting inside the block keeps the gate held until the workstation has settled; the ticket
    // is released at the closing brace, before the list is read.
    windowOps_->awaitQuiescence(kWidthQuiescenceMs, stop);
  }

  const auto tracks = ProToolsTemplateMatcherRecords::trackListWithRetry(*ptsl_, automator_->sleeper(),
                                                                         kTrackListAttempts, kTrackListDelayMs, stop);
  if (!tracks) return {};
  std::set<std::string> converted;
  for (const pt::Track& track : *tracks) {
    // A partial conversion is reported as such: if "A" and "B" were to become mono and "B" still
    // lists stereo, the result holds "A" alone. Callers must look up each name rather than test
    // for a non-empty set.
    if (track.format == format && std::find(names.begin(), names.end(), track.name) != names.end()) {
      converted.insert(track.name);
    }
  }
  return converted;
}

// --- Clips ---------------------------------------------------------------------------------------

std::int64_t ProToolsTemplateTrackWork::wholeTimelineEnd(std::stop_token) const {
  // The scripting reads of a move take no stop token (see the header).
  return ProToolsTrackDeletion(ptsl_, *windowOps_, *automator_, workstationGate_).timelineEndSamples();
}

// Both halves of the selection are replaced, the time range and then the track, so a following cut
// or paste touches this track alone. The end is passed as text and counted in samples, in step
// with the location type.
void ProToolsTemplateTrackWork::selectWholeTimeline(const std::string& track, std::int64_t endSamples) const {
  ptsl_->setTimelineSelection("0", std::to_string(endSamples), "0", pt::PTSLTimelineLocationType::samples);
  ptsl_->selectTracksByName({track}, pt::PTSLSelectionMode::replace);
}

std::optional<ProToolsTrackClips> ProToolsTemplateTrackWork::readClips(std::stop_token stop) const {
  // There is no pause after the last attempt, so three failed reads cost two pauses, 1.5 seconds
  // in all. A stop shortens the pauses but does not skip the remaining reads.
  for (int attempt = 1; attempt <= kClipReadAttempts; ++attempt) {
    try {
      return ProToolsTrackClips::read(*ptsl_);
    } catch (...) {
      Log::automation().notice("templateMatch: clip read failed (attempt {}/{}): {}", attempt, kClipReadAttempts,
                               varda::protools::describeError(std::current_exception()));
    }
    if (attempt < kClipReadAttempts) pause(static_cast<int>(kTrackListDelayMs), stop);
  }
  return std::nullopt;
}

// Selecting again on each call makes a retry independent of what the failed attempt left selected.
// `failure` is written only when false is returned.
bool ProToolsTemplateTrackWork::pasteOnto(const std::string& track, std::int64_t endSamples,
                                          std::string& failure) const {
  try {
    selectWholeTimeline(track, endSamples);
    ptsl_->paste();
    return true;
  } catch (...) {
    failure = varda::protools::describeError(std::current_exception());
    return false;
  }
}

// Neither failure here is thrown, because the caller is already building a ClipMoveError and needs
// a plain answer for its restored flag.
bool ProToolsTemplateTrackWork::pasteBack(const std::string& source, std::int64_t endSamples, std::size_t clips,
                                          std::stop_token stop) const {
  bool pasted = true;
  try {
    selectWholeTimeline(source, endSamples);
  } catch (...) {
    // The paste is tried all the same: the source may still be selected.
  }
  try {
    ptsl_->paste();
  } catch (...) {
    pasted = false;
  }
  const std::optional<ProToolsTrackClips> after = readClips(stop);
  // The session's own count outranks the paste call's answer. With 4 clips expected, a paste that
  // reported an error still counts as restored if the source now shows 4. The call's answer
  // decides only when the clips can't be read.
  const bool restored = after ? after->count(source) >= clips : pasted;
  if (!restored) {
    Log::automation().error("templateMatch: pasting back onto '{}' failed — its clips may be only on the clipboard",
                            source);
  }
  return restored;
}

void ProToolsTemplateTrackWork::moveClips(const std::string& source, const std::string& target,
                                          std::stop_token stop) const {
  // The end and the counts are taken before the cut: a failure in either leaves the session as it
  // was, and afterwards the cut clips would no longer count towards the source.
  const std::int64_t end = wholeTimelineEnd(stop);
  const std::optional<ProToolsTrackClips> before = readClips(stop);
  if (!before) throw CoreError::automationFailed("couldn't read the clips of '" + source + "'");
  const std::size_t sourceClips = before->count(source);
  const std::size_t targetClips = before->count(target);

  // These calls stand outside any try block, so their errors reach the caller as they are and not
  // as a ClipMoveError, which is reserved for failures after the cut.
  selectWholeTimeline(source, end);
  ptsl_->cut();
  pause(kAfterCutMs, stop);

  std::string failure;
  // The clipboard still holds the clips after a failed paste, so the retry needs no second cut.
  if (!pasteOnto(target, end, failure)) {
    Log::automation().error("templateMatch: paste onto '{}' failed once ({}) — retrying", target, failure);
    pause(kPasteRetryMs, stop);
    if (!pasteOnto(target, end, failure)) {
      Log::automation().error("templateMatch: paste onto '{}' failed twice — pasting back onto '{}'", target, source);
      // The paste back runs while the exception is being built, before it is thrown, so restored()
      // already describes the finished attempt. `failure` holds the second attempt's error by now.
      throw ClipMoveError(failure, pasteBack(source, end, sourceClips, stop));
    }
  }
  pause(kAfterPasteMs, stop);
  // The sweep comes before the count, so that a dialog raised by the paste is answered before the
  // result is judged.
  sweepPasteConfirmations(stop);

  // The calls' answers are not enough: the source must be empty and the target must hold the clips
  // before anyone deletes the source.
  const std::optional<ProToolsTrackClips> after = readClips(stop);
  // For a source of 4 clips and a target that had 1, the source must show 0 and the target at
  // least 5. An unreadable session does not pass, since the caller deletes the source on a normal
  // return.
  if (after && after->count(source) == 0 && after->count(target) >= targetClips + sourceClips) return;
  const std::string shown =
      after ? std::to_string(after->count(source)) + " left on the source, " +
                  std::to_string(after->count(target)) + " on the target"
            : std::string("clips unreadable");
  Log::automation().error("templateMatch: the {} clip(s) of '{}' didn't land on '{}' ({}) — pasting back",
                          sourceClips, source, target, shown);
  throw ClipMoveError("the clips of '" + source + "' didn't land on '" + target + "'",
                      pasteBack(source, end, sourceClips, stop));
}

void ProToolsTemplateTrackWork::sweepPasteConfirmations(std::stop_token stop) const {
  // With no running application there is no dialog to answer, and the gate is not taken.
  const std::optional<AXUIElement> app = automator_->ax().application();
  if (!app) return;
  std::optional<WorkstationGate::Ticket> workstation;
  if (workstationGate_) workstation = workstationGate_->acquire({});
  const ProToolsTrackDuplication confirmations(ptsl_, *windowOps_, *automator_);
  confirmations.acceptConfirmations(kPastePhrase, *app, kPasteConfirmationMs, stop);
  // Dialogs that don't carry the paste phrase are cleared separately, so that none stays open over
  // the next step.
  automator_->ax().dismissUnexpectedModal(*app, {});
}

// --- Deletion ------------------------------------------------------------------------------------

bool ProToolsTemplateTrackWork::deleteVerified(const std::string& track, std::stop_token stop) const {
  // An attempt succeeds only when the list could be read and lacks the name. After an unreadable
  // list the deletion is tried again, perhaps on a track already gone, and an error from that is
  // harmless because the next read decides.
  for (int attempt = 1; attempt <= kDeleteAttempts; ++attempt) {
    try {
      ProToolsTrackDeletion(ptsl_, *windowOps_, *automator_, workstationGate_).deleteNamed({track});
    } catch (...) {
      // The read-back decides.
    }
    pause(kAfterDeleteMs, stop);
    const auto tracks = ProToolsTemplateMatcherRecords::trackListWithRetry(
        *ptsl_, automator_->sleeper(), kVerifyListAttempts, kTrackListDelayMs, stop);
    if (tracks && std::none_of(tracks->begin(), tracks->end(),
                               [&](const pt::Track& listed) { return listed.name == track; })) {
      return true;
    }
    Log::automation().error("templateMatch: '{}' still in the session after delete attempt {}", track, attempt);
  }
  return false;
}

// The token is unnamed because deletion takes none. The copies are not read back, so a caller that
// must know they are gone needs deleteVerified().
void ProToolsTemplateTrackWork::deleteQuietly(const std::vector<std::string>& names, std::stop_token) const {
  if (names.empty()) return;
  try {
    ProToolsTrackDeletion(ptsl_, *windowOps_, *automator_, workstationGate_).deleteNamed(names);
  } catch (...) {
    Log::automation().error("templateMatch: couldn't remove {} empty copy(ies) [{}]: {}", names.size(),
                            ProToolsTemplateMatcherRecords::logList(names),
                            varda::protools::describeError(std::current_exception()));
  }
}

}  // namespace orvin2
