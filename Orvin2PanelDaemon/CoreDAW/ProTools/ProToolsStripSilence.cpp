/*
 * Runs one pass over a set of tracks: it reads the session's clips, drives the Strip Silence
 * window through accessibility actions, then reads the clips again and turns the difference into
 * at most one warning. Track names, selections and the clip list go through the scripting client,
 * while the window, its sliders and its button are reached through the automator. The order
 * matters: the first reading comes before the workstation is taken, the sliders are set once and
 * must all succeed before the first track is touched, and the window is closed before the hold is
 * released and the second reading made. Nothing carries over between passes, so a grouped run is
 * simply one complete pass per parameter set.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilenceStep.h"
#include "Orvin2Shared/CoreErrors/ErrorText.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

namespace ax = platform::ax;
namespace pt = varda::protools;

namespace {

// Upper bound and interval, in milliseconds, of the wait for a responsive workstation before the
// window is opened: 15 s, with looks half a second apart.
constexpr int kStripResponsiveTimeoutMs = 15000;
constexpr int kStripResponsivePollMs = 500;

// Rounds a count of slider actions, halves up, and caps it at a burst.
int stripSilenceActionCount(double ratio) {
  // The sign is dropped because the burst picks its own direction from the current value and the
  // target. A ratio of 2.5 gives 3 actions, -0.6 gives 1, and 0.4 gives 0, which means no action
  // is needed.
  const double rounded = std::floor(std::fabs(ratio) + 0.5);
  // The test is negated so that NaN, which fails every comparison, also ends at the cap. Infinity
  // and huge ratios stop here too, before the cast to int, which is undefined for values an int
  // cannot hold.
  if (!(rounded < ProToolsStripSilence::kMaxBurstActions)) return ProToolsStripSilence::kMaxBurstActions;
  return static_cast<int>(rounded);
}

// The text is used in log lines only; no decision rests on it, so a slider without a description
// just shows a dash.
std::string stripSilenceShownText(const AXUIElement& slider) {
  return slider.stringAttribute(axname::kValueDescription).value_or("—");
}

std::string stripSilenceJoined(const std::set<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += " | ";
    joined += name;
  }
  return joined;
}

}  // namespace

// Rows are matched by index with the sliders sorted top to bottom and with the `driven` array in
// applyParameters, so the three orders must change together. The threshold is in dBFS and the
// other rows are in milliseconds. `hi` must stay above `lo`, since their difference is a divisor.
const std::vector<ProToolsStripSilence::SliderRow>& ProToolsStripSilence::sliderRows() {
  static const std::vector<SliderRow> rows = {
      {"threshold", -96, 0},
      {"min duration", 0, 4000},
      {"clip start", 0, 4000},
      {"clip end", 0, 4000},
  };
  return rows;
}

const std::vector<std::string>& ProToolsStripSilence::menuPath() {
  static const std::vector<std::string> path = {"Edit", "Strip Silence"};
  return path;
}

ProToolsStripSilence::ProToolsStripSilence(std::shared_ptr<pt::PTSLClient> ptsl, DAWWindowOps& windowOps,
                                           AXUIAutomator& automator, WorkstationGate* workstationGate)
    : ptsl_(std::move(ptsl)), windowOps_(&windowOps), automator_(&automator), workstationGate_(workstationGate) {}

// Only cancellation is swallowed; any other exception from the sleeper still leaves this function.
void ProToolsStripSilence::pause(AXUIAutomator& automator, int milliseconds, std::stop_token stop) {
  try {
    automator.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), stop);
  } catch (const platform::CancellationError&) {
    // A stopped job only shortens the pause; the step goes on and its loops stay bounded.
  }
}

// --- The pass ---------------------------------------------------------------------------------------

std::vector<std::string> ProToolsStripSilence::strip(const std::vector<std::string>& tracks,
                                                     const StripSilenceParams& params, std::stop_token stop) const {
  // Returns before any scripting call, so an empty request neither reads the session nor warns.
  if (tracks.empty()) return {};

  std::vector<pt::Track> sessionTracks;
  try {
    // The catch takes everything, cancellation included, so a job stopped during this read returns
    // the track list warning.
    sessionTracks = ptsl_->getTrackList(stop);
  } catch (...) {
    Log::automation().error("strip silence: couldn't read the track list — not stripping anything");
    return {std::string(kTrackListWarning)};
  }

  // The session's order decides, and a name given twice is stripped once.
  const std::set<std::string> wanted(tracks.begin(), tracks.end());
  std::vector<std::string> toStrip;
  std::set<std::string> found;
  for (const pt::Track& track : sessionTracks) {
    // The membership test comes first, so `found` only ever holds requested names. With B, C and D
    // wanted and a session listing A, B, B, C, this strips B then C and leaves D as missing.
    if (wanted.contains(track.name) && found.insert(track.name).second) toStrip.push_back(track.name);
  }
  std::set<std::string> missing;
  // set_difference needs both ranges sorted in the same order, which the two std::set containers
  // guarantee.
  std::set_difference(wanted.begin(), wanted.end(), found.begin(), found.end(),
                      std::inserter(missing, missing.end()));
  if (!missing.empty()) {
    // Missing names are only logged while at least one requested track exists; the user is warned
    // only when none does.
    Log::automation().notice("strip silence: {} track(s) are not in the session — skipping [{}]", missing.size(),
                             stripSilenceJoined(missing));
  }
  if (toStrip.empty()) return {std::string(kNotInSessionWarning)};

  // A failed reading does not stop the pass. It leaves `before` empty, and judge() then gives no
  // verdict.
  const std::optional<ClipExtent> before = clipExtent(stop);
  // The clip list says nothing on older hosts; the Edit window is read before anything is cut so
  // that the verdict has something to compare with.
  std::optional<std::vector<ShownClip>> shownBefore;
  // Left unset when the clip list has entries, because judge() looks at the Edit window only when
  // the list is empty both times.
  if (before && before->count == 0) shownBefore = shownClips(toStrip, stop);

  // The gesture sequence: from bringing the workstation to the front to closing the window.
  std::optional<WorkstationGate::Ticket> workstation;
  if (workstationGate_) {
    try {
      // Waiting for the gate can be stopped, and this is the only failure handled here; anything
      // else acquire() throws reaches the caller.
      workstation = workstationGate_->acquire(stop);
    } catch (const platform::CancellationError&) {
      Log::automation().notice("strip silence: stopped while waiting for the workstation — nothing stripped");
      return {};
    }
  }
  if (!automator_->focus().bringToFront(ProToolsFocus::kStandard, stop)) {
    Log::automation().error("strip silence: Pro Tools is not frontmost — not opening the Strip Silence window");
    return {std::string(kNotInFrontWarning)};
  }
  // If no application comes back within the wait, only the dismissal is skipped; openWindow()
  // looks the application up again and decides whether the pass can go on.
  if (const std::optional<AXUIElement> app =
          windowOps_->waitUntilResponsive(kStripResponsiveTimeoutMs, kStripResponsivePollMs)) {
    automator_->ax().dismissUnexpectedModal(*app, {std::string(kWindowTitle)});
  }

  const std::optional<AXUIElement> window = openWindow(stop);
  if (!window) {
    Log::automation().error("strip silence: the Strip Silence window never appeared");
    return {std::string(kWindowWarning)};
  }
  // One set of slider values serves every track in the loop below. A single slider that fails ends
  // the pass here, before any Strip press, and the window is closed first so that it does not stay
  // open over the session.
  if (!applyParameters(params, *window, stop)) {
    closeIfOpen(*automator_, stop);
    Log::automation().error(
        "strip silence: parameters not set as requested — NOT stripping, so nothing is cut by the wrong rule");
    return {std::string(kSettingsWarning)};
  }

  // Counts the tracks whose steps went through, not the tracks that were really cut. It appears in
  // log lines only, and a track that fails does not keep the next ones from being tried.
  int stripped = 0;
  for (const std::string& track : toStrip) {
    if (stripTrack(track, *window, stop)) ++stripped;
  }
  // Closing sends a menu press, so it must happen while the workstation is still held; the
  // readings that follow need no hold.
  closeIfOpen(*automator_, stop);
  if (workstation) workstation->release();

  const std::optional<ClipExtent> after = clipExtent(stop);
  if (std::optional<std::string> warning = judge(before, after, shownBefore, toStrip, stripped, stop)) {
    return {std::move(*warning)};
  }
  return {};
}

std::vector<std::string> ProToolsStripSilence::stripGrouped(const std::vector<TrackParams>& tracks,
                                                            std::stop_token stop) const {
  std::vector<std::string> warnings;
  // Each group's strip() call takes and releases the workstation by itself and opens and closes
  // the window again. Two groups failing for the same reason therefore return the same text twice.
  for (const ProToolsStripSilenceStep::TuningGroup& group : ProToolsStripSilenceStep::tuningGroups(tracks)) {
    for (std::string& warning : strip(group.tracks, group.params, stop)) warnings.push_back(std::move(warning));
  }
  return warnings;
}

std::optional<std::string> ProToolsStripSilence::judge(const std::optional<ClipExtent>& before,
                                                       const std::optional<ClipExtent>& after,
                                                       const std::optional<std::vector<ShownClip>>& shownBefore,
                                                       const std::vector<std::string>& tracks, int stripped,
                                                       std::stop_token stop) const {
  // With one of the two readings missing there is nothing to compare, and the pass stays silent
  // instead of guessing a failure.
  if (!before || !after) return std::nullopt;
  // Positive when clip time went away. Going from 2 clips of 10 s in total to 5 clips of 7.5 s
  // gives 2.5 s removed and 3 more clips. The seconds matter when the count stays the same: one
  // clip trimmed from 10 s to 9.2 s is still one clip, but 0.8 s is over the threshold.
  const double removed = before->seconds - after->seconds;
  // Clips that were all silence go, the others split: any change of the count is a cut.
  if (after->count != before->count || removed > kRemovedSecondsThreshold) {
    Log::automation().notice(
        "strip silence: {}/{} track(s) stripped — {} clip(s) split ({} → {}), {}s of clip time removed", stripped,
        tracks.size(), after->count - before->count, before->count, after->count, removed);
    return std::nullopt;
  }
  // The counts are equal at this point, so a zero here means that both readings were empty, and
  // the Edit window has to decide.
  if (before->count == 0) {
    if (!shownBefore || shownBefore->empty()) {
      Log::automation().notice(
          "strip silence: neither the clip list nor the Edit window shows clips on the {} track(s) — the result is "
          "not judged",
          tracks.size());
      return std::nullopt;
    }
    // The same tracks are read in the same order as before the cut, so the two lists can be
    // compared as a whole. A clip that was only trimmed keeps the count but differs in its left
    // edge or width.
    const std::vector<ShownClip> shownAfter = shownClips(tracks, stop);
    if (shownAfter != *shownBefore) {
      Log::automation().notice("strip silence: {}/{} track(s) stripped — the Edit window shows {} → {} clip(s)",
                               stripped, tracks.size(), shownBefore->size(), shownAfter.size());
      return std::nullopt;
    }
    Log::automation().error(
        "strip silence: the session did not change — the Edit window shows the same {} clip(s) before and after. "
        "Pro Tools stripped nothing",
        shownBefore->size());
    return std::string(kUnchangedWarning);
  }
  Log::automation().error(
      "strip silence: the session did not change — {} clip(s) covering {}s before and after. Pro Tools stripped "
      "nothing",
      before->count, before->seconds);
  return std::string(kUnchangedWarning);
}

// --- Clips ------------------------------------------------------------------------------------------

std::optional<ProToolsStripSilence::ClipExtent> ProToolsStripSilence::clipExtent(std::stop_token stop) const {
  std::vector<pt::PTSLClip> clips;
  try {
    // The session info is read first because the clip list call takes the session's sample rate. A
    // failure of either call gives no extent at all, which is different from an extent of zero
    // clips.
    const pt::SessionInfo session = ptsl_->sessionInfo(stop);
    clips = ptsl_->clipList(static_cast<double>(session.sampleRate), stop);
  } catch (...) {
    return std::nullopt;
  }
  ClipExtent extent{.count = static_cast<std::int64_t>(clips.size())};
  for (const pt::PTSLClip& clip : clips) {
    // A clip without both ends, or whose end is not after its start, adds no time but is still in
    // the count. Clips of 0 to 4 s and 1 to 3.5 s plus one without an end give a count of 3 and
    // 6.5 s.
    if (clip.sourceStart && clip.sourceEnd && *clip.sourceEnd > *clip.sourceStart) {
      extent.seconds += *clip.sourceEnd - *clip.sourceStart;
    }
  }
  return extent;
}

std::vector<ProToolsStripSilence::ShownClip> ProToolsStripSilence::shownClips(const std::vector<std::string>& tracks,
                                                                             std::stop_token stop) const {
  std::vector<ShownClip> shown;
  for (const std::string& track : tracks) {
    const std::optional<std::vector<AXUIElement>> strips = windowOps_->trackGroupsByPriority(track, stop);
    // A track without a strip is skipped without an error, so an empty result can mean either no
    // clips or no strips to read.
    if (!strips || strips->empty()) continue;
    // Only the first group returned for the track is searched, so its clips are not counted again
    // from further groups.
    const std::vector<AXUIElement> items = strips->front().descendants(
        kClipItemDepth, false, [](const AXUIElement& element) { return element.role() == axname::kLayoutItem; }, stop);
    for (const AXUIElement& item : items) {
      const std::optional<ax::Point> position = item.position();
      const std::optional<ax::Size> size = item.size();
      // A position or size that cannot be read is stored as absent and not as zero, so the item
      // still counts and compares equal to another reading that lacks the same value.
      shown.push_back({.track = track,
                       .title = item.title(),
                       .left = position ? std::optional<double>(position->x) : std::nullopt,
                       .width = size ? std::optional<double>(size->width) : std::nullopt});
    }
  }
  return shown;
}

// --- The window -------------------------------------------------------------------------------------

std::optional<AXUIElement> ProToolsStripSilence::stripSilenceWindow() const {
  // Looks everything up afresh on each call and keeps nothing, which lets openWindow() poll with
  // it.
  const std::optional<AXUIElement> app = automator_->ax().application();
  if (!app) return std::nullopt;
  return automator_->query().window(*app, kWindowTitle);
}

std::optional<AXUIElement> ProToolsStripSilence::openWindow(std::stop_token stop) const {
  // This check must come before the menu press: the menu item toggles the window, so pressing it
  // while the window is open would close it.
  if (std::optional<AXUIElement> open = stripSilenceWindow()) return open;
  const std::optional<AXUIElement> app = automator_->ax().application();
  const std::optional<AXUIElement> item = app ? automator_->query().menuItem(menuPath(), *app) : std::nullopt;
  if (!item || item->perform(axname::kPress) != ax::AxError::success) {
    Log::automation().error("strip silence: couldn't click Edit ▸ Strip Silence");
    return std::nullopt;
  }
  // Each look comes after a pause, so the wait is about 25 × 60 ms = 1.5 s. After a stop the
  // pauses end at once and the remaining looks follow each other directly.
  for (int look = 0; look < kOpenLooks; ++look) {
    pause(*automator_, kLookIntervalMs, stop);
    if (std::optional<AXUIElement> window = stripSilenceWindow()) return window;
  }
  return std::nullopt;
}

void ProToolsStripSilence::closeIfOpen(AXUIAutomator& automator, std::stop_token stop) {
  const std::optional<AXUIElement> app = automator.ax().application();
  if (!app) return;
  // Without an open window the menu press below would open one, so the function leaves here.
  if (!automator.query().window(*app, kWindowTitle)) return;
  if (!automator.focus().bringToFront(ProToolsFocus::kStandard, stop)) return;
  // The result of the press is not used; whether the window closed is decided by looking for it,
  // for about 12 × 60 ms = 720 ms.
  if (const std::optional<AXUIElement> item = automator.query().menuItem(menuPath(), *app)) item->press();
  for (int look = 0; look < kCloseLooks; ++look) {
    pause(automator, kLookIntervalMs, stop);
    if (!automator.query().window(*app, kWindowTitle)) return;
  }
  Log::automation().error("strip silence: the Strip Silence window would not close — it may block the routing pass");
}

// --- Sliders ----------------------------------------------------------------------------------------

bool ProToolsStripSilence::applyParameters(const StripSilenceParams& params, const AXUIElement& window,
                                           std::stop_token stop) const {
  std::vector<AXUIElement> sliders = window.descendants(
      kSliderDepth, true, [](const AXUIElement& element) { return element.role() == axname::kSlider; }, stop);
  // Sliders are told apart by their vertical position alone, paired here with the element so that
  // sorting keeps the two together.
  std::vector<std::pair<double, AXUIElement>> placed;
  placed.reserve(sliders.size());
  for (AXUIElement& slider : sliders) {
    const std::optional<ax::Point> position = slider.position();
    // The position is read before the slider is moved into the list. A slider that reports none
    // sorts as if it were at 0.
    placed.emplace_back(position ? position->y : 0.0, std::move(slider));
  }
  // Only the position is compared, and the stable sort keeps the order in which the sliders were
  // found when two share a height.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // More than four sliders are accepted, and the first four from the top are then used.
  if (placed.size() < kSliderCount) {
    Log::automation().error("strip silence: expected 4 sliders in the window, found {} — inventory follows",
                            placed.size());
    automator_->ax().logChildInventory(window, kInventoryLabel, kInventoryDepth, kInventoryEntries);
    return false;
  }

  // The order is that of sliderRows(). The minimum duration arrives in seconds and is converted,
  // so 0.25 s becomes 250 ms; the two pads are already in milliseconds.
  const double driven[kSliderCount] = {static_cast<double>(params.thresholdDBFS), params.minDurationSeconds * 1000,
                                       params.startPadMs, params.endPadMs};
  bool allSet = true;
  for (std::size_t index = 0; index < kSliderCount; ++index) {
    const SliderRow& row = sliderRows()[index];
    const AXUIElement& slider = placed[index].second;
    // Tested before the clamp, because the clamp would turn an infinity into an ordinary end of
    // the range and let NaN through.
    if (!std::isfinite(driven[index])) {
      // A value that is no number gives no rule to cut by; the pass then cuts nothing.
      Log::automation().error("strip silence: {} asked {}, which is not a finite number — not setting it", row.label,
                              driven[index]);
      allSet = false;
      continue;
    }
    // A finite value outside the row's range is moved to the nearest end and still counts as set:
    // -120 dBFS is driven as -96.
    const double value = std::clamp(driven[index], row.lo, row.hi);
    // The slider's own units may differ from dBFS or milliseconds, so only the place along the bar
    // is passed on. A threshold of -48 in -96…0 gives 0.5, and 250 ms in 0…4000 gives 0.0625.
    const double fraction = (value - row.lo) / (row.hi - row.lo);
    const std::optional<double> minimum = slider.numberAttribute(axname::kMinValue);
    const std::optional<double> maximum = slider.numberAttribute(axname::kMaxValue);
    const std::string range =
        minimum && maximum && *maximum > *minimum ? fmt::format("{}…{}", *minimum, *maximum) : std::string("unknown");
    Log::automation().notice(
        "strip silence: {} — asked {} of {}…{} ({}% along the bar), slider range {}, now {}, shows '{}'", row.label,
        value, row.lo, row.hi, std::lround(100 * fraction), range,
        slider.doubleValue().value_or(std::numeric_limits<double>::quiet_NaN()), stripSilenceShownText(slider));
    // A failure is remembered but does not end the loop, so the log shows the state of all four
    // sliders.
    if (!setSlider(slider, fraction, row.label, stop)) allSet = false;
  }
  return allSet;
}

// The slider is driven only by increment and decrement actions: one probing action measures the
// step, a burst covers the computed distance, and one correction makes up for what the burst
// missed.
bool ProToolsStripSilence::setSlider(const AXUIElement& slider, double fraction, std::string_view label,
                                     std::stop_token stop) const {
  const std::optional<double> minimum = slider.numberAttribute(axname::kMinValue);
  const std::optional<double> maximum = slider.numberAttribute(axname::kMaxValue);
  const std::optional<double> start = slider.doubleValue();
  // Written as a negated comparison so that a range with NaN in it is refused along with an empty
  // or reversed one.
  if (!minimum || !maximum || !(*maximum > *minimum) || !start || std::isnan(fraction)) {
    Log::automation().error("strip silence: {} slider reports no value or range — not setting it blind", label);
    return false;
  }
  // Converts the fraction to the slider's own scale: 0.5 on a slider from 0 to 1000 gives a target
  // of 500.
  const double target = *minimum + (*maximum - *minimum) * std::clamp(fraction, 0.0, 1.0);
  // The step is not known yet, so this early exit uses half of one slider unit, and no action is
  // sent.
  if (std::fabs(*start - target) < 0.5) {
    Log::automation().notice("strip silence: {} already at {} (asked {})", label, *start, target);
    return true;
  }

  // This single action already moves the slider, so the distance left is counted from `probed` and
  // not from `start`.
  const ax::AxError probe = slider.perform(target > *start ? axname::kIncrement : axname::kDecrement);
  const std::optional<double> probed = slider.doubleValue();
  // A slider that did not move has a step of zero, which would be the divisor below.
  if (probe != ax::AxError::success || !probed || *probed == *start) {
    Log::automation().error("strip silence: {} does not move on increment/decrement — not setting it", label);
    return false;
  }
  // Negative when the probe was a decrement, so the divisions below come out positive while the
  // target is still ahead.
  const double signedStep = *probed - *start;
  const double step = std::fabs(signedStep);

  // Moves toward the target `count` times back to back, then lets the slider settle. A refused
  // action ends the burst: each further one could wait out the whole messaging time-out.
  const auto burst = [&](double from, int count) {
    // The direction comes from the latest value, so a move that went past the target is turned
    // round. From 100 toward 104 with steps of 10, the probe lands on 110, the ratio is -0.6, and
    // one decrement brings it back to 100, within half a step.
    const std::string_view action = from < target ? axname::kIncrement : axname::kDecrement;
    for (int done = 0; done < count; ++done) {
      if (slider.perform(action) != ax::AxError::success) break;
    }
    pause(*automator_, kSettleMs, stop);
  };

  double value = *probed;
  // From 100 toward 500 with a probe landing on 110, the step is 10 and (500 - 110) / 10 gives 39
  // actions.
  if (const int count = stripSilenceActionCount((target - *probed) / signedStep); count > 0) {
    burst(*probed, count);
    if (const std::optional<double> afterBurst = slider.doubleValue()) {
      value = *afterBurst;
      // Runs at most once, which keeps the work bounded. If the burst ended at 480 with a target
      // of 500 and steps of 10, two more actions are sent.
      if (const int correction = stripSilenceActionCount((target - value) / signedStep); correction > 0) {
        burst(value, correction);
        value = slider.doubleValue().value_or(value);
      }
    }
  }

  // Half a step is the closest a stepping slider can be sure to get: with steps of 10 and a target
  // of 504, resting at 500 passes.
  if (std::fabs(value - target) <= step / 2) {
    Log::automation().notice("strip silence: {} = {} (asked {}, steps of {}) — shows '{}'", label, value, target, step,
                             stripSilenceShownText(slider));
    return true;
  }
  Log::automation().error("strip silence: {} would not reach {} — it is at {} (shows '{}'). Not stripping by it",
                          label, target, value, stripSilenceShownText(slider));
  return false;
}

// --- One track --------------------------------------------------------------------------------------

bool ProToolsStripSilence::stripTrack(const std::string& track, const AXUIElement& window,
                                      std::stop_token stop) const {
  try {
    // The track selection replaces the earlier one, so a track from the previous turn is not
    // stripped again with this one, and the clips are selected after it. An exception from either
    // call, cancellation included, fails this track only.
    ptsl_->selectTracksByName({track}, pt::PTSLSelectionMode::replace, stop);
    ptsl_->selectAllClipsOnTrack(track, stop);
  } catch (...) {
    Log::automation().error("strip silence: couldn't select '{}': {}", track,
                            currentErrorText());
    return false;
  }
  const std::optional<AXUIElement> button = automator_->ax().dismissButton(window, {std::string(kStripButton)});
  if (!button) {
    Log::automation().error("strip silence: no 'Strip' button in the window — inventory follows");
    automator_->ax().logChildInventory(window, kInventoryLabel, kInventoryDepth, kInventoryEntries);
    return false;
  }
  // Asked again for every track, right before the press, because the front application may have
  // changed since the pass began.
  if (!automator_->focus().bringToFront(ProToolsFocus::kStandard, stop)) {
    Log::automation().error("strip silence: Pro Tools is not frontmost — not clicking Strip for '{}'", track);
    return false;
  }
  // The result of the press goes to the log only; whether anything was cut is judged later from
  // the clips of the whole session.
  const bool pressed = button->press();
  pause(*automator_, kAfterStripMs, stop);
  Log::automation().debug("strip silence: '{}' → Strip press={}", track, pressed);
  return true;
}

}  // namespace orvin2
