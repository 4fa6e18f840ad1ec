// The dashboard's first frame from the view request: a panel view's own QML engine, its root view
// made from the panel's QML module (the dashboard, its toolbar and its placeholders) in a docked
// host window at the panel's size, and that window's first frame drawn by the software Qt Quick
// backend on the offscreen platform, as the plug-in host's screenshots draw it. The view is handed a
// graph whose helper link has not been asked yet (the helper's start runs apart from the view and
// is not timed).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <memory>

#include "bench/Orvin2PanelUI/BenchApplication.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace {

constexpr const char* kHandedPanel = R"qml(
import QtQml
QtObject {
    property QtObject graph: QtObject {
        property QtObject navigation
        property QtObject daemon: QtObject {
            property string status: "idle"
            property string unavailableMessage: ""
            property bool axTrusted: false
        }
        function hasAccessibilityPermission() { return false }
        function openAccessibilitySettings() {}
    }
}
)qml";

std::unique_ptr<QObject> make(QQmlEngine& engine, const char* qml) {
  QQmlComponent component(&engine);
  component.setData(qml, QUrl());
  return std::unique_ptr<QObject>(component.create());
}

void BM_DashboardFirstFrame(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  orvin2::PanelNavigation navigation;
  QQuickWindow window;
  window.resize(350, 765);
  for (auto _ : state) {
    QQmlEngine engine;
    const std::unique_ptr<QObject> panel = make(engine, kHandedPanel);
    panel->property("graph").value<QObject*>()->setProperty("navigation", QVariant::fromValue<QObject*>(&navigation));
    engine.rootContext()->setContextProperty(QStringLiteral("panel"), panel.get());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(make(engine, "import Orvin2.Panel\nPanelRootView {}\n").release()));
    if (root == nullptr) {
      state.SkipWithError("the root view did not load");
      return;
    }
    root->setSize(QSizeF(342, 765));
    root->setParentItem(window.contentItem());
    const QImage frame = window.grabWindow();
    benchmark::DoNotOptimize(frame.constBits());
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DashboardFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
