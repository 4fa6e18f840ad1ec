// DropRecognitionBench: what a user waits for after dropping 40 three-minute stems on Home: from the
// moment the home screen's loader starts on the drop to its first track in the editor (its waveform
// drawn from the decoded pyramid), to its last track and to the last sound verdict, each against the
// anchor of the same run: a plain libsndfile decode of the same files on three threads.
//
// The drop takes the panel's whole load path, built as the panel graph builds it: the home screen's
// loader (HomeViewModel) with the stereo-content service on the factory stereo rules (pairs merged,
// fake stereo made mono, hard-panned files split), the track-naming service with its bundled
// knowledge base, the recognition manager asking three files at a time, and the editor's engine with
// the panel's decoder (65,536-frame chunks, 256-sample bins, three decodes at a time) and a player
// that plays nothing. The sound verdicts come from the real helper with the model it ships: the
// helper program installed from its assembled bundle into private user folders and started by the
// panel's own daemon client, asked over its socket (warmed by one verdict before anything is
// timed, as a helper that has answered once is). The gesture wait before a drop loads (400 ms) is
// left out of every row.
//
// Rows, each drop against its own anchor (`PanelDrop/sndfile_decode_3_threads/<drop>`):
//   `PanelDrop/unnamed_correlated`   "Stem 01" to "Stem 40", the left channel a scaled copy of the
//                                    right (stereo content to the stereo step: left as they are),
//   `PanelDrop/unnamed_true_stereo`  the same names, a tone of its own in each channel (analysed,
//                                    left as they are),
//   `PanelDrop/named_true_stereo`    true stereo stems whose names tell their instruments ("Kick In",
//                                    "Bass DI", ...): named by their names, no file asked of the model,
//   `PanelDrop/unnamed_fake_stereo`  the same samples in both channels (the stereo step makes a mono
//                                    copy of each, which is what lands).
// The time of a row is to its first track (the anchor's: the whole decode); `all_tracks_s`,
// `first_verdict_s` and `all_verdicts_s` tell the rest, `on_copies` how many tracks ended on a mono
// copy the stereo step made; CPU is the panel process's (the helper's is its own process's, not
// counted). A drop that leaves a stem without a verdict is an error, not a figure: a failed helper
// request ends as soon as it is refused; so is a drop that has not landed within 15 minutes. A helper
// that gives no first verdict within two minutes ends the program at once (status 1) with a line
// naming what did not come up. The panel's thread sleeps between the events of a drop, as the
// panel's does, so the helper has the machine's cores to itself.
// The files are written once per run (16-bit 44.1 kHz stereo WAV, a pause every minute) and stay in
// the page cache for every row.
//
// Under CTest (ORVIN_BENCH_SMOKE set) each drop is four stems of five seconds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <sndfile.h>
#include <unistd.h>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAudio/LowBandAccumulator.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionPreprocess.h"
#include "Orvin2PanelDaemon/CoreAudio/SoundClassificationModel.h"
#include "Orvin2PanelDaemon/CoreAudio/WaveformFeatureExtractor.h"
#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"
#include "Orvin2PanelUI/CoreServices/Naming/TrackNamingService.h"
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentService.h"
#include "Orvin2PanelUI/PanelCore/DaemonAudioAnalysis.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/Screens/Home/HomeViewModel.h"
#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/AudioFile/SampleRateConverter.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "bench/OrvinEditorEngine/SilentPlayer.h"
#include "tests/Support/OnnxTestModels.h"
#include "tests/Support/PrivateUserFolders.h"
#include "tests/Support/ProgramsRunningFrom.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr std::int64_t kDecodeChunkFrames = 65536;
constexpr std::int64_t kBaseBinSize = 256;
constexpr std::int64_t kConcurrentDecodes = 3;
constexpr int kHelperThreads = 3;

struct Drop {
  int stems = 0;
  int seconds = 0;
};

Drop dropSize() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? Drop{4, 5} : Drop{40, 180}; }

testsupport::TemporaryFolder& folder() {
  static testsupport::TemporaryFolder instance("orvin-drop-recognition-bench");
  return instance;
}

