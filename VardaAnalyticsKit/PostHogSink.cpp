/*
 * Adapts the sink interface to the shared client: construction translates the configuration and
 * sets the client up, and each report is then passed straight on. Queueing, encoding and failure
 * handling are left to the client.
 */
#include "VardaAnalyticsKit/PostHogSink.h"

#include "VardaAnalyticsKit/PostHogClient.h"

namespace varda::analytics {
namespace {

PostHogClient& setUpClient(const AnalyticsConfiguration& configuration) {
  PostHogClient::Configuration client;
  client.projectToken = configuration.apiKey.value_or("");
  client.host = configuration.host.value_or("");
  client.capturesScreenViews = false;
  client.capturesApplicationLifecycleEvents = false;
  client.capturesCrashes = configuration.capturesCrashes;
  client.identityStore = configuration.identityStore;
  // If a shared client already exists, the values gathered above are discarded and the sink
  // reports through that client.
  return PostHogClient::setUpShared(std::move(client));
}

}  // namespace

// Holding a plain reference works because the shared client is never destroyed, so it outlives the
// sink.
PostHogSink::PostHogSink(const AnalyticsConfiguration& configuration) : client_(setUpClient(configuration)) {}

void PostHogSink::capture(const std::string& event, const platform::Dictionary& properties) noexcept {
  client_.capture(event, properties);
}
void PostHogSink::screen(const std::string& name, const platform::Dictionary& properties) noexcept {
  client_.screen(name, properties);
}
void PostHogSink::identify(const std::string& userID, const platform::Dictionary& userProperties) noexcept {
  client_.identify(userID, userProperties);
}
void PostHogSink::reset() noexcept { client_.reset(); }
void PostHogSink::registerProperties(const platform::Dictionary& properties) noexcept {
  client_.registerProperties(properties);
}

}  // namespace varda::analytics
