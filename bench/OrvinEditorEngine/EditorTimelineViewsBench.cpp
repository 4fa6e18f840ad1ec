// The timeline's views in the real layout host, drawn by Qt Quick as the plug-in host draws them:
// by the software backend on the offscreen platform (the painted waveforms), or, run under X with
// OpenGL (QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=rhi QSG_RHI_BACKEND=opengl, e.g. Mesa's llvmpipe
// under xvfb-run), by the GPU overlay; the GPU cases skip themselves elsewhere.
//
// - BM_TimelineScrollAndZoomSweep: 64 tracks of one-hour clips, the body 1280 × 760 points; a
//   scripted scroll from the first row to the last and back, then a zoom sweep from 10 to 20,000
//   points per second about the middle of the hour, one frame per step, then a fader drag. Per
//   frame the polish (the frame's start to the synchronisation), the synchronisation (wall and the
//   GUI thread's own processor time), the render (the rest) and the whole frame, as 50th and 95th
//   percentiles and maxima in milliseconds; the frames showing a lane still being painted (the
//   last one stands in), the cards and headers made, those made by the fader drag, and on the GPU
//   path the tiles and their bytes. Argument 1: frames paced at 60 Hz, as a display would take
//   them, with the main loop's events between them; 0: back to back.
// - BM_OneHourFile*: one one-hour 48 kHz stereo file: the time from a zoom change to the first
//   complete frame at fit zoom and at 20,000 pt/s (each from a fresh view), and the frame times of
//   a scroll from its start to its end at 10 pt/s, against a plain QPainter polyline through the
//   level-0 bins of the same visible range, drawn in the same run.
//
// - BM_ReadoutTick: the control bar's LCD at playback rate: per tick the time moves on by a 60th of
//   a second and the readout shows it in a drawn frame (200 × 40 points), as the rolling-digit
//   readout (TimecodeLayerView, argument 0) against a QML Text whose string is rewritten each tick
//   (argument 1), the tick and its frame as percentiles in milliseconds.
// - BM_BarWhile64TracksPlay: the whole control bar over an engine holding 64 tracks that plays; per
//   tick the time moves on by a 60th of a second, the engine publishes one change (following the
//   playhead on or off, which every binding of the bar reads again) and the bar's LCD shows the
//   time, then the bar is drawn (1000 × 44 points). Argument 0: the bar's rolling-digit LCD;
//   1: the LCD hidden and a QML Text beside it rewritten each tick. The update (publish and
//   readout, without the drawing) and the whole tick as percentiles, and the operator new calls
//   per tick on the GUI thread: the readout's alone, the update's and the whole tick's.
//
// Under CTest (ORVIN_BENCH_SMOKE set) the clips last ten seconds and the scripts are short.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/Timecode.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Views/ControlBar/ControlBarModel.h"
#include "OrvinEditorEngine/Views/Timecode/TimecodeLayerView.h"
#include "OrvinEditorEngine/Views/Timeline/FocalPaneItem.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/MultiTrackLayoutItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesItem.h"
#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardItem.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderItem.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformCanvasItem.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayItem.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTileCache.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "bench/OrvinEditorEngine/SilentPlayer.h"
#include "tests/Support/AllocationCounter.h"

Q_IMPORT_QML_PLUGIN(OrvinEditorTimelineQmlPlugin)
Q_IMPORT_QML_PLUGIN(OrvinEditorControlBarQmlPlugin)

namespace {

using namespace orvin::editor;
using benchsupport::SilentPlayer;
using Clock = std::chrono::steady_clock;

constexpr auto kRefresh = std::chrono::microseconds(16667);
constexpr std::int64_t kRate = 48000;
constexpr std::int64_t kBin = 256;

bool smoke() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr; }
double hour() { return smoke() ? 10 : 3600; }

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

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The calling thread's processor time: a frame's own work, without the time others took the core.
double threadCPUMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
  return values[std::min(at, values.size() - 1)];
}

