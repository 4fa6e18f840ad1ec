// EndpointInputPoster: the InputPoster that delivers events to applications' accessibility
// endpoints, in place of the system's input stream.
//
// HID events (every mouse event, and key events targeted at HID) go to the frontmost application
// (Workspace::frontmost()): to the endpoint of its registry entry, naming it by bundle identifier.
// With no frontmost application, or one without an endpoint, the event is dropped and logged, as
// the desktop would deliver it to nobody that listens. Pid events go to the endpoint of the
// registry entry with that pid (an unknown pid: dropped and logged).
//
// Each post is one request on the wire and waits for the endpoint's acknowledgement, bounded by
// the client's messaging time-out, so that events posted one after another are consumed in that
// order and a test can look at their effect as soon as post returns.
//
// Threads: post is safe from any thread (see InputPoster).
#pragma once

#include <memory>

#include "Platform/Accessibility/EndpointClient.h"
#include "Platform/Events/InputPoster.h"
#include "Platform/Workspace/Workspace.h"

namespace platform {

class EndpointInputPoster final : public InputPoster {
 public:
  // Finds targets in `workspace`'s registry and desktop record and sends through `client`.
  EndpointInputPoster(Workspace workspace, std::shared_ptr<ax::EndpointClient> client);

  bool post(const KeyEvent& event) override;
  bool post(const MouseEvent& event) override;

 private:
  const Workspace workspace_;
  const std::shared_ptr<ax::EndpointClient> client_;
};

}  // namespace platform