// What a stem's two channels hold.
enum class Channels {
  correlated,  // the left a scaled copy of the right: one source in both
  trueStereo,  // a tone of its own in each
  sameInBoth   // the same samples in both: mono in a stereo file
};

// `seconds` of stereo audio named `name`: a tone of its own (by `index`) with a slow tremolo, silent
// every 60th second.
fs::path writeStem(int index, int seconds, const fs::path& folderName = "drop", int rate = kRate,
                   int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, Channels channels = Channels::correlated,
                   std::string name = {}) {
  if (name.empty()) {
    char numbered[32];
    std::snprintf(numbered, sizeof(numbered), "Stem %02d", index + 1);
    name = numbered;
  }
  const fs::path file = folder().path() / folderName / (name + ".wav");
  fs::create_directories(file.parent_path());
  platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, rate, 2, format});
  // Rotating phasors (one complex multiply a sample) in place of a sine call per sample.
  struct Phasor {
    double stepCos, stepSin, re = 1, im = 0;
    explicit Phasor(double frequency, int rate)
        : stepCos(std::cos(2 * std::numbers::pi * frequency / rate)), stepSin(std::sin(2 * std::numbers::pi * frequency / rate)) {}
    double next() {
      const double nextRe = re * stepCos - im * stepSin;
      im = re * stepSin + im * stepCos;
      re = nextRe;
      return im;
    }
  };
  Phasor right(110.0 + 7.0 * index, rate);
  Phasor left(channels == Channels::trueStereo ? 165.0 + 11.0 * index : 110.0 + 7.0 * index, rate);
  std::vector<float> chunk(static_cast<std::size_t>(rate) * 2);
  for (int second = 0; second < seconds; ++second) {
    const bool pause = second % 60 == 59;
    const double tremolo = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 0.5 * second);
    for (std::size_t i = 0; i < static_cast<std::size_t>(rate); ++i) {
      const double r = right.next();
      const double l = channels == Channels::trueStereo ? left.next() : channels == Channels::sameInBoth ? r : r * 0.8;
      chunk[2 * i] = pause ? 0.0f : static_cast<float>(0.5 * tremolo * l);
      chunk[2 * i + 1] = pause ? 0.0f : static_cast<float>(0.5 * tremolo * r);
    }
    writer.write(chunk.data(), static_cast<std::size_t>(rate));
  }
  writer.close();
  return file;
}

// Forty names a session's stems carry, each telling its instrument.
std::string instrumentName(int index) {
  static const std::vector<std::string> names{
      "Kick In", "Kick Out", "Snare Top", "Snare Bottom", "Hi Hat", "Tom 1", "Tom 2", "Floor Tom", "Overheads",
      "Room", "Bass DI", "Bass Amp", "Synth Bass", "Clean Gtr", "Crunch Gtr", "Lead Gtr", "Acoustic Gtr", "Piano",
      "Rhodes", "Organ", "Pad", "Synth Lead", "Strings", "Violins", "Cello", "Brass", "Trumpet", "Sax", "Flute",
      "Lead Vox", "Backing Vox", "Harmony Vox", "Choir", "Shaker", "Tambourine", "Congas", "Claps", "FX Riser",
      "Vocal Chops", "Banjo"};
  return names[static_cast<std::size_t>(index) % names.size()];
}

// One drop's files, written once and synced before anything is timed, so no row shares the disk
// with the write-back.
enum class DropKind { unnamedCorrelated, unnamedTrueStereo, namedTrueStereo, unnamedFakeStereo };

const std::vector<fs::path>& dropFiles(DropKind kind = DropKind::unnamedCorrelated) {
  static std::vector<fs::path> made[4];
  auto& files = made[static_cast<int>(kind)];
  if (files.empty()) {
    const Drop drop = dropSize();
    for (int i = 0; i < drop.stems; ++i) {
      switch (kind) {
        case DropKind::unnamedCorrelated:
          files.push_back(writeStem(i, drop.seconds));
          break;
        case DropKind::unnamedTrueStereo:
          files.push_back(writeStem(i, drop.seconds, "true-stereo", kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                    Channels::trueStereo));
          break;
        case DropKind::unnamedFakeStereo:
          files.push_back(writeStem(i, drop.seconds, "fake-stereo", kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                    Channels::sameInBoth));
          break;
        case DropKind::namedTrueStereo:
          files.push_back(writeStem(i, drop.seconds, "named", kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                    Channels::trueStereo, instrumentName(i)));
          break;
      }
    }
    ::sync();
  }
  return files;
}

