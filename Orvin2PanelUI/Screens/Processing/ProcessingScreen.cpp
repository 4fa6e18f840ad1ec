/*
 * Turns the queue's jobs and statuses into card rows and carries card commands back to the queue.
 * A queue change runs refresh(), which prunes the selection, rebuilds a row for each job from the
 * presentation and rule helpers, hands the rows to the list model and then emits changed().
 * Commands travel the other way: an id text is resolved to a position, checked against the current
 * state where the command depends on an offer, and passed to the queue. The selection and the
 * pending stop live here rather than in the queue, so code that alters them has to update the view
 * itself.
 */
#include "Orvin2PanelUI/Screens/Processing/ProcessingScreen.h"

#include <QStringList>
#include <QVariantList>

#include "Orvin2PanelUI/Models/Queue/QueueJobPlan.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/Screens/Processing/QueueJobPresentation.h"
#include "Orvin2PanelUI/Screens/Processing/QueueScreenRules.h"

namespace orvin2 {

namespace {

namespace P = QueueJobPresentation;
namespace R = QueueScreenRules;

// Passes the length along with the pointer because a string_view need not end in a null character.
// Decoding as UTF-8 keeps characters such as the ellipsis in the badge words intact.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

QStringList texts(const std::vector<std::string>& values) {
  QStringList list;
  for (const std::string& value : values) list.push_back(text(value));
  return list;
}

QVariantList stepValues(const std::vector<QueueJobItem>& items) {
  QVariantList steps;
  for (const QueueJobItem& item : items) {
    // Outcome steps get fresh identities at every read: the row compares steps by what they show.
    steps.push_back(QVariantMap{{"name", text(item.name)}, {"state", text(P::phaseState(item.state))}});
  }
  return steps;
}

// A divider comes through as an entry whose title, symbol and action are all empty strings.
QVariantList menuValues(const std::vector<P::MenuEntry>& menu) {
  QVariantList entries;
  for (const P::MenuEntry& entry : menu) {
    entries.push_back(QVariantMap{{"title", text(entry.title)},
                                  {"symbol", text(entry.symbol)},
                                  {"action", text(entry.action)},
                                  {"destructive", entry.destructive}});
  }
  return entries;
}

// Builds the values of one card. The map's keys have to match QueueJobListModel::roleKeys() name
// for name, so a new value needs an entry in both places.
QueueJobListModel::Row row(const QueueJob& job, const QueueJobStatus& status, const P::Offered& offered,
                           bool selected, int removable) {
  const P::Shown shown = P::shown(status);
  const P::Look look = P::look(shown);
  const std::vector<QueueJobItem> steps = P::stepItems(job, status);
  const bool fromPlan = P::stepsFromPlan(job, status);
  int failed = 0;
  int warnings = 0;
  // Counts over the same steps the card lists, so the badges agree with what the user sees when
  // the card is expanded.
  for (const QueueJobItem& item : steps) {
    if (item.state == QueueJobItem::State::failed) ++failed;
    if (item.state == QueueJobItem::State::warning) ++warnings;
  }
  double fraction = 0;
  QString phase;
  // For a job in any other status the fraction stays 0 and the phase stays empty.
  if (const auto* running = status.as<QueueJobStatus::Running>()) {
    fraction = running->progress.fraction;
    phase = running->progress.detail.empty() ? text(P::kWorkingPhase) : text(running->progress.detail);
  }
  const auto* failure = status.as<QueueJobStatus::Failed>();
  const int retries = P::retryCount(status);
  QVariantMap values{
      {"jobId", text(job.id.text())},
      {"title", text(job.title)},
      {"subtitle", text(job.subtitle)},
      {"kindLabel", text(P::kindLabel(job))},
      {"shown", static_cast<int>(shown)},
      {"glyph", text(look.glyph)},
      {"glyphColor", text(look.glyphColor)},
      {"badgeText", text(look.badgeText)},
      {"badgeRole", text(look.badgeRole)},
      {"compactText", text(look.badgeText)},
      {"compactColor", text(look.compactColor)},
      {"statusLine", text(P::statusLine(look.badgeText, job.subtitle))},
      {"fraction", fraction},
      {"phase", phase},
      {"completion", text(P::completionMessage(status).value_or(std::string()))},
      {"failureMessage", failure != nullptr ? text(failure->message) : QString()},
      {"failedCount", failed},
      {"warningCount", warnings},
      {"failedBadge", text(P::failedBadge(failed))},
      {"warningBadge", text(P::warningBadge(warnings))},
      {"retryCount", retries},
      {"retryHelp", retries > 0 ? text(P::retryHelp(retries)) : QString()},
      {"steps", stepValues(steps)},
      {"fromPlan", fromPlan},
      {"planSummary", fromPlan ? text(QueueJobPlan::planSummary(job)) : QString()},
      {"planSummaryParts", fromPlan ? texts(QueueJobPlan::planSummaryParts(job)) : QStringList()},
      {"canRemove", offered.remove},
      {"canResume", offered.resume},
      {"canCancel", offered.cancelRunning},
      {"canMoveUp", offered.moveUp},
      {"canMoveDown", offered.moveDown},
      {"canRemoveSelected", offered.removeSelected},
      {"isSelected", selected},
      {"selectionRemoveCount", removable},
      {"compactAction", text(P::compactAction(shown, offered))},
      {"menu", menuValues(P::contextMenu(shown, offered, selected, removable))},
      {"isActiveJob", shown == P::Shown::running},
  };
  return {job.id, std::move(values)};
}

}  // namespace

ProcessingScreen::ProcessingScreen(QObject* parent) : QObject(parent) {}

// Setting the same queue again does nothing. Otherwise the old connection goes first, since a
// queue no longer shown would still trigger refreshes, and the rows are rebuilt before
// queueChanged() so that its listeners read the new queue's jobs.
void ProcessingScreen::setQueue(QueueManaging* queue) {
  if (queue_ == queue) return;
  if (queueConnection_) disconnect(queueConnection_);
  queue_ = queue;
  if (queue != nullptr) queueConnection_ = connect(queue, &QueueManaging::changed, this, &ProcessingScreen::refresh);
  refresh();
  emit queueChanged();
}

// An object that is not a QueueManaging casts to null, which empties the screen just as passing
// null does.
void ProcessingScreen::setQueueObject(QObject* queue) { setQueue(qobject_cast<QueueManaging*>(queue)); }

void ProcessingScreen::setNavigatorObject(QObject* navigator) {
  if (navigator_ == navigator) return;
  navigator_ = navigator;
  // Only a PanelNavigator replaces the handlers; null or another kind of object leaves the ones
  // already set in place. The lambdas hold it weakly because they stay stored here after the
  // navigator is destroyed, and then they do nothing.
  if (auto* panelNavigator = qobject_cast<PanelNavigator*>(navigator)) {
    const QPointer<PanelNavigator> weak(panelNavigator);
    resume_ = [weak](const QueueJob& job) {
      // The navigator owns the reopening from here; the task runs on without being awaited.
      if (weak != nullptr) weak->resume(job);
    };
    home_ = [weak] {
      if (weak != nullptr) weak->leaveToHome();
    };
  }
  emit navigatorChanged();
}

void ProcessingScreen::refresh() {
  std::vector<QueueJobListModel::Row> rows;
  if (queue_ != nullptr) {
    const std::vector<QueueJob>& jobs = queue_->jobs();
    // A job that left the list leaves the selection, whatever removed it.
    selection_ = R::stillListed(selection_, jobs);
    // Counted after the pruning above and once for the whole list, because every row shows the
    // same number.
    const std::size_t removable = R::removableCount(selection_, jobs, queue_->statuses());
    rows.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      const QueueJobStatus status = R::statusOf(queue_->statuses(), jobs[i].id);
      rows.push_back(row(jobs[i], status, R::offered(jobs, queue_->statuses(), i, queue_->isProcessing(), removable),
                         selection_.contains(jobs[i].id), static_cast<int>(removable)));
    }
  } else {
    // Without a queue no id can be listed, so the selection is dropped and the model receives an
    // empty set of rows.
    selection_.clear();
  }
  // The rows go in before changed() is emitted, because jobCount is read from the model when that
  // signal arrives.
  jobs_.apply(std::move(rows));
  emit changed();
}

