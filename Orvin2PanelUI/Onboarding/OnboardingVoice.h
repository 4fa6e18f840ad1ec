// OnboardingVoice: the walkthrough's narration: one short clip per step, played through one audio
// output for the life of the process, and the level meter the presenter reads while it speaks.
//
// The walkthrough asks it to play a step's clip, to start one part-way in (a step reached backward)
// and to stop. The clip is mixed on the output's render callback; the position heard is the frames
// the callback rendered divided by the rate, and a clip has completed once its last frame was
// rendered and the output's latency has passed. A configuration change of the output (the device
// went away, its rate changed) restarts the interrupted clip 0.35 s before the cut; an output that
// will not start is retried after 0.3, 0.6, 1.2 and 2.4 s and then given up silently. The output is
// stopped 1.5 s after the last clip stops, so an idle walkthrough holds no running stream.
//
// The meter: the render callback only copies what it rendered, in 1024-frame blocks, into a
// lock-free ring (no lock, no allocation); a worker thread measures each block with the spectrum
// analyzer and stores the reading when the store is free at once (else drops it); `meter()` waits
// for the store and copies the last reading, or answers the zero meter while nothing speaks.
//
// Clips are "<name>.flac" files of the clip folder (the panel bundle's narration resources), played
// at the device's rate (converted once at the start when theirs differs); a missing, unreadable or
// too short clip plays nothing and is not reported.
//
// Every member runs on the main loop's thread; the waits are delayed posts on that loop (its clock
// is the injectable one). The output's configuration changes are posted to the loop.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Onboarding/OnboardingPresenting.h"
#include "Orvin2PanelUI/Onboarding/OnboardingVoiceSpectrumAnalyzer.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "Platform/AudioOutput/AudioOutput.h"
#include "Platform/Concurrency/Sleeper.h"

namespace orvin2 {

// The last meter reading, shared between the meter worker (writes only when the lock is free at
// once) and the main thread (waits for it).
class OnboardingVoiceMeterStore {
 public:
  // Stores `meter` unless the lock is taken; answers whether it did.
  bool tryStore(const OnboardingVoiceMeter& meter);
  OnboardingVoiceMeter read() const;

 private:
  mutable std::mutex lock_;
  OnboardingVoiceMeter value_;
};

class OnboardingVoice final : public OnboardingNarrating {
 public:
  enum class StartOutcome {
    started,
    // The output did not start; worth retrying.
    engineUnavailable,
    // No such clip, unreadable, or nothing left after the offset; not retried.
    clipUnavailable,
  };

  // The waits between the retry loop's five start attempts; the last is 0 (the loop then gives up).
  static constexpr std::array<double, 5> kResumeBackoff{0.3, 0.6, 1.2, 2.4, 0};
  // The output stops this long after the last clip stopped.
  static constexpr double kReleaseDelay = 1.5;
  // A clip cut by a configuration change starts again this far before the cut.
  static constexpr double kResumeLead = 0.35;
  // How often the main loop looks whether the clip has been rendered to its end, and the meter
  // worker whether the ring holds blocks.
  static constexpr double kPollInterval = 0.02;
  static constexpr const char* kClipExtension = ".flac";
  // Blocks the ring holds before the render callback drops new ones.
  static constexpr std::size_t kRingBlocks = 16;

  struct Dependencies {
    // The voice's output; kept for the voice's life.
    std::shared_ptr<platform::AudioOutput> output;
    // The main thread's loop, and the clock its delays and the meter worker's polls are measured
    // on; both outlive the voice.
    orvin::editor::MainLoop& mainLoop;
    platform::Sleeper& clock;
    // The folder of the clips; empty: every clip is unavailable.
    std::filesystem::path clips;
  };

  explicit OnboardingVoice(Dependencies dependencies);
  ~OnboardingVoice() override;
  OnboardingVoice(const OnboardingVoice&) = delete;
  OnboardingVoice& operator=(const OnboardingVoice&) = delete;