void report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
  state.counters[name + "_p50_ms"] = percentile(values, 0.5);
  state.counters[name + "_p95_ms"] = percentile(values, 0.95);
  state.counters[name + "_max_ms"] = percentile(values, 1.0);
}

// Runs the event loop until `until`, so that what lands meanwhile (painted strips, tiles) is taken.
void waitUntil(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  if (left <= 0) return;
  QEventLoop wait;
  QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &wait, &QEventLoop::quit);
  wait.exec();
}

// A 48 kHz file of `seconds` with `channels` channels: peaks of bursts on a half-second rhythm.
std::shared_ptr<const TrackModel> model(double seconds, std::int64_t channels) {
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

// The layout host over an engine holding `tracks`, in a 1480 × 784 window: a 200-point track
// panel and a 24-point ruler around a 1280 × 760 body.
class Timeline {
 public:
  explicit Timeline(std::vector<Track> tracks, bool gpu)
      : engine_(std::make_shared<ExtAudioFileLoader>(65536, true), std::make_shared<SilentPlayer>(), loop_, clock_, 256,
                1) {
    engine_.replaceTracks(std::move(tracks));
    loop_.runUntilIdle();
    window_.resize(1480, 784);
    QQmlComponent component(&qml_);
    component.setData("import OrvinEditor.Timeline\nMultiTrackLayoutItem { width: 1480; height: 784 }", QUrl());
    host_.reset(qobject_cast<MultiTrackLayoutItem*>(component.create()));
    if (!host_) return;
    host_->setParentItem(window_.contentItem());
    host_->setEngine(&engine_, &loop_);
    if (gpu) {
      // The GPU path draws into a shown window; the software one into each grab of an unshown one.
      window_.show();
      host_->setWaveformBackend(ResolvedWaveformBackend::metal);
    }
    QCoreApplication::processEvents();
    QObject::connect(&window_, &QQuickWindow::beforeSynchronizing, &window_, [this] {
          syncStart_ = Clock::now();
          syncCPUStart_ = threadCPUMilliseconds();
        }, Qt::DirectConnection);
    QObject::connect(&window_, &QQuickWindow::afterSynchronizing, &window_, [this] {
          syncEnd_ = Clock::now();
          syncCPUEnd_ = threadCPUMilliseconds();
        }, Qt::DirectConnection);
  }
  ~Timeline() {
    if (host_) host_->setEngine(nullptr, nullptr);
  }

  bool loaded() const { return host_ != nullptr; }
  bool gpu() const { return host_->overlay() != nullptr && host_->overlay()->isVisible(); }
  bool gpuAvailable() { return WaveformOverlayItem::isGpuAvailable(&window_); }
  MultiTrackLayoutItem& host() { return *host_; }
  MultiTrackEngine& engine() { return engine_; }
  QQuickWindow& window() { return window_; }

  // One frame: the queued publishes and the builds that landed, then a grab. Paced, the next one
  // starts a display refresh after this one did.
  void frame(bool paced) {
    QCoreApplication::processEvents();
    loop_.runPending();
    const auto start = Clock::now();
    const QImage image = window_.grabWindow();
    const auto end = Clock::now();
    benchmark::DoNotOptimize(image.constBits());
    polish.push_back(ms(syncStart_ - start));
    sync.push_back(ms(syncEnd_ - syncStart_));
    syncCPU.push_back(syncCPUEnd_ - syncCPUStart_);
    polishAndSync.push_back(ms(syncEnd_ - start));
    render.push_back(ms(end - syncEnd_));
    whole.push_back(ms(end - start));
    lastFrameComplete = complete();
    const bool behind = !lastFrameComplete;
    behindFrames += behind ? 1 : 0;
    behindRun = behind ? behindRun + 1 : 0;
    longestBehindRun = std::max(longestBehindRun, behindRun);
    for (QQuickItem* child : host_->lanes()->childItems()) cards.insert(child);
    lastWait_ = 0;
    if (paced) {
      const auto waited = Clock::now();
      waitUntil(start + kRefresh);
      lastWait_ = ms(Clock::now() - waited);
    }
  }

  // Whether every waveform in sight shows the current view: no painted lane still painting, or
  // every lane of the overlay from an exact tile.
  bool complete() {
    const QRectF body = host_->body()->mapRectToScene(host_->body()->boundingRect());
    if (gpu()) {
      // A lane whose tile is missing is not drawn at all: none may still be building.
      const auto& frame = host_->overlay()->lastFrame();
      const WaveformTileCache* cache = host_->overlay()->tileCache();
      const bool building = cache != nullptr && cache->pendingBuildCount(false) > 0;
      return frame.stale == 0 && frame.coarse == 0 && frame.exact == frame.waves && !building &&
             (frame.cards == 0 || frame.waves > 0);
    }
    for (QQuickItem* child : host_->lanes()->childItems()) {
      auto* card = qobject_cast<ClipCardItem*>(child);
      WaveformCanvasItem* waveform = card != nullptr && card->isVisible() ? card->waveform() : nullptr;
      if (waveform == nullptr || !waveform->mapRectToScene(waveform->boundingRect()).intersects(body)) continue;
      // A canvas that paints on the GUI thread, as the painted lanes did, has no such property.
      if (waveform->property("painting").toBool()) return false;
    }
    return true;
  }

  // Frames (paced) until complete(); the time from `since` to the end of that frame's grab.
  double framesUntilComplete(Clock::time_point since, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      frame(true);
      lastFramesUntilComplete = i + 1;
      if (lastFrameComplete) return ms(Clock::now() - since) - lastWait_;
      if (gpu() && host_->overlay()->tileCache() != nullptr && host_->overlay()->tileCache()->pendingBuildCount() > 0) {
        loop_.waitForPost(std::chrono::milliseconds(16));
      }
    }
    return -1;
  }

  void clearFrames() {
    for (auto* v : {&polish, &sync, &syncCPU, &polishAndSync, &render, &whole}) v->clear();
    behindFrames = behindRun = longestBehindRun = 0;
  }

  std::vector<double> polish, sync, syncCPU, polishAndSync, render, whole;
  int behindFrames = 0, behindRun = 0, longestBehindRun = 0;
  int lastFramesUntilComplete = 0;
  bool lastFrameComplete = false;  // what the last frame's grab showed
  std::unordered_set<const QQuickItem*> cards;

 private:
  platform::VirtualClock clock_;
  ManualMainLoop loop_{clock_};
  MultiTrackEngine engine_;
  QQuickWindow window_;
  QQmlEngine qml_;
  std::unique_ptr<MultiTrackLayoutItem> host_;
  Clock::time_point syncStart_, syncEnd_;
  double syncCPUStart_ = 0, syncCPUEnd_ = 0;
  double lastWait_ = 0;  // the last frame's wait for the next refresh
};

