/*
 * Turns track lists into a name-to-folder map and polls until the caller is content with it.
 * parent() is a one-name wrapper around parents(), which fetches a fresh list for each reading and
 * reduces it with parentMap(). The two static methods work only on the lists passed to them, so
 * they need no workstation.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsFolderMembership.h"

#include <chrono>
#include <set>
#include <utility>

namespace orvin2 {

namespace pt = varda::protools;

ProToolsFolderMembership::ProToolsFolderMembership(std::shared_ptr<pt::PTSLClient> ptsl, platform::Sleeper& sleeper)
    : ptsl_(std::move(ptsl)), sleeper_(&sleeper) {}

ProToolsFolderMembership::ParentMap ProToolsFolderMembership::parentMap(const std::vector<pt::Track>& tracks,
                                                                        const std::vector<std::string>& names) {
  const std::set<std::string> wanted(names.begin(), names.end());
  ParentMap parents;
  for (const pt::Track& track : tracks) {
    // A wanted name the list lacks gets no entry at all, which keeps it apart from a top-level
    // track, whose entry is an empty string.
    if (wanted.contains(track.name)) parents[track.name] = track.parent;
  }
  return parents;
}

std::optional<ProToolsFolderMembership::ParentMap> ProToolsFolderMembership::parents(
    const std::vector<std::string>& names, const std::function<bool(const ParentMap&)>& settledWhen,
    std::stop_token stop) const {
  for (int reading = 1;; ++reading) {
    std::vector<pt::Track> tracks;
    try {
      tracks = ptsl_->getTrackList(stop);
    } catch (...) {
      return std::nullopt;
    }
    ParentMap map = parentMap(tracks, names);
    // The count is tested first, so the 25th reading is returned without asking settledWhen and
    // without another sleep: at most 24 sleeps, 960 ms in total, plus the time the list calls
    // take.
    if (reading >= kReadings || settledWhen(map)) return map;
    sleeper_->sleepFor(std::chrono::milliseconds(kReadingIntervalMs), std::stop_token{});
  }
}

std::optional<std::string> ProToolsFolderMembership::parent(
    const std::string& name, const std::function<bool(const std::optional<std::string>&)>& condition,
    std::stop_token stop) const {
  const auto entry = [&name](const ParentMap& map) -> std::optional<std::string> {
    const auto found = map.find(name);
    if (found == map.end()) return std::nullopt;
    return found->second;
  };
  const std::optional<ParentMap> map =
      parents({name}, [&](const ParentMap& reading) { return condition(entry(reading)); }, stop);
  if (!map) return std::nullopt;
  return entry(*map);
}

std::vector<TrackReorderPlan::Container> ProToolsFolderMembership::unsatisfiedContainers(
    const std::vector<pt::Track>& tracks, const std::vector<std::string>& desired) {
  std::vector<TrackReorderPlan::Container> open;
  for (TrackReorderPlan::Container& container : TrackReorderPlan::containers(tracks, desired)) {
    if (!container.isSatisfied()) open.push_back(std::move(container));
  }
  return open;
}

}  // namespace orvin2
