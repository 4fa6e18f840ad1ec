// SessionTrackRules: how what Pro Tools reports about a session becomes the export screen model's
// tracks and markers, and the notice shown when Pro Tools has moved on from the session the prints
// were read from.
//
// The export screen model's load and track refresh use these. Pure; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/MarkerOption.h"
#include "VardaProToolsKit/Models/PTSLMemoryLocation.h"
#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

// The recognition label of a track name; empty when there is none (or no classifier).
using TrackLabeler = std::function<std::string(const std::string& trackName)>;

// The tracks in order, each with its category replaced by its label.
std::vector<varda::protools::Track> relabeledTracks(std::vector<varda::protools::Track> tracks, const TrackLabeler& label);
// Without the inactive tracks and everything nested under an inactive folder, at any depth.
std::vector<varda::protools::Track> droppingInactive(const std::vector<varda::protools::Track>& tracks);
// The markers among the memory locations, in order.
std::vector<MarkerOption> markerOptions(const std::vector<varda::protools::PTSLMemoryLocation>& locations);
// Marker number to start time; the first of two markers sharing a number wins.
std::map<std::int64_t, std::string> markerTimes(const std::vector<varda::protools::PTSLMemoryLocation>& locations);

// The banner text when the session open in Pro Tools (`open`) is not the one the prints were read
// from (`loaded`); only once a load has finished (`ready`).
std::optional<std::string> sessionChangeNotice(bool ready, const std::optional<varda::protools::SessionInfo>& loaded,
                                               const std::optional<varda::protools::SessionInfo>& open);

}  // namespace orvin2
