/*
 * Indexes the session's tracks by canonical name, filters the wanted list against that index, and
 * cuts each destination folder's members into batches of rising session position. Comparisons use
 * keys from placementKey, while the output carries the spellings stored in the index. The
 * destinations hold pointers into the session map, so that map must stay unchanged once the
 * filtering loop starts.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/FolderPlacementPlan.h"

#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Text/Normalization.h"

namespace orvin2 {

namespace {

// What the plan knows of each session name (by canonical spelling), from its last occurrence.
struct PlacementSessionName {
  std::string spelling;
  std::string parentKey;
  std::size_t position = std::numeric_limits<std::size_t>::max();
};

// A destination folder and the members the kept entries gave it, in wanted order.
struct PlacementDestination {
  std::string folder;
  std::vector<const PlacementSessionName*> members;
};

std::string placementKey(const std::string& name) { return platform::Normalization::canonicalKey(name); }

}  // namespace

std::vector<FolderPlacementPlan::Placement> FolderPlacementPlan::placements(
    const std::vector<Wanted>& wanted, const std::vector<varda::protools::Track>& sessionTracks) {
  std::unordered_map<std::string, std::string> folders;  // key -> the folder track's spelling
  std::unordered_map<std::string, PlacementSessionName> session;
  for (std::size_t i = 0; i < sessionTracks.size(); ++i) {
    const auto& track = sessionTracks[i];
    const std::string key = placementKey(track.name);
    if (track.type == varda::protools::TrackType::basicFolder || track.type == varda::protools::TrackType::routingFolder)
      folders[key] = track.name;
    // Overwriting is intended: of two tracks sharing a key, the later one supplies spelling,
    // parent and position.
    session[key] = {.spelling = track.name, .parentKey = placementKey(track.parent), .position = i};
  }

  std::vector<PlacementDestination> destinations;
  std::unordered_map<std::string, std::size_t> destinationIndex;
  std::unordered_set<std::string> taken;
  for (const auto& entry : wanted) {
    if (!entry.folder || folders.empty()) continue;
    const std::string folderKey = placementKey(*entry.folder);
    const auto folder = folders.find(folderKey);
    if (folder == folders.end()) continue;
    const std::string trackKey = placementKey(entry.track);
    if (trackKey == folderKey) continue;
    const auto track = session.find(trackKey);
    if (track == session.end()) continue;
    // Only the direct parent counts, so a track nested deeper below the folder is still moved.
    if (track->second.parentKey == folderKey) continue;
    // This test comes last because it claims the track; an entry dropped by an earlier check must
    // leave it free for a later one.
    if (!taken.insert(trackKey).second) continue;

    const auto [at, isNew] = destinationIndex.try_emplace(folderKey, destinations.size());
    if (isNew) destinations.push_back({.folder = folder->second, .members = {}});
    destinations[at->second].members.push_back(&track->second);
  }

  std::vector<Placement> out;
  for (const auto& destination : destinations) {
    const PlacementSessionName* last = nullptr;
    for (const auto* member : destination.members) {
      // A step back in position opens a new batch: members at positions 2, 5, 3 give {2, 5} and
      // then {3}. The null test opens each folder's first batch, so out.back() belongs to this
      // destination.
      if (last == nullptr || last->position >= member->position)
        out.push_back({.folder = destination.folder, .tracks = {}});
      out.back().tracks.push_back(member->spelling);
      last = member;
    }
  }
  return out;
}

}  // namespace orvin2
