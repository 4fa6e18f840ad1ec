// PTSLTransport: how a scripting client reaches Pro Tools. The client builds requests and judges
// replies; the transport only carries them: a unary call per command, and a server-streaming call
// for the session event stream.
//
// A process builds one transport and shares it between its clients for its life. Implementations
// are safe to call from any number of threads at once.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>

#include "VardaProToolsKit/Envelope/PTSLRequest.h"

namespace varda::protools {

// The replies of one streaming call, read in order by one reader. Destroying the stream cancels
// the call.
class PTSLResponseStream {
 public:
  virtual ~PTSLResponseStream() = default;

  // Waits for the next reply. Nothing when Pro Tools ended the call normally; fails with a
  // PTSLError when the call failed (connectionFailed with the gRPC status, or notConnected), and
  // with platform::CancellationError as soon as `stop` is requested (the call is then cancelled).
  // A failure is reported once; every later call returns nothing.
  virtual std::optional<PTSLResponse> next(std::stop_token stop) = 0;

  // Ends the call; a waiting or later next() returns nothing at once. Safe from any thread, more
  // than once.
  virtual void cancel() = 0;
};

class PTSLTransport {
 public:
  virtual ~PTSLTransport() = default;

  // Sends one request and waits for its reply. Fails with a PTSLError (connectionFailed carrying the
  // gRPC status message, or "gRPC status <name> (<code>)" when the status has none; notConnected for
  // a transport that never reaches Pro Tools). A stop request cancels the call at once, also while
  // it still waits for a connection, and fails with platform::CancellationError.
  virtual PTSLResponse send(const PTSLRequest& request, std::stop_token stop) = 0;

  // Starts a streaming call and returns at once; its replies and failure arrive through the stream.
  virtual std::unique_ptr<PTSLResponseStream> stream(const PTSLRequest& request) = 0;
};

}  // namespace varda::protools
