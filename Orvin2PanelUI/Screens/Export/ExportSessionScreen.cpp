/*
 * Joins the export model, the job queue and the three child pages behind the export screen. Each
 * appearance attaches the model with a new sink and reloads it; a commit then asks the model to
 * print, the model calls the sink, and the sink queues the job and starts the engine. The flag
 * sent_ carries the outcome back, and commit() reads it to choose between showing a refusal and
 * moving on to the processing screen.
 */
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"

#include <set>
#include <utility>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionService.h"
#include "Orvin2PanelUI/Screens/Export/MixSourceWarnings.h"
#include "Orvin2PanelUI/Screens/Export/PrintEditorScreen.h"
#include "Orvin2PanelUI/Screens/Export/PrintSettingsPage.h"
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/SteadyClock.h"

namespace orvin2 {

// The pages are children of this object, so Qt deletes them with it. They are built from model_,
// which is declared before them and therefore bound first.
ExportSessionScreen::ExportSessionScreen(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      model_(dependencies.model),
      queue_(&dependencies.queue),
      modelDependencies_(std::move(dependencies.modelDependencies)),
      recordRecent_(std::move(dependencies.recordRecent)),
      showProcessing_(std::move(dependencies.showProcessing)),
      showPage_(std::move(dependencies.showPage)),
      printsList_(new PrintsListScreen(
          model_, dependencies.clock ? *dependencies.clock : platform::SteadyClock::shared(), this)),
      printEditor_(new PrintEditorScreen(
          model_, dependencies.clock ? *dependencies.clock : platform::SteadyClock::shared(), this)),
      printSettings_(new PrintSettingsPage(model_,
                                            {std::move(dependencies.rememberPrintFolder),
                                             std::move(dependencies.printFolderStart)},
                                            this)) {
  printsList_->setPrintShortcuts(std::move(dependencies.printShortcuts));
  // Evaluated each time the editor asks, so it follows the live queue and marker loading; a queue
  // that has been destroyed counts as idle.
  printEditor_->setEscapeBusy([this] { return (queue_ && queue_->isProcessing()) || model_.isLoadingMarkers(); });
  // The job counts and labels are computed on read, so forwarding this signal is what makes the
  // view read them again.
  connect(queue_.data(), &PanelQueue::changed, this, &ExportSessionScreen::queueChanged);
  // A new selection or session answers an earlier refusal.
  connect(&model_, &ProToolsExportSessionViewModel::selectionChanged, this, [this] { setCommitRefusal({}); });
  connect(&model_, &ProToolsExportSessionViewModel::sessionChangeNoticeChanged, this, [this] { setCommitRefusal({}); });
}

ExportSessionScreen::~ExportSessionScreen() = default;

QObject* ExportSessionScreen::printsListObject() const { return printsList_; }

QObject* ExportSessionScreen::printSettingsObject() const { return printSettings_; }

QObject* ExportSessionScreen::printEditorObject() const { return printEditor_; }

ExportCommitSink ExportSessionScreen::makeSink() {
  ExportCommitSink sink;
  // The model keeps the sink and may outlive the screen, so the closures hold a guarded pointer
  // and do nothing once the screen or queue is gone.
  const QPointer<ExportSessionScreen> self(this);
  const auto submit = [self](bool runAll) {
    return [self, runAll](const ExportJobPayload& payload, const std::string& title, const std::string& subtitle) {
      if (!self || !self->queue_) return;
      const QueueJob job = self->queue_->enqueue(QueueJobKind{payload}, title, subtitle);
      // commit() reads this as soon as the model's print call returns, so the sink has to be
      // called within that call for the job to count as sent.
      self->sent_ = true;
      if (runAll) {
        self->queue_->startEngine();
      } else {
        // Naming only the new job's id leaves the jobs already waiting in the queue untouched.
        self->queue_->startEngine(std::set<platform::Uuid>{job.id});
      }
    };
  };
  sink.runNow = submit(false);
  sink.runAll = submit(true);
  return sink;
}

void ExportSessionScreen::appear() {
  if (modelDependencies_) {
    auto dependencies = modelDependencies_();
    // The sink must be in place before attach(), and attach() before reload() below, so that the
    // load runs against the new collaborators.
    dependencies.commit = makeSink();
    model_.attach(std::move(dependencies));
  }
  model_.reload();
}

QString ExportSessionScreen::statusText(int page) const {
  // The text is a string view, so its size is passed along instead of relying on a terminator.
  if (model_.isReadingSession()) return QString::fromUtf8(kReadingTheSession.data(), kReadingTheSession.size());
  const auto count = model_.selectedPrintIDs().size();
  return QStringLiteral("%1 print%2%3")
      .arg(count)
      .arg(count == 1 ? QString() : QStringLiteral("s"))
      .arg(page == 1 ? QStringLiteral(" to print") : QStringLiteral(" selected"));
}

int ExportSessionScreen::pendingJobCount() const {
  return queue_ ? static_cast<int>(queue_->pendingJobs().size()) : 0;
}

QString ExportSessionScreen::confirmMessage() const {
  const int pending = pendingJobCount();
  return QStringLiteral("%1 job%2 already in the queue.").arg(pending).arg(pending == 1 ? QString() : QStringLiteral("s"));
}

QString ExportSessionScreen::processAllLabel() const { return QStringLiteral("Process all (%1)").arg(processAllCount()); }

bool ExportSessionScreen::requestPrint() {
  // The count includes the print about to be made: with no pending job it is 1 and the print goes
  // out at once; with one pending job it is 2 and the view has to ask.
  if (processAllCount() >= 2) return true;
  commit(false);
  return false;
}

void ExportSessionScreen::commit(bool processAll) {
  Log::general().notice("Export: print started (processAll: {}, selected: {})", processAll ? 1 : 0,
                        model_.selectedPrintIDs().size());
  // Cleared first so that a job sent by an earlier commit can't pass for this one.
  sent_ = false;
  if (processAll) {
    model_.processAll();
  } else {
    model_.printSelection();
  }
  if (!sent_) {
    // Nothing reached the queue: the user stays with the prints and is told why.
    const auto reason = model_.printDisabledReason();
    // The model's own reason wins; the general text covers the case where it gives none.
    setCommitRefusal(reason ? QString::fromStdString(*reason) : QString::fromUtf8(kNoJobRefusal.data()));
    Log::general().notice("Export: nothing was sent ({})", commitRefusal_.toStdString());
    return;
  }
  setCommitRefusal({});
  if (recordRecent_) {
    if (const auto& session = model_.openSession()) {
      recordRecent_(*session, static_cast<int>(model_.sessionTracks().size()));
    }
  }
  if (showProcessing_) showProcessing_();
}

void ExportSessionScreen::showPage(int page) {
  if (showPage_) showPage_(page == 1 ? 1 : 0);
}

void ExportSessionScreen::setCommitRefusal(QString refusal) {
  if (refusal == commitRefusal_) return;
  commitRefusal_ = std::move(refusal);
  emit commitRefusalChanged();
}

}  // namespace orvin2
