// The timeline's views with 64 tracks of one-hour clips, the body 1280 × 760 points, drawn by the
// software Qt Quick backend on the offscreen platform as the plug-in host draws them: a scripted
// scroll from the first row to the last and back, then a zoom sweep from 10 to 20,000 points per
// second about the middle of the hour, one frame per step. Per frame it times the polish (from the
// frame's start to the scene graph's synchronisation), the synchronisation, and the render (from
// the end of the synchronisation to the finished frame), and reports their 50th and 95th
// percentiles and maxima in milliseconds, with the cards the lanes made on the way. Under CTest
// (ORVIN_BENCH_SMOKE set) the clips last ten seconds and the script is short.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/MultiTrackLayoutItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesItem.h"
#include "Platform/Concurrency/VirtualClock.h"

Q_IMPORT_QML_PLUGIN(OrvinEditorTimelineQmlPlugin)

namespace {

using namespace orvin::editor;
using Clock = std::chrono::steady_clock;

bool smoke() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr; }

QGuiApplication& application() {
  if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "EditorTimelineViewsBench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QT_QUICK_BACKEND", "software", 0);
  ::setenv("QSG_RENDER_LOOP", "basic", 0);
  static auto* app = new QGuiApplication(argc, argv);  // never destroyed: Qt's globals go first at exit
  return *app;
}

class SilentPlayer final : public MultiTrackPlaying {
 public:
  bool isPlaying() const override { return false; }
  double currentTime() const override { return 0; }
  void setTracks(const std::vector<Track>&) override {}
  void setGains(const std::unordered_map<platform::Uuid, float>&) override {}
  void play() override {}
  void pause() override {}
  void stop() override {}
  void seek(double) override {}
  void setOutputDevice(std::optional<std::string>) override {}
};

// A 48 kHz file of `seconds` with `channels` channels: peaks of bursts on a half-second rhythm.
std::shared_ptr<const TrackModel> model(double seconds, std::int64_t channels) {
  constexpr std::int64_t kRate = 48000;
  constexpr std::int64_t kBin = 256;
  const auto frames = static_cast<std::int64_t>(seconds * kRate);
  const auto bins = static_cast<std::size_t>((frames + kBin - 1) / kBin);
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids;
  for (std::int64_t c = 0; c < channels; ++c) {
    std::vector<float> mins(bins), maxs(bins), rms(bins);
    for (std::size_t b = 0; b < bins; ++b) {
      const double t = static_cast<double>(b * kBin) / kRate;
      const auto level = static_cast<float>(0.9 * std::exp(-std::fmod(t, 0.5) * 8) * (0.6 + 0.4 * std::sin(t + c)));
      maxs[b] = level;
      mins[b] = -level;
      rms[b] = level * 0.5F;
    }
    pyramids.push_back(std::make_shared<const PeakPyramid>(std::move(mins), std::move(maxs), std::move(rms), kBin));
  }
  return std::make_shared<const TrackModel>(static_cast<double>(kRate), frames, channels, std::move(pyramids));
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
  return values[std::min(at, values.size() - 1)];
}

void BM_TimelineScrollAndZoomSweep(benchmark::State& state) {
  application();
  const double seconds = smoke() ? 10 : 3600;
  const auto mono = model(seconds, 1);
  const auto stereo = model(seconds, 2);
  platform::VirtualClock clock;
  ManualMainLoop loop(clock);
  MultiTrackEngine engine(std::make_shared<ExtAudioFileLoader>(65536, true), std::make_shared<SilentPlayer>(), loop,
                          clock, 256, 1);
  std::vector<Track> tracks;
  for (int i = 0; i < 64; ++i) {
    tracks.emplace_back(platform::Uuid::random(), "Track " + std::to_string(i + 1),
                        std::vector<TrackClip>{TrackClip(platform::Uuid::random(), "Stem", 0, "/audio/stem.wav",
                                                         i % 2 == 0 ? mono : stereo, 0, seconds)},
                        i, TrackCategory{"Music", 0x3366FFU + static_cast<std::uint32_t>(i) * 0x0A0500U});
  }
  engine.replaceTracks(std::move(tracks));
  loop.runUntilIdle();

  QQuickWindow window;
  // Not shown: each grab is then the one frame that polishes, synchronises and renders.
  window.resize(1480, 784);  // a 200-point track panel and a 24-point ruler around a 1280 × 760 body
  QQmlEngine qml;
  QQmlComponent component(&qml);
  component.setData("import OrvinEditor.Timeline\nMultiTrackLayoutItem { width: 1480; height: 784 }", QUrl());
  std::unique_ptr<MultiTrackLayoutItem> host(qobject_cast<MultiTrackLayoutItem*>(component.create()));
  if (!host) {
    state.SkipWithError("the timeline did not load");
    return;
  }
  host->setParentItem(window.contentItem());
  host->setEngine(&engine, &loop);
  QCoreApplication::processEvents();

  Clock::time_point frameStart, syncStart, syncEnd;
  QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] { syncStart = Clock::now(); },
                   Qt::DirectConnection);
  QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [&] { syncEnd = Clock::now(); },
                   Qt::DirectConnection);
  std::vector<double> polish, sync, render;
  std::unordered_set<const QQuickItem*> cards;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const auto frame = [&] {
    QCoreApplication::processEvents();  // the windows' queued publishes
    frameStart = Clock::now();
    const QImage image = window.grabWindow();
    const auto end = Clock::now();
    benchmark::DoNotOptimize(image.constBits());
    polish.push_back(ms(syncStart - frameStart));
    sync.push_back(ms(syncEnd - syncStart));
    render.push_back(ms(end - syncEnd));
    for (const QQuickItem* child : host->lanes()->childItems()) cards.insert(child);
  };

  for (auto _ : state) {
    polish.clear();
    sync.clear();
    render.clear();
    host->applyZoom(80, 0, 0);
    const double step = smoke() ? 480 : 48;
    for (double y = 0; y <= 64 * 96 - 760; y += step) {
      host->scrollTo(host->contentX(), y);
      frame();
    }
    for (double y = 64 * 96 - 760; y >= 0; y -= step) {
      host->scrollTo(host->contentX(), y);
      frame();
    }
    const int zoomSteps = smoke() ? 6 : 60;
    for (int i = 0; i <= zoomSteps; ++i) {
      const double pps = 10 * std::pow(2000.0, static_cast<double>(i) / zoomSteps);
      host->applyZoom(pps, seconds / 2, 640);
      frame();
    }
  }
  const auto report = [&](const char* name, const std::vector<double>& values) {
    state.counters[std::string(name) + "_p50_ms"] = percentile(values, 0.5);
    state.counters[std::string(name) + "_p95_ms"] = percentile(values, 0.95);
    state.counters[std::string(name) + "_max_ms"] = percentile(values, 1.0);
  };
  report("polish", polish);
  report("sync", sync);
  report("render", render);
  state.counters["frames"] = static_cast<double>(polish.size());
  state.counters["items_made"] = static_cast<double>(cards.size());
  host->setEngine(nullptr, nullptr);
}
BENCHMARK(BM_TimelineScrollAndZoomSweep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
