#include "Platform/Accessibility/LocalEndpointBackend.h"

#include <utility>

namespace platform::ax {
namespace {

std::shared_ptr<LocalEndpointClient> clientServing(EndpointService& service, Sleeper& sleeper,
                                                   const std::string& endpoint) {
  auto client = std::make_shared<LocalEndpointClient>(sleeper);
  client->addEndpoint(endpoint, service);
  return client;
}

}  // namespace

LocalEndpointBackend::LocalEndpointBackend(std::shared_ptr<LocalEndpointClient> client, EndpointResolver resolver)
    : EndpointBackend(client, std::move(resolver)), localClient_(std::move(client)) {}

LocalEndpointBackend::LocalEndpointBackend(EndpointService& service, Sleeper& sleeper, pid_t pid, std::string endpoint)
    : LocalEndpointBackend(clientServing(service, sleeper, endpoint),
                           [pid, endpoint](pid_t asked) -> std::optional<std::string> {
                             if (asked != pid) return std::nullopt;
                             return endpoint;
                           }) {}

}  // namespace platform::ax
