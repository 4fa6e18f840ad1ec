// MarkerEndpointResolution: which marker of the open session a print's stored marker endpoint
// means. The print editor's From and To pickers and the print preview both find it this way, so
// what the editor shows is where the preview plays from.
//
// A marker endpoint is the marker with its number, under that marker's current name; a number no
// marker has any more is found by its stored name, but only when exactly one marker carries that
// name (letter case and a channel-format tag such as " (Stereo)" ignored). The session's start and
// end are themselves. Pure functions; any thread.
#pragma once

#include <optional>
#include <vector>

#include "Orvin2Shared/Models/Export/MarkerEndpoint.h"
#include "Orvin2Shared/Models/Export/MarkerOption.h"

namespace orvin2 {

// `stored` as an endpoint of `markers` (in their order, the first of a number winning), or none
// when no marker has its number and its name matches no marker, or several, or is empty.
std::optional<MarkerEndpoint> resolveMarkerEndpoint(const MarkerEndpoint& stored, const std::vector<MarkerOption>& markers);

}  // namespace orvin2
