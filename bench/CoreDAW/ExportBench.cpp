// The helper's export job, in two ways.
//
// BM_ExportStemsOnTheRealClock: the helper's composition root (DaemonContainer, as the helper builds
// it) exporting from the workstation stand-in program (from its assembled bundle, its scripting
// interface over gRPC, its user interface over the real endpoint socket), both on the real clock,
// so every wait of the helper's costs what it costs the user. The session: 8 mono tracks, online,
// each playing a 220 Hz tone for 20 seconds (2 seconds under CTest, ORVIN_BENCH_SMOKE set); each
// print is a stem of two of them, soloed, in two formats (WAV 48 kHz 24-bit, AIFF 44.1 kHz 16-bit),
// 4 prints (1 under CTest). Online tracks make every bounce run in real time: the stand-in writes
// its file over the mix's length times its real-time factor (0.05 here: one second for 20 seconds of
// audio). The argument picks the road: through the export-mix command (0) or, effects bypassed,
// through the Bounce Mix dialog (1), which the stand-in opens after its own delay. Counters:
//   - per_bounce_s: wall time from the report before the first bounce to the report after the
//     last, per bounce (what a long export costs per file);
//   - anchor_s: the stand-in's own time for one bounce, read from its switches in the same run: the
//     simulated bounce (the mix's length times the real-time factor, at least the progress window's
//     minimum on the dialog road) and, on the dialog road, the dialog's opening delay and the
//     interval at which the stand-in looks at its bounce to take the progress window down;
//   - over_anchor_s: per_bounce_s - anchor_s, the helper's own time per bounce (its waits, its round
//     trips and reads, the file checks and the move);
//   - setup_s (per job): the rest of the job's wall time (registering, the session reads, planning).
//
// BM_ExportStems: the helper's export job as the composition root builds it (ProToolsAutomation's
// export run, the isolated bounce, Select All and the Bounce Mix dialog driver, the route
// discovery), against the workstation stand-in in process: its scripting interface over real gRPC,
// its user interface through the local endpoint client, everything on one VirtualClock, so the
// helper's pauses (settle looks, completion polls, dialog waits) cost no time. The session holds
// 24 mono tracks playing ten minutes of a tone (ten seconds under CTest, ORVIN_BENCH_SMOKE set);
// each print is a stem of six of them, soloed, bounced from "Out 1-2" in two formats (WAV 48 kHz
// 24-bit and AIFF 44.1 kHz 16-bit). The arguments: the number of prints (1, 2, 4), whose growth
// should not make each bounce dearer for the helper; whether the tracks are online, which makes the
// bounces run in real time (on the virtual clock) instead of offline; and whether each stem's tracks
// reach the main output through a routing folder of their own, as an import through a template
// routes them: the helper then reads every track's input and output from the Edit window once per
// job and solos each stem's folder with its tracks (the climbed print), which routed=1 against
// routed=0 prices.
//
// Its iteration's time is the whole job's wall time. Counters, per bounce unless said otherwise:
//   - render_ms: the stand-in's ExportMix calls, timed around the transport's round trip: the
//     stand-in's rendering and file writing, plus one gRPC round trip;
//   - helper_ms: the rest of the job's wall time, everything the helper does, spread over the
//     job's bounces; it is setup_ms / bounces + in_bounce_ms;
//   - setup_ms (per job): the helper's time outside the isolated bounces: registering, the set-up
//     reads, planning, naming, progress;
//   - in_bounce_ms: the helper's time inside each isolated bounce, rendering left out: isolation,
//     Select All, settle reads, the format and MP3 checks;
//   - rpc_ms and rpcs: the scripting round trips other than ExportMix, their time and number
//     (part of helper_ms);
//   - solo_calls: the SetTrackSoloState calls among them;
//   - virtual_ms: virtual time that passed: the pauses that would have been waited for.
//
// BM_TimelineBounds times the one set-up read of a job that grows with the session: the timeline
// bounds from the session-info text (every clip is a line of it), with its round trip (rpc_ms).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBounce.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSelectAll.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTimelineBoundsReader.h"
#include "Orvin2PanelDaemon/Daemon/DaemonContainer.h"
#include "Platform/Accessibility/AccessibilityTrust.h"
#include "StandIns/ProTools/UI/BounceProgressWindow.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Protocols/PTSLTransport.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"
#include "tests/Support/PrivateUserFolders.h"
#include "tests/Support/StandInProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
namespace pt = varda::protools;
using orvin2::AudioFormat;
using orvin2::ExportData;
using orvin2::ExportOutcome;
using orvin2::MultipleAudioFormat;
using orvin2::Print;
using orvin2::RouteOutput;
using orvin2::RouteOutputType;
using SteadyTime = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kTracks = 24;
constexpr int kTracksPerStem = 6;
// The tone file every clip plays; clips follow each other to fill the session.
constexpr int kToneSeconds = 10;

