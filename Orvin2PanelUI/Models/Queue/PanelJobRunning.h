// PanelJobRunning: what the job queue needs of the panel's daemon client, and nothing more.
//
// The queue reaches the helper only through these members, which the daemon client implements with
// its own semantics: ensureRunning() returns once the helper is connected or the attempt to start
// it has ended; the run members return their stream at once and never start the helper; a stream
// yields progress, then one result or one failure, and ends; cancelRun() asks the helper to stop
// the active run, or ends a wait for the run slot as cancelled; retryRouting() always returns a
// result, also when the helper cannot be reached. All members run on the Qt GUI thread.
#pragma once

#include "Orvin2PanelUI/Models/Queue/PanelRunEvent.h"
#include "Orvin2Shared/Models/Jobs/QueueJobKind.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"
#include "Orvin2Shared/Models/Jobs/RoutingPassResult.h"
#include "Orvin2Shared/PanelWire/PanelExportRequest.h"
#include "Orvin2Shared/PanelWire/PanelRunRequest.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvin2 {

class PanelJobRunning {
 public:
  virtual ~PanelJobRunning() = default;

  virtual QCoro::Task<void> ensureRunning() = 0;
  // After ensureRunning(): the message for the user when the helper could not be reached.
  virtual std::optional<std::string> unavailableMessage() const = 0;

  virtual PanelRunStream run(const PanelRunRequest& request, bool isOrganize) = 0;
  virtual PanelExportStream runExport(const PanelExportRequest& request) = 0;
  virtual void cancelRun() = 0;

  // How a wait for the helper's run slot ended.
  enum class RunSlotWait {
    // The helper said the slot is free: the refused run may be sent again.
    free,
    // cancelRun() was called while waiting.
    cancelled,
    // The connection to the helper ended.
    lost,
    // Nothing here can tell when the slot is free (a helper that publishes no state): the refusal
    // stands.
    unknown,
  };
  // After a run was refused because another panel's run holds the helper's single run slot: returns
  // once the helper says the slot is free (it publishes its state whenever a run takes or gives
  // back the slot, so nothing is polled), or as soon as the wait is cancelled or the connection
  // ends. A runner that cannot tell answers `unknown` at once.
  virtual QCoro::Task<RunSlotWait> waitForFreeRunSlot() { co_return RunSlotWait::unknown; }

  virtual QCoro::Task<RoutingPassResult> retryRouting(std::vector<RouteAssignment> assignments,
                                                      double timeoutSeconds) = 0;

  // A job that ran to its end after the panel that started it had closed, as the helper kept it:
  // the job (its kind, title and subtitle) and how it ended.
  struct FinishedElsewhere {
    QueueJobKind kind;
    std::string title;
    std::string subtitle;
    std::variant<ExportOutcome, AutomationOutcome, PanelRunFailure> ending;
  };
  using FinishedElsewhereObserver = std::function<void(std::vector<FinishedElsewhere>)>;
  // Hands every such job the helper gives this panel to `observer` (replacing any earlier one; an
  // empty one stops it). A runner with no helper to ask has none, and never calls it.
  virtual void onFinishedElsewhere(FinishedElsewhereObserver /*observer*/) {}
};

}  // namespace orvin2
