// RouteOutputType: what kind of place in the session a route is: an internal bus, an output path of
// the I/O Setup, or a routing folder track.
//
// It is the `type` of every RouteOutput, which the helper reads out of the workstation and the panel
// offers, stores and sends. The raw values are a storage and wire format: note that an output path
// is stored as "out" and a routing folder as "folder". Read on its own, a kind accepts exactly these
// texts, case-sensitively; RouteOutput reads its kind more tolerantly (see there).
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class RouteOutputType { bus, output, routingFolder };
inline constexpr platform::RawValueTable<RouteOutputType, 3> kRouteOutputTypeCases{
    "RouteOutputType",
    {{{RouteOutputType::bus, "bus"}, {RouteOutputType::output, "out"}, {RouteOutputType::routingFolder, "folder"}}}};
constexpr const auto& rawValueTable(RouteOutputType) { return kRouteOutputTypeCases; }

}  // namespace orvin2
