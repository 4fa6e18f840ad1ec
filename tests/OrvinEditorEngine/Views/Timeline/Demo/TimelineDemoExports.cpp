// The timeline demo's panel library: the product's panel declaration with a root that is the editor
// timeline over an engine holding generated stems, so that a person can try the timeline in the
// plug-in host and the build can take its screenshots.
//
// The environment sets it up: ORVIN_TIMELINE_TRACKS (default 40) tracks of generated stems (mono,
// stereo and 12-channel), or ORVIN_TIMELINE_FILES, audio files separated by ':' (one track each);
// ORVIN_TIMELINE_APPEARANCE=dark; ORVIN_TIMELINE_GRID=musical; ORVIN_TIMELINE_ROW_HEIGHT in points.
// An item named "timelineReady" shows once every track has landed. Playback is silent: the demo's
// player only keeps time.
#include <QJSEngine>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "OrvinEditorEngine/Core/TrackPlacement.h"
#include "OrvinEditorEngine/Views/QtMainLoop.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/MultiTrackLayoutItem.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "Platform/AudioFile/AudioFileInfo.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "VardaAAXPanelKit/Shim/AAXPanelExport.h"

// Registers a QML singleton and serves a root view that hands its timeline host to that singleton
// once the view is complete. The singleton's bind() then builds the engine around a timekeeping
// player, attaches it to the host and asks for the tracks, which are either named audio files or
// WAV stems written to a temporary folder. When the addition reports back, two polling stages
// follow in order: settle() waits for a steady duration and zooms to fit, then eased() waits for a
// steady zoom and raises the ready flag. The QML marker item is bound to that flag. The singleton
// owns the engine but not the host, so its destructor detaches the two before the engine goes.
Q_IMPORT_QML_PLUGIN(OrvinEditorTimelineQmlPlugin)

namespace {

using namespace orvin::editor;

constexpr std::string_view kTimelineQml = R"qml(
import QtQuick
import OrvinEditor.Timeline
import OrvinEditor.TimelineDemo

Rectangle {
    id: demo
    objectName: "TimelineDemo"
    color: TimelineDemo.dark ? "#1c1c1e" : "#ffffff"
    implicitWidth: 1280
    implicitHeight: 760

    MultiTrackView {
        id: view
        anchors.fill: parent
        Component.onCompleted: TimelineDemo.bind(view.host)
    }
    Item { objectName: "timelineReady"; visible: TimelineDemo.ready; width: 1; height: 1 }
}
)qml";

// An unset variable and one set to an empty string both come back as "", so callers cannot tell
// them apart and treat both as the default.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A silent player that only keeps time on the steady clock.
class TimekeepingPlayer final : public MultiTrackPlaying {
 public:
  bool isPlaying() const override { return startedAt_.has_value(); }
  // Position is the base plus the time since the clock was started; while paused the base alone is
  // the answer.
  double currentTime() const override { return base_ + (startedAt_ ? secondsSince(*startedAt_) : 0); }
  void setTracks(const std::vector<Track>&) override {}
  void setGains(const std::unordered_map<platform::Uuid, float>&) override {}
  void play() override {
    // A second play() while running must not restart the clock, or the time elapsed since the
    // first would be lost.
    if (!startedAt_) startedAt_ = std::chrono::steady_clock::now();
  }
  void pause() override {
    // The order matters: currentTime() still needs startedAt_ to fold the elapsed time into the
    // base. Pausing twice is harmless, as the second call stores the base unchanged.
    base_ = currentTime();
    startedAt_.reset();
  }
  // Stopping keeps the position; it does not rewind to 0.
  void stop() override { pause(); }
  void seek(double time) override {
    // NaN, infinite and negative times all land on 0.
    base_ = std::isfinite(time) && time > 0 ? time : 0;
    // Restarting the clock keeps earlier playing time from being added to the new base: after 3 s
    // of play, a seek to 10 reads 10, not 13.
    if (startedAt_) startedAt_ = std::chrono::steady_clock::now();
  }
  void setOutputDevice(std::optional<std::string>) override {}

 private:
  static double secondsSince(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
  }
  double base_ = 0;
  std::optional<std::chrono::steady_clock::time_point> startedAt_;
};

// One generated stem: a few seconds of decaying tone bursts on its own rhythm, per channel a little
// different, so the cards show recognisable waveforms.
struct Stem {
  std::string name;
  TrackCategory category;
  int channels = 1;
  // Seconds from one burst to the next. It also scales the decay, so a burst has faded to exp(-6),
  // about 0.25 %, by the time the next begins.
  double period = 0.5;
  // Pitch of the first channel in Hz; each further channel is 1 % of this higher.
  double frequency = 110;
};

