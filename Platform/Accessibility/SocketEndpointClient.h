// SocketEndpointClient: the EndpointClient over Unix sockets, the product's transport.
//
// Keeps one connection per endpoint path, opened on the first call to it and again after it
// ends; a reading thread per connection hands reply lines to the base class. An endpoint whose
// socket is missing or refuses the connection answers invalidElement (its application is gone);
// a connection that ends while calls wait ends them with cannotComplete. Reply lines longer than
// EndpointProtocol::kMaxReplyLength are discarded whole. Endpoint names must be absolute paths;
// anything else is not there (invalidElement).
//
// Threads: see EndpointClient. The destructor closes every connection and joins the reading
// threads; destroy the client only when no call is running.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Accessibility/EndpointClient.h"

namespace platform::ax {

class SocketEndpointClient final : public EndpointClient {
 public:
  // `sleeper` measures the time-outs and must outlive the client.
  explicit SocketEndpointClient(Sleeper& sleeper);
  ~SocketEndpointClient() override;

  // Closes the connection to `endpoint`, if open (its waiting calls end with cannotComplete). The
  // next call reconnects.
  void disconnect(const std::string& endpoint);

 protected:
  AxError transmit(const std::string& endpoint, std::uint64_t id, const std::string& line) override;

 private:
  class Connection;
  // The open connection to `endpoint`, made when there is none (or the last one ended); null with
  // `error` set when the endpoint is not there.
  std::shared_ptr<Connection> connectionFor(const std::string& endpoint, AxError& error);
  // The reading thread of one connection.
  void readReplies(Connection& connection);

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Connection>> connections_;
};

}  // namespace platform::ax
