// MixHarness: a streaming mix player on a null output that the test pulls by hand, with its
// prefetcher on a manual queue and its main loop run by the test: the render thread, the prefetch
// queue and the main thread are all the test's thread, in the order the test chooses.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/MixerConfiguration.h"
#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackClip.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "tests/Support/AllocationCounter.h"
#include "tests/Support/LockCounter.h"

namespace orvin::editor::mixtest {

using namespace std::chrono_literals;

inline Track laneTrack(std::vector<TrackClip> clips, std::string name = "track") {
  return Track(platform::Uuid::random(), std::move(name), std::move(clips), 0, TrackCategory{});
}

inline TrackClip fileClip(const std::filesystem::path& file, double start, double duration, double sourceStart = 0) {
  return TrackClip(platform::Uuid::random(), file.filename().string(), start, file, nullptr, sourceStart, duration);
}

struct MixHarness {
  explicit MixHarness(double deviceRate = 48'000, MixerConfiguration configuration = MixerConfiguration::defaults())
      : queue(std::make_shared<ManualTaskQueue>()),
        output(std::make_shared<platform::NullAudioOutput>(deviceRate)),
        player(std::make_unique<StreamingMixPlayer>(configuration, output, loop, queue)) {}

  ~MixHarness() {
    player.reset();
    queue->advance(1s);
  }

  // One render call of `frames` frames; the channels it produced. Counts what the render thread
  // allocated and locked meanwhile.
  std::vector<std::vector<float>> pull(std::uint32_t frames) {
    const std::uint64_t allocationsBefore = testsupport::AllocationCounter::callsOnThisThread();
    const std::uint64_t locksBefore = testsupport::LockCounter::callsOnThisThread();
    output->pull(frames);
    renderAllocations += testsupport::AllocationCounter::callsOnThisThread() - allocationsBefore;
    renderLocks += testsupport::LockCounter::callsOnThisThread() - locksBefore;
    std::vector<std::vector<float>> channels;
    for (int c = 0; c < output->format().channels; ++c) channels.push_back(output->lastPull(c));
    return channels;
  }

  // Lets the prefetch queue run for `time`.
  void prefetch(std::chrono::nanoseconds time = 2ms) { queue->advance(time); }

  // Runs the prefetch queue, pulling `cycle`-frame render calls while the output runs (the render
  // thread must let go of the rings), until the lanes are armed. Answers the render calls made.
  int settle(std::uint32_t cycle = 512) {
    int pulls = 0;
    for (int round = 0; round < 1000 && !player->isArmed(); ++round) {
      if (output->isRunning()) {
        pull(cycle);
        ++pulls;
      }
      prefetch(1ms);
    }
    return pulls;
  }

  ManualMainLoop loop;
  std::shared_ptr<ManualTaskQueue> queue;
  std::shared_ptr<platform::NullAudioOutput> output;
  std::unique_ptr<StreamingMixPlayer> player;
  std::uint64_t renderAllocations = 0;
  std::uint64_t renderLocks = 0;
};

}  // namespace orvin::editor::mixtest
