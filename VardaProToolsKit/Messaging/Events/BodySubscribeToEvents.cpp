/*
 * Builds the event subscription request: the list goes under "events", and each entry supplies its
 * own two-key object through Subscription::encode.
 */
#include "VardaProToolsKit/Messaging/Events/BodySubscribeToEvents.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodySubscribeToEvents::Subscription::encode() const {
  return platform::KeyedEncoder().encode("event_id", event_id).encode("event_data_json", event_data_json).value();
}

// The function-local static is initialised once even when several threads make the first call
// together, and callers share that one object by reference.
const BodySubscribeToEvents& BodySubscribeToEvents::sessionLifecycle() {
  static const BodySubscribeToEvents body{.events = {
                                              {.event_id = "EId_SessionOpened", .event_data_json = "{}"},
                                              {.event_id = "EId_SessionCreated", .event_data_json = "{}"},
                                              {.event_id = "EId_SessionClosed", .event_data_json = "{}"},
                                          }};
  return body;
}

platform::Value BodySubscribeToEvents::encode() const {
  return platform::KeyedEncoder().encode("events", events).value();
}

}  // namespace varda::protools