const fs::path& modelFile() {
  static const fs::path file = [] {
    testsupport::TestModelSpec spec;
    spec.outputs.push_back(testsupport::rampOutput("logits", 10));
    return testsupport::writeTestModel(folder().path() / "logits.onnx", spec);
  }();
  return file;
}

// The helper's sound engine in this process with a small generated model, for the stages below.
const orvin2::CoreMLAudioAnalysis& helperAnalysis() {
  static const auto* analysis = [] {
    auto* made = new orvin2::CoreMLAudioAnalysis(orvin2::AudioMetadataReader{}, 0.6, orvin2::RecognitionLabels::all(),
                                                 platform::ComputeUnits::cpuAndNeuralEngine, modelFile());
    made->engine().loadedModel();
    return made;
  }();
  return *analysis;
}

// The helper's own model, which the shipped helper runs.
fs::path ownModelFile() { return fs::path(ORVIN_BENCH_SOURCE_DIR) / "Orvin2PanelDaemon/Resources/orvin_model_recognize.onnx"; }

// The same engine with the helper's own model.
const orvin2::CoreMLAudioAnalysis& ownModelAnalysis() {
  static const auto* analysis = [] {
    auto* made = new orvin2::CoreMLAudioAnalysis(orvin2::AudioMetadataReader{}, orvin2::CoreMLAudioAnalysis::kOVS3Threshold,
                                                 orvin2::RecognitionLabels::all(),
                                                 platform::ComputeUnits::cpuAndNeuralEngine, ownModelFile());
    made->engine().loadedModel();
    return made;
  }();
  return *analysis;
}

// The program's one Qt application object, never destroyed (Qt's own globals go first at exit).
void application() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "DropRecognitionBench";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// How long the helper may take to come up and give its first verdict (installed, started, its model
// loaded) on a busy machine, and how long one drop may take to land.
constexpr std::chrono::seconds kHelperLimit{120};
constexpr std::chrono::minutes kDropLimit{15};

