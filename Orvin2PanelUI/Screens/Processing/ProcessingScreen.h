// ProcessingScreen: what the processing screen's view reads and calls: the queue's headline,
// progress and summary, its jobs as cards (QueueJobListModel), the multiple selection, the stop
// confirmation of a running import or organize, and every command a card offers, carried out on
// the queue (QueueManaging).
//
// The screen decides which commands each job is offered (QueueScreenRules) and re-checks that
// offer when a card calls, so a command that no longer applies does nothing. Reopening a job and
// going home leave the screen through the handlers it is given (the panel's navigator in the
// view). It follows the queue's changed() with keyed list updates, never a reset.
//
// GUI thread only. Holds the queue and the navigator weakly.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <set>

#include "Orvin2PanelUI/Models/Queue/QueueManaging.h"
#include "Orvin2PanelUI/Screens/Processing/QueueJobListModel.h"

namespace orvin2 {

class ProcessingScreen : public QObject {
  Q_OBJECT
  // The queue shown (a QueueManaging), or null.
  Q_PROPERTY(QObject* queue READ queueObject WRITE setQueueObject NOTIFY queueChanged)
  // The panel's navigator (PanelNavigator): reopens jobs and goes home. Null keeps the handlers.
  Q_PROPERTY(QObject* navigator READ navigatorObject WRITE setNavigatorObject NOTIFY navigatorChanged)
  Q_PROPERTY(QObject* jobs READ jobsObject CONSTANT)
  Q_PROPERTY(int jobCount READ jobCount NOTIFY changed)
  Q_PROPERTY(QString headline READ headline NOTIFY changed)
  Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY changed)
  Q_PROPERTY(double overallProgress READ overallProgress NOTIFY changed)
  Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
  Q_PROPERTY(QString completionSummary READ completionSummary NOTIFY changed)
  // The banner shows the summary once the run has ended.
  Q_PROPERTY(bool showsSummary READ showsSummary NOTIFY changed)
  // The banner's symbol: a check mark only for a run that completed every job whole, else a warning.
  Q_PROPERTY(QString summarySymbol READ summarySymbol NOTIFY changed)
  Q_PROPERTY(QString finalActionLabel READ finalActionLabel NOTIFY changed)
  Q_PROPERTY(int removableSelectionCount READ removableSelectionCount NOTIFY changed)
  Q_PROPERTY(bool isStopPending READ isStopPending NOTIFY stopPendingChanged)
  // The stop confirmation's title, for the job it asks about.
  Q_PROPERTY(QString stopTitle READ stopTitle NOTIFY stopPendingChanged)
  Q_PROPERTY(QString stopMessage READ stopMessage CONSTANT)

 public:
  using ResumeHandler = std::function<void(const QueueJob&)>;
  using HomeHandler = std::function<void()>;

  explicit ProcessingScreen(QObject* parent = nullptr);

  void setQueue(QueueManaging* queue);
  QueueManaging* queue() const { return queue_; }
  // What reopening a job and going home do (the navigator's, once set).
  void setResumeHandler(ResumeHandler handler) { resume_ = std::move(handler); }
  void setHomeHandler(HomeHandler handler) { home_ = std::move(handler); }

  QueueJobListModel& jobList() { return jobs_; }
  const std::set<platform::Uuid>& selection() const { return selection_; }
  const std::optional<platform::Uuid>& pendingStop() const { return pendingStop_; }

  int jobCount() const { return jobs_.count(); }
  QString headline() const;
  bool isProcessing() const;
  double overallProgress() const;
  QString percentText() const;
  QString completionSummary() const;
  bool showsSummary() const;
  QString summarySymbol() const;
  QString finalActionLabel() const;
  int removableSelectionCount() const;
  bool isStopPending() const { return pendingStop_.has_value(); }
  QString stopTitle() const;
  QString stopMessage() const;

  // A card's commands, by the job's id text; each does nothing unless the job is offered it now.
  Q_INVOKABLE void stopJob(const QString& id);
  Q_INVOKABLE void removeJob(const QString& id);
  Q_INVOKABLE void resumeJob(const QString& id);
  Q_INVOKABLE void moveUp(const QString& id);
  Q_INVOKABLE void moveDown(const QString& id);
  Q_INVOKABLE void reveal(const QString& id);
  Q_INVOKABLE void retryRouting(const QString& id);
  Q_INVOKABLE void toggleSelection(const QString& id);
  // Removes the queued jobs of the selection; the selection keeps the jobs still listed.
  Q_INVOKABLE void removeSelected();
  // The stop confirmation's buttons and its dismissal.
  Q_INVOKABLE void confirmStop();
  Q_INVOKABLE void keepRunning();
  Q_INVOKABLE void dismissStop() { keepRunning(); }
  Q_INVOKABLE void acknowledgeSummary();
  // The bottom bar's button: stops the run while processing, else goes home.
  Q_INVOKABLE void pressFinalAction();
  Q_INVOKABLE void goHome();

 signals:
  void queueChanged();
  void navigatorChanged();
  void changed();
  void stopPendingChanged();
  // A job moved by a card; the view gives its feedback.
  void jobMoved();

 private:
  QObject* queueObject() const { return queue_; }
  void setQueueObject(QObject* queue);
  QObject* navigatorObject() const { return navigator_; }
  void setNavigatorObject(QObject* navigator);
  QObject* jobsObject() { return &jobs_; }

  void refresh();
  // The position of the listed job `id`, or none.
  std::optional<std::size_t> positionOf(const QString& id) const;
  void setPendingStop(std::optional<platform::Uuid> id);

  QPointer<QueueManaging> queue_;
  QPointer<QObject> navigator_;
  QMetaObject::Connection queueConnection_;
  QueueJobListModel jobs_;
  std::set<platform::Uuid> selection_;
  std::optional<platform::Uuid> pendingStop_;
  ResumeHandler resume_;
  HomeHandler home_;
};

}  // namespace orvin2
