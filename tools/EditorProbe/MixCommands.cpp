#include "tools/EditorProbe/MixCommands.h"

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackClip.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/AudioOutput/AudioDeviceRegistry.h"
#include "Platform/AudioOutput/AudioOutput.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "Platform/Coding/NumberText.h"
#include "Platform/Concurrency/SteadyClock.h"

namespace orvin::editor::probe {

namespace {

using namespace std::chrono_literals;

std::atomic<bool> interrupted{false};

void onInterrupt(int) { interrupted = true; }

void catchInterrupts() {
  interrupted = false;
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
}

std::optional<double> number(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// One track per file, each one clip from 0 s over the whole file. Throws AudioFileError naming
// nothing; the caller names the file.
std::vector<Track> tracksFor(const std::vector<std::filesystem::path>& files, double& contentEnd) {
  std::vector<Track> tracks;
  contentEnd = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const platform::AudioFileInfo info = platform::AudioFileReader(files[i]).info();
    const double duration = info.sampleRate > 0 ? static_cast<double>(info.frames) / info.sampleRate : 0;
    contentEnd = std::max(contentEnd, duration);
    const std::string name = files[i].filename().string();
    tracks.emplace_back(platform::Uuid::random(), name,
                        std::vector<TrackClip>{TrackClip(platform::Uuid::random(), name, 0, files[i], nullptr, 0, duration)},
                        static_cast<std::int64_t>(i), TrackCategory{});
  }
  return tracks;
}

std::unordered_map<platform::Uuid, float> gainsFor(const std::vector<Track>& tracks, const MixRequest& request) {
  std::unordered_map<platform::Uuid, float> gains;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const auto level = request.gainsDB.find(static_cast<int>(i) + 1);
    gains[tracks[i].id] = FaderLevel::linearGain(level == request.gainsDB.end() ? FaderLevel::unity : level->second);
  }
  return gains;
}

// Reads the tracks, naming the file that fails.
std::optional<std::vector<Track>> readTracks(const MixRequest& request, double& contentEnd, std::FILE* err) {
  for (const auto& file : request.files) {
    try {
      platform::AudioFileReader reader(file);
    } catch (const platform::AudioFileError& error) {
      std::fprintf(err, "%s: %s\n", file.c_str(), error.what());
      return std::nullopt;
    }
  }
  return tracksFor(request.files, contentEnd);
}

void printDevices(const platform::AudioOutputDeviceList& list, std::FILE* out) {
  for (const auto& device : list.devices) {
    const bool isDefault = list.systemDefaultUid == device.uid;
    std::fprintf(out, "%s\t%s%s\n", device.uid.c_str(), device.name.c_str(), isDefault ? "\t(default)" : "");
  }
  if (list.devices.empty()) std::fprintf(out, "no output devices\n");
  std::fflush(out);
}

}  // namespace

std::optional<MixRequest> parseMixArguments(const std::vector<std::string_view>& arguments, std::string& error) {
  MixRequest request;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    if (argument == "--gain") {
      const auto text = value();
      const std::size_t equals = text ? text->find('=') : std::string_view::npos;
      const auto track = equals == std::string_view::npos ? std::nullopt : number(text->substr(0, equals));
      const auto level = equals == std::string_view::npos ? std::nullopt : FaderLevel::parse(text->substr(equals + 1));
      if (!track || !level || *track < 1 || *track != std::floor(*track)) {
        error = "--gain takes N=dB, N counting the files from 1";
        return std::nullopt;
      }
      request.gainsDB[static_cast<int>(*track)] = *level;
    } else if (argument == "--seek" || argument == "--rate") {
      const auto text = value();
      const auto parsed = text ? number(*text) : std::nullopt;
      if (!parsed || *parsed < 0) {
        error = std::string(argument) + " takes a number not below 0";
        return std::nullopt;
      }
      (argument == "--seek" ? request.seek : request.rate) = *parsed;
    } else if (argument == "--device" || argument == "--out") {
      const auto text = value();
      if (!text) {
        error = std::string(argument) + " takes a value";
        return std::nullopt;
      }
      if (argument == "--device") {
        request.device = std::string(*text);
      } else {
        request.out = std::filesystem::path(*text);
      }
    } else if (argument == "--stats") {
      request.stats = true;
    } else if (argument.starts_with("--")) {
      error = "unknown option " + std::string(argument);
      return std::nullopt;
    } else {
      request.files.emplace_back(argument);
    }
  }
  if (request.files.empty()) {
    error = "no audio files given";
    return std::nullopt;
  }
  return request;
}

int runDevices(bool watch, std::FILE* out) {
  const std::shared_ptr<platform::AudioDeviceRegistry> registry = platform::AudioDeviceRegistry::system();
  printDevices(registry->devices(), out);
  if (!watch) return 0;
  catchInterrupts();
  std::mutex printing;
  auto observation = registry->observe([&] {
    std::lock_guard lock(printing);
    std::fprintf(out, "--\n");
    printDevices(registry->devices(), out);
  });
  while (!interrupted) std::this_thread::sleep_for(50ms);
  return 0;
}

