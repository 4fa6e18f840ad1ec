/*
 * Sets track height with two bursts of key presses, one down to the smallest height and one up to
 * the wanted one. applyTrackHeight selects the tracks, checks the front before each burst and lets
 * step send the presses. The down burst must come first, because the up count is only right when
 * counted from the smallest height.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackHeight.h"

#include <chrono>
#include <exception>
#include <optional>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLSelectionMode.h"

namespace orvin2 {

std::string ProToolsTrackHeight::stepName(TrackHeight height) {
  return "Track height '" + std::string(platform::rawValue(height)) + "'";
}

ProToolsTrackHeight::ProToolsTrackHeight(const ProToolsJobContext& context) : context_(context) {}

FocusGatedSteps::Result ProToolsTrackHeight::applyTrackHeight(TrackHeight height,
                                                              const std::vector<std::string>& tracks,
                                                              std::stop_token stop) const {
  // Answered before the cancellation check, so an empty list gives applied even when the job is
  // already stopped.
  if (tracks.empty()) return FocusGatedSteps::Result::applied();
  platform::checkCancellation(stop);
  const std::string_view name = platform::rawValue(height);

  // Held until the function returns, so selection, focus and both bursts run under one ticket.
  std::optional<WorkstationGate::Ticket> ticket;
  if (context_.workstationGate) ticket = context_.workstationGate->acquire(stop);

  try {
    context_.ptsl->selectTracksByName(tracks, varda::protools::PTSLSelectionMode::replace, stop);
  } catch (const platform::CancellationError&) {
    // Caught ahead of the general handler, which logs and carries on to the keys.
    throw;
  } catch (const std::exception& error) {
    // The keys act on whatever is selected; a refused selection is worth a line, not the step.
    Log::automation().error("Track height '{}': couldn't select the {} track(s) — resizing the selection as it is: {}",
                            name, tracks.size(), error.what());
  }

  ProToolsFocus& focus = context_.automator.focus();
  if (!focus.bringToFront(ProToolsFocus::kStandard, stop)) {
    Log::automation().error("Track height '{}': Pro Tools is not frontmost — not sending the resize keys", name);
    return FocusGatedSteps::Result::focusRefused();
  }
  step(platform::Key::downArrow, kFloorPresses);
  context_.automator.sleeper().sleepFor(std::chrono::milliseconds(kBetweenSeriesMs), {});

  // The up series is a burst of its own: it must not land in an application that took the front
  // meanwhile.
  if (!context_.automator.identity().isProToolsFrontmost()) {
    Log::automation().error(
        "Track height '{}': Pro Tools lost the front after the down presses — not sending the up presses", name);
    // The tracks stay at the height the down presses left; the former height is not restored.
    return FocusGatedSteps::Result::focusRefused();
  }
  // For medium: 8 downs, 100 ms, then 3 ups, which makes 160 + 100 + 60 = 320 ms of pauses.
  const int up = upPresses(height);
  step(platform::Key::upArrow, up);
  Log::automation().notice("Track height '{}': set via Ctrl+Opt stepping (floor + {} up) on {} selected tracks", name,
                           up, tracks.size());
  return FocusGatedSteps::Result::applied();
}

void ProToolsTrackHeight::step(platform::KeyCode key, int times) const {
  for (int press = 0; press < times; ++press) {
    context_.automator.keyboard().press(key, kStepFlags);
    // Not cut by cancellation: the series always runs to its end.
    context_.automator.sleeper().sleepFor(std::chrono::milliseconds(kPressPauseMs), {});
  }
}

}  // namespace orvin2