int sessionSeconds() { return std::getenv("ORVIN_BENCH_SMOKE") ? 10 : 600; }

std::string trackName(int index) { return fmt::format("Track {:02}", index + 1); }

double milliseconds(SteadyTime::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// A mono 24-bit WAV of a 220 Hz sine.
void writeTone(const fs::path& file, int seconds) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!handle) throw std::runtime_error(sf_strerror(nullptr));
  std::vector<float> samples(static_cast<std::size_t>(seconds) * kRate);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.1f * static_cast<float>(std::sin(2 * M_PI * 220.0 * static_cast<double>(i) / kRate));
  }
  sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(seconds) * kRate);
  sf_close(handle);
}

std::string folderName(int stem) { return fmt::format("Stem Folder {}", stem + 1); }
std::string busName(int stem) { return fmt::format("Stem {} Bus", stem + 1); }

// The session: kTracks mono tracks on "Out 1-2", panned across, each playing the tone end to end
// for the session's length; routed, each stem's tracks sit in a routing folder of their own and
// feed it through its bus.
void arrange(standin::SessionDocument& session, bool routed) {
  const fs::path tone = session.folder / "tone.wav";
  writeTone(tone, kToneSeconds);
  const std::int64_t toneFrames = std::int64_t{kToneSeconds} * kRate;
  session.files = {standin::StandInAudioFile{"file-tone", tone, toneFrames, 1, kRate}};
  const int clipsPerTrack = sessionSeconds() / kToneSeconds;
  for (int t = 0; t < kTracks; ++t) {
    standin::StandInTrack track;
    track.id = fmt::format("track-{}", t);
    track.name = trackName(t);
    track.format = "TF_Mono";
    track.output = "Out 1-2";
    track.pan = -100 + 200 * t / (kTracks - 1);
    if (routed) {
      const int stem = t / kTracksPerStem;
      if (t % kTracksPerStem == 0) {
        session.tracks.push_back(standin::StandInTrack{.id = fmt::format("folder-{}", stem),
                                                       .name = folderName(stem),
                                                       .type = "TT_RoutingFolder",
                                                       .format = "TF_Stereo",
                                                       .input = busName(stem),
                                                       .output = "Out 1-2"});
        session.buses.push_back(standin::StandInIOPath{busName(stem), "Stereo", true, "path n/a"});
      }
      track.parent = folderName(stem);
      track.output = busName(stem);
    }
    session.tracks.push_back(track);
    for (int c = 0; c < clipsPerTrack; ++c) {
      standin::StandInClip clip;
      clip.id = fmt::format("clip-{}-{}", t, c);
      clip.name = fmt::format("tone-{}-{}", t, c);
      clip.fileId = "file-tone";
      clip.track = track.name;
      clip.start = c * toneFrames;
      clip.sourceEnd = toneFrames;
      session.clips.push_back(clip);
    }
  }
}

// Times the scripting round trips the helper makes: ExportMix (the stand-in rendering) apart from
// the rest.
class TimingTransport final : public pt::PTSLTransport {
 public:
  explicit TimingTransport(std::shared_ptr<pt::PTSLTransport> inner) : inner_(std::move(inner)) {}

