#include "Platform/Accessibility/LocalEndpointClient.h"

#include <utility>
#include <vector>

namespace platform::ax {

// One registered service. Its mutex orders answers against closing: once `open` is false under
// it, no answer reaches the client any more (so a held responder may outlive the client).
struct LocalEndpointClient::Route {
  EndpointService* service = nullptr;
  std::uint64_t channel = 0;
  std::mutex mutex;
  bool open = true;
};

LocalEndpointClient::LocalEndpointClient(Sleeper& sleeper) : EndpointClient(sleeper) {}

LocalEndpointClient::~LocalEndpointClient() {
  std::map<std::string, std::shared_ptr<Route>> routes;
  {
    const std::lock_guard lock(mutex_);
    routes.swap(routes_);
  }
  for (const auto& [name, route] : routes) {
    const std::lock_guard routeLock(route->mutex);
    route->open = false;
  }
}

void LocalEndpointClient::addEndpoint(const std::string& endpoint, EndpointService& service) {
  auto route = std::make_shared<Route>();
  route->service = &service;
  route->channel = newChannel();
  std::shared_ptr<Route> replaced;
  {
    const std::lock_guard lock(mutex_);
    auto& slot = routes_[endpoint];
    replaced = std::exchange(slot, std::move(route));
  }
  if (replaced) close(replaced);
}

void LocalEndpointClient::removeEndpoint(const std::string& endpoint) {
  std::shared_ptr<Route> removed;
  {
    const std::lock_guard lock(mutex_);
    const auto found = routes_.find(endpoint);
    if (found == routes_.end()) return;
    removed = std::move(found->second);
    routes_.erase(found);
  }
  close(removed);
}

void LocalEndpointClient::close(const std::shared_ptr<Route>& route) {
  {
    const std::lock_guard routeLock(route->mutex);
    route->open = false;
  }
  channelClosed(route->channel);
}

AxError LocalEndpointClient::transmit(const std::string& endpoint, std::uint64_t id, const std::string& line) {
  std::shared_ptr<Route> route;
  {
    const std::lock_guard lock(mutex_);
    const auto found = routes_.find(endpoint);
    if (found == routes_.end()) return AxError::invalidElement;
    route = found->second;
  }
  if (!bindToChannel(id, route->channel)) return AxError::invalidElement;

  const std::weak_ptr<Route> weakRoute = route;
  const std::uint64_t channel = route->channel;
  const EndpointResponder::Sink sink = [this, weakRoute, channel](std::string reply) {
    const std::shared_ptr<Route> target = weakRoute.lock();
    if (!target) return;
    const std::lock_guard routeLock(target->mutex);
    if (target->open) deliver(channel, reply);
  };
  std::string_view request = line;
  if (!request.empty() && request.back() == '\n') request.remove_suffix(1);
  EndpointService::dispatch(*route->service, request, sink);
  return AxError::success;
}

}  // namespace platform::ax
