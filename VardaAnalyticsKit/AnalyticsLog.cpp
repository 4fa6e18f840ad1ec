/*
 * Creates the kit's logger on first use and hands out that instance.
 */
#include "VardaAnalyticsKit/AnalyticsLog.h"

namespace varda::analytics {

const platform::Logger& AnalyticsLog::logger() {
  static const platform::Logger instance(kSubsystem, kCategory);
  return instance;
}

}  // namespace varda::analytics