  pt::PTSLResponse send(const pt::PTSLRequest& request, std::stop_token stop) override {
    const auto start = SteadyTime::now();
    struct Account {
      TimingTransport& self;
      bool render;
      SteadyTime::time_point start;
      ~Account() {
        const auto spent = SteadyTime::now() - start;
        if (render) {
          self.render += spent;
          ++self.renders;
        } else {
          self.other += spent;
          ++self.others;
        }
      }
    } account{*this, request.command == pt::PTSLCommand::exportMix, start};
    if (request.command == pt::PTSLCommand::setTrackSoloState) ++solos;
    return inner_->send(request, stop);
  }
  std::unique_ptr<pt::PTSLResponseStream> stream(const pt::PTSLRequest& request) override {
    return inner_->stream(request);
  }

  void reset() {
    render = other = {};
    renders = others = solos = 0;
  }

  SteadyTime::duration render{};
  SteadyTime::duration other{};
  std::int64_t renders = 0;
  std::int64_t others = 0;
  std::int64_t solos = 0;

 private:
  std::shared_ptr<pt::PTSLTransport> inner_;
};

// Times every isolated bounce as a whole.
class TimingBouncer final : public orvin2::ProToolsIsolatedBouncing {
 public:
  explicit TimingBouncer(orvin2::ProToolsIsolatedBouncing& inner) : inner_(inner) {}

  void beginRun() override { inner_.beginRun(); }
  std::vector<std::string> bounce(const orvin2::IsolatedBounceRequest& request, std::stop_token stop) override {
    const auto start = SteadyTime::now();
    struct Account {
      TimingBouncer& self;
      SteadyTime::time_point start;
      ~Account() {
        self.spent += SteadyTime::now() - start;
        ++self.bounces;
      }
    } account{*this, start};
    return inner_.bounce(request, stop);
  }

  void reset() {
    spent = {};
    bounces = 0;
  }

  SteadyTime::duration spent{};
  std::int64_t bounces = 0;

 private:
  orvin2::ProToolsIsolatedBouncing& inner_;
};

MultipleAudioFormat format(AudioFormat kind, std::int64_t rate, std::int64_t depth) {
  MultipleAudioFormat result;
  result.audioFormat = kind;
  result.sampleRate = rate;
  result.bitDepth = depth;
  return result;
}

// `prints` stems of `tracksPerStem` tracks each (of a session of `tracks`), soloed, in two
// formats, from the main output.
ExportData stemsExport(int prints, int tracksPerStem, int tracks) {
  ExportData data;
  data.includeMaster = false;
  data.routeOutput = RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output, .mappedOutput = std::nullopt};
  data.multipleAudioFormats = {format(AudioFormat::wav, 48000, 24), format(AudioFormat::aiff, 44100, 16)};
  for (int p = 0; p < prints; ++p) {
    Print print;
    print.index = p;
    print.name = fmt::format("Stem {}", p + 1);
    for (int t = p * tracksPerStem; t < (p + 1) * tracksPerStem; ++t) {
      pt::Track track;
      track.name = trackName(t % tracks);
      track.type = pt::TrackType::audio;
      print.tracks.push_back(track);
    }
    data.prints.push_back(std::move(print));
  }
  return data;
}

ExportData exportOf(int prints) { return stemsExport(prints, kTracksPerStem, kTracks); }

// The stand-in with the session and the helper's export objects over it, made once.
struct Rig {
  explicit Rig(bool routed)
      : drivers(nlohmann::json::object(), [routed](standin::SessionDocument& session) { arrange(session, routed); }),
        transport(std::make_shared<TimingTransport>(drivers.transport)),
        client(std::make_shared<pt::GRPCPTSLClient>("127.0.0.1", drivers.standIn->port(), transport, "export-bench",
                                                    pt::PTSLHeaderVersion::current)),
        routes(orvin2::ProToolsRouteDiscovery::Dependencies{.automator = *drivers.automator,
                                                            .windowOps = *drivers.windowOps,
                                                            .workstationGate = &drivers.workstationGate}),
        selectAll(*drivers.automator, &drivers.workstationGate),
        isolatedBounce(client, *drivers.bounceDialog, selectAll, drivers.clock),
        bouncer(isolatedBounce),
        automation({.ptsl = client, .routeDiscovery = routes, .bouncer = bouncer, .clock = drivers.clock}) {
    // One job first, untimed: the first connection, the first reads of the interface.
    setRealTime(false);
    drivers.run([&] { automation.exportJob(exportOf(1), [](const orvin2::ExportProgress&) {}, {}); });
    clearBounceFolder();
  }

