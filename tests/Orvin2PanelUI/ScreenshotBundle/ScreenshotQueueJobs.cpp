/*
 * Fills a new queue with made-up jobs whose statuses are set by hand, so that the processing and
 * export screens have fixed states to draw. Environment variables, read afresh on each call,
 * choose what is queued: a number of waiting exports, a mix of states around a running job, or
 * what a stopped run leaves. Each job is enqueued first, and the id that comes back is what its
 * status is held by; a job given no status is left waiting. For a running job, a separate step
 * waits for its row, runs the shared clock ahead and then marks the processing view.
 */
#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotQueueJobs.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <QQuickItem>
#include <QString>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotClock.h"
#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotItems.h"

namespace orvin2 {

namespace {

// The flag picks both the payload's name and its mode, whatever title the caller enqueues the job
// under: the "Room Mics" jobs carry a payload named "Drum Stems".
QueueJobKind importKind(bool organize, const std::vector<std::string>& tracks) {
  ImportJobPayload payload;
  payload.data.name = organize ? "Band Demo" : "Drum Stems";
  payload.isOrganize = organize;
  for (const std::string& name : tracks) {
    Instrument instrument;
    instrument.oldName = name;
    instrument.name = name;
    payload.data.tracks.push_back(std::move(instrument));
  }
  return QueueJobKind{std::move(payload)};
}

QueueJobKind exportKind(const std::string& session, const std::vector<std::string>& prints) {
  ExportJobPayload payload;
  payload.sessionName = session;
  for (const std::string& name : prints) {
    Print print;
    print.name = name;
    payload.exportData.prints.push_back(std::move(print));
  }
  return QueueJobKind{std::move(payload)};
}

}  // namespace

void ScreenshotQueueJobs::queueWaiting(PanelQueue& queue) {
  const char* text = std::getenv(kWaitingVariable);
  if (text == nullptr) return;
  const int count = std::atoi(text);
  // Text that is not a number reads as 0 and queues nothing, as does a negative count; "12" stops
  // after "Waiting 9".
  for (int i = 1; i <= count && i <= 9; ++i) {
    const std::string title = "Waiting " + std::to_string(i);
    const std::string printName = "Mix " + std::to_string(i);
    queue.enqueue(exportKind(title, {printName}), title, printName);
  }
}

namespace {

// A run stopped in its second job: the first done, the second cancelled where it stood, the third
// never taken.
void holdAfterCancel(PanelQueue& queue) {
  using Item = QueueJobItem;
  const QueueJob done = queue.enqueue(importKind(false, {"Kick", "Snare", "Bass", "Keys", "Vox"}), "Drum Stems", "5 tracks");
  AutomationOutcome imported;
  imported.requested = 5;
  imported.applied = 5;
  queue.holdStatus(done.id, QueueJobStatus::completed(QueueJobOutcome{imported}));

  const QueueJob stopped = queue.enqueue(importKind(true, {"Gtr", "Bass", "Vox"}), "Band Demo", "3 tracks");
  const QueueJobStatus wasRunning = QueueJobStatus::running(JobProgress{
      0.4, "Importing tracks",
      {Item::make("Preparing session", Item::State::done), Item::make("Importing tracks", Item::State::running),
       Item::make("Routing tracks", Item::State::pending)}});
  // The cancelled status is built from what reached() gives of a running status that is never put
  // in the queue itself, so no job here is held as running.
  queue.holdStatus(stopped.id, QueueJobStatus::cancelled(wasRunning.reached()));

  queue.enqueue(importKind(false, {"Room L", "Room R"}), "Room Mics", "2 tracks");
}

}  // namespace

bool ScreenshotQueueJobs::holdsARun() {
  const char* variable = std::getenv(kVariable);
  // kAfterCancel is a string_view, so this compares characters and not addresses. The null test
  // has to come first, because a view cannot be made from a null pointer.
  return variable != nullptr && variable != kAfterCancel;
}

void ScreenshotQueueJobs::explainRunningRow() {
  // The running row's progress header, whose wait for the explanation starts as it is made.
  ScreenshotItems::whenShown("runningBand", [](QQuickItem& band) {
    const QPointer<QQuickItem> header(&band);
    // The QPointer turns null if the band is destroyed while the clock runs. The condition then
    // counts as met, so the wait ends instead of reading a deleted item.
    ScreenshotClock::shared().runAheadUntil([header] { return !header || header->property("showsElaboration").toBool(); },
                                            [] {
                                              if (QQuickItem* view = ScreenshotItems::findShown("ProcessingView")) {
                                                view->setProperty("text", QString::fromLatin1(kExplained));
                                              }
                                            });
  });
}

bool ScreenshotQueueJobs::hold(PanelQueue& queue) {
  const char* variable = std::getenv(kVariable);
  if (variable == nullptr) return false;
  if (variable == kAfterCancel) {
    holdAfterCancel(queue);
    return true;
  }
  using Item = QueueJobItem;
  // In the order a run leaves them: the jobs it has finished, the one it runs, the one still waiting.
  const QueueJob done = queue.enqueue(exportKind("Film Cue", {"Full Mix"}), "Film Cue", "1 print");
  ExportOutcome printed;
  printed.requestedBounces = 1;
  printed.results.push_back({platform::Uuid::random(), "Full Mix", "WAV 48k", "Full Mix.wav", std::nullopt});
  queue.holdStatus(done.id, QueueJobStatus::completed(QueueJobOutcome{printed}));

  const QueueJob issues = queue.enqueue(importKind(true, {"Gtr", "Bass", "Vox", "Keys"}), "Band Demo", "4 tracks");
  AutomationOutcome organized;
  organized.requested = 4;
  // Three applied of four requested, with the fourth named in skipped, is what makes this a job
  // done with issues; its status is still completed.
  organized.applied = 3;
  organized.skipped = {"Keys — no clips"};
  queue.holdStatus(issues.id, QueueJobStatus::completed(QueueJobOutcome{organized}));

  const QueueJob failed = queue.enqueue(exportKind("Podcast Ep. 12", {"Stems"}), "Podcast Ep. 12", "1 print");
  queue.holdStatus(failed.id, QueueJobStatus::failed("Pro Tools closed the session before the bounce."));

  const QueueJob running = queue.enqueue(importKind(false, {"Kick", "Snare", "Overheads"}), "Drum Stems", "3 tracks");
  queue.holdStatus(running.id, QueueJobStatus::running(JobProgress{
                                   0.42, "Importing tracks",
                                   {Item::make("Kick", Item::State::done), Item::make("Snare", Item::State::running),
                                    Item::make("Overheads", Item::State::pending)}}));

  queue.enqueue(importKind(false, {"Room L", "Room R"}), "Room Mics", "2 tracks");
  return true;
}

}  // namespace orvin2
