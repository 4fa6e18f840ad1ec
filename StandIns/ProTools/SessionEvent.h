// SessionEvent: one session event the stand-in workstation streams to subscribed PollEvents calls:
// its id ("EId_SessionOpened", "EId_SessionCreated", "EId_SessionClosed") and its data as a JSON
// text. Raised by the session commands and by tests through ProToolsStandIn::emitSessionEvent.
#pragma once

#include <string>

namespace standin {

struct SessionEvent {
  std::string eventId;
  std::string dataJson = "{}";
};

}  // namespace standin
