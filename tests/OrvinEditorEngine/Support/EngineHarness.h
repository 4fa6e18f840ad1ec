// EngineHarness: one MultiTrackEngine on a manual main loop and a virtual clock, with a recording
// player and a fake loader, and a count of what it announced.
//
// land() takes main-loop turns, moving virtual time on while deferred steps wait and waiting for
// the engine's decode workers to post back, until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/OrvinEditorEngine/Support/FakeTrackLoader.h"
#include "tests/OrvinEditorEngine/Support/RecordingPlayer.h"

namespace orvin::editor::testing {

struct EngineHarness {
  explicit EngineHarness(std::int64_t maximumConcurrentDecodes = 3,
                         std::shared_ptr<const AudioFileLoading> customLoader = nullptr)
      : engine(customLoader ? customLoader : loader, player, loop, clock, 100, maximumConcurrentDecodes),
        subscription(engine.subscribe([this](EngineProperty property) { ++announced[property]; })) {}

  // Runs turns until `condition` holds; fails the test after 10 s of real time.
  void land(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      loop.runUntilIdle();
      if (condition()) return;
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the engine never got there");
      if (loop.delayedCount() > 0) {
        loop.advance(std::chrono::milliseconds(1));
      } else {
        loop.waitForPost(std::chrono::milliseconds(50));
      }
    }
  }
  // Turns until nothing is due now and nothing waits on the clock.
  void settle() {
    loop.runUntilIdle();
    while (loop.delayedCount() > 0) loop.advance(std::chrono::milliseconds(1));
  }

  platform::VirtualClock clock;
  ManualMainLoop loop{clock};
  std::shared_ptr<FakeTrackLoader> loader = std::make_shared<FakeTrackLoader>();
  std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
  MultiTrackEngine engine;
  std::map<EngineProperty, int> announced;
  EngineSubscription subscription;
};

inline Track makeTrack(std::string name, std::vector<TrackClip> clips = {}, std::int64_t index = 0) {
  return Track(platform::Uuid::random(), std::move(name), std::move(clips), index, TrackCategory{"Music", 0x3366FF});
}

inline TrackClip makeClip(double start, double duration, std::shared_ptr<const TrackModel> model = nullptr,
                          double sourceStart = 0) {
  if (!model) model = makeModel(sourceStart + duration);
  return TrackClip(platform::Uuid::random(), "clip", start, "/audio/clip.wav", std::move(model), sourceStart, duration);
}

}  // namespace orvin::editor::testing