// Runs the event loop until `done` holds, asleep between events as the panel's loop is (the thread
// wakes only for the work the drop posts to it), or until `limit` has passed; whether `done` holds.
// The timed variant of processEvents() would not wait: it takes pending events and returns at
// once, so a loop around it keeps a core busy.
bool driveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(limit);
  while (!done() && deadline.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// The real helper, installed from its assembled bundle into this run's private user folders and
// started by the panel's daemon client, as a panel starts it; its sound verdicts come over its
// socket. Made once, warmed by one verdict; the helper is stopped when the program ends.
struct PanelHelper {
  PanelHelper() {
    application();
    testsupport::usePrivateUserFolders(folder().path() / "user");
    orvin2::PanelDaemonClient::Configuration configuration =
        orvin2::PanelDaemonClient::configuration(orvin2::Orvin2Panel::identity());
    configuration.additionalSourceBundles = {ORVIN_BENCH_HELPER_BUNDLE};
    client = std::make_shared<orvin2::PanelDaemonClient>(std::move(configuration), platform::SteadyClock::shared());
    analysis = std::make_shared<orvin2::DaemonAudioAnalysis>(client);
    bool answered = false;
    std::optional<std::string> failure;
    [](PanelHelper* self, bool* done, std::optional<std::string>* failure) -> QCoro::Task<void> {
      try {
        QCoro::Task<orvin2::AudioClassification> asking =
            self->analysis->classify(platform::FileUrl(dropFiles().front()));
        const orvin2::AudioClassification verdict = co_await std::move(asking);
        if (verdict.label.empty()) *failure = "it answered without a verdict";
      } catch (const std::exception& error) {
        *failure = error.what();
      }
      *done = true;
    }(this, &answered, &failure);
    if (!driveUntil([&] { return answered; }, kHelperLimit)) {
      failure = "no verdict within " + std::to_string(kHelperLimit.count()) + " s";
    }
    if (failure) {
      // Every row times the helper's verdicts: without a helper there is nothing to measure.
      std::fprintf(stderr,
                   "DropRecognitionBench: the helper did not come up (installed from %s by the panel's daemon "
                   "client and asked for one verdict): %s\n",
                   ORVIN_BENCH_HELPER_BUNDLE, failure->c_str());
      if (const std::optional<std::string> note = client->unavailableMessage()) {
        std::fprintf(stderr, "DropRecognitionBench: the panel would say: %s\n", note->c_str());
      }
      testsupport::StopProgramsRunningFrom(folder().path() / "user" / "data");
      std::exit(1);
    }
  }
  ~PanelHelper() { testsupport::StopProgramsRunningFrom(folder().path() / "user" / "data"); }

  std::shared_ptr<orvin2::PanelDaemonClient> client;
  std::shared_ptr<orvin2::DaemonAudioAnalysis> analysis;
};

PanelHelper& panelHelper() {
  static PanelHelper helper;
  return helper;
}

std::shared_ptr<const orvin2::TrackNamingService> naming() {
  static const auto service = std::make_shared<const orvin2::TrackNamingService>();
  return service;
}

struct Timeline {
  std::optional<double> firstTrack;
  std::optional<double> allTracks;
  std::optional<double> firstVerdict;
  std::optional<double> allVerdicts;
  bool ended = false;
  // Tracks whose clip is a copy the stereo step made in place of the dropped file.
  std::size_t onCopies = 0;
  // Dropped files left without a verdict (a failed helper request counts as done in the progress).
  std::size_t unjudged = 0;
  // Whether the load ended within kDropLimit.
  bool landed = true;
};

// One drop on a fresh editor, loader, stereo-content service and recognition manager, wired as the
// panel graph wires them; answers when its load has ended.
Timeline dropOnce(const std::vector<fs::path>& files, std::size_t expectedTracks) {
  PanelHelper& helper = panelHelper();
  orvin::editor::MultiTrackEngineModel editor(
      std::make_shared<orvin::editor::ExtAudioFileLoader>(kDecodeChunkFrames, true),
      std::make_shared<benchsupport::SilentPlayer>(), platform::SteadyClock::shared(), kBaseBinSize,
      kConcurrentDecodes);
  orvin2::RecognitionManager recognition(
      [analysis = helper.analysis](platform::FileUrl file) { return analysis->classify(std::move(file)); }, naming(),
      [] { return true; });
  static int drop = 0;
  orvin2::StereoContentService stereo([] { return orvin2::ImportDefaults{}.stereoContent; },
                                      orvin2::ImportTempFiles(folder().path() / "copies" / std::to_string(++drop)));
  orvin2::HomeLoadServices services;
  services.editor = &editor;
  services.importDefaults = [] { return orvin2::ImportDefaults{}; };
  services.resolveStereo = [&stereo](std::vector<fs::path> dropped) { return stereo.resolve(std::move(dropped)); };
  services.mergeStereoPairs = [&stereo](std::vector<fs::path> dropped) { return stereo.mergePairs(std::move(dropped)); };
  services.convertStereo = [&stereo](std::vector<fs::path> dropped) { return stereo.convert(std::move(dropped)); };
  services.stereoMaySplit = [&stereo] { return stereo.maySplitFiles(); };
  services.storeClassification = [&recognition](const fs::path& file, orvin2::AudioClassification verdict) {
    recognition.store(file, std::move(verdict));
  };
  services.recognize = [&recognition](std::vector<fs::path> dropped, orvin2::RecognitionProgress progress) {
    return recognition.recognize(std::move(dropped), std::move(progress));
  };
  services.classification = [&recognition](const fs::path& file) { return recognition.classification(file); };
  services.markInterleaved = [&stereo](const fs::path& file) { stereo.interleaved.insert(file); };
  services.trackNames = [](const std::vector<std::string>& names, orvin2::RenameMode rename, orvin2::NamingStyle style) {
    return naming()->trackNames(names, rename, style);
  };
  orvin2::HomeViewModel loader(std::move(services));

  Timeline timeline;
  const auto start = Clock::now();
  const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  QObject::connect(&editor, &orvin::editor::MultiTrackEngineModel::tracksChanged, [&] {
    const std::size_t landed = editor.engine().tracks().size();
    if (landed > 0 && !timeline.firstTrack) timeline.firstTrack = since();
    if (landed >= expectedTracks && !timeline.allTracks) timeline.allTracks = since();
  });
  QObject::connect(&recognition, &orvin2::RecognitionManager::progressChanged, [&] {
    if (!timeline.firstVerdict && recognition.batchCompleted() > 0) timeline.firstVerdict = since();
    if (!timeline.allVerdicts && recognition.batchTotal() > 0 && recognition.batchCompleted() == recognition.batchTotal()) {
      timeline.allVerdicts = since();
    }
  });
  QObject::connect(&loader, &orvin2::HomeViewModel::loadEnded, [&] { timeline.ended = true; });
  loader.loadFiles(files);
  timeline.landed = driveUntil([&] { return timeline.ended; }, kDropLimit);
  if (!timeline.allVerdicts) timeline.allVerdicts = since();
  if (!timeline.firstVerdict) timeline.firstVerdict = timeline.allVerdicts;
  for (const auto& track : editor.engine().tracks()) {
    if (!track.clips.empty() && std::find(files.begin(), files.end(), track.clips.front().sourceURL) == files.end()) {
      ++timeline.onCopies;
    }
  }
  for (const auto& file : files) {
    if (!recognition.classification(file)) ++timeline.unjudged;
  }
  std::error_code ignored;
  fs::remove_all(folder().path() / "copies", ignored);
  return timeline;
}

void panelDrop(benchmark::State& state, DropKind kind) {
  const auto& files = dropFiles(kind);
  panelHelper();
  double allTracks = 0;
  double firstVerdict = 0;
  double allVerdicts = 0;
  double onCopies = 0;
  for (auto _ : state) {
    const Timeline timeline = dropOnce(files, files.size());
    onCopies += static_cast<double>(timeline.onCopies);
    if (!timeline.landed) {
      static const std::string message =
          "the drop's load did not end within " + std::to_string(kDropLimit.count()) + " minutes";
      state.SkipWithError(message.c_str());
      return;
    }
    if (!timeline.firstTrack || !timeline.allTracks) {
      state.SkipWithError("the drop did not land every track");
      return;
    }
    if (timeline.unjudged > 0) {
      state.SkipWithError("a stem was left without a verdict");
      return;
    }
    state.SetIterationTime(*timeline.firstTrack);
    allTracks += *timeline.allTracks;
    firstVerdict += *timeline.firstVerdict;
    allVerdicts += *timeline.allVerdicts;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["all_tracks_s"] = allTracks / iterations;
  state.counters["first_verdict_s"] = firstVerdict / iterations;
  state.counters["all_verdicts_s"] = allVerdicts / iterations;
  state.counters["stems"] = static_cast<double>(files.size());
  state.counters["on_copies"] = onCopies / iterations;
}

void plainDecode(benchmark::State& state, DropKind kind) {
  const auto& files = dropFiles(kind);
  for (auto _ : state) {
    const auto start = Clock::now();
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
      workers.emplace_back([&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
          SF_INFO info{};
          SNDFILE* handle = sf_open(files[i].c_str(), SFM_READ, &info);
          if (handle == nullptr) continue;
          std::vector<float> block(static_cast<std::size_t>(65536) * static_cast<std::size_t>(info.channels));
          while (sf_readf_float(handle, block.data(), 65536) > 0) benchmark::DoNotOptimize(block.data());
          sf_close(handle);
        }
      });
    }
    for (auto& worker : workers) worker.join();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["stems"] = static_cast<double>(files.size());
}

#define ORVIN_PANEL_DROP(row, kind)                                                                       \
  BENCHMARK_CAPTURE(plainDecode, row, kind)                                                              \
      ->Name("PanelDrop/sndfile_decode_3_threads/" #row)->UseManualTime()->MeasureProcessCPUTime()        \
      ->Unit(benchmark::kMillisecond);                                                                   \
  BENCHMARK_CAPTURE(panelDrop, row, kind)                                                                \
      ->Name("PanelDrop/" #row)->UseManualTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)

ORVIN_PANEL_DROP(unnamed_correlated, DropKind::unnamedCorrelated);
ORVIN_PANEL_DROP(unnamed_true_stereo, DropKind::unnamedTrueStereo);
ORVIN_PANEL_DROP(named_true_stereo, DropKind::namedTrueStereo);
ORVIN_PANEL_DROP(unnamed_fake_stereo, DropKind::unnamedFakeStereo);

// --- One stem, stage by stage ---
//
// `Stem/*/<format>`: where one stem's recognition goes, for the drop's first file (0: 44.1 kHz
// 16-bit), the same music as 48 kHz 24-bit stereo (1), and real recordings with pauses as 44.1 kHz
// 24-bit stereo (2). `sndfile_decode` is the floor: the plain
// decode of the same file on one thread. `recognition` is the helper's whole classify call and
// `window_set` its feature extraction (both on the threads they start themselves: real time is
// what a stem waits, CPU the whole process's), with the generic model; `recognition_helper_model`
// the same call with the helper's own model (no band limit, no low-band evidence); the other rows time one stage alone, on one
// thread, on its input made beforehand: `decode_downmix` (the decode and the mean of the channels), `rate_conversion_*`
// (the whole file's mono samples to 32 kHz at the analysis and the steepest quality),
// `windows_conversion_high` (only three 10 s windows' own-rate spans, at the analysis quality, as
// the helper's own model hears them),
// `loudness_measure` (peak and 512-sample block energies of the whole 32 kHz stream),
// `low_band_evidence` (the low-band shares of the whole stream), `band_limit` (three 10 s
// windows), `element_conversion` (three windows into model inputs) and `inference_*` (the bench's
// generic model and the helper's own model on three windows).

// Real recordings (Debian's sonic-pi-samples: a drum loop, guitar, bass, piano, tabla, a bell) one
// after another with 1.5 s pauses, over and over for the drop's length, as 24-bit 44.1 kHz stereo;
// the tone stem when they are not installed.
fs::path recordingsStem(int seconds) {
  const fs::path samples = "/usr/share/sonic-pi/samples";
  if (!fs::exists(samples / "loop_amen_full.flac")) return dropFiles().front();
  const fs::path file = folder().path() / "recordings" / "Stem 01.wav";
  fs::create_directories(file.parent_path());
  platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, kRate, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24});
  const std::vector<std::string> names{"loop_amen_full", "guit_em9", "bass_voxy_c", "ambi_piano", "loop_tabla", "perc_bell"};
  const std::vector<float> pause(static_cast<std::size_t>(kRate) * 3, 0.0f);
  std::size_t written = 0;
  const auto total = static_cast<std::size_t>(seconds) * kRate;
  for (std::size_t n = 0; written < total; ++n) {
    platform::AudioFileReader reader(samples / (names[n % names.size()] + ".flac"));
    const auto channels = static_cast<std::size_t>(reader.info().channels);
    std::vector<float> in(static_cast<std::size_t>(reader.info().frames) * channels);
    const std::size_t frames = reader.read(in.data(), static_cast<std::size_t>(reader.info().frames));
    std::vector<float> stereo(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
      stereo[2 * f] = in[f * channels];
      stereo[2 * f + 1] = in[f * channels + (channels > 1 ? 1 : 0)];
    }
    const std::size_t take = std::min(frames, total - written);
    writer.write(stereo.data(), take);
    written += take;
    const std::size_t rest = std::min<std::size_t>(kRate * 3 / 2, total - written);
    writer.write(pause.data(), rest);
    written += rest;
  }
  writer.close();
  return file;
}

const fs::path& stemFile(int format) {
  static const fs::path studio = [] {
    const fs::path made = writeStem(0, dropSize().seconds, "studio", 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    ::sync();
    return made;
  }();
  static const fs::path recordings = [] {
    const fs::path made = recordingsStem(dropSize().seconds);
    ::sync();
    return made;
  }();
  return format == 0 ? dropFiles().front() : format == 1 ? studio : recordings;
}

std::vector<float> downmixed(const fs::path& file, double* rate) {
  platform::AudioFileReader reader(file);
  const auto channels = static_cast<std::size_t>(reader.info().channels);
  *rate = reader.info().sampleRate;
  std::vector<float> block(static_cast<std::size_t>(kDecodeChunkFrames) * channels);
  std::vector<float> mono;
  mono.reserve(static_cast<std::size_t>(reader.info().frames));
  while (const std::size_t got = reader.read(block.data(), static_cast<std::size_t>(kDecodeChunkFrames))) {
    for (std::size_t f = 0; f < got; ++f) {
      float sum = 0;
      for (std::size_t c = 0; c < channels; ++c) sum += block[f * channels + c];
      mono.push_back(sum / static_cast<float>(channels));
    }
  }
  return mono;
}

std::vector<float> converted(std::span<const float> mono, double rate, platform::SampleRateConverter::Quality quality) {
  platform::SampleRateConverter converter(rate, 32000.0, quality);
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(static_cast<double>(mono.size()) * 32000.0 / rate) + 70000);
  for (std::size_t at = 0; at < mono.size(); at += static_cast<std::size_t>(kDecodeChunkFrames)) {
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(kDecodeChunkFrames), mono.size() - at);
    converter.process(mono.data() + at, count, out);
  }
  converter.finish(out);
  return out;
}

