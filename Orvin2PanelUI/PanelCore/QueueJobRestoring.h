// QueueJobRestoring: puts a queued job back into its screen so the user can change it: reopens its
// session, reloads the editor's tracks, restores names, routes and placement, or the export's
// settings.
//
// The navigator awaits it when the user reopens a job; the job leaves the queue only once this
// reports that it is back in its screen. Implemented over the panel's session loader and screen
// models; runs on the GUI thread.
#pragma once

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/Models/Queue/QueueJobResumption.h"
#include "Orvin2Shared/Models/Jobs/QueueJob.h"

namespace orvin2 {

class QueueJobRestoring {
 public:
  virtual ~QueueJobRestoring() = default;

  // True when `job`, as `resumption` describes it, is back in its screen; false when it could not
  // be (its session did not open, its tracks did not load). Never throws.
  virtual QCoro::Task<bool> restore(QueueJobResumption resumption, QueueJob job) = 0;
};

}  // namespace orvin2
