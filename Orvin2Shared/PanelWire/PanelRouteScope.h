// PanelRouteScope: which routes of the open session a route discovery request asks the helper to
// read.
//
// The panel names one in each PanelRoutesRequest and the helper echoes the scope it served in its
// PanelRoutesReply. Travels as its raw text; a text other than the four below fails the body that
// holds it.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class PanelRouteScope {
  assigned,      // the distinct outputs and buses the session's tracks are assigned to
  all,           // every output and bus of the session, read from I/O Setup
  folderInputs,  // the input bus of each routing folder
  trackOutputs,  // the output and the input of every track
};
inline constexpr platform::RawValueTable<PanelRouteScope, 4> kPanelRouteScopeCases{
    "PanelRouteScope",
    {{{PanelRouteScope::assigned, "assigned"},
      {PanelRouteScope::all, "all"},
      {PanelRouteScope::folderInputs, "folderInputs"},
      {PanelRouteScope::trackOutputs, "trackOutputs"}}}};
constexpr const auto& rawValueTable(PanelRouteScope) { return kPanelRouteScopeCases; }

}  // namespace orvin2
