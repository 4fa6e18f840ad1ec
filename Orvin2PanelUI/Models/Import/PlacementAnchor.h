// PlacementAnchor: a track of the destination session below which an import may place its new
// tracks, as the import screen lists them: the track's name, its kind and its place in the track
// list.
//
// The import screen builds the anchors from the session's track list; an import job carries only
// the anchor's name, so when a queued job is reopened the import screen's model finds the anchor
// that name stands for among the session's current tracks, tolerating a changed channel-format tag
// ("Vox (Stereo)" finds "Vox").
//
// A plain value, identified by its name; equality and hashing take all three fields. The
// operations are pure; use them from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Models/TrackType.h"

namespace orvin2 {

struct PlacementAnchor {
  // The track's name exactly as Pro Tools reports it; never empty.
  std::string name;
  // The track's kind, carried for display.
  varda::protools::TrackType kind = varda::protools::TrackType::audio;
  // The track's index in the track list as read, from 0, counting every track (also the unnamed
  // ones that give no anchor).
  std::int64_t position = 0;

  // One anchor per named track, in list order, each with its index in `tracks`.
  static std::vector<PlacementAnchor> anchors(const std::vector<varda::protools::Track>& fromSessionTrackList);

  // The anchor `legacyName` stands for: the first anchor of exactly that name; otherwise the one
  // anchor whose name, less its channel-format tag (ProToolsNameMatching::strippingFormatTag) and
  // lower-cased, equals the legacy name treated the same way. None for an empty key, for no such
  // anchor, and for two or more (an ambiguous name).
  static std::optional<PlacementAnchor> migrating(std::string_view legacyName,
                                                  const std::vector<PlacementAnchor>& into);

  friend bool operator==(const PlacementAnchor&, const PlacementAnchor&) = default;
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::PlacementAnchor> {
  std::size_t operator()(const orvin2::PlacementAnchor& anchor) const noexcept {
    std::size_t seed = std::hash<std::string>{}(anchor.name);
    const auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(static_cast<std::size_t>(anchor.kind));
    combine(std::hash<std::int64_t>{}(anchor.position));
    return seed;
  }
};
