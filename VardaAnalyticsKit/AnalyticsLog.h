// AnalyticsLog: the logger of the analytics kit (subsystem "com.varda.analytics", category
// "analytics"). The kit's own types log through it; nothing outside the kit does.
#pragma once

#include "Platform/Logging/Logger.h"

#include <string_view>

namespace varda::analytics {

struct AnalyticsLog {
  static constexpr std::string_view kSubsystem = "com.varda.analytics";
  static constexpr std::string_view kCategory = "analytics";

  // The kit's logger; safe to use from any thread.
  static const platform::Logger& logger();
};

}  // namespace varda::analytics
