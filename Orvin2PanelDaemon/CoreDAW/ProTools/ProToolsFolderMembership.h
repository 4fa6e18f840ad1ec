// ProToolsFolderMembership: where tracks really are after the track order and the folder
// placement have moved them, read back from the scripting track list.
//
// A "Move to" gesture only says that a menu entry was committed; the workstation takes a moment to
// show the move in its track list. parents() therefore reads the list again, 40 ms apart, until a
// condition of the caller holds or 25 readings are spent, and hands the caller the last reading to
// judge. unsatisfiedContainers() names the containers (the top level and each folder) whose order
// still differs from the wanted one; the reorder uses it before moving and after each pass.
//
// Reads only: it sends no gesture and takes no workstation gate. Nothing throws: a track list that
// cannot be read (cancellation included) ends a reading with nothing. Its waits go through the
// given Sleeper and are not cut short by a stop request (a started poll stays bounded). Built per
// call or job over collaborators that must outlive it; keeps no state between calls.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackReorderPlan.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsFolderMembership {
 public:
  static constexpr int kReadings = 25;
  static constexpr int kReadingIntervalMs = 40;

  // Track name to the folder that directly holds it (empty at the top level), for the wanted names
  // the list holds; a name listed twice takes its later entry.
  using ParentMap = std::map<std::string, std::string>;

  ProToolsFolderMembership(std::shared_ptr<varda::protools::PTSLClient> ptsl, platform::Sleeper& sleeper);

  // Reads the parents of `names` until `settledWhen` accepts a reading or kReadings were made, and
  // returns that last reading (settled or not). Nothing when a reading fails: no further reading.
  std::optional<ParentMap> parents(const std::vector<std::string>& names,
                                   const std::function<bool(const ParentMap&)>& settledWhen,
                                   std::stop_token stop = {}) const;

  // parents() for one name, its condition applied to that name's entry (nothing when the reading
  // lacks it). The entry of the last reading; nothing when no reading was possible or the track is
  // not in it.
  std::optional<std::string> parent(const std::string& name,
                                    const std::function<bool(const std::optional<std::string>&)>& condition,
                                    std::stop_token stop = {}) const;

  // The parent map of `names` in one track list.
  static ParentMap parentMap(const std::vector<varda::protools::Track>& tracks, const std::vector<std::string>& names);

  // The containers of `tracks` (in list order) whose order differs from `desired`, in the order
  // TrackReorderPlan::containers gives them. Empty when every container is in order; names the
  // wanted order lacks never make a container unsatisfied.
  static std::vector<TrackReorderPlan::Container> unsatisfiedContainers(
      const std::vector<varda::protools::Track>& tracks, const std::vector<std::string>& desired);

 private:
  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  platform::Sleeper* sleeper_;
};

}  // namespace orvin2