int runPlay(const MixRequest& request, std::FILE* out, std::FILE* err) {
  double contentEnd = 0;
  const auto tracks = readTracks(request, contentEnd, err);
  if (!tracks) return 1;
  ManualMainLoop loop;
  std::shared_ptr<platform::AudioOutput> output = platform::AudioOutput::system();
  auto queue = std::make_shared<ThreadedTaskQueue>(platform::SteadyClock::shared());
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
  if (request.device) player.setOutputDevice(request.device);
  player.setTracks(*tracks);
  player.setGains(gainsFor(*tracks, request));
  player.seek(request.seek);
  player.play();
  if (!player.isPlaying()) {
    std::fprintf(err, "the output could not start\n");
    return 1;
  }
  catchInterrupts();
  // An output that stops asking for sound (a sound server with nowhere to play) ends the run.
  constexpr auto kStallLimit = 5s;
  std::int64_t lastPosition = player.positionFrames();
  auto lastMove = std::chrono::steady_clock::now();
  int status = 0;
  while (!interrupted && player.currentTime() < contentEnd) {
    loop.runPending();
    std::this_thread::sleep_for(10ms);
    const auto now = std::chrono::steady_clock::now();
    if (player.positionFrames() != lastPosition) {
      lastPosition = player.positionFrames();
      lastMove = now;
    } else if (now - lastMove > kStallLimit) {
      std::fprintf(err, "the output stopped asking for sound\n");
      status = 1;
      break;
    }
  }
  const platform::AudioOutput::Statistics statistics = output->statistics();
  player.stop();
  if (request.stats) {
    std::fprintf(out, "latency=%s ms quantum=%u xruns=%llu\n", platform::NumberText::fixed(statistics.latencyMs, 1).c_str(),
                 statistics.quantum, static_cast<unsigned long long>(statistics.xruns));
  }
  return status;
}

int runRender(const MixRequest& request, std::FILE* out, std::FILE* err) {
  if (!request.out) {
    std::fprintf(err, "render needs --out FILE\n");
    return 2;
  }
  double contentEnd = 0;
  const auto tracks = readTracks(request, contentEnd, err);
  if (!tracks) return 1;
  const double rate = request.rate > 0 ? request.rate : 48'000;
  constexpr std::uint32_t kCycle = 1024;
  constexpr int kChannels = 2;

  ManualMainLoop loop;
  auto output = std::make_shared<platform::NullAudioOutput>(rate);
  auto queue = std::make_shared<ManualTaskQueue>();
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
  if (!player.canPlay()) {
    std::fprintf(err, "no output format at %s Hz\n", platform::NumberText::fixed(rate, 0).c_str());
    return 1;
  }
  player.setTracks(*tracks);
  player.setGains(gainsFor(*tracks, request));
  player.seek(request.seek);
  for (int round = 0; round < 1000 && !player.isArmed(); ++round) queue->advance(1ms);
  queue->advance(50ms);  // the rings well filled before the first cycle
  player.play();

  platform::AudioFileInfo format;
  format.sampleRate = static_cast<std::int32_t>(rate);
  format.channels = kChannels;
  format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  try {
    platform::AudioFileWriter writer(*request.out, format);
    const auto total = static_cast<std::int64_t>(std::llround((contentEnd - std::min(request.seek, contentEnd)) * rate));
    std::vector<float> interleaved(kCycle * kChannels);
    for (std::int64_t done = 0; done < total; done += kCycle) {
      const auto frames = static_cast<std::uint32_t>(std::min<std::int64_t>(kCycle, total - done));
      const float* const* channels = output->pull(frames);
      for (std::uint32_t k = 0; k < frames; ++k) {
        for (int c = 0; c < kChannels; ++c) interleaved[k * kChannels + c] = channels[c][k];
      }
      writer.write(interleaved.data(), frames);
      // The prefetcher gets the time the cycle would last on a device.
      queue->advance(std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 * frames / rate)));
    }
    writer.close();
    std::fprintf(out, "%s: %s s at %s Hz\n", request.out->c_str(),
                 platform::NumberText::fixed(static_cast<double>(total) / rate, 3).c_str(),
                 platform::NumberText::fixed(rate, 0).c_str());
  } catch (const platform::AudioFileError& error) {
    std::fprintf(err, "%s: %s\n", request.out->c_str(), error.what());
    return 1;
  }
  return 0;
}

std::optional<int> runMixCommand(std::string_view command, const std::vector<std::string_view>& arguments) {
  if (command == "devices") {
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0] != "--watch")) {
      std::fprintf(stderr, "usage: devices [--watch]\n");
      return 2;
    }
    return runDevices(!arguments.empty(), stdout);
  }
  if (command != "play" && command != "render") return std::nullopt;
  std::string error;
  const auto request = parseMixArguments(arguments, error);
  if (!request) {
    std::fprintf(stderr, "%s: %s\n", std::string(command).c_str(), error.c_str());
    return 2;
  }
  return command == "play" ? runPlay(*request, stdout, stderr) : runRender(*request, stdout, stderr);
}

}  // namespace orvin::editor::probe