void countItems(const QQuickItem* item, std::unordered_set<const QQuickItem*>& into) {
  into.insert(item);
  for (const QQuickItem* child : item->childItems()) countItems(child, into);
}

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

void sendMouse(QQuickWindow& window, QEvent::Type type, QPointF at) {
  QMouseEvent event(type, at, at, window.mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &event);
}

bool skipWithoutGPU(benchmark::State& state, Timeline& timeline, bool gpu) {
  if (!timeline.loaded()) {
    state.SkipWithError("the timeline did not load");
    return true;
  }
  if (gpu && !timeline.gpuAvailable()) {
    state.SkipWithError("the GPU path needs a window drawn through OpenGL or another RHI backend");
    return true;
  }
  return false;
}

void BM_TimelineScrollAndZoomSweep(benchmark::State& state) {
  application();
  const bool paced = state.range(0) != 0;
  const bool gpu = state.range(1) != 0;
  const double seconds = hour();
  const auto mono = model(seconds, 1);
  const auto stereo = model(seconds, 2);
  std::vector<Track> tracks;
  for (int i = 0; i < 64; ++i) {
    tracks.emplace_back(platform::Uuid::random(), "Track " + std::to_string(i + 1),
                        std::vector<TrackClip>{TrackClip(platform::Uuid::random(), "Stem", 0, "/audio/stem.wav",
                                                         i % 2 == 0 ? mono : stereo, 0, seconds)},
                        i, TrackCategory{"Music", 0x3366FFU + static_cast<std::uint32_t>(i) * 0x0A0500U});
  }
  Timeline timeline(std::move(tracks), gpu);
  if (skipWithoutGPU(state, timeline, gpu)) return;
  MultiTrackLayoutItem& host = timeline.host();

  int catchUp = 0;
  double faderItems = 0;
  for (auto _ : state) {
    timeline.clearFrames();
    host.applyZoom(80, 0, 0);
    const double step = smoke() ? 480 : 48;
    for (double y = 0; y <= 64 * 96 - 760; y += step) {
      host.scrollTo(host.contentX(), y);
      timeline.frame(paced);
    }
    for (double y = 64 * 96 - 760; y >= 0; y -= step) {
      host.scrollTo(host.contentX(), y);
      timeline.frame(paced);
    }
    const int zoomSteps = smoke() ? 6 : 60;
    for (int i = 0; i <= zoomSteps; ++i) {
      const double pps = 10 * std::pow(2000.0, static_cast<double>(i) / zoomSteps);
      host.applyZoom(pps, seconds / 2, 640);
      timeline.frame(paced);
    }
    // Once the sweep stops: frames until every lane shows the last step.
    catchUp = 0;
    while (!timeline.lastFrameComplete && catchUp < 120) {
      timeline.frame(true);
      ++catchUp;
    }

    // A fader dragged 60 points in six moves: no card or header may be made for it.
    host.applyZoom(80, 0, 0);
    host.scrollTo(0, 0);
    timeline.frame(paced);
    TrackHeaderItem* header = host.gutter()->header(timeline.engine().tracks()[1].id);
    QQuickItem* fader = header != nullptr ? findNamed(header, QStringLiteral("fader")) : nullptr;
    if (fader != nullptr) {
      std::unordered_set<const QQuickItem*> before, after;
      countItems(&host, before);
      const QPointF grip = fader->mapToScene({fader->width() * 0.72, fader->height() / 2});
      sendMouse(timeline.window(), QEvent::MouseButtonPress, grip);
      for (int move = 1; move <= 6; ++move) {
        sendMouse(timeline.window(), QEvent::MouseMove, grip - QPointF(10.0 * move, 0));
        timeline.frame(paced);
      }
      sendMouse(timeline.window(), QEvent::MouseButtonRelease, grip - QPointF(60, 0));
      timeline.frame(paced);
      countItems(&host, after);
      faderItems = 0;
      for (const QQuickItem* item : after) faderItems += before.contains(item) ? 0 : 1;
    } else {
      faderItems = -1;  // no fader found
    }
  }
  report(state, "polish", timeline.polish);
  report(state, "sync", timeline.sync);
  report(state, "sync_cpu", timeline.syncCPU);
  report(state, "polish_sync", timeline.polishAndSync);
  report(state, "render", timeline.render);
  report(state, "frame", timeline.whole);
  state.counters["frames"] = static_cast<double>(timeline.whole.size());
  state.counters["frames_behind"] = timeline.behindFrames;
  state.counters["longest_behind_run"] = timeline.longestBehindRun;
  state.counters["catch_up_frames"] = catchUp;
  state.counters["items_made"] = static_cast<double>(timeline.cards.size());
  state.counters["items_made_by_fader_drag"] = faderItems;
  if (gpu && host.overlay()->tileCache() != nullptr) {
    state.counters["tiles"] = static_cast<double>(host.overlay()->tileCache()->entryCount());
    state.counters["tile_bytes"] = static_cast<double>(host.overlay()->tileCache()->liveBytes());
  }
}
// Arguments: paced at 60 Hz or back to back; painted or GPU.
BENCHMARK(BM_TimelineScrollAndZoomSweep)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

