/*
 * Removes tracks by name, either with one scripting request or by selecting, pressing the menu and
 * reading the track list for each name. deleteNamed picks the road from the host's version; on the
 * interface road it works out the clearing range once, then runs clearClipsBestEffort before
 * deleteAndVerify for each name. A failed clearing is only logged, so the list read in
 * deleteAndVerify alone decides whether a name counts as deleted. The gate ticket lives in short
 * inner blocks and is gone before the next scripting call.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "Orvin2Shared/ProTools/ProToolsFocus.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTimelineBoundsReader.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TimelineNotation.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

}  // namespace

ProToolsTrackDeletion::ProToolsTrackDeletion(std::shared_ptr<pt::PTSLClient> ptsl, DAWWindowOps& windowOps,
                                             AXUIAutomator& automator, WorkstationGate* workstationGate)
    : ptsl_(std::move(ptsl)), windowOps_(&windowOps), automator_(&automator), workstationGate_(workstationGate) {}

bool ProToolsTrackDeletion::deletesByScripting(const pt::PTSLClient& client) {
  const pt::HostVersion version = client.hostVersion();
  return version && *version >= pt::PTSLVocabulary::trackMutationSince;
}

void ProToolsTrackDeletion::pause(int milliseconds) const {
  // The road's pauses let the workstation settle; a stopped job does not shorten them.
  automator_->sleeper().sleepFor(std::chrono::milliseconds(milliseconds), std::stop_token{});
}

void ProToolsTrackDeletion::deleteNamed(const std::vector<std::string>& names, std::stop_token stop) const {
  std::vector<std::string> wanted;
  std::copy_if(names.begin(), names.end(), std::back_inserter(wanted),
               [](const std::string& name) { return !name.empty(); });
  if (wanted.empty()) return;

  if (deletesByScripting(*ptsl_)) {
    ptsl_->deleteTracks(wanted, stop);
    return;
  }

  bool inFront = false;
  {
    // The ticket ends with this block, so the gate is free before the scripting reads below and
    // before deleteAndVerify acquires it for its own gestures. Without a gate the optional just
    // stays empty.
    std::optional<WorkstationGate::Ticket> workstation;
    if (workstationGate_) workstation = workstationGate_->acquire(stop);
    inFront = automator_->focus().bringToFront(ProToolsFocus::kStandard);
  }
  if (!inFront) throw pt::PTSLError::commandFailed(std::string(kNotInFrontMessage));

  // Read before the first cut, while the session still holds all its clips, and reused for every
  // name.
  const std::int64_t endSamples = timelineEndSamples(stop);
  std::vector<std::string> failed;
  for (const std::string& name : wanted) {
    clearClipsBestEffort(name, endSamples, stop);
    if (!deleteAndVerify(name, stop)) failed.push_back(name);
  }
  if (!failed.empty()) {
    throw pt::PTSLError::commandFailed(std::string(kFailedNamesPrefix) + platform::joined(failed, ", "));
  }
}

std::int64_t ProToolsTrackDeletion::timelineEndSamples(std::stop_token stop) const {
  double endSeconds = 0;
  double sampleRate = 0;
  try {
    const SessionTimelineReading reading = ProToolsTimelineBoundsReader(*ptsl_).read(stop);
    if (reading.clock) {
      // Zero means not known for both values. The rate is stored before the end is converted, so
      // an end text that does not convert still leaves a rate for the clip list.
      sampleRate = reading.clock->sampleRate;
      if (const std::optional<std::int64_t> end = TimelineNotation::samplePosition(reading.bounds.end, *reading.clock)) {
        endSeconds = static_cast<double>(*end) / sampleRate;
      }
    }
  } catch (const std::exception& error) {
    Log::automation().debug("legacy delete: the session's end did not read ({}); clearing up to {} samples",
                            error.what(), kWholeTimelineSamples);
  }
  if (sampleRate > 0) {
    // The session-info end may name the session's end marker rather than the last clip; the clip
    // list, where the host gives one, shows every clip.
    try {
      for (const pt::PTSLClip& clip : ptsl_->clipList(sampleRate, stop)) {
        // A clip without a start cannot be placed and is passed over; one without a duration
        // counts as ending at its start. The end can only move later here, never earlier.
        if (!clip.timelineStart) continue;
        endSeconds = std::max(endSeconds, *clip.timelineStart + clip.duration().value_or(0));
      }
    } catch (const std::exception& error) {
      Log::automation().debug("legacy delete: the clip list did not read ({})", error.what());
    }
  }
  // The comparisons are negated so that a NaN also falls back to the fixed range.
  if (!(sampleRate > 0) || !(endSeconds > 0)) return kWholeTimelineSamples;
  // One second is added and the result rounded up. At 48 kHz an end at 300 s gives 301 × 48000 =
  // 14,448,000, below the floor, so the floor is returned; an end at 54,000 s gives 2,592,048,000,
  // which is used.
  const double samples = std::ceil((endSeconds + 1.0) * sampleRate);
  if (!(samples > static_cast<double>(kWholeTimelineSamples))) return kWholeTimelineSamples;
  // Far beyond any session; keeps the conversion defined.
  constexpr double kLongestSelection = 9.0e15;
  return static_cast<std::int64_t>(std::min(samples, kLongestSelection));
}

void ProToolsTrackDeletion::clearClipsBestEffort(const std::string& track, std::int64_t endSamples,
                                                 std::stop_token stop) const {
  try {
    // The cut acts on the current selection, so range and track must both be set first. All three
    // calls share one try: when a selection fails, the cut is skipped instead of hitting whatever
    // was selected before.
    ptsl_->setTimelineSelection("0", std::to_string(endSamples), "0", pt::PTSLTimelineLocationType::samples, stop);
    ptsl_->selectTracksByName({track}, pt::PTSLSelectionMode::replace, stop);
    ptsl_->cut(stop);
  } catch (...) {
    Log::automation().debug(
        "legacy delete: clear '{}' produced {}; continuing because the track may already be empty", track,
        varda::protools::describeError(std::current_exception()));
    return;
  }
  pause(kSettleMs);
}

bool ProToolsTrackDeletion::deleteAndVerify(const std::string& track, std::stop_token stop) const {
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    try {
      // Selected anew on each attempt, because the gesture deletes whatever is selected at that
      // moment.
      ptsl_->selectTracksByName({track}, pt::PTSLSelectionMode::replace, stop);
      bool issued = false;
      {
        std::optional<WorkstationGate::Ticket> workstation;
        if (workstationGate_) workstation = workstationGate_->acquire(stop);
        issued = windowOps_->deleteSelectedTrack();
      }
      // Thrown inside the try on purpose of the loop: the catch below logs it and the next attempt
      // follows.
      if (!issued) throw pt::PTSLError::commandFailed(std::string(kDeleteUnavailableMessage));
      pause(kSettleMs);
      const std::vector<pt::Track> tracks = ptsl_->getTrackList(stop);
      // The match is by exact name, so while another track of the same name remains, the attempt
      // counts as unfinished and the loop goes on.
      const bool listed =
          std::any_of(tracks.begin(), tracks.end(), [&](const pt::Track& listedTrack) { return listedTrack.name == track; });
      if (!listed) {
        Log::automation().info("legacy delete: removed '{}' on attempt {}", track, attempt);
        return true;
      }
    } catch (const WorkstationGateReentry&) {
      // This error is not counted as a failed attempt. It leaves the loop and deleteNamed as well,
      // so later names are not tried.
      throw;
    } catch (...) {
      Log::automation().error("legacy delete: '{}' attempt {} failed → {}", track, attempt,
                              varda::protools::describeError(std::current_exception()));
    }
  }
  return false;
}

}  // namespace orvin2
