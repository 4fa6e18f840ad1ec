// TrackIO: one track's routing as the Edit window shows it: the names on its input and output
// selectors.
//
// Route discovery returns one per track (DAWRouteDiscovery::trackIOReading); the panel rebuilds it
// from the helper's reply. It is held in memory only, never stored or sent by itself. A plain value.
#pragma once

#include <optional>
#include <string>

namespace orvin2 {

struct TrackIO {
  // The name on the track's input selector; absent when nothing was read for it.
  std::optional<std::string> input;
  // The name on the track's output selector; absent when nothing was read for it.
  std::optional<std::string> output;

  // Both fields equal, an absent one matching only an absent one.
  friend bool operator==(const TrackIO&, const TrackIO&) = default;
};

}  // namespace orvin2