std::vector<Track> oneHourFile(const std::shared_ptr<const TrackModel>& stereo) {
  return {Track(platform::Uuid::random(), "Mix", {TrackClip(platform::Uuid::random(), "Mix", 0, "/audio/mix.wav", stereo, 0, hour())},
                0, TrackCategory{"Music", 0x3366FF})};
}

// Zoomed to fit: an hour in 1,280 points would be 0.35 pt/s; the view stops at its least zoom,
// 10 pt/s (the hour 36,000 points wide).
double fitZoom() { return std::max(MultiTrackLayoutItem::minimumPointsPerSecond, 1280 / (hour() * 1.02)); }

// From a fresh view at 80 pt/s at the start: the time from the zoom change to the first frame in
// which every lane shows the new zoom, five times, each in a new view.
void BM_OneHourFileFirstFrame(benchmark::State& state) {
  application();
  const bool gpu = state.range(0) != 0;
  const bool deep = state.range(1) != 0;
  const auto stereo = model(hour(), 2);
  std::vector<double> firsts, frames;
  for (auto _ : state) {
    for (int run = 0; run < (smoke() ? 1 : 5); ++run) {
      Timeline timeline(oneHourFile(stereo), gpu);
      if (skipWithoutGPU(state, timeline, gpu)) return;
      timeline.host().applyZoom(80, 0, 0);
      timeline.framesUntilComplete(Clock::now());
      const auto since = Clock::now();
      if (deep) {
        timeline.host().applyZoom(20000, hour() / 2, 640);
      } else {
        timeline.host().applyZoom(fitZoom(), 0, 0);
      }
      firsts.push_back(timeline.framesUntilComplete(since));
      frames.push_back(timeline.lastFramesUntilComplete);
    }
  }
  report(state, "first_complete_frame", firsts);
  state.counters["frames_to_complete_max"] = percentile(frames, 1.0);
}
BENCHMARK(BM_OneHourFileFirstFrame)
    ->ArgNames({"gpu", "deep"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The file at 10 pt/s scrolled from its start to its end, 160 points a frame at 60 Hz.
void BM_OneHourFileScroll(benchmark::State& state) {
  application();
  const bool gpu = state.range(0) != 0;
  const auto stereo = model(hour(), 2);
  Timeline timeline(oneHourFile(stereo), gpu);
  if (skipWithoutGPU(state, timeline, gpu)) return;
  for (auto _ : state) {
    timeline.host().applyZoom(10, 0, 0);
    timeline.framesUntilComplete(Clock::now());
    timeline.clearFrames();
    const double end = hour() * 10 - 1280;
    for (double x = 0; x <= end; x += 160) {
      timeline.host().scrollTo(x, 0);
      timeline.frame(true);
    }
  }
  report(state, "polish_sync", timeline.polishAndSync);
  report(state, "render", timeline.render);
  report(state, "frame", timeline.whole);
  state.counters["frames"] = static_cast<double>(timeline.whole.size());
  state.counters["frames_behind"] = timeline.behindFrames;
}
BENCHMARK(BM_OneHourFileScroll)->ArgNames({"gpu"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain alternative: each channel of the visible range drawn as one antialiased polyline
// through the maximum and the minimum of every level-0 bin, into a lane of the card's size.
double drawPolylineFrame(const TrackModel& file, double fromSecond, double toSecond, QImage& lane) {
  const auto start = Clock::now();
  lane.fill(Qt::transparent);
  QPainter painter(&lane);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(51, 102, 255), 0.75));
  const double h = lane.height() / 2.0;
  for (std::size_t channel = 0; channel < file.pyramids().size(); ++channel) {
    const PeakPyramid& pyramid = *file.pyramids()[channel];
    const auto mins = pyramid.mins(0);
    const auto maxs = pyramid.maxs(0);
    const auto first = static_cast<std::size_t>(std::max(0.0, fromSecond * kRate / kBin));
    const auto last = std::min(maxs.size(), static_cast<std::size_t>(std::ceil(toSecond * kRate / kBin)));
    if (last <= first) continue;
    const double binsPerPoint = static_cast<double>(last - first) / lane.width();
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(2 * (last - first)));
    const double top = static_cast<double>(channel) * h;
    for (std::size_t b = first; b < last; ++b) {
      const double x = static_cast<double>(b - first) / binsPerPoint;
      line.append(QPointF(x, top + h / 2 * (1 - maxs[b])));
      line.append(QPointF(x, top + h / 2 * (1 - mins[b])));
    }
    painter.drawPolyline(line);
  }
  painter.end();
  benchmark::DoNotOptimize(lane.constBits());
  return ms(Clock::now() - start);
}

// Arguments: 0 the whole file (fit), 1 its 64 ms in 1,280 points at 20,000 pt/s, 2 the scroll.
void BM_OneHourFilePolyline(benchmark::State& state) {
  const auto stereo = model(hour(), 2);
  QImage lane(1280, 56, QImage::Format_ARGB32_Premultiplied);  // a stereo card's waveform band
  std::vector<double> frames;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        frames.push_back(drawPolylineFrame(*stereo, 0, hour(), lane));
        break;
      case 1:
        frames.push_back(drawPolylineFrame(*stereo, hour() / 2, hour() / 2 + 1280 / 20000.0, lane));
        break;
      default:
        for (double x = 0; x <= hour() * 10 - 1280; x += 160) frames.push_back(drawPolylineFrame(*stereo, x / 10, (x + 1280) / 10, lane));
    }
  }
  report(state, "frame", frames);
}
BENCHMARK(BM_OneHourFilePolyline)->ArgNames({"view"})->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The readout at playback rate, one drawn frame per tick: the rolling-digit item or a rewritten Text.
void BM_ReadoutTick(benchmark::State& state) {
  application();
  const bool text = state.range(0) == 1;
  platform::VirtualClock clock;
  ManualMainLoop loop(clock);
  double seconds = 0;
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(text ? "import QtQuick\nText { font.family: \"DejaVu Sans Mono\"; font.pointSize: 22; text: \"00:00.00\" }"
                         : "import OrvinEditor.ControlBar\nTimecodeLayerView {}",
                    QUrl());
  std::unique_ptr<QQuickItem> readout(qobject_cast<QQuickItem*>(component.create()));
  if (!readout) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  auto* layer = qobject_cast<TimecodeLayerView*>(readout.get());
  if (layer != nullptr) layer->setSource([&] { return seconds; }, clock, loop);
  QQuickWindow window;
  window.resize(200, 40);
  readout->setParentItem(window.contentItem());
  readout->setSize(QSizeF(200, 40));
  window.show();
  (void)window.grabWindow();
  const int ticks = smoke() ? 120 : 3600;
  std::vector<double> tickTimes;
  for (auto _ : state) {
    for (int tick = 0; tick < ticks; ++tick) {
      const auto start = Clock::now();
      seconds += 1.0 / 60;
      clock.advance(std::chrono::microseconds(16667));
      if (layer != nullptr) {
        layer->refresh();
      } else {
        readout->setProperty("text", QString::fromStdString(Timecode::string(seconds, TimecodeFormat::centiseconds)));
      }
      (void)window.grabWindow();
      tickTimes.push_back(ms(Clock::now() - start));
    }
  }
  report(state, "tick", tickTimes);
}
BENCHMARK(BM_ReadoutTick)->ArgNames({"text"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The control bar over an engine with 64 playing tracks: one engine publish and one readout
// update per tick, then a drawn frame.
void BM_BarWhile64TracksPlay(benchmark::State& state) {
  application();
  const bool text = state.range(0) == 1;
  platform::VirtualClock clock;
  ManualMainLoop loop(clock);
  double seconds = 0;
  const auto stem = model(hour(), 2);
  std::vector<Track> tracks;
  for (int i = 0; i < 64; ++i) {
    tracks.emplace_back(platform::Uuid::random(), "Track " + std::to_string(i + 1),
                        std::vector<TrackClip>{TrackClip(platform::Uuid::random(), "Stem", 0, "/audio/stem.wav", stem, 0,
                                                         hour())},
                        i, TrackCategory{"Music", 0x3366FFU});
  }
  MultiTrackEngine engine(std::make_shared<ExtAudioFileLoader>(65536, true), std::make_shared<SilentPlayer>(seconds),
                          loop, clock, 256, 1);
  engine.replaceTracks(std::move(tracks));
  loop.runUntilIdle();
  ControlBarModel bar(engine, 10);
  QQmlEngine qml;
  QQmlComponent component(&qml);
  component.setData("import QtQuick\nimport OrvinEditor.ControlBar\nItem {\n"
                    "  width: 1000; height: 44\n"
                    "  property alias bar: bar\n"
                    "  property alias plain: plain\n"
                    "  MultiTrackControlBar { id: bar; width: 1000 }\n"
                    "  Text { id: plain; x: 420; y: 8; font.family: \"DejaVu Sans Mono\"; font.pointSize: 22; "
                    "text: \"00:00.00\"; visible: false }\n"
                    "}",
                    QUrl());
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
  if (!root) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  auto* barView = root->property("bar").value<QQuickItem*>();
  auto* plain = root->property("plain").value<QQuickItem*>();
  barView->setProperty("model", QVariant::fromValue<QObject*>(&bar));
  QQuickWindow window;
  window.resize(1000, 44);
  root->setParentItem(window.contentItem());
  window.show();
  QCoreApplication::processEvents();
  auto* lcd = barView->findChild<TimecodeLayerView*>(QStringLiteral("lcd"));
  if (lcd == nullptr) {
    state.SkipWithError("the bar has no LCD");
    return;
  }
  lcd->setSource([&] { return seconds; }, clock, loop);
  if (text) {
    lcd->setVisible(false);
    plain->setVisible(true);
  }
  (void)window.grabWindow();
  const int ticks = smoke() ? 120 : 3600;
  std::vector<double> updateTimes, tickTimes;
  std::uint64_t updateAllocations = 0, tickAllocations = 0, readoutAllocations = 0;
  for (auto _ : state) {
    for (int tick = 0; tick < ticks; ++tick) {
      const auto start = Clock::now();
      const std::uint64_t allocationsBefore = testsupport::AllocationCounter::callsOnThisThread();
      seconds += 1.0 / 60;
      clock.advance(std::chrono::microseconds(16667));
      engine.setFollowingPlayhead(tick % 2 == 0);
      QCoreApplication::processEvents();
      const std::uint64_t readoutBefore = testsupport::AllocationCounter::callsOnThisThread();
      if (text) {
        plain->setProperty("text", QString::fromStdString(Timecode::string(seconds, TimecodeFormat::centiseconds)));
      } else {
        lcd->refresh();
      }
      readoutAllocations += testsupport::AllocationCounter::callsOnThisThread() - readoutBefore;
      updateTimes.push_back(ms(Clock::now() - start));
      updateAllocations += testsupport::AllocationCounter::callsOnThisThread() - allocationsBefore;
      (void)window.grabWindow();
      tickTimes.push_back(ms(Clock::now() - start));
      tickAllocations += testsupport::AllocationCounter::callsOnThisThread() - allocationsBefore;
    }
  }
  report(state, "update", updateTimes);
  report(state, "tick", tickTimes);
  state.counters["readout_allocations_per_tick"] = static_cast<double>(readoutAllocations) / updateTimes.size();
  state.counters["update_allocations_per_tick"] = static_cast<double>(updateAllocations) / updateTimes.size();
  state.counters["tick_allocations_per_tick"] = static_cast<double>(tickAllocations) / tickTimes.size();
}
BENCHMARK(BM_BarWhile64TracksPlay)->ArgNames({"text"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
