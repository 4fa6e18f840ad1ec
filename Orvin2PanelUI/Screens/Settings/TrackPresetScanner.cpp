/*
 * Gives each changed request a new generation number and, when presets are wanted, its own stop
 * source. The worker posts its result to the main thread, where it is published only if no newer
 * request has come.
 */
#include "Orvin2PanelUI/Screens/Settings/TrackPresetScanner.h"

#include <utility>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPresetCatalogue.h"

namespace orvin2 {

TrackPresetScanner::~TrackPresetScanner() {
  *alive_ = false;
  scans_.stopAndJoin();
}

void TrackPresetScanner::scan(const std::optional<std::string>& folderPath, bool wanted) {
  const Key key{folderPath, wanted};
  if (key_ == key) return;
  key_ = key;
  current_.request_stop();
  // Raised even when presets are unwanted, so a result already posted is dropped.
  const std::uint64_t generation = ++generation_;
  if (!wanted) {
    publish({}, true);
    return;
  }
  current_ = std::stop_source();
  const std::stop_source stop = current_;
  const std::filesystem::path folder = ProToolsTrackPresetCatalogue::searchFolder(folderPath);
  std::weak_ptr<bool> alive = alive_;
  scans_.spawn([this, stop, folder, generation, alive, limit = entryLimit_](std::stop_token groupStop) {
    // Lets the group's stop end this scan too, besides a newer request.
    std::stop_callback forward(groupStop, [stop]() mutable { stop.request_stop(); });
    ProToolsTrackPresetCatalogue::Scan found = ProToolsTrackPresetCatalogue::scan(folder, limit, stop.get_token());
    if (stop.stop_requested()) return;
    postToMain_([this, alive, generation, found = std::move(found)]() mutable {
      const auto living = alive.lock();
      // Liveness is tested first, because generation_ belongs to the scanner.
      if (!living || !*living || generation != generation_) return;
      publish(std::move(found.presets), found.complete);
    });
  });
}

void TrackPresetScanner::publish(std::vector<ProToolsTrackPreset> presets, bool complete) {
  presets_ = std::move(presets);
  complete_ = complete;
  if (observer_) observer_();
}

}  // namespace orvin2
