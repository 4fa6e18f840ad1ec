// ProToolsJobAutomation: the helper's job automation: imports, exports and the routing retry all
// run on the Pro Tools automation (ProToolsAutomation, in CoreDAW), which organizes too (the
// session manager holds it for that).
//
// After every step a job reports and at the job's end, whatever the way out, `afterStep` runs on
// the job's thread: the helper writes its log file there, so that a helper that dies leaves the
// lines of the job it died in.
//
// Threads: as JobAutomation says; the automation must outlive this object.
#pragma once

#include <functional>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"
#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"

namespace orvin2 {

class ProToolsJobAutomation final : public JobAutomation {
 public:
  explicit ProToolsJobAutomation(ProToolsAutomation& automation, std::function<void()> afterStep = {})
      : automation_(automation), afterStep_(std::move(afterStep)) {}

  AutomationOutcome importAudio(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                                std::stop_token stop) override {
    const AtEnd atEnd{afterStep_};
    return automation_.importAudio(data, stepped(progress), stop);
  }
  ExportOutcome exportJob(const ExportData& exportData, const ExportProgressFunction& progress,
                          std::stop_token stop) override {
    const AtEnd atEnd{afterStep_};
    return automation_.exportJob(exportData, stepped(progress), stop);
  }
  RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token stop) override {
    return automation_.retryRouting(assignments, stop);
  }

 private:
  struct AtEnd {
    const std::function<void()>& run;
    ~AtEnd() {
      if (run) run();
    }
  };
  template <typename Progress>
  std::function<void(const Progress&)> stepped(const std::function<void(const Progress&)>& progress) const {
    if (!afterStep_) return progress;
    return [this, &progress](const Progress& step) {
      if (progress) progress(step);
      afterStep_();
    };
  }

  ProToolsAutomation& automation_;
  std::function<void()> afterStep_;
};

}  // namespace orvin2
