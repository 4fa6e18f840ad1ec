// Markers: named points on the timeline, kept in time order, dropped at the playhead, jumped
// between and removed. Every change is one undo entry "Marker" (the markers' observer captures it).
#include <algorithm>
#include <cmath>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"

namespace orvin::editor {

void MultiTrackEngine::addMarker(double time) {
  // Between 0 and the end of the last clip; with no clips every marker lands at 0.
  const double at = std::min(time > 0 ? time : 0.0, timelineDuration());
  std::vector<Marker> markers = markers_;
  const auto after = std::find_if(markers.begin(), markers.end(), [at](const Marker& m) { return m.time > at; });
  markers.insert(after, Marker{platform::Uuid::random(), at, ""});
  assignMarkers(std::move(markers));
}

std::optional<double> MultiTrackEngine::nextMarkerTime(double after) const {
  for (const Marker& marker : markers_) {
    if (marker.time > after) return marker.time;
  }
  return std::nullopt;
}

std::optional<double> MultiTrackEngine::previousMarkerTime(double before) const {
  for (auto it = markers_.rbegin(); it != markers_.rend(); ++it) {
    if (it->time < before) return it->time;
  }
  return std::nullopt;
}

void MultiTrackEngine::removeNearestMarker(double time) {
  if (markers_.empty()) return;
  // However far away; on a tie the earlier marker goes.
  const Marker* best = &markers_.front();
  for (const Marker& marker : markers_) {
    if (std::abs(marker.time - time) < std::abs(best->time - time)) best = &marker;
  }
  removeMarker(best->id);
}

void MultiTrackEngine::removeMarker(platform::Uuid id) {
  std::vector<Marker> markers = markers_;
  std::erase_if(markers, [&](const Marker& m) { return m.id == id; });
  assignMarkers(std::move(markers));
}

void MultiTrackEngine::clearMarkers() { assignMarkers({}); }

void MultiTrackEngine::renameMarker(platform::Uuid id, const std::string& name) {
  const auto found = std::find_if(markers_.begin(), markers_.end(), [&](const Marker& m) { return m.id == id; });
  if (found == markers_.end()) return;
  std::vector<Marker> markers = markers_;
  markers[static_cast<std::size_t>(found - markers_.begin())].name = name;
  assignMarkers(std::move(markers));
}

}  // namespace orvin::editor
