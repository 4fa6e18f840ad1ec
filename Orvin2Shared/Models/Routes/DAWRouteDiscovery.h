// DAWRouteDiscovery: the interface through which the rest of the system reads routes out of the
// open session.
//
// The helper implements it by reading the workstation's I/O Setup and Edit windows; the panel
// implements it by asking the helper over the panel socket. Both processes hand an implementation to
// their services as a collaborator, so either can stand behind every caller, and tests can give a
// fake.
//
// Every operation blocks until its reading is done and is meant to be called on a worker thread,
// never on the GUI thread. None fails: an operation must not throw, not even when it is cancelled. A
// read that cannot be done gives an empty value, and a reading names in its `missing` list what it
// could not read. Cancellation is cooperative through the std::stop_token each reading takes: once
// stop is requested, an implementation ends its read as soon as it can and returns what it has,
// naming the unread parts as missing ("the route catalogue (the read was cancelled)").
//
// Thread safety is the implementation's: the helper's serialises the full-catalogue read across all
// its callers, first come first served; the interface itself holds no state.
#pragma once

#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteDiscoveryReading.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Orvin2Shared/Models/Routes/TrackIO.h"

namespace orvin2 {

// Routing folder name, as read, to the name of its input bus, as read.
using FolderInputs = std::map<std::string, std::string>;
// Track name, as read, to the track's input and output.
using TrackIOByName = std::map<std::string, TrackIO>;

// The session's routes together with its routing folders' inputs, as readRoutingCatalogue gives them.
struct RoutingCatalogue {
  std::vector<RouteOutput> routes;
  FolderInputs folderInputs;

  friend bool operator==(const RoutingCatalogue&, const RoutingCatalogue&) = default;
};

class DAWRouteDiscovery {
 public:
  virtual ~DAWRouteDiscovery() = default;
  DAWRouteDiscovery(const DAWRouteDiscovery&) = delete;
  DAWRouteDiscovery& operator=(const DAWRouteDiscovery&) = delete;

  // The routes currently assigned on the tracks' output selectors in the Edit window: each distinct
  // non-empty name once (exact comparison), in the order met, with no kind and no mapped output.
  // Empty when the Edit window cannot be found or the read was cancelled.
  virtual std::vector<RouteOutput> discoverRoutes(std::stop_token stop) = 0;

  // The session's full route catalogue: the output paths (kind `output`) first, then the buses (kind
  // `bus`, or no kind when no output path could be read), each with its mapped output where I/O Setup
  // shows one. Names whose scrubbed forms match ignoring case count once, the first kept; names that
  // scrub to empty text are dropped.
  virtual RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token stop) = 0;

  // For each routing folder track of the session, the name of its input bus, keyed by the folder's
  // name.
  virtual RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token stop) = 0;

  // For each track, its input and output as shown on its selectors, keyed by the track's name.
  virtual RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token stop) = 0;

  // The route catalogue and the routing folders' inputs: discoverAllRoutes, then
  // routingFolderInputsReading, in that order and with the same token, dropping both readings'
  // missing parts and caveats. The same for every implementation, hence not virtual.
  RoutingCatalogue readRoutingCatalogue(std::stop_token stop);

 protected:
  DAWRouteDiscovery() = default;
};

}  // namespace orvin2