  // Whether the session's tracks are online, which makes every bounce of them run in real time
  // (on the virtual clock, so it waits for nothing but the handing over of each written block).
  void setRealTime(bool realTime) {
    drivers.standIn->editSession([&](standin::SessionDocument& session) {
      for (auto& track : session.tracks) track.online = realTime;
    });
  }

  void clearBounceFolder() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(drivers.bounceFolder(), ignored)) fs::remove(entry.path(), ignored);
  }

  orvin2::testsupport::StandInDrivers drivers;
  std::shared_ptr<TimingTransport> transport;
  std::shared_ptr<pt::GRPCPTSLClient> client;
  orvin2::ProToolsRouteDiscovery routes;
  orvin2::ProToolsSelectAll selectAll;
  orvin2::ProToolsIsolatedBounce isolatedBounce;
  TimingBouncer bouncer;
  orvin2::ProToolsAutomation automation;
};

Rig& rig(bool routed = false) {
  if (routed) {
    static Rig instance(true);
    return instance;
  }
  static Rig instance(false);
  return instance;
}

void BM_ExportStems(benchmark::State& state) {
  Rig& r = rig(state.range(2) != 0);
  const int prints = static_cast<int>(state.range(0));
  r.setRealTime(state.range(1) != 0);
  const ExportData data = exportOf(prints);
  const std::int64_t bouncesPerJob = prints * static_cast<std::int64_t>(data.multipleAudioFormats.size());
  SteadyTime::duration wall{};
  SteadyTime::duration render{};
  SteadyTime::duration inBounce{};
  SteadyTime::duration outside{};
  std::int64_t jobs = 0;
  SteadyTime::duration rpc{};
  std::int64_t rpcs = 0;
  std::int64_t solos = 0;
  std::int64_t bounces = 0;
  double virtualMs = 0;

  for (auto _ : state) {
    state.PauseTiming();
    r.clearBounceFolder();
    r.transport->reset();
    r.bouncer.reset();
    const auto virtualStart = r.drivers.elapsedMs();
    state.ResumeTiming();

    const auto start = SteadyTime::now();
    ExportOutcome outcome;
    r.drivers.run([&] { outcome = r.automation.exportJob(data, [](const orvin2::ExportProgress&) {}, {}); });
    const auto spent = SteadyTime::now() - start;

    state.PauseTiming();
    for (const auto& result : outcome.results) {
      if (result.error) {
        state.SkipWithError(result.error->c_str());
        return;
      }
    }
    if (static_cast<std::int64_t>(outcome.results.size()) != bouncesPerJob ||
        r.transport->renders != bouncesPerJob) {
      state.SkipWithError("the job did not make every bounce exactly once");
      return;
    }
    wall += spent;
    render += r.transport->render;
    inBounce += r.bouncer.spent - r.transport->render;
    outside += spent - r.bouncer.spent;
    ++jobs;
    rpc += r.transport->other;
    rpcs += r.transport->others;
    solos += r.transport->solos;
    bounces += bouncesPerJob;
    virtualMs += static_cast<double>(r.drivers.elapsedMs() - virtualStart);
    state.ResumeTiming();
  }
  if (bounces == 0) return;
  const auto perBounce = [&](double total) { return total / static_cast<double>(bounces); };
  state.counters["bounces"] = static_cast<double>(bouncesPerJob);
  state.counters["render_ms"] = perBounce(milliseconds(render));
  state.counters["helper_ms"] = perBounce(milliseconds(wall - render));
  state.counters["in_bounce_ms"] = perBounce(milliseconds(inBounce));
  state.counters["setup_ms"] = milliseconds(outside) / static_cast<double>(jobs);
  state.counters["rpc_ms"] = perBounce(milliseconds(rpc));
  state.counters["rpcs"] = perBounce(static_cast<double>(rpcs));
  state.counters["solo_calls"] = perBounce(static_cast<double>(solos));
  state.counters["virtual_ms"] = perBounce(virtualMs);
  r.clearBounceFolder();
}
BENCHMARK(BM_ExportStems)
    ->ArgNames({"prints", "realtime", "routed"})
    ->ArgsProduct({{1, 2, 4}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- On the real clock, against the stand-in program

constexpr int kProcessTracks = 8;
constexpr int kProcessTracksPerStem = 2;
constexpr double kRealtimeFactor = 0.05;

int processSessionSeconds() { return std::getenv("ORVIN_BENCH_SMOKE") ? 2 : 20; }
int processPrints() { return std::getenv("ORVIN_BENCH_SMOKE") ? 1 : 4; }

// The stand-in program with the session "Stems" open and the helper's composition root beside it,
// in private user folders, made once.
struct ProcessRig {
  ProcessRig() {
    testsupport::usePrivateUserFolders(root.path());
    auto session = standin::SessionDocument::create("Stems", root.path() / "Stems", kRate, "Bit24");
    const fs::path tone = session.audioFolder() / "tone.wav";
    fs::create_directories(tone.parent_path());
    writeTone(tone, processSessionSeconds());
    const std::int64_t frames = std::int64_t{processSessionSeconds()} * kRate;
    session.files = {standin::StandInAudioFile{"file-tone", tone, frames, 1, kRate}};
    for (int t = 0; t < kProcessTracks; ++t) {
      standin::StandInTrack track;
      track.id = fmt::format("track-{}", t);
      track.name = trackName(t);
      track.format = "TF_Mono";
      track.output = "Out 1-2";
      track.online = true;  // every bounce of it runs in real time
      session.tracks.push_back(track);
      session.clips.push_back(standin::StandInClip{.id = fmt::format("clip-{}", t),
                                                   .name = fmt::format("tone-{}", t),
                                                   .fileId = "file-tone",
                                                   .track = track.name,
                                                   .start = 0,
                                                   .sourceEnd = frames});
    }
    session.save();
    bounceFolder = session.bounceFolder();
    const nlohmann::json scenario{{"rendering", {{"realtimeFactor", kRealtimeFactor}}}};
    standIn = std::make_unique<testsupport::StandInProcess>(PROTOOLS_STANDIN_BUNDLE, root.path() / "Stems", scenario,
                                                            root.path() / "scenario.json", root.path() / "standin.err");
    switches = standIn->state()["switches"];
    ::setenv("PTSL_PORT", std::to_string(standIn->port()).c_str(), 1);
    platform::AccessibilityTrust::grant(fs::read_symlink("/proc/self/exe"));
    helper = std::make_unique<orvin2::DaemonContainer>(orvin2::DaemonWorkers{});
    if (!helper->workers().automation || !helper->bounceDialog()) {
      throw std::runtime_error("no export automation: the desktop is not reachable");
    }
  }

  // The stand-in's own time for one bounce on either road, in seconds, from its switches.
  double anchorSeconds(bool dialog) const {
    const double simulated = processSessionSeconds() * switches["rendering"]["realtimeFactor"].get<double>();
    if (!dialog) return simulated;
    const nlohmann::json& bounce = switches["bounce"];
    // The progress window goes at the stand-in's first look at its bounce after the file is complete:
    // up to one look's interval later, counted whole.
    return bounce["dialogOpenDelayMs"].get<double>() / 1000 + bounce["confirmCloseDelayMs"].get<double>() / 1000 +
           bounce["progressDelayMs"].get<double>() / 1000 +
           std::max(simulated, bounce["minimumProgressMs"].get<double>() / 1000) +
           bounce["progressLingerMs"].get<double>() / 1000 +
           static_cast<double>(standin::ui::BounceProgressWindow::kWatchIntervalMs) / 1000;
  }

  void clearFolders() {
    std::error_code ignored;
    for (const fs::path& folder : {bounceFolder, delivery()}) {
      for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove(entry.path(), ignored);
    }
  }

  fs::path delivery() const { return root.path() / "Delivery"; }

  ::testsupport::TemporaryFolder root{"export-bench"};
  fs::path bounceFolder;
  nlohmann::json switches;
  std::unique_ptr<testsupport::StandInProcess> standIn;
  std::unique_ptr<orvin2::DaemonContainer> helper;
};

ProcessRig& processRig() {
  static ProcessRig instance;
  return instance;
}

// `prints` stems of kProcessTracksPerStem tracks each, soloed, in two formats, from the main
// output, into the rig's delivery folder; effects bypassed (the dialog road) when asked.
ExportData processExportOf(int prints, bool bypassEffects, const fs::path& delivery) {
  ExportData data = stemsExport(prints, kProcessTracksPerStem, kProcessTracks);
  data.location = orvin2::ExportLocation{.isSessionFolder = false, .customDirectory = delivery.string()};
  for (auto& f : data.multipleAudioFormats) f.bypassEffects = bypassEffects;
  return data;
}

void BM_ExportStemsOnTheRealClock(benchmark::State& state) {
  ProcessRig& r = processRig();
  const bool dialog = state.range(0) != 0;
  const ExportData data = processExportOf(processPrints(), dialog, r.delivery());
  const auto bouncesPerJob = static_cast<std::int64_t>(data.prints.size() * data.multipleAudioFormats.size());
  SteadyTime::duration bouncing{};
  SteadyTime::duration wall{};
  std::int64_t jobs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    r.clearFolders();
    state.ResumeTiming();
    std::optional<SteadyTime::time_point> firstReport;
    SteadyTime::time_point lastReport{};
    const auto start = SteadyTime::now();
    const ExportOutcome outcome = r.helper->workers().automation->exportJob(
        data,
        [&](const orvin2::ExportProgress&) {
          lastReport = SteadyTime::now();
          if (!firstReport) firstReport = lastReport;
        },
        {});
    const auto end = SteadyTime::now();
    state.PauseTiming();
    if (static_cast<std::int64_t>(outcome.results.size()) != bouncesPerJob) {
      state.SkipWithError("the job did not make every bounce");
      return;
    }
    for (const auto& result : outcome.results) {
      if (result.error) {
        state.SkipWithError(result.error->c_str());
        return;
      }
    }
    wall += end - start;
    bouncing += lastReport - firstReport.value_or(lastReport);
    ++jobs;
    state.ResumeTiming();
  }
  if (jobs == 0) return;
  const double perBounce = std::chrono::duration<double>(bouncing).count() / static_cast<double>(jobs * bouncesPerJob);
  const double anchor = r.anchorSeconds(dialog);
  state.counters["bounces"] = static_cast<double>(bouncesPerJob);
  state.counters["per_bounce_s"] = perBounce;
  state.counters["anchor_s"] = anchor;
  state.counters["over_anchor_s"] = perBounce - anchor;
  state.counters["setup_s"] = std::chrono::duration<double>(wall - bouncing).count() / static_cast<double>(jobs);
  r.clearFolders();
}
BENCHMARK(BM_ExportStemsOnTheRealClock)
    ->ArgName("dialog")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_TimelineBounds(benchmark::State& state) {
  Rig& r = rig();
  r.transport->reset();
  for (auto _ : state) {
    const auto reading = orvin2::ProToolsTimelineBoundsReader(*r.client).read({});
    benchmark::DoNotOptimize(reading);
  }
  state.counters["rpc_ms"] = milliseconds(r.transport->other) / static_cast<double>(state.iterations());
  state.counters["text_bytes"] = static_cast<double>(r.client->exportSessionInfoAsText({}).size());
}
BENCHMARK(BM_TimelineBounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