const std::vector<Stem>& stems() {
  static const std::vector<Stem> all{
      {"Kick", {"Drums", 0xE5484D}, 1, 0.5, 55},      {"Snare", {"Drums", 0xE5484D}, 1, 1.0, 190},
      {"Bass", {"Bass", 0xF5A623}, 2, 0.25, 82},      {"Keys", {"Keys", 0x30A46C}, 2, 2.0, 262},
      {"Lead Vox", {"Vocals", 0x3E63DD}, 1, 4.0, 330}, {"Ambience", {"FX", 0x8E4EC6}, 12, 8.0, 440},
  };
  return all;
}

void writeStem(const std::filesystem::path& file, const Stem& stem, double seconds) {
  constexpr int kRate = 48000;
  constexpr std::int32_t kWav16 = 0x010000 | 0x0002;  // the file library's WAV container, 16-bit PCM
  platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, kRate, stem.channels, kWav16});
  // 16 s give 768000 frames, written as 187 full blocks and a last one of 2048 frames.
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> block;
  constexpr std::size_t kBlock = 4096;
  for (std::size_t start = 0; start < frames; start += kBlock) {
    const std::size_t count = std::min(kBlock, frames - start);
    block.assign(count * static_cast<std::size_t>(stem.channels), 0.0F);
    for (std::size_t f = 0; f < count; ++f) {
      // Time comes from the frame's place in the whole file, not in the block, so the tone and the
      // bursts run on without a jump at block borders.
      const double t = static_cast<double>(start + f) / kRate;
      const double phase = std::fmod(t, stem.period);
      // The slow sine swells the bursts between 0.35 and 0.95 of full level. With the 0.9 below,
      // the peak is at most 0.855, so samples stay within ±1.
      const double envelope = std::exp(-phase * 6 / stem.period) * (0.35 + 0.6 * std::fabs(std::sin(t * 0.37)));
      for (int c = 0; c < stem.channels; ++c) {
        const double tone = std::sin(2 * M_PI * stem.frequency * (1 + 0.01 * c) * t);
        // Samples are interleaved by frame. Later channels are quieter: the twelfth is divided by
        // 1.88.
        block[f * static_cast<std::size_t>(stem.channels) + static_cast<std::size_t>(c)] =
            static_cast<float>(0.9 * envelope * tone / (1 + 0.08 * c));
      }
    }
    writer.write(block.data(), count);
  }
  writer.close();
}

