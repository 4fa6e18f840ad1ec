// PostHogSink: the sink Analytics::start swaps in once analytics is configured; it forwards every
// report unchanged to the process's shared PostHogClient.
#pragma once

#include "VardaAnalyticsKit/AnalyticsConfiguration.h"
#include "VardaAnalyticsKit/AnalyticsSink.h"

namespace varda::analytics {

class PostHogClient;

class PostHogSink final : public AnalyticsSink {
 public:
  // Sets up the shared client with the configuration's key and host, automatic screen views and
  // lifecycle events off and crash capture as configured (an already set-up client stays as it
  // is). The super properties play no part here.
  explicit PostHogSink(const AnalyticsConfiguration& configuration);

  void capture(const std::string& event, const platform::Dictionary& properties) noexcept override;
  void screen(const std::string& name, const platform::Dictionary& properties) noexcept override;
  void identify(const std::string& userID, const platform::Dictionary& userProperties) noexcept override;
  void reset() noexcept override;
  void registerProperties(const platform::Dictionary& properties) noexcept override;

 private:
  PostHogClient& client_;
};

}  // namespace varda::analytics