const std::vector<float>& stream32k(int format) {
  static std::vector<float> streams[3];
  if (streams[format].empty()) {
    double rate = 0;
    const std::vector<float> mono = downmixed(stemFile(format), &rate);
    streams[format] = converted(mono, rate, platform::SampleRateConverter::Quality::veryHigh);
  }
  return streams[format];
}

// Where three 10 s windows go in the stream: the start, the middle and the end (as far as it has
// room).
std::size_t windowStart(const std::vector<float>& stream, std::size_t window) {
  const std::size_t room = stream.size() > 320000 ? stream.size() - 320000 : 0;
  return room * window / 2;
}

std::vector<platform::MultiArray> threeWindows(int format) {
  const auto& stream = stream32k(format);
  std::vector<platform::MultiArray> windows;
  for (std::size_t w = 0; w < 3; ++w) {
    windows.push_back(orvin2::WaveformFeatureExtractor::multiArray(
        stream, static_cast<std::int64_t>(windowStart(stream, w)), 320000, platform::MultiArrayDataType::float32));
  }
  return windows;
}

enum class Stage {
  sndfileDecode, decodeDownmix, conversionHigh, conversionVeryHigh, windowsConversionHigh, loudness, lowBand, bandLimit,
  elements,
  inferenceGeneric, inferenceHelperModel, windowSet, recognition, recognitionHelperModel
};

