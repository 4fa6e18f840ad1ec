// BackendEndpointService: an EndpointService that answers the accessibility ops from a Backend.
//
// Serves any Backend on the endpoint wire: the ops copy, copyMulti, set, settable, perform,
// attributeNames, actionNames and pid go to the backend with the request's element (its id on
// the backend's endpoint, BackendEndpointService's `backendEndpoint`), and the results go back
// tagged. Used to put a TreeBackend behind a real socket (tests of the wire and of the ax-tree
// tool) and as a base for applications: override handle(), answer your own application, input and
// test ops, and pass the rest to handleAccessibility().
//
// Everything else is answered illegalArgument, as is a request missing its fields. The backend is
// called synchronously on handle()'s thread; it must be thread-safe (every Backend is).
#pragma once

#include <string>

#include "Platform/Accessibility/Backend.h"
#include "Platform/Accessibility/EndpointService.h"

namespace platform::ax {

class BackendEndpointService : public EndpointService {
 public:
  // Serves `backend`, whose elements live on `backendEndpoint` (TreeBackend: its endpoint name).
  // The backend must outlive the service.
  BackendEndpointService(Backend& backend, std::string backendEndpoint);

  void handle(const EndpointRequest& request, EndpointResponder responder) override;

  // Answers `request` when it is an accessibility op and returns true; returns false (without
  // answering) for any other op.
  bool handleAccessibility(const EndpointRequest& request, const EndpointResponder& responder);

 private:
  Backend& backend_;
  std::string backendEndpoint_;
};

}  // namespace platform::ax
