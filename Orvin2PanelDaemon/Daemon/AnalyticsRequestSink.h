// AnalyticsRequestSink: where the command router hands the panel's usage reports.
//
// The router decodes each analytics request and passes the decoded report here; the helper's
// analytics turn it into an event or a super property. Analytics never fails a caller, so the
// sink reports nothing back. Called from the router's request threads, possibly for several
// requests at once: implementations must be safe for concurrent use and return promptly.
#pragma once

#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"

namespace orvin2 {

class AnalyticsRequestSink {
 public:
  virtual ~AnalyticsRequestSink() = default;

  // Records one report. Must not throw.
  virtual void handle(const PanelAnalyticsRequest& request) noexcept = 0;
};

}  // namespace orvin2