void stemStage(benchmark::State& state, Stage stage) {
  const int format = static_cast<int>(state.range(0));
  const fs::path& file = stemFile(format);
  double rate = 0;
  std::vector<float> mono;
  if (stage == Stage::conversionHigh || stage == Stage::conversionVeryHigh || stage == Stage::windowsConversionHigh) {
    mono = downmixed(file, &rate);
  }
  std::vector<platform::MultiArray> windows;
  std::shared_ptr<platform::SoundModel> model;
  if (stage == Stage::inferenceGeneric || stage == Stage::inferenceHelperModel) {
    windows = threeWindows(format);
    if (stage == Stage::inferenceGeneric) {
      model = helperAnalysis().engine().loadedModel();
    } else {
      model = orvin2::SoundClassificationModel::load(ownModelFile(), platform::ComputeUnits::cpuAndNeuralEngine);
    }
  }
  if (stage == Stage::recognition) helperAnalysis();
  if (stage == Stage::recognitionHelperModel) ownModelAnalysis();
  const auto& stream = stream32k(format);
  for (auto _ : state) {
    switch (stage) {
      case Stage::sndfileDecode: {
        SF_INFO info{};
        SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
        std::vector<float> block(static_cast<std::size_t>(kDecodeChunkFrames) * static_cast<std::size_t>(info.channels));
        while (sf_readf_float(handle, block.data(), kDecodeChunkFrames) > 0) benchmark::DoNotOptimize(block.data());
        sf_close(handle);
        break;
      }
      case Stage::decodeDownmix:
        benchmark::DoNotOptimize(downmixed(file, &rate).data());
        break;
      case Stage::conversionHigh:
        benchmark::DoNotOptimize(converted(mono, rate, platform::SampleRateConverter::Quality::high).data());
        break;
      case Stage::conversionVeryHigh:
        benchmark::DoNotOptimize(converted(mono, rate, platform::SampleRateConverter::Quality::veryHigh).data());
        break;
      case Stage::windowsConversionHigh: {
        // Each window's own-rate span alone, through a converter of its own, as the helper's
        // second pass converts them.
        const auto span = static_cast<std::size_t>(rate * 10.0);
        const std::size_t room = mono.size() > span ? mono.size() - span : 0;
        for (std::size_t w = 0; w < 3; ++w) {
          const std::span<const float> window(mono.data() + room * w / 2, std::min(span, mono.size()));
          benchmark::DoNotOptimize(converted(window, rate, platform::SampleRateConverter::Quality::high).data());
        }
        break;
      }
      case Stage::loudness: {
        std::vector<double> blocks(stream.size() / 512 + 1, 0.0);
        float peak = 0;
        for (std::size_t i = 0; i < stream.size(); ++i) {
          blocks[i / 512] += static_cast<double>(stream[i]) * stream[i];
          peak = std::max(peak, std::fabs(stream[i]));
        }
        benchmark::DoNotOptimize(peak);
        benchmark::DoNotOptimize(blocks.data());
        break;
      }
      case Stage::lowBand: {
        orvin2::LowBandAccumulator accumulator(32000.0);
        accumulator.add(stream.data(), stream.size());
        benchmark::DoNotOptimize(accumulator.shares());
        break;
      }
      case Stage::bandLimit:
        for (std::size_t w = 0; w < 3; ++w) {
          const std::size_t start = windowStart(stream, w);
          const std::vector<float> window(stream.begin() + static_cast<std::ptrdiff_t>(start),
                                          stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), start + 320000)));
          benchmark::DoNotOptimize(orvin2::RecognitionPreprocess::bandLimited(window, 32000.0, 7700.0).data());
        }
        break;
      case Stage::elements:
        benchmark::DoNotOptimize(threeWindows(format).data());
        break;
      case Stage::inferenceGeneric:
      case Stage::inferenceHelperModel:
        benchmark::DoNotOptimize(orvin2::CoreMLAudioAnalysis::aggregatedLogits(*model, windows).data());
        break;
      case Stage::windowSet:
        benchmark::DoNotOptimize(orvin2::WaveformFeatureExtractor::windowSet(
            file, platform::MultiArrayDataType::float32, true, true).windows.data());
        break;
      case Stage::recognition:
        benchmark::DoNotOptimize(helperAnalysis().classify(file).label);
        break;
      case Stage::recognitionHelperModel:
        benchmark::DoNotOptimize(ownModelAnalysis().classify(file).label);
        break;
    }
  }
}

