// LocalEndpointBackend: EndpointBackend through a LocalEndpointClient, the in-process path.
//
// The stand-in's in-process tests and the automation's scenario tests use it: the same requests,
// JSON lines, replies, deadlines and late-reply dropping as over the socket, with the service in
// this process and, usually, one VirtualClock shared by the test, the helper code and the
// application. Make the LocalEndpointClient once and share it with the Workspace
// (Workspace::withEndpointClient) and the input poster, so the desktop and input calls reach the
// same services.
//
// Threads: as EndpointBackend.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "Platform/Accessibility/EndpointBackend.h"
#include "Platform/Accessibility/EndpointService.h"
#include "Platform/Accessibility/LocalEndpointClient.h"

namespace platform::ax {

class LocalEndpointBackend final : public EndpointBackend {
 public:
  // Over `client`, resolving pids with `resolver` (usually Workspace::endpointResolver()).
  LocalEndpointBackend(std::shared_ptr<LocalEndpointClient> client, EndpointResolver resolver);

  // A backend of its own for one service: a new LocalEndpointClient on `sleeper` serving
  // `service` as `endpoint`, and appElement answering only for `pid`. The service must outlive the
  // backend.
  LocalEndpointBackend(EndpointService& service, Sleeper& sleeper, pid_t pid, std::string endpoint = "local");

  LocalEndpointClient& localClient() const { return *localClient_; }
  std::shared_ptr<LocalEndpointClient> sharedClient() const { return localClient_; }

 private:
  std::shared_ptr<LocalEndpointClient> localClient_;
};

}  // namespace platform::ax
