// PanelImportWorkspace: how the import and organize workspace hands a finished session to the job
// queue. A commit queues the job and starts the queue's engine for it at once, then moves the panel
// to the queue screen (which closes the workspace and empties the editor). While another job runs the
// new one is added to the running engine and follows it; jobs that were already waiting are not
// started by a commit. The workspace offers no way to queue a job without running it.
//
// One per root view, over the panel graph's queue and the root's navigator and sheets (whose toast
// shows the workspace's messages). GUI thread only. Queueing never fails: a job's own failures reach
// the user through the queue screen.
#pragma once

#include <QObject>
#include <QString>

#include <string>

#include "Orvin2PanelUI/Models/Queue/QueueManaging.h"
#include "Orvin2Shared/Models/Jobs/ImportJobPayload.h"

namespace orvin2 {

class PanelNavigator;
class PanelQueue;
class PanelSheets;

class PanelImportWorkspace final : public QObject {
  Q_OBJECT

 public:
  PanelImportWorkspace(PanelQueue& queue, PanelNavigator& navigator, PanelSheets& sheets, QObject* parent = nullptr);

  // Queues the job and runs it at once; returns it as queued.
  QueueJob runNow(ImportJobPayload payload, std::string title, std::string subtitle);
  // The workspace's commit: runNow(), then the queue screen.
  QueueJob commit(ImportJobPayload payload, std::string title, std::string subtitle);
  // The workspace reports a success: the root's toast shows `message`.
  Q_INVOKABLE void showImportSuccess(const QString& message);

 private:
  PanelQueue& queue_;
  PanelNavigator& navigator_;
  PanelSheets& sheets_;
};

}  // namespace orvin2