#define ORVIN_STEM_STAGE(row, stage) \
  BENCHMARK_CAPTURE(stemStage, row, stage)                                                   \
      ->Name("Stem/" #row)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)

ORVIN_STEM_STAGE(sndfile_decode, Stage::sndfileDecode);
ORVIN_STEM_STAGE(recognition, Stage::recognition);
ORVIN_STEM_STAGE(recognition_helper_model, Stage::recognitionHelperModel);
ORVIN_STEM_STAGE(window_set, Stage::windowSet);
ORVIN_STEM_STAGE(decode_downmix, Stage::decodeDownmix);
ORVIN_STEM_STAGE(rate_conversion_high, Stage::conversionHigh);
ORVIN_STEM_STAGE(rate_conversion_very_high, Stage::conversionVeryHigh);
ORVIN_STEM_STAGE(windows_conversion_high, Stage::windowsConversionHigh);
ORVIN_STEM_STAGE(loudness_measure, Stage::loudness);
ORVIN_STEM_STAGE(low_band_evidence, Stage::lowBand);
ORVIN_STEM_STAGE(band_limit, Stage::bandLimit);
ORVIN_STEM_STAGE(element_conversion, Stage::elements);
ORVIN_STEM_STAGE(inference_generic, Stage::inferenceGeneric);
ORVIN_STEM_STAGE(inference_helper_model, Stage::inferenceHelperModel);

}  // namespace
