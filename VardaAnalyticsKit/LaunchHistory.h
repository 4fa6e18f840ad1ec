// LaunchHistory: the first and the last launch dates, kept in the user defaults, from which the
// helper's "app_launched" event is built (is it the first launch, days since the last one).
//
// Relies on the store's own thread safety and holds no state.
#pragma once

#include "Platform/Coding/Value.h"
#include "Platform/Defaults/Defaults.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace varda::analytics {

class LaunchHistory {
 public:
  static constexpr std::string_view kLastLaunchKey = "varda.analytics.lastLaunchAt";
  static constexpr std::string_view kFirstLaunchKey = "varda.analytics.firstLaunchAt";

  struct Launch {
    bool isFirst = false;
    // Whole days since the previous launch (never negative); absent without a previous launch.
    std::optional<std::int64_t> daysSinceLast;

    friend bool operator==(const Launch&, const Launch&) = default;
  };

  LaunchHistory() = delete;

  // Records a launch at `now`: stores it as the last launch and, when nothing at all is stored as
  // the first launch, as the first. Without a previous launch date (a stored value that is not a
  // date counts as none) the launch is the first unless `hasUsedAppBefore`. A store that cannot be
  // written is ignored (the result is still computed).
  static Launch record(bool hasUsedAppBefore, platform::Defaults& defaults, platform::Date now);

  // The stored first launch date, or nothing when it is missing or not a date.
  static std::optional<platform::Date> firstLaunchDate(const platform::Defaults& defaults);
};

}  // namespace varda::analytics
