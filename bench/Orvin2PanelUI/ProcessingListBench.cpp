// The processing screen with 1,000 jobs in its queue: scrolling the real job list (ProcessingView.qml
// and its cards) one screen at a time, each step drawn by the software Qt Quick backend on the
// offscreen platform, with the number of cards alive afterwards (the list makes only the cards in
// sight); and one progress step of the running job in the middle of the queue, carried from the
// queue's changed() through the screen's rows to the keyed list model.
#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/Orvin2PanelUI/BenchApplication.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Models/Queue/QueueManaging.h"
#include "Orvin2PanelUI/Screens/Processing/ProcessingScreen.h"

namespace {

// Under CTest the queue is short, so the smoke run stays quick.
int jobCount() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? 50 : 1000; }

// A queue held still: the first half done (imports with a skipped track, exports of one print), the
// middle job running, the rest waiting.
class HeldQueue final : public orvin2::QueueManaging {
 public:
  explicit HeldQueue(int count) {
    using orvin2::QueueJobStatus;
    for (int i = 0; i < count; ++i) {
      const bool isImport = i % 2 == 0;
      orvin2::QueueJobKind kind = isImport ? orvin2::QueueJobKind{importPayload(i)} : orvin2::QueueJobKind{exportPayload(i)};
      jobs_.push_back(orvin2::QueueJob::enqueued("Job " + std::to_string(i + 1), isImport ? "3 tracks" : "1 print",
                                                 std::move(kind), platform::Date{}));
      const platform::Uuid& id = jobs_.back().id;
      if (i < count / 2) {
        statuses_[id] = isImport ? QueueJobStatus::completed(orvin2::QueueJobOutcome{organized()})
                                 : QueueJobStatus::completed(orvin2::QueueJobOutcome{printed()});
      } else if (i == count / 2) {
        statuses_[id] = progress(0.5);
      } else {
        statuses_[id] = QueueJobStatus::queued();
      }
    }
  }

  const platform::Uuid& middle() const { return jobs_[jobs_.size() / 2].id; }
  // The running job's progress moves on, as the helper reports it.
  void report(const platform::Uuid& id, double fraction) {
    statuses_[id] = progress(fraction);
    emit changed();
  }

  const std::vector<orvin2::QueueJob>& jobs() const override { return jobs_; }
  const std::unordered_map<platform::Uuid, orvin2::QueueJobStatus>& statuses() const override { return statuses_; }
  bool isProcessing() const override { return true; }
  const std::optional<std::string>& completionSummary() const override { return summary_; }
  bool completionIsClean() const override { return true; }
  double overallProgress() const override { return 0.5; }
  std::string headline() const override { return "Processing"; }
  void cancel() override {}
  void cancelRunning(const platform::Uuid&) override {}
  void remove(const platform::Uuid&) override {}
  void remove(const std::set<platform::Uuid>&) override {}
  void move(const std::set<std::size_t>&, std::size_t) override {}
  void retryRouting(const platform::Uuid&) override {}
  void reveal(const platform::Uuid&) override {}
  void acknowledgeCompletion() override {}

 private:
  static orvin2::ImportJobPayload importPayload(int i) {
    orvin2::ImportJobPayload payload;
    payload.data.name = "Session " + std::to_string(i + 1);
    for (const char* part : {"Kick", "Bass", "Vox"}) {
      orvin2::Instrument instrument;
      instrument.oldName = part;
      instrument.name = part;
      payload.data.tracks.push_back(std::move(instrument));
    }
    return payload;
  }
  static orvin2::ExportJobPayload exportPayload(int i) {
    orvin2::ExportJobPayload payload;
    payload.sessionName = "Session " + std::to_string(i + 1);
    orvin2::Print print;
    print.name = "Full Mix";
    payload.exportData.prints.push_back(std::move(print));
    return payload;
  }
  static orvin2::AutomationOutcome organized() {
    orvin2::AutomationOutcome outcome;
    outcome.requested = 3;
    outcome.applied = 2;
    outcome.skipped = {"Vox — no clips"};
    return outcome;
  }
  static orvin2::ExportOutcome printed() {
    orvin2::ExportOutcome outcome;
    outcome.requestedBounces = 1;
    outcome.results.push_back({platform::Uuid::random(), "Full Mix", "WAV 48k", "Full Mix.wav", std::nullopt});
    return outcome;
  }
  static orvin2::QueueJobStatus progress(double fraction) {
    return orvin2::QueueJobStatus::running(orvin2::JobProgress{fraction, "Importing tracks", {}});
  }

