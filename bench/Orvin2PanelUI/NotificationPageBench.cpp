// A custom notification's Markdown page until it first knows its height: in the web view (the web
// engine's page made, the page text loaded, the page script's first height report over the web
// channel) against the same page text as Qt rich text (the first layout's height), in one run. Each
// iteration makes the view anew in a shown window, as opening a notification's page does. The web
// engine runs on X11 and only with ORVIN_BENCH_WEB_ENGINE set (its CTest run sets it under a virtual
// server, with the engine's sandbox off); otherwise its row skips and the rich text runs offscreen.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdlib>
#include <memory>

#include "Orvin2PanelUI/Screens/Notifications/NotificationPage.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace {

constexpr int kReportWaitMilliseconds = 30000;

// A release note of the usual kind: headings, a list, a table, links, code and a rule (2 KB).
constexpr const char* kReleaseNotes = R"md(# Orvin 2.4 is here

Imports now keep your **track colours**, and the editor opens in half the time. Read the
[full notes](https://orvin.example/notes) or watch the [two-minute tour](https://orvin.example/tour).

## What's new

- Sessions over 200 tracks import in one pass -- no more "Try again".
- The routing map remembers the last folder you picked.
- Print exports name their files after the cue, e.g. `1M03_Chase_v2.wav`.
- [x] Stereo pairs are found by content, not by name alone.
- [ ] Surround stems (coming in 2.5).

## Fixed

| Area | What changed |
|---|---|
| Import | Clips with a fade at the session start no longer shift by a frame. |
| Export | The silence check ignores dither below -90 dBFS. |
| Editor | Scrolling past the last marker keeps the playhead in view. |

~~The old template picker~~ has been replaced by the one in Settings.

---

### Thanks

To everyone who sent a bug report this month. Keep them coming through *Settings > Report a bug*.
)md";

// Whether the web engine was set up before the application object, which only a run on X11 asked
// for with ORVIN_BENCH_WEB_ENGINE does.
bool webEngineSetUp = false;

QGuiApplication& application() {
  if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "NotificationPageBench";
  static char* argv[] = {name, nullptr};
  if (std::getenv("ORVIN_BENCH_WEB_ENGINE") != nullptr) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 0);
    QtWebEngineQuick::initialize();
    webEngineSetUp = true;
  } else {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_QUICK_BACKEND", "software", 0);
  }
  static auto* app = new QGuiApplication(argc, argv);
  return *app;
}

// What the notification store hands a page view for the release notes.
QVariantMap releaseNotes() {
  orvin2::InAppNotification::Custom custom;
  custom.source = kReleaseNotes;
  return {{"kind", "custom"},
          {"format", "markdown"},
          {"pageText", QString::fromStdString(orvin2::NotificationPage::html(custom))},
          {"width", custom.width},
          {"height", custom.height},
          {"clickURL", ""},
          {"title", "Orvin 2.4"},
          {"summary", ""}};
}

// Makes `type` for the release notes in a shown window, once per iteration, each timed until its
// first height report.
void firstHeightReport(benchmark::State& state, const char* type) {
  application();
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(QByteArray("import Orvin2.Panel\n") + type +
                        " {\n property real firstHeight: 0\n"
                        " onContentHeightReported: (height) => { if (firstHeight === 0) firstHeight = height }\n}\n",
                    QUrl());
  QQuickWindow window;
  window.resize(480, 800);
  window.show();
  const QVariantMap notification = releaseNotes();
  double height = 0;
  for (auto _ : state) {
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
    if (view == nullptr) {
      state.SkipWithError(component.errorString().toStdString().c_str());
      return;
    }
    view->setProperty("notification", notification);
    view->setSize(QSizeF(480, 800));
    component.completeCreate();
    view->setParentItem(window.contentItem());
    QElapsedTimer waited;
    waited.start();
    while ((height = view->property("firstHeight").toDouble()) <= 0 && waited.elapsed() < kReportWaitMilliseconds) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.PauseTiming();
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    if (height <= 0) {
      state.SkipWithError("no height was reported");
      return;
    }
  }
  state.counters["height"] = height;
}

void BM_MarkdownPageWebView(benchmark::State& state) {
  application();
  if (!webEngineSetUp) {
    state.SkipWithError("the web engine runs only with ORVIN_BENCH_WEB_ENGINE set, on X11");
    return;
  }
  firstHeightReport(state, "CustomNotificationWebView");
}
BENCHMARK(BM_MarkdownPageWebView)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MarkdownPageRichText(benchmark::State& state) { firstHeightReport(state, "CustomNotificationRichText"); }
BENCHMARK(BM_MarkdownPageRichText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
