/*
 * Filters and reshapes the session data read from Pro Tools and words the notice about a changed
 * session. Inactive tracks are found through the folder outline but removed from the flat list, so
 * the session order survives. Markers are turned into a list and a number-to-time map by separate
 * passes over the same memory locations.
 */
#include "Orvin2PanelUI/Screens/Export/SessionTrackRules.h"

#include <set>

#include "Orvin2PanelUI/Screens/Export/TrackOutline.h"
#include "Orvin2Shared/Models/Session/SessionIdentity.h"

namespace orvin2 {

using varda::protools::Track;

std::vector<Track> relabeledTracks(std::vector<Track> tracks, const TrackLabeler& label) {
  // Calling an empty std::function throws, so a missing labeler is tested for and clears the
  // category instead.
  for (auto& track : tracks) track.category = label ? label(track.name) : std::string();
  return tracks;
}

std::vector<Track> droppingInactive(const std::vector<Track>& tracks) {
  std::set<std::string> dropped;
  // An outline row lists descendants at all depths, so one pass is enough. If the folder "Drums"
  // is inactive and holds "Kick", both names are dropped even when "Kick" itself is active.
  for (const auto& row : trackOutline(tracks)) {
    if (!row.track.isInactive) continue;
    dropped.insert(row.track.name);
    dropped.insert(row.descendants.begin(), row.descendants.end());
  }
  std::vector<Track> kept;
  for (const auto& track : tracks) {
    if (!dropped.contains(track.name)) kept.push_back(track);
  }
  return kept;
}

std::vector<MarkerOption> markerOptions(const std::vector<varda::protools::PTSLMemoryLocation>& locations) {
  std::vector<MarkerOption> options;
  for (const auto& location : locations) {
    if (location.isMarker) options.push_back(MarkerOption{location.number, location.name});
  }
  return options;
}

std::map<std::int64_t, std::string> markerTimes(const std::vector<varda::protools::PTSLMemoryLocation>& locations) {
  std::map<std::int64_t, std::string> times;
  for (const auto& location : locations) {
    // try_emplace leaves an existing entry alone, which makes the first marker win. markerOptions
    // keeps both of two markers sharing a number, so the list can be longer than this map.
    if (location.isMarker) times.try_emplace(location.number, location.startTime);
  }
  return times;
}

// Having both sessions leads to a comparison, and a match gives no notice. Having only the loaded
// one means it was closed, having only the open one asks for a reload, and having neither gives
// nothing.
std::optional<std::string> sessionChangeNotice(bool ready, const std::optional<varda::protools::SessionInfo>& loaded,
                                               const std::optional<varda::protools::SessionInfo>& open) {
  if (!ready) return std::nullopt;
  if (loaded && !open) {
    return "\u201C" + loaded->name + "\u201D is no longer open in Pro Tools. These prints were read from it.";
  }
  if (loaded && open) {
    if (isSameSession(*loaded, *open)) return std::nullopt;
    return "Pro Tools switched to \u201C" + open->name + "\u201D. These prints were read from \u201C" + loaded->name +
           "\u201D.";
  }
  if (open) return "\u201C" + open->name + "\u201D is open in Pro Tools now. Reload to read its tracks.";
  return std::nullopt;
}

}  // namespace orvin2
