/*
 * Puts a payload in the queue, starts it and moves the panel on, with commit() built on runNow().
 * The queue, navigator and sheets are held by reference and not owned, so they must outlive this
 * object.
 */
#include "Orvin2PanelUI/PanelShell/Sheets/PanelImportWorkspace.h"

#include <set>
#include <utility>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"

namespace orvin2 {

PanelImportWorkspace::PanelImportWorkspace(PanelQueue& queue, PanelNavigator& navigator, PanelSheets& sheets,
                                           QObject* parent)
    : QObject(parent), queue_(queue), navigator_(navigator), sheets_(sheets) {}

QueueJob PanelImportWorkspace::runNow(ImportJobPayload payload, std::string title, std::string subtitle) {
  QueueJob job = queue_.enqueue(QueueJobKind{std::move(payload)}, std::move(title), std::move(subtitle));
  // Needs the id from enqueue(), so the job must be queued first.
  queue_.startEngine(std::set{job.id});
  return job;
}

QueueJob PanelImportWorkspace::commit(ImportJobPayload payload, std::string title, std::string subtitle) {
  QueueJob job = runNow(std::move(payload), std::move(title), std::move(subtitle));
  // Changes the screen last, when the job is already queued and its start requested.
  navigator_.chooseFromWorkflow(AppState::processing);
  return job;
}

void PanelImportWorkspace::showImportSuccess(const QString& message) {
  sheets_.setCommitMessage(message.toStdString());
}

}  // namespace orvin2