  std::vector<orvin2::QueueJob> jobs_;
  std::unordered_map<platform::Uuid, orvin2::QueueJobStatus> statuses_;
  std::optional<std::string> summary_;
};

// Every card made so far, and how many of them are fully shown.
struct Cards {
  int alive = 0;
  int opaque = 0;
};
void countCards(const QQuickItem* item, Cards& cards) {
  if (item->objectName().startsWith(QStringLiteral("jobCard:"))) {
    ++cards.alive;
    if (item->opacity() >= 1) ++cards.opaque;
  }
  for (const QQuickItem* child : item->childItems()) countCards(child, cards);
}

// The screen's cards fade in one after another once its first frame is up; until they have, a frame
// would draw an empty list. Runs the event loop (the entrance's timer and animations) until every
// card made is fully shown.
bool waitForEntrance(QQuickWindow& window, const QQuickItem* list) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
    window.grabWindow();
    Cards cards;
    countCards(list, cards);
    if (cards.alive > 0 && cards.opaque == cards.alive) return true;
  }
  return false;
}

void BM_ProcessingListScrollOneScreen(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  HeldQueue queue(jobCount());
  orvin2::PanelTheme theme;
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import Orvin2.Panel\nProcessingView {}\n", QUrl());
  std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
  if (view == nullptr) {
    state.SkipWithError("the processing view did not load");
    return;
  }
  view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
  view->setProperty("queue", QVariant::fromValue<QObject*>(&queue));
  QQuickWindow window;
  window.resize(900, 800);
  view->setSize(QSizeF(900, 800));
  view->setParentItem(window.contentItem());
  window.grabWindow();
  auto* list = view->findChild<QQuickItem*>(QStringLiteral("jobList"));
  if (list == nullptr) {
    state.SkipWithError("the processing view has no job list");
    return;
  }
  if (!waitForEntrance(window, list)) {
    state.SkipWithError("the job cards did not appear");
    return;
  }
  const double range = list->property("contentHeight").toDouble() - list->height();
  double y = 0;
  for (auto _ : state) benchsupport::scrollOneScreen(window, *list, range, y);
  state.counters["jobs"] = static_cast<double>(queue.jobs().size());
  // The list view estimates the height of the cards not made yet, so this moves as it scrolls.
  state.counters["contentHeight"] = list->property("contentHeight").toDouble();
  // The cards made stay about a screenful and its margin: the list makes a card as it comes into
  // sight and drops those gone out of it (a list view's delegates are its content item's children).
  Cards cards;
  countCards(list, cards);
  state.counters["cardsAlive"] = cards.alive;
  state.counters["cardsShown"] = cards.opaque;
}
BENCHMARK(BM_ProcessingListScrollOneScreen)->Unit(benchmark::kMillisecond);

void BM_ProcessingListOneProgressStep(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  HeldQueue queue(jobCount());
  orvin2::ProcessingScreen screen;
  screen.setQueue(&queue);
  int rowsChanged = 0;
  int resets = 0;
  QObject::connect(&screen.jobList(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) { rowsChanged += to.row() - from.row() + 1; });
  QObject::connect(&screen.jobList(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  long long step = 0;
  for (auto _ : state) {
    queue.report(queue.middle(), static_cast<double>(++step % 100) / 100.0);
    benchmark::DoNotOptimize(screen.jobCount());
  }
  state.counters["jobs"] = static_cast<double>(queue.jobs().size());
  // One row changed per step and never a reset: the list keeps every other card as it is.
  state.counters["rowsChangedPerStep"] = step > 0 ? static_cast<double>(rowsChanged) / static_cast<double>(step) : 0;
  state.counters["resets"] = resets;
}
BENCHMARK(BM_ProcessingListOneProgressStep)->Unit(benchmark::kMillisecond);

}  // namespace
