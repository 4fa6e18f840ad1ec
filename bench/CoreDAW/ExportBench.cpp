// The helper's export job as the composition root builds it (ProToolsAutomation's export run, the
// isolated bounce, Select All and the Bounce Mix dialog driver, the route discovery), against the
// workstation stand-in in process: its scripting interface over real gRPC, its user interface
// through the local endpoint client, everything on one VirtualClock, so the helper's fixed pauses
// (settle reads, completion polls, dialog waits) cost no time. The session holds 24 mono tracks
// playing ten minutes of a tone (ten seconds under CTest, ORVIN_BENCH_SMOKE set); each print is a
// stem of six of them, soloed, bounced from "Out 1-2" in two formats (WAV 48 kHz 24-bit and AIFF
// 44.1 kHz 16-bit). The arguments: the number of prints (1, 2, 4), whose growth should not make
// each bounce dearer for the helper; whether the tracks are online, which makes the bounces run in
// real time (on the virtual clock) instead of offline; and whether each stem's tracks reach the
// main output through a routing folder of their own, as an import through a template routes them:
// the helper then reads every track's input and output from the Edit window once per job and solos
// each stem's folder with its tracks (the climbed print), which routed=1 against routed=0 prices.
//
// The iteration's time is the whole job's wall time. Counters, per bounce unless said otherwise:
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

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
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
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Protocols/PTSLTransport.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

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

// `prints` stems of kTracksPerStem tracks each, soloed, in two formats, from the main output.
ExportData exportOf(int prints) {
  ExportData data;
  data.includeMaster = false;
  data.routeOutput = RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output, .mappedOutput = std::nullopt};
  data.multipleAudioFormats = {format(AudioFormat::wav, 48000, 24), format(AudioFormat::aiff, 44100, 16)};
  for (int p = 0; p < prints; ++p) {
    Print print;
    print.index = p;
    print.name = fmt::format("Stem {}", p + 1);
    for (int t = p * kTracksPerStem; t < (p + 1) * kTracksPerStem; ++t) {
      pt::Track track;
      track.name = trackName(t % kTracks);
      track.type = pt::TrackType::audio;
      print.tracks.push_back(track);
    }
    data.prints.push_back(std::move(print));
  }
  return data;
}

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
