#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalyticsRequestSink.h"

#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalytics.h"

#include <utility>

namespace orvin2 {

DaemonAnalyticsRequestSink::DaemonAnalyticsRequestSink(platform::Defaults standardDefaults)
    : standardDefaults_(std::move(standardDefaults)) {}

void DaemonAnalyticsRequestSink::handle(const PanelAnalyticsRequest& request) noexcept {
  // Defaults is safe for concurrent use; DaemonAnalytics::handle never throws.
  DaemonAnalytics::handle(request, standardDefaults_);
}

}  // namespace orvin2
