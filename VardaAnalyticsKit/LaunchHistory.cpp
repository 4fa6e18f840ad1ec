/*
 * Works out a launch's standing from the dates in the defaults and moves those dates forward. The
 * store is read before it is written, and the answer rests on what was read, so a failed write
 * does not change it.
 */
#include "VardaAnalyticsKit/LaunchHistory.h"

#include "VardaAnalyticsKit/AnalyticsLog.h"

#include <cmath>
#include <exception>
#include <limits>

namespace varda::analytics {
namespace {

constexpr double kSecondsPerDay = 86400;

std::int64_t wholeDaysBetween(platform::Date earlier, platform::Date later) {
  const double seconds = later.secondsSinceReferenceDate - earlier.secondsSinceReferenceDate;
  if (!(seconds > 0)) return 0;  // also a NaN
  const double days = std::trunc(seconds / kSecondsPerDay);
  // The limit as a double rounds up to 2^63, so this catches each value the cast below could not
  // represent.
  if (days >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(days);
}

}  // namespace

LaunchHistory::Launch LaunchHistory::record(bool hasUsedAppBefore, platform::Defaults& defaults,
                                            platform::Date now) {
  // Must come before the set below; read afterwards, the previous launch would be `now` and the
  // gap 0 days.
  const std::optional<platform::Date> previous = defaults.date(kLastLaunchKey);
  try {
    defaults.set(kLastLaunchKey, now);
    if (!defaults.object(kFirstLaunchKey)) defaults.set(kFirstLaunchKey, now);
  } catch (const std::exception& error) {
    AnalyticsLog::logger().notice("analytics: the launch dates could not be stored: {}", error.what());
  }
  if (!previous) return Launch{!hasUsedAppBefore, std::nullopt};
  return Launch{false, wholeDaysBetween(*previous, now)};
}

std::optional<platform::Date> LaunchHistory::firstLaunchDate(const platform::Defaults& defaults) {
  return defaults.date(kFirstLaunchKey);
}

}  // namespace varda::analytics
