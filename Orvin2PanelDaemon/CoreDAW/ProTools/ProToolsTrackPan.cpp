#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPan.h"

#include <cmath>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"

namespace orvin2 {

namespace {

// The slider's value as a whole number; nothing when it cannot be read or is no finite number.
std::optional<int> trackPanReading(const AXUIElement& slider) {
  const std::optional<double> value = slider.doubleValue();
  if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e9) return std::nullopt;
  return static_cast<int>(std::lround(*value));
}

}  // namespace

std::optional<int> ProToolsTrackPan::drive(const AXUIElement& slider, int target) {
  std::optional<int> current = trackPanReading(slider);
  if (!current) return std::nullopt;
  for (int actions = 0; actions < kMaxActions && *current != target; ++actions) {
    if (slider.perform(*current > target ? axname::kDecrement : axname::kIncrement) != platform::ax::AxError::success) {
      break;
    }
    const std::optional<int> moved = trackPanReading(slider);
    if (!moved || *moved == *current) break;
    current = moved;
  }
  return current;
}

}  // namespace orvin2
