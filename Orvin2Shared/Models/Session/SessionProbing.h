// SessionProbing: the service that takes one look at Pro Tools and says which session is open.
//
// The helper implements it over the scripting client, folding every failure of the client into a
// case of SessionReading; the session manager asks it whenever it watches Pro Tools. Implementations
// are long-lived services held by reference, so the interface cannot be copied.
#pragma once

#include <stop_token>

#include "Orvin2Shared/Models/Session/SessionReading.h"

namespace orvin2 {

class SessionProbing {
 public:
  SessionProbing() = default;
  SessionProbing(const SessionProbing&) = delete;
  SessionProbing& operator=(const SessionProbing&) = delete;
  virtual ~SessionProbing() = default;

  // One look at Pro Tools. Blocks while it asks, so it is called from a worker thread, never from
  // the panel's GUI thread. Never throws: every failure becomes noSession, proToolsUnreachable or
  // unreadable. When stop is requested the look ends as soon as it can and answers what the
  // interrupted read amounts to (as a rule unreadable); a caller that cancelled discards it.
  virtual SessionReading read(std::stop_token stop) = 0;
};

}  // namespace orvin2
