// Tempo detection: on demand (applied whatever its confidence, even over a tempo the user typed),
// or by itself 0.4 s after the last trigger (applied only when the user has not set the tempo and
// the estimate is at least of medium confidence). A run copies the tracks on the main thread,
// analyses them on a worker, and publishes on the main thread. At most one detection is current:
// any new trigger cancels it.
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/TempoAnalysis.h"
#include "Platform/Concurrency/TaskGroup.h"

namespace orvin::editor {

namespace {

// A burst of triggers (a batch of tracks landing, a metre change) gives one analysis this long
// after the last of them.
constexpr std::chrono::milliseconds kAutomaticDetectionDelay{400};

// One detection: its wait (automatic ones), its cancellation, and who waits for its end.
struct TempoDetectionTask {
  std::stop_source stop;
  DelayedPost wait;
  std::function<void()> done;
  bool analysing = false;

  void cancel() {
    stop.request_stop();
    wait.cancel();
  }
};

struct TempoRunFlags {
  bool applying;
  bool respectingUserLock;
  bool requiringBelief;
};

}  // namespace

// A nested type of the engine, so that its steps reach the engine's state.
struct MultiTrackEngine::TempoDetectionState {
  std::shared_ptr<TempoDetectionTask> current;

  static TempoDetectionState& of(MultiTrackEngine& engine) {
    if (!engine.tempoDetection_) engine.tempoDetection_ = std::make_shared<TempoDetectionState>();
    return *engine.tempoDetection_;
  }

  // Cancels the current detection and makes `task` current.
  void replaceCurrent(std::shared_ptr<TempoDetectionTask> task) {
    if (current) current->cancel();
    current = std::move(task);
  }

  // Steps 1 to 4 of a run: nothing without tracks; else copy the inputs, raise the flag and hand
  // the analysis to a worker, whose outcome comes back to land() on the main thread.
  static void run(MultiTrackEngine& engine, const std::shared_ptr<TempoDetectionTask>& task, TempoRunFlags flags) {
    if (engine.tracks_.empty()) {
      finish(task);
      return;
    }
    TempoAnalysis::Input input = TempoAnalysis::Input::of(engine.tracks_, engine.tempo_.signature());
    task->analysing = true;
    engine.publish(engine.isDetectingTempo_, true, EngineProperty::isDetectingTempo);
    const bool started = engine.workers_->spawn(
        [input = std::move(input), task, flags, self = &engine, alive = std::weak_ptr<int>(engine.alive_),
         &loop = engine.mainLoop_](std::stop_token group) {
          // The engine going away cancels the analysis too.
          std::stop_source stop = task->stop;
          std::stop_callback forward(group, [stop]() mutable { stop.request_stop(); });
          std::optional<TempoEstimate> estimate = TempoAnalysis::analyse(input, stop.get_token());
          loop.post([estimate, task, flags, self, alive] {
            if (!alive.expired()) land(*self, task, flags, estimate);
          });
        });
    if (!started) task->analysing = false;  // the engine is being torn down
  }

  // Steps 6 to 9, back on the main thread.
  static void land(MultiTrackEngine& engine, const std::shared_ptr<TempoDetectionTask>& task, TempoRunFlags flags,
                   const std::optional<TempoEstimate>& estimate) {
    task->analysing = false;
    // A cancelled run ends too, but the flag stays up while the current detection still analyses.
    const auto& current = of(engine).current;
    if (!current || !current->analysing) {
      engine.publish(engine.isDetectingTempo_, false, EngineProperty::isDetectingTempo);
    }
    if (!task->stop.stop_requested() && estimate) {
      engine.publish(engine.tempoEstimate_, estimate, EngineProperty::tempoEstimate);
      const bool lockedByUser = flags.respectingUserLock && engine.tempoSource_ == TempoSource::user;
      const bool believed =
          !flags.requiringBelief || estimate->confidence() >= TempoEstimate::mediumConfidenceThreshold;
      if (flags.applying && !lockedByUser && believed) engine.applyDetectedBPM(estimate->bpm());
    }
    finish(task);
  }

  static void finish(const std::shared_ptr<TempoDetectionTask>& task) {
    if (auto done = std::exchange(task->done, nullptr)) done();
  }
};

void MultiTrackEngine::detectTempo(bool applying, std::function<void()> done) {
  auto task = std::make_shared<TempoDetectionTask>();
  TempoDetectionState& state = TempoDetectionState::of(*this);
  state.replaceCurrent(task);
  // A manual detection stops being current when it ends (unless a newer one replaced it).
  task->done = [this, weakTask = std::weak_ptr<TempoDetectionTask>(task), done = std::move(done)] {
    auto& current = TempoDetectionState::of(*this).current;
    if (current == weakTask.lock()) current.reset();
    if (done) done();
  };
  TempoDetectionState::run(*this, task, {applying, false, false});
}

void MultiTrackEngine::scheduleAutomaticTempoDetection() {
  if (!isAutoTempoDetectionEnabled_ || tracks_.empty()) return;
  auto task = std::make_shared<TempoDetectionTask>();
  TempoDetectionState::of(*this).replaceCurrent(task);
  task->wait = mainLoop_.postDelayed(kAutomaticDetectionDelay, whileAlive([task](MultiTrackEngine& engine) {
                                       if (task->stop.stop_requested()) return;
                                       TempoDetectionState::run(engine, task, {true, true, true});
                                     }));
}

void MultiTrackEngine::setAutoTempoDetectionEnabled(bool enabled) { isAutoTempoDetectionEnabled_ = enabled; }

void MultiTrackEngine::resetTempoDetection() {
  TempoDetectionState::of(*this).replaceCurrent(nullptr);
  publish(tempoSource_, TempoSource::none, EngineProperty::tempoSource);
  publish(tempoEstimate_, std::optional<TempoEstimate>{}, EngineProperty::tempoEstimate);
  publish(isDetectingTempo_, false, EngineProperty::isDetectingTempo);
}

}  // namespace orvin::editor
