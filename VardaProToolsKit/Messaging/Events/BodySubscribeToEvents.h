// BodySubscribeToEvents: the body of SubscribeToEvents, the host events the client asks Pro Tools
// to report. The session event stream sends `sessionLifecycle` when it starts on a host that has
// events; the three events it names are the only ones the stream turns into session events.
//
// Written as {"events": [{"event_id": ..., "event_data_json": ...}, ...]}, every key always, the
// list in order (an empty list as []). `event_data_json` is itself JSON carried as a string ("{}"
// goes out as the string "{}", not as a nested object). Write only.
//
// Plain values; `sessionLifecycle` is built once on first use and never changed, so any thread may
// read it.
#pragma once

#include <string>
#include <vector>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodySubscribeToEvents {
  struct Subscription {
    // PTSL's event identifier, such as "EId_SessionOpened".
    std::string event_id;
    // The event's parameters as a JSON text.
    std::string event_data_json;

    platform::Value encode() const;
  };

  std::vector<Subscription> events;

  // Session opened, created and closed, in this order, each without parameters.
  static const BodySubscribeToEvents& sessionLifecycle();

  platform::Value encode() const;
};

}  // namespace varda::protools
