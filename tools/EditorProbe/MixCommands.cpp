/*
 * Lists the output devices, and mixes audio files through the editor's player either to a device
 * or into a WAV file. Playing and rendering share one sequence: parse the request, open the
 * tracks, give the player its tracks and then their gains, seek, and play. Playing then follows
 * real time until the content ends, a signal arrives or the output stalls. Rendering keeps to one
 * thread and moves time forward itself, one cycle after each block it pulls. The interrupt flag is
 * shared by the device watch and by playing; rendering does not use it.
 */
#include "tools/EditorProbe/MixCommands.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <mutex>
#include <thread>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/AudioOutput/AudioDeviceRegistry.h"
#include "Platform/AudioOutput/AudioOutput.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "Platform/Coding/NumberText.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "tools/EditorProbe/MixRequest.h"

namespace editorprobe {

namespace {

using namespace std::chrono_literals;
using orvin::editor::ManualMainLoop;
using orvin::editor::ManualTaskQueue;
using orvin::editor::MixerConfiguration;
using orvin::editor::StreamingMixPlayer;
using orvin::editor::ThreadedTaskQueue;

// An output that stops asking for sound (a sound server with nowhere to play) ends `play`.
constexpr auto kStallLimit = 5s;
// Frames pulled per cycle, about 21.3 ms at 48000 Hz. It is also the step at which a reorder can
// happen while rendering.
constexpr std::uint32_t kRenderCycle = 1024;
constexpr int kRenderChannels = 2;

// Of a type that a signal handler may write; the waiting loops poll it.
volatile std::sig_atomic_t interrupted = 0;

// Clears the flag first, so an interrupt left from an earlier run does not end the next one at
// once. From here on SIGINT and SIGTERM no longer kill the process but let the loops finish in
// order.
void catchInterrupts() {
  interrupted = 0;
  std::signal(SIGINT, [](int) { interrupted = 1; });
  std::signal(SIGTERM, [](int) { interrupted = 1; });
}

void printDevices(const platform::AudioOutputDeviceList& list, std::ostream& out) {
  for (const auto& device : list.devices) {
    out << device.uid << "\t" << device.name << (list.systemDefaultUid == device.uid ? "\t(default)" : "") << "\n";
  }
  if (list.devices.empty()) out << "no output devices\n";
  // Flushed so that a watcher reading through a pipe sees each list as soon as it changes.
  out.flush();
}

// Once `request.reorderAt` seconds have played: the lanes in reverse order, their gains sent again,
// as the editor hands the player a reordered track list. Answers whether it happened now.
bool reorderWhenDue(const MixRequest& request, double played, std::vector<orvin::editor::Track>& tracks,
                    const std::unordered_map<platform::Uuid, float>& gains, StreamingMixPlayer& player) {
  // The time is counted from the seek point, not from the start of the content: with --seek 10 and
  // --reorder-at 2 the lanes turn at 12 s. The caller must remember a true answer and stop
  // calling, or the next call would reverse the lanes back.
  if (!request.reorderAt || played < *request.reorderAt) return false;
  std::reverse(tracks.begin(), tracks.end());
  player.setTracks(tracks);
  // Gains are keyed by id, not by lane position, so the map made before the reversal still fits.
  player.setGains(gains);
  return true;
}

std::optional<MixRequest> requestOrUsage(std::string_view command, std::span<const std::string> arguments,
                                         std::ostream& err) {
  std::string error;
  auto request = MixRequest::parse(arguments, error);
  if (!request) err << "orvin-editor-probe " << command << ": " << error << "\n";
  return request;
}

}  // namespace

int runDevices(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  const bool watch = arguments.size() == 1 && arguments[0] == "--watch";
  if (!arguments.empty() && !watch) {
    err << "usage: orvin-editor-probe devices [--watch]\n";
    return 2;
  }
  const std::shared_ptr<platform::AudioDeviceRegistry> registry = platform::AudioDeviceRegistry::system();
  printDevices(registry->devices(), out);
  if (!watch) return 0;
  catchInterrupts();
  // Keeps two change reports from mixing their lines. The observation is declared after it and so
  // destroyed first, while the mutex its callback locks still exists.
  std::mutex printing;
  auto observation = registry->observe([&] {
    std::lock_guard lock(printing);
    out << "--\n";
    printDevices(registry->devices(), out);
  });
  while (interrupted == 0) std::this_thread::sleep_for(50ms);
  return 0;
}

int runPlay(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  const auto request = requestOrUsage("play", arguments, err);
  if (!request) return 2;
  double contentEnd = 0;
  auto tracks = request->tracks(contentEnd, err);
  // Status 1, not 2: the arguments were well formed, but the tracks could not be had from them.
  if (!tracks) return 1;

  // The player is given this loop by reference, so the loop is declared first and outlives it.
  ManualMainLoop loop;
  std::shared_ptr<platform::AudioOutput> output = platform::AudioOutput::system();
  auto queue = std::make_shared<ThreadedTaskQueue>(platform::SteadyClock::shared());
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
  if (request->device) player.setOutputDevice(request->device);
  const auto gains = request->gains(*tracks);
  player.setTracks(*tracks);
  player.setGains(gains);
  player.seek(request->seek);
  player.play();
  if (!player.isPlaying()) {
    err << "orvin-editor-probe play: the output could not start\n";
    return 1;
  }

  catchInterrupts();
  int status = 0;
  std::int64_t lastPosition = player.positionFrames();
  auto lastMove = std::chrono::steady_clock::now();
  bool reordered = false;
  while (interrupted == 0 && player.currentTime() < contentEnd) {
    // This thread acts as the main thread, running the loop's pending work about every 10 ms.
    loop.runPending();
    if (!reordered) reordered = reorderWhenDue(*request, player.currentTime() - request->seek, *tracks, gains, player);
    std::this_thread::sleep_for(10ms);
    const auto now = std::chrono::steady_clock::now();
    // Each change of position restarts the stall timer, so only an unbroken stretch of more than
    // five seconds without movement counts as a stall.
    if (player.positionFrames() != lastPosition) {
      lastPosition = player.positionFrames();
      lastMove = now;
    } else if (now - lastMove > kStallLimit) {
      err << "orvin-editor-probe play: the output stopped asking for sound\n";
      status = 1;
      break;
    }
  }
  // Taken before stop(), so the figures describe the output while it was playing.
  const platform::AudioOutput::Statistics statistics = output->statistics();
  player.stop();
  if (request->stats) {
    out << "latency=" << platform::NumberText::fixed(statistics.latencyMs, 1) << " ms quantum=" << statistics.quantum
        << " xruns=" << statistics.xruns << "\n";
  }
  return status;
}

int runRender(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  const auto request = requestOrUsage("render", arguments, err);
  if (!request) return 2;
  if (!request->out) {
    err << "orvin-editor-probe render: --out FILE is needed\n";
    return 2;
  }
  double contentEnd = 0;
  auto tracks = request->tracks(contentEnd, err);
  if (!tracks) return 1;
  const double rate = request->rate > 0 ? request->rate : 48'000;

  // Everything on this thread: the null output pulled by hand, the prefetcher on a manual queue
  // given the time each cycle would last on a device.
  ManualMainLoop loop;
  auto output = std::make_shared<platform::NullAudioOutput>(rate);
  auto queue = std::make_shared<ManualTaskQueue>();
  StreamingMixPlayer player(MixerConfiguration{.outputSampleRate = rate}, output, loop, queue);
  if (!player.canPlay()) {
    err << "orvin-editor-probe render: no output format at " << platform::NumberText::fixed(rate, 0) << " Hz\n";
    return 1;
  }
  const auto gains = request->gains(*tracks);
  player.setTracks(*tracks);
  player.setGains(gains);
  player.seek(request->seek);
  player.play();  // the lanes come with the first play
  // At most 1000 steps of 1 ms on the manual queue. The bound keeps a player that never arms from
  // holding the program here forever.
  for (int round = 0; round < 1000 && !player.isArmed(); ++round) queue->advance(1ms);
  queue->advance(50ms);  // the rings well filled before the first cycle

  platform::AudioFileInfo format;
  format.sampleRate = static_cast<std::int32_t>(std::lround(rate));
  format.channels = kRenderChannels;
  format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // Capping the seek at the content's end gives zero frames for a later seek instead of a negative
  // count. Content ending at 10 s with a seek to 4 s at 48000 Hz gives 288000 frames.
  const auto total = static_cast<std::int64_t>(std::llround((contentEnd - std::min(request->seek, contentEnd)) * rate));
  try {
    platform::AudioFileWriter writer(*request->out, format);
    std::vector<float> interleaved(kRenderCycle * kRenderChannels);
    bool reordered = false;
    for (std::int64_t done = 0; done < total; done += kRenderCycle) {
      if (!reordered) reordered = reorderWhenDue(*request, static_cast<double>(done) / rate, *tracks, gains, player);
      // The last cycle may be short: of 288000 frames, 281 full cycles cover 287744 and the last
      // one pulls 256.
      const auto frames = static_cast<std::uint32_t>(std::min<std::int64_t>(kRenderCycle, total - done));
      const float* const* channels = output->pull(frames);
      for (std::uint32_t k = 0; k < frames; ++k) {
        // The output delivers one array per channel, while the writer takes left and right samples
        // alternately.
        for (int c = 0; c < kRenderChannels; ++c) interleaved[k * kRenderChannels + c] = channels[c][k];
      }
      writer.write(interleaved.data(), frames);
      // Advances by the length of the block just pulled, 21333333 ns for 1024 frames at 48000 Hz,
      // so that the prefetcher's tasks can run before the next pull.
      queue->advance(std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 * frames / rate)));
    }
    // Closed inside the try, so that an AudioFileError raised while finishing the file also ends
    // in status 1.
    writer.close();
  } catch (const platform::AudioFileError& error) {
    err << request->out->string() << ": " << error.what() << "\n";
    return 1;
  }
  out << request->out->string() << ": " << platform::NumberText::fixed(static_cast<double>(total) / rate, 3) << " s at "
      << platform::NumberText::fixed(rate, 0) << " Hz\n";
  return 0;
}

}  // namespace editorprobe
