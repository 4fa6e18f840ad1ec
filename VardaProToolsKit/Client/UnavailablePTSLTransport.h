// UnavailablePTSLTransport: a transport that never reaches Pro Tools. It lets a scripting client be
// built where no scripting service can be used; every command through it fails with
// PTSLError::notConnected ("Pro Tools is not reachable"), which makes the client drop its
// registration, and the session event stream ends right after its registration attempt fails.
// The composition roots build the gRPC transport instead.
//
// Without state: copy it freely and call it from any number of threads at once.
#pragma once

#include <memory>
#include <stop_token>

#include "VardaProToolsKit/Protocols/PTSLTransport.h"

namespace varda::protools {

class UnavailablePTSLTransport final : public PTSLTransport {
 public:
  UnavailablePTSLTransport() = default;

  // Ignores the request and fails with PTSLError::notConnected; with platform::CancellationError
  // instead when `stop` was already requested.
  PTSLResponse send(const PTSLRequest& request, std::stop_token stop) override;

  // A stream whose first next() fails with PTSLError::notConnected (CancellationError when its stop
  // token was requested) and whose later calls, or any call after cancel(), return nothing.
  std::unique_ptr<PTSLResponseStream> stream(const PTSLRequest& request) override;
};

}  // namespace varda::protools
