// The import screen's routing list with 1,000 editor tracks: one route picked on one row (the model's
// change and the rows recomputed and handed to the list, which updates that row alone), the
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
#include "Orvin2PanelUI/SharedViews/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/SharedViews/ImportScreens/ImportSessionSettingsScreen.h"
#include "Platform/Defaults/Defaults.h"


namespace {

struct RoutingRig {
  RoutingRig() {
    folder = std::filesystem::temp_directory_path() / ("orvin-routing-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    defaults = std::make_shared<platform::Defaults>("com.varda.bench.routing", folder);
    model = std::make_unique<orvin2::ProToolsImportSessionViewModel>(defaults);
    const int count = std::getenv("ORVIN_BENCH_SMOKE") ? 50 : 1000;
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

void BM_RoutingListOnePick(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  RoutingRig rig;
  const QString row = QString::fromStdString(rig.tracks[rig.tracks.size() / 2].id.text());
  const QVariantMap routes[] = {{{"name", "Bus 1"}, {"type", "bus"}}, {{"name", "Bus 2"}, {"type", "bus"}}};
  int turn = 0;
  for (auto _ : state) rig.screen->pickRoute(row, routes[turn++ % 2]);
}
BENCHMARK(BM_RoutingListOnePick)->Unit(benchmark::kMillisecond);

void BM_RoutingListFirstFrame(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  RoutingRig rig;
  for (auto _ : state) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Orvin2.Panel
ProToolsImportSessionView { width: 1280; height: 700; layoutWidth: "regular" }
)", QUrl());
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
    view->setProperty("screen", QVariant::fromValue<QObject*>(rig.screen.get()));
    QQuickWindow window;
    window.resize(1280, 700);
    view->setParentItem(window.contentItem());
    window.show();
    benchmark::DoNotOptimize(window.grabWindow());
    view.reset();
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
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(R"(
import QtQuick
import Orvin2.Panel
ProToolsImportSessionView { width: 1280; height: 700; layoutWidth: "regular" }
)", QUrl());
  std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
  if (view == nullptr) {
    state.SkipWithError("the session settings step did not load");
    return;
  }
  view->setProperty("screen", QVariant::fromValue<QObject*>(rig.screen.get()));
  QQuickWindow window;
  window.resize(1280, 700);
  view->setParentItem(window.contentItem());
  window.show();
  window.grabWindow();
  auto* list = view->findChild<QQuickItem*>(QStringLiteral("routeTracksCard"));
  if (list == nullptr) {
    state.SkipWithError("no routing list");
    return;
  }
  const double range = list->property("contentHeight").toDouble() - list->height();
  double y = 0;
  int mostRows = 0;
  for (auto _ : state) {
    y += list->height();
    if (y > range) y = 0;
    list->setProperty("contentY", y);
    const QImage frame = window.grabWindow();
    benchmark::DoNotOptimize(frame.constBits());
    mostRows = std::max(mostRows, rowsAlive(list));
  }
  state.counters["tracks"] = static_cast<double>(rig.tracks.size());
  state.counters["rowsAlive"] = mostRows;
}
BENCHMARK(BM_RoutingListScrollOneScreen)->Unit(benchmark::kMillisecond);

}  // namespace
