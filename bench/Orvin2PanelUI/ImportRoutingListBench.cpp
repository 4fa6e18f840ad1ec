// The import screen's routing list with 1,000 editor tracks: one route picked on one row (the model's
// change and the rows recomputed and handed to the list, which updates that row alone), one route
// given to a selection of 500 rows (one change of the model, the rows recomputed once), the
// session settings step's first frame with those rows laid out, and the list scrolled a screen at a
// time, each frame drawn by the software Qt Quick backend on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/Orvin2PanelUI/BenchApplication.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"
#include "Platform/Defaults/Defaults.h"


namespace {

struct RoutingRig {
  explicit RoutingRig(int tracksCount = 1000) {
    folder = std::filesystem::temp_directory_path() / ("orvin-routing-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    defaults = std::make_shared<platform::Defaults>("com.varda.bench.routing", folder);
    model = std::make_unique<orvin2::ProToolsImportSessionViewModel>(defaults);
    const int count = std::getenv("ORVIN_BENCH_SMOKE") ? 50 : tracksCount;
    for (int index = 0; index < count; ++index) {
      tracks.emplace_back(platform::Uuid::random(), "Track " + std::to_string(index),
                          std::vector<orvin::editor::TrackClip>{}, index,
                          orvin::editor::TrackCategory{index % 2 ? "Drums" : "Bass", 0xFFCC3300u});
    }
    orvin2::ImportSessionSettingsScreen::Dependencies dependencies{*model};
    dependencies.currentSession = [] {
      return std::optional<orvin2::ImportSessionSettingsScreen::SessionFacts>({"Song", std::nullopt, 48000, 24});
    };
    dependencies.editorTracks = [this] { return tracks; };
    screen = std::make_unique<orvin2::ImportSessionSettingsScreen>(std::move(dependencies));
    screen->appear();
  }
  ~RoutingRig() {
    screen->disappear();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::shared_ptr<platform::Defaults> defaults;
  std::unique_ptr<orvin2::ProToolsImportSessionViewModel> model;
  std::vector<orvin::editor::Track> tracks;
  std::unique_ptr<orvin2::ImportSessionSettingsScreen> screen;
};

// The session settings step over the rig's screen, laid out in a shown 1280 by 700 window. The
// members go in reverse order, so the view goes before the window that holds it.
struct SettingsStepView {
  explicit SettingsStepView(RoutingRig& rig) {
    component.setData(R"(
import QtQuick
import Orvin2.Panel
ProToolsImportSessionView { width: 1280; height: 700; layoutWidth: "regular" }
)", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    if (view == nullptr) return;
    view->setProperty("screen", QVariant::fromValue<QObject*>(rig.screen.get()));
    window.resize(1280, 700);
    view->setParentItem(window.contentItem());
    window.show();
  }

  QQmlEngine engine;
  QQmlComponent component{&engine};
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

void BM_RoutingListOnePick(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  RoutingRig rig;
  const QString row = QString::fromStdString(rig.tracks[rig.tracks.size() / 2].id.text());
  const QVariantMap routes[] = {{{"name", "Bus 1"}, {"type", "bus"}}, {{"name", "Bus 2"}, {"type", "bus"}}};
  int turn = 0;
  for (auto _ : state) rig.screen->pickRoute(row, routes[turn++ % 2]);
}
BENCHMARK(BM_RoutingListOnePick)->Unit(benchmark::kMillisecond);

// Every row selected (a click on the first, a shift-click on the last), then a route picked on one
// of them, which gives it to the whole selection.
void BM_RoutingListPickForSelection(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  RoutingRig rig(500);
  const auto rowID = [&](std::size_t index) { return QString::fromStdString(rig.tracks[index].id.text()); };
  rig.screen->clickRow(rowID(0), 0);
  rig.screen->clickRow(rowID(rig.tracks.size() - 1), 2);
  const QString row = rowID(rig.tracks.size() / 2);
  const QVariantMap routes[] = {{{"name", "Bus 1"}, {"type", "bus"}}, {{"name", "Bus 2"}, {"type", "bus"}}};
  int turn = 0;
  for (auto _ : state) rig.screen->pickRoute(row, routes[turn++ % 2]);
  state.counters["rows"] = static_cast<double>(rig.tracks.size());
}
BENCHMARK(BM_RoutingListPickForSelection)->Unit(benchmark::kMillisecond);

void BM_RoutingListFirstFrame(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  RoutingRig rig;
  for (auto _ : state) {
    SettingsStepView step(rig);
    benchmark::DoNotOptimize(step.window.grabWindow());
  }
}
BENCHMARK(BM_RoutingListFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows' delegates alive under `item`.
int rowsAlive(QQuickItem* item) {
  int count = item->objectName().startsWith(QStringLiteral("routingRow:")) ? 1 : 0;
  for (QQuickItem* child : item->childItems()) count += rowsAlive(child);
  return count;
}

void BM_RoutingListScrollOneScreen(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  RoutingRig rig;
  SettingsStepView step(rig);
  if (step.view == nullptr) {
    state.SkipWithError("the session settings step did not load");
    return;
  }
  step.window.grabWindow();
  auto* list = step.view->findChild<QQuickItem*>(QStringLiteral("routeTracksCard"));
  if (list == nullptr) {
    state.SkipWithError("no routing list");
    return;
  }
  const double range = list->property("contentHeight").toDouble() - list->height();
  double y = 0;
  int mostRows = 0;
  for (auto _ : state) {
    benchsupport::scrollOneScreen(step.window, *list, range, y);
    mostRows = std::max(mostRows, rowsAlive(list));
  }
  state.counters["tracks"] = static_cast<double>(rig.tracks.size());
  state.counters["rowsAlive"] = mostRows;
}
BENCHMARK(BM_RoutingListScrollOneScreen)->Unit(benchmark::kMillisecond);

}  // namespace