QString ProcessingScreen::headline() const { return queue_ == nullptr ? QString() : text(queue_->headline()); }

bool ProcessingScreen::isProcessing() const { return queue_ != nullptr && queue_->isProcessing(); }

double ProcessingScreen::overallProgress() const { return queue_ == nullptr ? 0 : queue_->overallProgress(); }

QString ProcessingScreen::percentText() const { return text(R::percentText(overallProgress())); }

QString ProcessingScreen::completionSummary() const {
  return queue_ == nullptr ? QString() : text(queue_->completionSummary().value_or(std::string()));
}

// All three conditions are needed: a summary that exists while the queue is processing stays
// hidden until processing ends.
bool ProcessingScreen::showsSummary() const {
  return queue_ != nullptr && !queue_->isProcessing() && queue_->completionSummary().has_value();
}

// Having no queue gives the warning symbol too; showsSummary() is false in that case.
QString ProcessingScreen::summarySymbol() const {
  return QString::fromLatin1(queue_ != nullptr && queue_->completionIsClean() ? "checkmark.seal"
                                                                              : "exclamationmark.triangle");
}

// Uses the same isProcessing() test as pressFinalAction(), so the label and the effect of the
// button stay in step.
QString ProcessingScreen::finalActionLabel() const {
  return text(isProcessing() ? R::kStopLabel : R::kStartNewLabel);
}

