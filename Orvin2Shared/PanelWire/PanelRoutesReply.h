// PanelRoutesReply: the helper's answer to a route discovery request: the scope it served and, for
// that scope, the routes, the routing folders' input buses or every track's output and input,
// together with what the reading could not read and its reservations.
//
// The helper builds it from its route readers' results (the from... functions); the panel reads it
// back into readings (routesReading, folderInputsReading, trackIOReading) or plain values
// (folderInputsMap, trackIOPairs). Only the list of the served scope is filled; the others stay
// empty.
//
// A reading's `missing` and `caveats` travel with it, so a read that failed or stopped part way
// reaches the panel as an incomplete reading, never as a complete but empty catalogue. A reply
// from a helper that does not send them reads as complete.
//
// Keys: "scope" (`all` when missing), "routes", "folderInputs", "trackOutputs", "missing" and
// "caveats" (lists, empty when missing); all are always written. Other keys are ignored; a value of
// the wrong kind or an unknown scope text fails the whole body.
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Routes/RouteDiscoveryReading.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Orvin2Shared/PanelWire/PanelFolderInput.h"
#include "Orvin2Shared/PanelWire/PanelRouteScope.h"
#include "Orvin2Shared/PanelWire/PanelTrackOutput.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelRoutesReply {
  // One track's input and output as the reply carries them: the empty text for none.
  struct TrackIOTriple {
    std::string track;
    std::string input;
    std::string output;

    friend bool operator==(const TrackIOTriple&, const TrackIOTriple&) = default;
  };

  // The scope that was served.
  PanelRouteScope scope = PanelRouteScope::all;
  // Scopes `assigned` and `all`: the routes, in the reader's order.
  std::vector<RouteOutput> routes;
  // Scope `folderInputs`: one entry per routing folder.
  std::vector<PanelFolderInput> folderInputs;
  // Scope `trackOutputs`: one entry per track.
  std::vector<PanelTrackOutput> trackOutputs;
  // The parts of the reading that could not be read; non-empty for an incomplete reading.
  std::vector<std::string> missing;
  // The reading's reservations.
  std::vector<std::string> caveats;

  // ---- Helper side ----

  // Scope `assigned`: the routes as the reader returned them. That reader keeps no notes.
  static PanelRoutesReply fromAssigned(std::vector<RouteOutput> routes);
  // Scope `all`: the reading's routes in its order, with its notes.
  static PanelRoutesReply fromAllRoutes(const RouteDiscoveryReading<std::vector<RouteOutput>>& reading);
  // Scope `folderInputs`: one entry per folder, ascending by folder name, with the reading's notes.
  static PanelRoutesReply fromFolderInputs(const RouteDiscoveryReading<FolderInputs>& reading);
  // Scope `trackOutputs`: one entry per track, ascending by track name, an absent input or output
  // written as the empty text, with the reading's notes.
  static PanelRoutesReply fromTrackIO(const RouteDiscoveryReading<TrackIOByName>& reading);

  // Names are sorted case-sensitively by code point after canonical composition, so upper-case
  // letters come before lower-case ones ("Zeta" before "alpha") and no locale takes part.

  // ---- Panel side; none of these fails ----

  // What a reading of `scope` that could not be made at all stands for: no values, and the scope's
  // part named as missing with `reason` ("the tracks' inputs and outputs (the helper did not answer
  // in time)"), so that a failed read never passes for a session without routes.
  static PanelRoutesReply failed(PanelRouteScope scope, std::string_view reason);
  // The part of the session's routing a scope reads, as `missing` names it ("the route catalogue").
  static std::string_view partName(PanelRouteScope scope);

  // Folder name to input bus, walking `folderInputs` in order: a later entry for the same folder
  // replaces an earlier one; an empty folder name is a key like any other.
  FolderInputs folderInputsMap() const;
  // One triple per entry of `trackOutputs`, in order; nothing merged or dropped.
  std::vector<TrackIOTriple> trackIOPairs() const;

  // The readings the helper's readers produced, rebuilt with `missing` and `caveats`.
  RouteDiscoveryReading<std::vector<RouteOutput>> routesReading() const;
  RouteDiscoveryReading<FolderInputs> folderInputsReading() const;
  // Each triple becomes a TrackIO keyed by its track, an empty input or output absent, a later
  // entry for the same track replacing an earlier one.
  RouteDiscoveryReading<TrackIOByName> trackIOReading() const;

  static PanelRoutesReply decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  // Field by field; routes compare as RouteOutput does.
  friend bool operator==(const PanelRoutesReply&, const PanelRoutesReply&) = default;
};

}  // namespace orvin2
