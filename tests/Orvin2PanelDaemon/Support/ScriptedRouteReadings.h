// A route discovery whose catalogue and routing-folder readings the test scripts, counting each
// reading; the Edit window's routes and the tracks' I/O read empty.
#pragma once

#include <stop_token>
#include <utility>
#include <vector>

#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"

namespace orvin2::testsupport {

class ScriptedRouteReadings final : public DAWRouteDiscovery {
 public:
  explicit ScriptedRouteReadings(std::vector<RouteOutput> catalogueValue = {}, FolderInputs foldersValue = {})
      : catalogue{.value = std::move(catalogueValue)}, folders{.value = std::move(foldersValue)} {}

  RouteDiscoveryReading<std::vector<RouteOutput>> catalogue;
  RouteDiscoveryReading<FolderInputs> folders;
  // Catalogue and folder readings so far.
  int readings = 0;

  std::vector<RouteOutput> discoverRoutes(std::stop_token) override { return {}; }
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token) override {
    ++readings;
    return catalogue;
  }
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token) override {
    ++readings;
    return folders;
  }
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token) override { return {}; }
};

}  // namespace orvin2::testsupport
