/*
 * No stop check stands between the two readings, so a stopped token still reaches the second one.
 */
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"

#include <utility>

namespace orvin2 {

RoutingCatalogue DAWRouteDiscovery::readRoutingCatalogue(std::stop_token stop) {
  RoutingCatalogue catalogue;
  catalogue.routes = discoverAllRoutes(stop).value;
  catalogue.folderInputs = routingFolderInputsReading(stop).value;
  return catalogue;
}

}  // namespace orvin2