int ProcessingScreen::removableSelectionCount() const {
  if (queue_ == nullptr) return 0;
  return static_cast<int>(R::removableCount(selection_, queue_->jobs(), queue_->statuses()));
}

// Looks the job up at each read, and falls back to the general title when no stop is pending or
// the job has left the list.
QString ProcessingScreen::stopTitle() const {
  if (pendingStop_ && queue_ != nullptr) {
    for (const QueueJob& job : queue_->jobs()) {
      if (job.id == *pendingStop_) return text(R::stopTitle(job));
    }
  }
  return text(R::kStopTitle);
}

QString ProcessingScreen::stopMessage() const { return text(R::kStopMessage); }

// Text that does not parse as a UUID counts as not found. A returned position implies that queue_
// is not null, which lets callers use the queue without testing it again. The position holds only
// until the job list next changes, so it should not be stored.
std::optional<std::size_t> ProcessingScreen::positionOf(const QString& id) const {
  if (queue_ == nullptr) return std::nullopt;
  const std::optional<platform::Uuid> uuid = platform::Uuid::parse(id.toStdString());
  if (!uuid) return std::nullopt;
  const std::vector<QueueJob>& jobs = queue_->jobs();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].id == *uuid) return i;
  }
  return std::nullopt;
}

void ProcessingScreen::setPendingStop(std::optional<platform::Uuid> id) {
  if (pendingStop_ == id) return;
  pendingStop_ = id;
  emit stopPendingChanged();
}

void ProcessingScreen::stopJob(const QString& id) {
  const auto at = positionOf(id);
  if (!at) return;
  const QueueJob& job = queue_->jobs()[*at];
  if (!R::offered(queue_->jobs(), queue_->statuses(), *at, queue_->isProcessing(), 0).cancelRunning) return;
  // A job that needs confirmation is only remembered here; cancelRunning() is then reached through
  // confirmStop().
  if (R::stopAsksFirst(job)) {
    setPendingStop(job.id);
    return;
  }
  queue_->cancelRunning(job.id);
}