class TimelineDemo : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool dark READ dark CONSTANT)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

 public:
  TimelineDemo() : loop_(*this, platform::SteadyClock::shared()) {}
  ~TimelineDemo() override {
    // The host is owned elsewhere and may outlive this object, so it has to let go of the engine
    // and the loop before they are destroyed.
    if (host_) host_->setEngine(nullptr, nullptr);
    engine_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  bool dark() const { return environment("ORVIN_TIMELINE_APPEARANCE") == "dark"; }
  bool ready() const { return ready_; }

  Q_INVOKABLE void bind(QObject* item) {
    auto* host = qobject_cast<MultiTrackLayoutItem*>(item);
    // While a host is bound, further calls are ignored, so the engine is built and filled only
    // once for it.
    if (host == nullptr || host_) return;
    host_ = host;
    engine_ = std::make_unique<MultiTrackEngine>(std::make_shared<ExtAudioFileLoader>(65536, true),
                                                 std::make_shared<TimekeepingPlayer>(), loop_,
                                                 platform::SteadyClock::shared(), 256, 4);
    if (environment("ORVIN_TIMELINE_GRID") == "musical") engine_->setGridMode(MultiTrackEngine::GridMode::musical);
    std::map<std::string, std::string> variables;
    const std::string variable(WaveformRenderingBackends::kEnvironmentVariable);
    // The variable is put in the map only when it is set, which keeps "unset" distinct from "set
    // but empty" for the backend choice.
    if (const char* backend = std::getenv(variable.c_str())) variables[variable] = backend;
    host->setDark(dark());
    if (const std::string rows = environment("ORVIN_TIMELINE_ROW_HEIGHT"); !rows.empty()) {
      host->setCardHeight(std::atof(rows.c_str()));
    }
    host->setEngine(engine_.get(), &loop_);
    host->chooseWaveformBackend(WaveformRenderingBackend::automatic, host->isGpuAvailable(), variables);
    // The completion may arrive after this object is gone, so it holds a guarded pointer instead
    // of a bare this.
    QPointer<TimelineDemo> self(this);
    engine_->addTracks(placements(), [self](const AdditionOutcome&) {
      if (self) self->settle(0, -1);
    });
  }

 signals:
  void readyChanged();

 private:
  std::vector<TrackPlacement> placements() {
    std::vector<TrackPlacement> tracks;
    const std::string files = environment("ORVIN_TIMELINE_FILES");
    if (!files.empty()) {
      std::size_t from = 0;
      while (from <= files.size()) {
        // Without a further ':' the search gives npos, which is cut to the string's length; the
        // next start then lies past the end and the loop stops. Empty pieces are skipped, so
        // "a.wav::b.wav" makes two tracks.
        const std::size_t end = std::min(files.find(':', from), files.size());
        const std::filesystem::path file = files.substr(from, end - from);
        if (!file.empty()) {
          tracks.push_back({file.stem().string(), {"Audio", 0x3E63DD}, {{platform::Uuid::random(), file, 0, 0, {}}}});
        }
        from = end + 1;
      }
      // Returning here leaves folder_ empty, so the destructor removes nothing when the user's own
      // files are shown.
      return tracks;
    }
    folder_ = std::filesystem::temp_directory_path() / ("orvin-timeline-demo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::vector<std::filesystem::path> written;
    for (const Stem& stem : stems()) {
      // Written in the order of stems(), because the track loop below uses one index for both
      // lists.
      written.push_back(folder_ / (stem.name + ".wav"));
      writeStem(written.back(), stem, 16);
    }
    // Text that is not a number counts as 0 tracks; only an unset or empty variable gives the
    // default of 40.
    const int count = std::clamp(std::atoi(environment("ORVIN_TIMELINE_TRACKS").c_str()), 0, 500);
    const int trackCount = environment("ORVIN_TIMELINE_TRACKS").empty() ? 40 : count;
    for (int i = 0; i < trackCount; ++i) {
      const std::size_t which = static_cast<std::size_t>(i) % stems().size();
      const Stem& stem = stems()[which];
      // Two clips a track, staggered, so the lanes show gaps and overlapping spans across tracks.
      const double offset = static_cast<double>(i % 7) * 1.5;
      std::vector<ClipPlacement> clips{{platform::Uuid::random(), written[which], offset, 0, 10.0},
                                       {platform::Uuid::random(), written[which], offset + 12, 4, 8.0}};
      tracks.push_back({stem.name + " " + std::to_string(i / static_cast<int>(stems().size()) + 1), stem.category,
                        std::move(clips)});
    }
    return tracks;
  }

  // The landed tracks reach the engine's published state over a few turns: once its duration has
  // held for three looks 50 ms apart, the timeline zooms to fit, and is ready once that has eased
  // (the zoom no longer animating and unchanged for three looks: a loaded machine eases late).
  void settle(int steady, double lastDuration) {
    if (!host_ || !engine_) return;
    const double duration = engine_->timelineDuration();
    // The first look compares with -1, which no real duration equals, so it only sets the value to
    // hold. Any change starts the count again.
    steady = duration == lastDuration ? steady + 1 : 0;
    QPointer<TimelineDemo> self(this);
    if (steady < 3) {
      QTimer::singleShot(50, this, [self, steady, duration] {
        if (self) self->settle(steady, duration);
      });
      return;
    }
    // Zooming waits for the steady duration because a fit computed earlier would leave out tracks
    // still landing.
    host_->zoomToFit();
    eased(0, -1);
  }

  void eased(int steady, double lastZoom) {
    if (!host_) return;
    const double zoom = host_->pointsPerSecond();
    // A look taken during the animation resets the count even if the zoom happens to read the
    // same.
    steady = !host_->isZooming() && zoom == lastZoom ? steady + 1 : 0;
    QPointer<TimelineDemo> self(this);
    if (steady < 3) {
      QTimer::singleShot(100, this, [self, steady, zoom] {
        if (self) self->eased(steady, zoom);
      });
      return;
    }
    ready_ = true;
    emit readyChanged();
  }

  // Declared before the engine, which is built with a reference to it, so that it is destroyed
  // after the engine.
  QtMainLoop loop_;
  std::unique_ptr<MultiTrackEngine> engine_;
  QPointer<MultiTrackLayoutItem> host_;
  std::filesystem::path folder_;
  bool ready_ = false;
};

struct TimelineDemoPanel : orvin2::Orvin2Panel {
  static constexpr std::string_view kPanelType = "OrvinEditor.TimelineDemo";
  static std::string_view rootViewQml() {
    // The static makes registration happen once however often the root is asked for, and before
    // the QML that imports the module is returned. The QML engine owns the object the factory
    // creates.
    static const int registered = qmlRegisterSingletonType<TimelineDemo>(
        "OrvinEditor.TimelineDemo", 1, 0, "TimelineDemo", [](QQmlEngine*, QJSEngine*) -> QObject* { return new TimelineDemo; });
    (void)registered;
    return kTimelineQml;
  }
};

}  // namespace

AAXPANEL_DEFINE_ENTRY_POINTS(TimelineDemoPanel)

#include "TimelineDemoExports.moc"
