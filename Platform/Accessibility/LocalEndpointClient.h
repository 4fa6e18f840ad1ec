// LocalEndpointClient: the EndpointClient for services in this process, without a socket.
//
// Tests register an EndpointService under an endpoint name (any text, usually the socket path the
// application would have published) and every call to that name goes through the very JSON lines
// a socket would carry: the request is encoded, decoded and checked as EndpointServer does, handed
// to the service on the calling thread, and its reply (now or later, from any thread) is encoded
// and read back by the client's parser. The deadline runs on the same Sleeper, so a test sharing
// one VirtualClock between the client and the service sees every time-out and late reply exactly
// as over a socket. A name with no service answers invalidElement; removeEndpoint behaves as a
// closed connection (waiting calls end with cannotComplete, later answers go nowhere).
//
// Threads: see EndpointClient; addEndpoint and removeEndpoint are safe from any thread. A
// removed service may still be running a call that started before; it must outlive those calls.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Accessibility/EndpointClient.h"
#include "Platform/Accessibility/EndpointService.h"

namespace platform::ax {

class LocalEndpointClient final : public EndpointClient {
 public:
  explicit LocalEndpointClient(Sleeper& sleeper);
  ~LocalEndpointClient() override;

  // Serves `service` as `endpoint` (replacing any service of that name, which counts as closed).
  void addEndpoint(const std::string& endpoint, EndpointService& service);
  // Stops serving `endpoint`; see above.
  void removeEndpoint(const std::string& endpoint);

 protected:
  AxError transmit(const std::string& endpoint, std::uint64_t id, const std::string& line) override;

 private:
  struct Route;
  void close(const std::shared_ptr<Route>& route);

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Route>> routes_;
};

}  // namespace platform::ax
