// PanelRoutingPassReply: the helper's answer to a routing retry: the buses and assignments whose
// routing still failed, the RoutingPassResult model in its wire form.
//
// The helper builds it from its routing pass's result (from); the panel folds result() into the
// job's outcome. Keys: "failedBuses" and "failedAssignments", always written, empty when missing,
// so a body without keys reads as a clean pass. A value of the wrong kind fails the whole body.
//
// A plain value; copy it between threads freely.
#pragma once

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Jobs/RoutingPassResult.h"
#include "Orvin2Shared/PanelWire/PanelRouteAssignmentFrame.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelRoutingPassReply {
  // Destination buses whose routing still failed.
  std::vector<std::string> failedBuses;
  // Assignments that still failed, in the pass's order.
  std::vector<PanelRouteAssignmentFrame> failedAssignments;

  // Helper side: buses copied, assignments mapped in order.
  static PanelRoutingPassReply from(const RoutingPassResult& result);
  // Panel side; never fails.
  RoutingPassResult result() const;

  static PanelRoutingPassReply decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelRoutingPassReply&, const PanelRoutingPassReply&) = default;
};

}  // namespace orvin2
