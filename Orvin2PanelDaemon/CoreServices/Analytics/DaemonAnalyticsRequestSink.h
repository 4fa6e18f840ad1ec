// DaemonAnalyticsRequestSink: the command router's AnalyticsRequestSink in the helper: every
// analytics request of the panel goes to DaemonAnalytics::handle with the helper's standard user
// defaults. Built by the composition root and handed to the router.
//
// Thread safety: handle may be called from several router threads at once.
#pragma once

#include "Orvin2PanelDaemon/Daemon/AnalyticsRequestSink.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

class DaemonAnalyticsRequestSink final : public AnalyticsRequestSink {
 public:
  explicit DaemonAnalyticsRequestSink(platform::Defaults standardDefaults);

  void handle(const PanelAnalyticsRequest& request) noexcept override;

 private:
  platform::Defaults standardDefaults_;
};

}  // namespace orvin2