// The id is copied first because clearing the pending stop erases it. Clearing before the cancel
// means that anything reacting to the cancelled job already finds no confirmation open.
void ProcessingScreen::confirmStop() {
  const std::optional<platform::Uuid> id = pendingStop_;
  setPendingStop(std::nullopt);
  if (id && queue_ != nullptr) queue_->cancelRunning(*id);
}

void ProcessingScreen::keepRunning() { setPendingStop(std::nullopt); }

void ProcessingScreen::removeJob(const QString& id) {
  const auto at = positionOf(id);
  if (!at || !R::offered(queue_->jobs(), queue_->statuses(), *at, queue_->isProcessing(), 0).remove) return;
  queue_->remove(queue_->jobs()[*at].id);
}

void ProcessingScreen::resumeJob(const QString& id) {
  const auto at = positionOf(id);
  if (!at || !R::offered(queue_->jobs(), queue_->statuses(), *at, queue_->isProcessing(), 0).resume) return;
  // A copy, not a reference into the queue's list, so the handler can change the queue while it
  // still uses the job.
  const QueueJob job = queue_->jobs()[*at];
  if (resume_) resume_(job);
}

void ProcessingScreen::moveUp(const QString& id) {
  const auto at = positionOf(id);
  if (!at || !R::offered(queue_->jobs(), queue_->statuses(), *at, queue_->isProcessing(), 0).moveUp) return;
  // Emitted ahead of the move, so the view's feedback starts before the rows change places.
  emit jobMoved();
  const R::Move move = R::moveUp(*at);
  queue_->move(move.fromOffsets, move.toOffset);
}

void ProcessingScreen::moveDown(const QString& id) {
  const auto at = positionOf(id);
  if (!at || !R::offered(queue_->jobs(), queue_->statuses(), *at, queue_->isProcessing(), 0).moveDown) return;
  emit jobMoved();
  const R::Move move = R::moveDown(*at);
  queue_->move(move.fromOffsets, move.toOffset);
}

void ProcessingScreen::reveal(const QString& id) {
  const auto at = positionOf(id);
  if (at) queue_->reveal(queue_->jobs()[*at].id);
}

void ProcessingScreen::retryRouting(const QString& id) {
  const auto at = positionOf(id);
  if (at) queue_->retryRouting(queue_->jobs()[*at].id);
}

void ProcessingScreen::toggleSelection(const QString& id) {
  const auto at = positionOf(id);
  if (!at) return;
  const platform::Uuid job = queue_->jobs()[*at].id;
  // erase() returns 0 when the id was not selected, and only then is it inserted, so two calls in
  // a row restore the selection. The refresh is explicit because the queue knows nothing of the
  // selection and sends no changed() for it.
  if (!selection_.erase(job)) selection_.insert(job);
  refresh();
}

void ProcessingScreen::removeSelected() {
  if (queue_ == nullptr || removableSelectionCount() < 1) return;
  // The whole selection goes to the queue, which keeps the jobs that are no longer queued.
  const std::set<platform::Uuid> ids = selection_;
  // Passes the copy because a changed() sent during the removal runs refresh(), which reassigns
  // selection_ while the queue could still be reading the ids.
  queue_->remove(ids);
  // The queue is tested again because the guarded pointer turns null if the queue is destroyed
  // during the call.
  if (queue_ != nullptr) selection_ = R::stillListed(selection_, queue_->jobs());
  refresh();
}

void ProcessingScreen::acknowledgeSummary() {
  if (queue_ != nullptr) queue_->acknowledgeCompletion();
}

void ProcessingScreen::pressFinalAction() {
  // A true result also proves that queue_ is not null, so cancel() needs no test of its own.
  if (isProcessing()) {
    queue_->cancel();
    return;
  }
  goHome();
}

void ProcessingScreen::goHome() {
  if (home_) home_();
}

}  // namespace orvin2