  // --- OnboardingNarrating
  void play(const std::optional<std::string>& clip) override;
  void stop() override;
  // stop(), then the pending release is cancelled and `clip` starts `seconds` in; an output that
  // does not start is retried with the back-off.
  void startAt(const std::string& clip, double seconds) override;
  std::optional<std::string> speaking() const override { return speaking_; }
  std::optional<double> elapsed(const std::string& clip) const override;
  void forgetCompletedClip() override { completedClip_.reset(); }

  // The last clip that played to its end; a start (or forgetCompletedClip) clears it, a stop
  // leaves it.
  const std::optional<std::string>& completedClip() const { return completedClip_; }
  // The clip and position the retry loop is to start.
  const std::optional<std::pair<std::string, double>>& resumeTarget() const { return resumeTarget_; }
  // The reading of the block last measured; the zero meter unless a clip plays.
  OnboardingVoiceMeter meter() const;

  // Starts `clip` `seconds` in (a negative offset starts at 0), starting the output when it is not
  // running. Leaves the state untouched unless it answers `started`.
  StartOutcome start(const std::string& clip, double seconds);
  // Cancels the pending stop of the output, so a start that follows never races it.
  void awaitPendingRelease();

 private:
  struct Playback;
  struct MeterBlock {
    std::array<std::array<float, OnboardingVoiceSpectrumAnalyzer::kBlockFrames>, platform::AudioOutput::kMaxChannels>
        samples{};
    int channels = 0;
    double sampleRate = 0;
  };

  // Render thread.
  void render(float* const* channels, std::uint32_t frames);
  void tapMeter(float* const* channels, std::uint32_t frames);
  // Meter worker.
  void measureBlocks(std::stop_token stop);

  void teardown();
  void scheduleEngineRelease();
  void scheduleResume();
  void attemptResume(std::size_t attempt);
  void watchCompletion(std::int64_t generation);
  void finishPlayback(std::int64_t generation);
  void handleConfigurationChange();
  std::optional<double> interruptedPosition(const std::string& clip) const;
  // Makes the render callback stop reading the current playback; it is freed once no callback can
  // read it any more.
  void retireCurrent();
  void reclaimRetired(bool outputStopped);
  bool playing() const;
  orvin::editor::DelayedPost after(double seconds, std::function<void()> task);
  void setStreaming(bool streaming);

  std::shared_ptr<platform::AudioOutput> output_;
  orvin::editor::MainLoop& loop_;
  platform::Sleeper& clock_;
  std::filesystem::path clips_;
  // Held weakly by every post, which may run after the voice is gone.
  std::shared_ptr<OnboardingVoice*> self_;

  std::int64_t generation_ = 0;
  std::optional<std::string> speaking_;
  std::optional<std::string> completedClip_;
  std::optional<std::pair<std::string, double>> resumeTarget_;
  orvin::editor::DelayedPost resumeTask_;
  orvin::editor::DelayedPost releaseTask_;
  orvin::editor::DelayedPost completionTask_;
  double elapsedOffset_ = 0;
  std::optional<platform::Clock::TimePoint> startedAt_;
  platform::AudioStreamFormat streamFormat_;

  // The playback the render callback reads, owned by current_; retired ones wait in retired_ with
  // the count of callbacks entered when they were retired.
  std::unique_ptr<Playback> current_;
  std::vector<std::pair<std::unique_ptr<Playback>, std::uint64_t>> retired_;
  std::atomic<Playback*> active_{nullptr};
  std::atomic<std::uint64_t> callbacksEntered_{0};
  std::atomic<std::uint64_t> callbacksExited_{0};

  // The meter's ring: the render thread writes blocks, the worker reads them.
  std::vector<MeterBlock> ring_;
  std::atomic<std::uint64_t> ringWritten_{0};
  std::atomic<std::uint64_t> ringRead_{0};
  // The block the render callback is filling; render thread only (reset before the output starts).
  MeterBlock filling_;
  std::size_t fillingFrames_ = 0;
  OnboardingVoiceMeterStore meterStore_;
  // Whether the output streams: the worker polls the ring only then and waits for it otherwise.
  std::mutex workerMutex_;
  std::condition_variable_any workerWake_;
  bool streaming_ = false;
  // Last, so it stops before the fields it reads go away.
  std::jthread meterWorker_;
};

}  // namespace orvin2
