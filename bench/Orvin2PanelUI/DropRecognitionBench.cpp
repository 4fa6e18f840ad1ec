// DropRecognitionBench: a drop of 40 three-minute stems whose names say nothing ("Stem 01"), from
// the moment the home screen's loader starts on it to its first track in the editor (its waveform
// drawn from the decoded pyramid), to its last track and to the last sound verdict, against the
// anchor of the same run: a plain libsndfile decode of the same files on three threads.
//
// The panel's own pieces do the work: the home screen's loader (HomeViewModel), the recognition
// manager asking three files at a time, and the editor's engine with the panel's decoder (65,536-
// frame chunks, 256-sample bins, three decodes at a time) and a player that plays nothing. The
// helper's side is its sound engine on a pool of three threads in this process (the helper answers
// each request on a thread of its own), with a small generated model of the generic kind (the
// steepest rate conversion, the band limit and the low-band evidence: the most decoding work of the
// three kinds). The gesture wait before a drop loads (400 ms) is left out of every row.
//
// Rows: `DropToWaveform/names_unknown` the drop as it comes, every file asked of the sound model;
// `DropToWaveform/names_told` the same drop in a panel that does not use the sound model, as a drop
// whose names tell the instruments lands; `DropToWaveform/sndfile_decode_3_threads` the anchor.
// The time of a row is to its first track (the anchor's: the whole decode); `all_tracks_s`,
// `first_verdict_s` and `all_verdicts_s` tell the rest, and CPU is the whole process's (the
// helper's engine included).
// The files are written once per run (16-bit 44.1 kHz stereo WAV, a tone each, a pause every
// minute) and stay in the page cache for every row.
//
// Under CTest (ORVIN_BENCH_SMOKE set) the drop is four stems of five seconds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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

// `seconds` of stereo audio: a tone of its own with a slow tremolo, silent every 60th second.
fs::path writeStem(int index, int seconds, const fs::path& folderName = "drop", int rate = kRate,
                   int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  char name[32];
  std::snprintf(name, sizeof(name), "Stem %02d.wav", index + 1);
  const fs::path file = folder().path() / folderName / name;
  fs::create_directories(file.parent_path());
  platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, rate, 2, format});
  // A rotating phasor (one complex multiply a sample) in place of a sine call per sample.
  const double step = 2 * std::numbers::pi * (110.0 + 7.0 * index) / rate;
  const double stepCos = std::cos(step);
  const double stepSin = std::sin(step);
  double re = 1;
  double im = 0;
  std::vector<float> chunk(static_cast<std::size_t>(rate) * 2);
  for (int second = 0; second < seconds; ++second) {
    const bool pause = second % 60 == 59;
    const double tremolo = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 0.5 * second);
    for (std::size_t i = 0; i < static_cast<std::size_t>(rate); ++i) {
      const double nextRe = re * stepCos - im * stepSin;
      im = re * stepSin + im * stepCos;
      re = nextRe;
      const float value = pause ? 0.0f : static_cast<float>(0.5 * tremolo * im);
      chunk[2 * i] = value;
      chunk[2 * i + 1] = value * 0.8f;
    }
    writer.write(chunk.data(), static_cast<std::size_t>(rate));
  }
  writer.close();
  return file;
}

const std::vector<fs::path>& dropFiles() {
  static const std::vector<fs::path> files = [] {
    const Drop drop = dropSize();
    std::vector<fs::path> made;
    for (int i = 0; i < drop.stems; ++i) made.push_back(writeStem(i, drop.seconds));
    // Written out before anything is timed, so no row shares the disk with the write-back.
    ::sync();
    return made;
  }();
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

// The helper's sound engine, its model loaded (as a helper that has answered once has it).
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

QThreadPool& helperThreads() {
  static QThreadPool* pool = [] {
    auto* made = new QThreadPool;
    made->setMaxThreadCount(kHelperThreads);
    return made;
  }();
  return *pool;
}

QCoro::Task<orvin2::AudioClassification> askHelper(platform::FileUrl file) {
  QFuture<orvin2::AudioClassification> answer =
      QtConcurrent::run(&helperThreads(), [path = file.path()] { return helperAnalysis().classify(path); });
  co_return co_await answer;
}

// The program's one Qt application object, never destroyed (Qt's own globals go first at exit).
void application() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "DropRecognitionBench";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

struct Timeline {
  std::optional<double> firstTrack;
  std::optional<double> allTracks;
  std::optional<double> firstVerdict;
  std::optional<double> allVerdicts;
  bool ended = false;
};

// One drop on a fresh editor, loader and recognition manager; answers when its load has ended.
Timeline dropOnce(bool usesSoundModel) {
  application();
  const auto& files = dropFiles();
  orvin::editor::MultiTrackEngineModel editor(
      std::make_shared<orvin::editor::ExtAudioFileLoader>(kDecodeChunkFrames, true),
      std::make_shared<benchsupport::SilentPlayer>(), platform::SteadyClock::shared(), kBaseBinSize,
      kConcurrentDecodes);
  orvin2::RecognitionManager recognition(askHelper, nullptr, [usesSoundModel] { return usesSoundModel; });
  orvin2::HomeLoadServices services;
  services.editor = &editor;
  services.recognize = [&recognition](std::vector<fs::path> dropped, orvin2::RecognitionProgress progress) {
    return recognition.recognize(std::move(dropped), std::move(progress));
  };
  services.classification = [&recognition](const fs::path& file) { return recognition.classification(file); };
  orvin2::HomeViewModel loader(std::move(services));

  Timeline timeline;
  const auto start = Clock::now();
  const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  QObject::connect(&editor, &orvin::editor::MultiTrackEngineModel::tracksChanged, [&] {
    const std::size_t landed = editor.engine().tracks().size();
    if (landed > 0 && !timeline.firstTrack) timeline.firstTrack = since();
    if (landed == files.size() && !timeline.allTracks) timeline.allTracks = since();
  });
  QObject::connect(&recognition, &orvin2::RecognitionManager::progressChanged, [&] {
    if (!timeline.firstVerdict && recognition.batchCompleted() > 0) timeline.firstVerdict = since();
    if (!timeline.allVerdicts && recognition.batchTotal() > 0 && recognition.batchCompleted() == recognition.batchTotal()) {
      timeline.allVerdicts = since();
    }
  });
  QObject::connect(&loader, &orvin2::HomeViewModel::loadEnded, [&] { timeline.ended = true; });
  loader.loadFiles(files);
  while (!timeline.ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!timeline.allVerdicts) timeline.allVerdicts = since();
  if (!timeline.firstVerdict) timeline.firstVerdict = timeline.allVerdicts;
  return timeline;
}

void dropToWaveform(benchmark::State& state, bool usesSoundModel) {
  dropFiles();
  if (usesSoundModel) helperAnalysis();
  double allTracks = 0;
  double firstVerdict = 0;
  double allVerdicts = 0;
  for (auto _ : state) {
    const Timeline timeline = dropOnce(usesSoundModel);
    if (!timeline.firstTrack || !timeline.allTracks) {
      state.SkipWithError("the drop did not land every track");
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
  state.counters["stems"] = static_cast<double>(dropFiles().size());
}

void plainDecode(benchmark::State& state) {
  const auto& files = dropFiles();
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

BENCHMARK(plainDecode)->Name("DropToWaveform/sndfile_decode_3_threads")->UseManualTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dropToWaveform, names_told, false)
    ->Name("DropToWaveform/names_told")
    ->UseManualTime()->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dropToWaveform, names_unknown, true)
    ->Name("DropToWaveform/names_unknown")
    ->UseManualTime()->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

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
