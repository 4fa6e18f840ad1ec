/*
 * Pans tracks by nudging each one's mono pan slider until its reading equals the target. apply
 * holds the gate for the whole list and hands each slider it finds to drive, which trusts only
 * values read back. A track that fails is collected by name rather than ending the pass.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPan.h"

#include <cmath>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

namespace {

// The slider's value as a whole number; nothing when it cannot be read or is no finite number.
std::optional<int> trackPanReading(const AXUIElement& slider) {
  const std::optional<double> value = slider.doubleValue();
  // The bound keeps the rounded value inside int, so the cast below can't overflow.
  if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e9) return std::nullopt;
  return static_cast<int>(std::lround(*value));
}

}  // namespace

std::optional<int> ProToolsTrackPan::drive(const AXUIElement& slider, int target) {
  std::optional<int> current = trackPanReading(slider);
  if (!current) return std::nullopt;
  // The direction is chosen afresh from each reading, so a step past the target is answered by one
  // back; the action cap ends such a swing.
  for (int actions = 0; actions < kMaxActions && *current != target; ++actions) {
    if (slider.perform(*current > target ? axname::kDecrement : axname::kIncrement) != platform::ax::AxError::success) {
      break;
    }
    const std::optional<int> moved = trackPanReading(slider);
    // Leaves the last good reading in current, so an empty answer means only that the first read
    // failed.
    if (!moved || *moved == *current) break;
    current = moved;
  }
  return current;
}

std::vector<std::string> ProToolsTrackPan::apply(const std::vector<Target>& request, const ProToolsJobContext& context,
                                                std::stop_token stop) {
  if (request.empty()) return {};
  platform::checkCancellation(stop);
  std::optional<WorkstationGate::Ticket> ticket;
  if (context.workstationGate) ticket = context.workstationGate->acquire(stop);

  context.windowOps.setIOView();
  std::vector<std::string> notPanned;
  for (const Target& target : request) {
    // Stopping here throws, and the names gathered in notPanned go with it.
    platform::checkCancellation(stop);
    const int wanted = targetValue(target.pan);
    std::optional<AXUIElement> slider;
    if (const auto groups = context.windowOps.trackGroupsByPriority(target.track, stop); groups && !groups->empty()) {
      slider = context.automator.ax().monoPanSlider(groups->front());
    }
    if (!slider) {
      Log::automation().error("pan: no mono pan slider for '{}' — left centred", target.track);
      notPanned.push_back(target.track);
      continue;
    }
    const std::optional<int> reached = drive(*slider, wanted);
    // An empty optional is unequal to any int, so an unreadable slider also takes this branch.
    if (reached != wanted) {
      Log::automation().error("pan: '{}' stopped at {}, wanted {}", target.track,
                              reached ? std::to_string(*reached) : std::string("unreadable"), wanted);
      notPanned.push_back(target.track);
      continue;
    }
    Log::automation().notice("pan: '{}' → {}", target.track, platform::rawValue(target.pan));
  }
  return notPanned;
}

}  // namespace orvin2
