// MixSources: the rules of mix sources against the session's route catalogue: when a source is
// available, which routes are offered, whether a stored route counts as the user's own choice, and
// the reconciliation of the session's default mix source (with the automatic fallback to the main
// output, undone when a later session has the default again).
//
// The export screen model holds the state these rules change (MixSourceState) and calls them after
// every catalogue read, seeding and job restore. Pure apart from their log lines; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/Print.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

// A replacement of the default mix source the user is told about, by display names.
struct MixSourceFallback {
  std::string from;
  std::string to;
  friend bool operator==(const MixSourceFallback&, const MixSourceFallback&) = default;
};
// The same replacement as applied, kept so it can be undone.
struct AppliedMixSourceFallback {
  RouteOutput from;
  RouteOutput to;
  friend bool operator==(const AppliedMixSourceFallback&, const AppliedMixSourceFallback&) = default;
};

struct MixSourceState {
  // The session's default mix source (the print settings').
  std::optional<RouteOutput> mixSource;
  bool isUserChosen = false;
  bool isSessionDefault = false;
  std::optional<MixSourceFallback> fallback;
  std::optional<AppliedMixSourceFallback> appliedFallback;
  friend bool operator==(const MixSourceState&, const MixSourceState&) = default;
};

// Whether the catalogue `routes` has an active route matching `source`'s display name.
bool isMixSourceAvailable(const RouteOutput& source, const std::vector<RouteOutput>& routes);
// A print's own source: its route output, else its inherited source.
std::optional<RouteOutput> ownMixSource(const Print& print);
// The active routes, sorted stably by display name in the localised order.
std::vector<RouteOutput> offerableRoutes(const std::vector<RouteOutput>& routes);
// A stored route is the user's choice unless it is absent or the main output "Out 1-2".
bool isExplicitStoredRoute(const std::optional<RouteOutput>& route);
// Re-resolves the default mix source against `routes` (nothing when the catalogue is empty).
MixSourceState reconciledMixSource(MixSourceState state, const std::vector<RouteOutput>& routes);

}  // namespace orvin2
