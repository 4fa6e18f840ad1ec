// GRPCChannelPTSLTransport: the transport that reaches Pro Tools' scripting service over gRPC
// (plaintext HTTP/2, service ptsl.PTSL): SendGrpcRequest for send(), SendGrpcStreamingRequest for
// stream(). It writes the published request header from a PTSLRequest and reads the reply header
// back into a PTSLResponse; it never judges a reply (status, error payload and warnings are the
// client's business).
//
// A process builds one at start-up (the helper daemon: one for its four clients; the panel library:
// one in its own process) and shares it for its life. The channel is made on first use and then
// shared by every call; it reconnects on its own when Pro Tools restarts.
//
// Thread safety: send() and stream() may be called from any number of threads at once.
// Destroying the transport closes its channel, if it ever made one, and waits until the channel
// and its connection watcher have stopped. A stream still open keeps the channel alive until the
// stream is destroyed.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "VardaProToolsKit/Protocols/PTSLTransport.h"

namespace platform {
class Sleeper;
}

namespace varda::protools {

class GRPCChannelPTSLTransport final : public PTSLTransport {
 public:
  struct Options {
    // How long a call waits for the channel to reach Pro Tools before it fails with
    // connectionFailed "gRPC status unavailable (14)". Once connected, a call has no time limit: a
    // command may run as long as Pro Tools takes.
    std::chrono::steady_clock::duration connectionWaitLimit = std::chrono::seconds(30);
    // Measures and waits that limit; SteadyClock::shared() when null. Must outlive the transport
    // and every stream it made.
    platform::Sleeper* sleeper = nullptr;
  };

  // Stores where Pro Tools listens (composition roots pass PTSLEndpoint::host and the port);
  // connects nothing and starts no thread. Never fails.
  GRPCChannelPTSLTransport(std::string host, std::uint16_t port);
  GRPCChannelPTSLTransport(std::string host, std::uint16_t port, Options options);
  ~GRPCChannelPTSLTransport() override;

  GRPCChannelPTSLTransport(const GRPCChannelPTSLTransport&) = delete;
  GRPCChannelPTSLTransport& operator=(const GRPCChannelPTSLTransport&) = delete;

  // One unary call. Waits for the channel to connect (at most the connection wait limit), then for
  // the reply without a time limit. Returns the reply whatever its task status or error payload;
  // logs it at debug level, and its error payload, if any, at info level. Fails with
  // PTSLError::connectionFailed carrying the gRPC status message, or "gRPC status <code name>
  // (<number>)" when the status has none. A stop request on `stop` cancels the call (or ends the
  // wait for the connection) at once and fails with platform::CancellationError.
  PTSLResponse send(const PTSLRequest& request, std::stop_token stop) override;

  // Starts one server-streaming call at once, on its own thread, and returns. The stream yields the
  // replies in order (buffered without bound when the reader is slower than Pro Tools), logged like
  // send()'s; it ends with nothing when Pro Tools ends the call and fails as send() does otherwise.
  // cancel(), a stop request during next(), or destroying the stream cancels the call.
  std::unique_ptr<PTSLResponseStream> stream(const PTSLRequest& request) override;

 private:
  // The channel to Pro Tools with its connection watcher, shared with the open streams.
  class Connection;
  // One streaming call and the replies it buffered.
  class ResponseStream;

  std::shared_ptr<Connection> connection_;
};

}  // namespace varda::protools
