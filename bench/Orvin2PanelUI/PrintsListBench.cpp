// The export screen's prints list with 1,000 prints: the rebuild after one print is renamed (the
// model's list, every row's words and flags, and the keyed list model brought to them without a
// reset); and building the list and scrolling it one screen at a time, each step drawn by the
// software Qt Quick backend on the offscreen platform as the plug-in host draws it: the real prints
// list view (PrintsListView.qml, rows made in and near sight) beside the same rows all made at once.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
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
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Platform/Concurrency/SteadyClock.h"

// The panel's QML module is imported once for the program, beside the dashboard's benchmark.

namespace {

// Under CTest the list is short, so the smoke run stays quick.
int printCount() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? 50 : 1000; }

// The session's own prints, each soloing three tracks of its own, every third with a marker-free
// time range.
orvin2::ExportData manyPrints(int count) {
  orvin2::ExportData data;
  for (int i = 0; i < count; ++i) {
    orvin2::Print print;
    print.index = i;
    print.name = "Print " + std::to_string(i + 1);
    for (const char* part : {" Kick", " Bass", " Vox"}) {
      print.tracks.push_back(varda::protools::Track{.name = "Track " + std::to_string(i + 1) + part, .category = "drums"});
    }
    if (i % 3 == 0) {
      print.startTime = "00:00:10:00";
      print.stopTime = "00:01:10:00";
    }
    data.prints.push_back(std::move(print));
  }
  return data;
}

void BM_PrintsListRebuildAfterRename(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  orvin2::ProToolsExportSessionViewModel model;
  model.restore(manyPrints(printCount()));
  orvin2::PrintsListScreen screen(model, platform::SteadyClock::shared());
  long long round = 0;
  for (auto _ : state) {
    const auto id = model.prints()[static_cast<std::size_t>(round % 10)].id;
    model.renamePrint(id, "Renamed " + std::to_string(++round));
    benchmark::DoNotOptimize(screen.printList().count());
  }
  state.counters["prints"] = static_cast<double>(model.prints().size());
}
BENCHMARK(BM_PrintsListRebuildAfterRename)->Unit(benchmark::kMillisecond);

// The list as it was built before rows were made lazily: the same rows in a scrolled column, every
// one of them made at once (no viewport), for the before-and-after figures of one run.
constexpr const char* kEagerList = R"qml(
import QtQuick
import Orvin2.Panel
Flickable {
    id: list
    property QtObject theme
    property QtObject screen
    contentWidth: width
    contentHeight: rows.height
    clip: true
    Column {
        id: rows
        width: parent.width
        Repeater {
            model: list.screen ? list.screen.prints : null
            delegate: PrintRowView { width: rows.width; theme: list.theme; screen: list.screen }
        }
    }
}
)qml";
constexpr const char* kLazyList = "import Orvin2.Panel\nPrintsListView {}\n";

// One list over `count` prints in a 900 by 800 window, drawn once: eager (0) or the real, lazy one (1).
struct PrintsListUnderTest {
  explicit PrintsListUnderTest(bool lazy, int count) : screen(model, platform::SteadyClock::shared()) {
    model.restore(manyPrints(count));
    model.setCustomExpanded(true);
    QQmlComponent component(&engine);
    component.setData(lazy ? kLazyList : kEagerList, QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    if (view == nullptr) return;
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("screen", QVariant::fromValue<QObject*>(&screen));
    window.resize(900, 800);
    view->setSize(QSizeF(900, 800));
    view->setParentItem(window.contentItem());
    window.grabWindow();
    flick = lazy ? view->findChild<QQuickItem*>(QStringLiteral("printsFlick")) : view.get();
  }

  orvin2::ProToolsExportSessionViewModel model;
  orvin2::PrintsListScreen screen;
  orvin2::PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
  QQuickItem* flick = nullptr;
};

// Building the list and drawing its first screen.
void BM_PrintsListFirstScreen(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  for (auto _ : state) {
    PrintsListUnderTest list(state.range(0) == 1, printCount());
    if (list.flick == nullptr) {
      state.SkipWithError("the prints list did not load");
      return;
    }
  }
  state.SetLabel(state.range(0) == 1 ? "lazy rows" : "every row made");
}
BENCHMARK(BM_PrintsListFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Scrolling one screen per step, each step drawn.
void BM_PrintsListScrollOneScreen(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  PrintsListUnderTest list(state.range(0) == 1, printCount());
  if (list.flick == nullptr) {
    state.SkipWithError("the prints list did not load");
    return;
  }
  QQuickItem* flick = list.flick;
  double y = 0;
  for (auto _ : state) {
    const double range = flick->property("contentHeight").toDouble() - flick->height();
    y += 800;
    if (y > range) y = 0;
    flick->setProperty("contentY", y);
    const QImage frame = list.window.grabWindow();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["contentHeight"] = flick->property("contentHeight").toDouble();
  state.SetLabel(state.range(0) == 1 ? "lazy rows" : "every row made");
}
BENCHMARK(BM_PrintsListScrollOneScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
