// NoopAnalyticsSink: the sink that drops everything; current until analytics is started, and for
// good when it is not configured.
#pragma once

#include "VardaAnalyticsKit/AnalyticsSink.h"

namespace varda::analytics {

class NoopAnalyticsSink final : public AnalyticsSink {
 public:
  void capture(const std::string&, const platform::Dictionary&) noexcept override {}
  void screen(const std::string&, const platform::Dictionary&) noexcept override {}
  void identify(const std::string&, const platform::Dictionary&) noexcept override {}
  void reset() noexcept override {}
  void registerProperties(const platform::Dictionary&) noexcept override {}
};

}  // namespace varda::analytics
