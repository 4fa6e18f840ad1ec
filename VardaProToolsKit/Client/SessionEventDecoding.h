// decodeSessionEvent: reads one reply of the streamed PollEvents request (Pro Tools 2025.6 and
// later push session events this way) into the session event the session watcher consumes.
//
// Pure apart from one debug log line; call from any thread.
#pragma once

#include <optional>
#include <string_view>

#include "VardaProToolsKit/Models/ProToolsSessionEvent.h"

namespace varda::protools {

// The event of a reply body of the shape {"event": {"event_id": "<id>", ...}, ...}: the ids
// "EId_SessionOpened", "EId_SessionCreated" and "EId_SessionClosed" (compared exactly) give opened,
// created and closed. Any other id gives nothing and is logged at debug level in the "ptsl" category
// as "PollEvents: unmapped event_id=<id>"; a body that is not JSON or has another shape gives
// nothing without a log line. Never fails.
std::optional<ProToolsSessionEvent> decodeSessionEvent(std::string_view body);

}  // namespace varda::protools
