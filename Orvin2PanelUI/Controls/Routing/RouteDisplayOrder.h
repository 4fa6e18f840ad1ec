// RouteDisplayOrder: the order in which the panel lists routes: by cleaned name
// (`RouteOutput::scrubbedName`) in the file-browser order of `platform::LocalizedOrder` (Bus 2 before
// Bus 10, case only as a last tie-break), stable for names that compare equal.
//
// The route picker list sorts its sections with it and the "Assign Bus" menu its destinations. Pure.
#pragma once

#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

std::vector<RouteOutput> sortedByDisplayName(std::vector<RouteOutput> routes);

}  // namespace orvin2
