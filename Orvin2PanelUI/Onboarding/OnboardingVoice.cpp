/*
 * Plays one narration clip at a time, across three threads. The main loop reads and converts the
 * clip, starts the output if needed and publishes the playback through the atomic active_; the
 * render callback copies its frames out, counts them and queues sample blocks in a ring; a worker
 * thread measures those blocks for meter(). Delayed tasks on the main loop watch for the end,
 * release an idle output and retry a failed start. Ending a playback changes generation_, which
 * voids completions still queued, and its samples are freed only when no callback can still be
 * reading them.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingVoice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <span>

#include "OrvinEditorEngine/Core/AudioEngineOutputDevice.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/SampleRateConverter.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

namespace {

std::chrono::nanoseconds Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(std::max(seconds, 0.0)));
}

}  // namespace

// One clip as the render callback plays it: its samples per channel, where it starts and how far it
// got. `rendered` is written by the render thread only.
struct OnboardingVoice::Playback {
  std::vector<std::vector<float>> channels;
  double rate = 0;
  // Both counts are in frames at `rate`, after conversion, and playback runs from startFrame up to
  // `frames`.
  std::int64_t startFrame = 0;
  std::int64_t frames = 0;
  // Frames rendered since the start, and whether a callback has run at all.
  std::atomic<std::int64_t> rendered{0};
  std::atomic<bool> timed{false};

  // A clip of 480000 frames begun at frame 120000 has 360000 to play, which is the value
  // `rendered` reaches at its end.
  std::int64_t remaining() const { return frames - startFrame; }
};

bool OnboardingVoiceMeterStore::tryStore(const OnboardingVoiceMeter& meter) {
  // The writer never waits for a reader; on a taken lock the old value stays and the new one is
  // lost.
  std::unique_lock lock(lock_, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  value_ = meter;
  return true;
}

OnboardingVoiceMeter OnboardingVoiceMeterStore::read() const {
  std::lock_guard lock(lock_);
  return value_;
}

OnboardingVoice::OnboardingVoice(Dependencies dependencies)
    : output_(std::move(dependencies.output)),
      loop_(dependencies.mainLoop),
      clock_(dependencies.clock),
      clips_(std::move(dependencies.clips)),
      self_(std::make_shared<OnboardingVoice*>(this)),
      ring_(kRingBlocks) {
  std::weak_ptr<OnboardingVoice*> weak = self_;
  // Arrives on the output's thread: the rebuild runs on the main loop, if the voice is still there.
  output_->setConfigurationChangeHandler([weak, &loop = loop_] {
    loop.post([weak] {
      if (const auto self = weak.lock()) (*self)->handleConfigurationChange();
    });
  });
  // Started in the constructor's body, when the ring, the mutex and the other members the worker
  // uses already exist.
  meterWorker_ = std::jthread([this](std::stop_token stop) { measureBlocks(std::move(stop)); });
}

OnboardingVoice::~OnboardingVoice() {
  // Dropping the token first turns every task still queued on the loop into a no-op. The output is
  // stopped before the playbacks are destroyed with the members, and the worker is joined while
  // the ring it reads still exists.
  self_.reset();
  resumeTask_.cancel();
  releaseTask_.cancel();
  completionTask_.cancel();
  output_->setConfigurationChangeHandler(nullptr);
  output_->stop();
  setStreaming(false);
  meterWorker_.request_stop();
  if (meterWorker_.joinable()) meterWorker_.join();
}

// Tasks capture the bare `this`, so each one runs only if the token is still held. Delayed work of
// the voice has to go through here.
orvin::editor::DelayedPost OnboardingVoice::after(double seconds, std::function<void()> task) {
  std::weak_ptr<OnboardingVoice*> weak = self_;
  return loop_.postDelayed(Seconds(seconds), [weak, task = std::move(task)] {
    if (weak.lock()) task();
  });
}

// --- Playing

bool OnboardingVoice::playing() const { return current_ != nullptr && output_->isRunning(); }

void OnboardingVoice::play(const std::optional<std::string>& clip) {
  // Asking for the clip that is already being heard lets it run on instead of starting it over.
  if (clip == speaking_ && playing()) return;
  // A clip that played to its end is not played again until another one has started.
  if (clip == completedClip_) return;
  if (!clip) {
    stop();
    return;
  }
  startAt(*clip, 0);
}

void OnboardingVoice::startAt(const std::string& clip, double seconds) {
  // stop() also forgets an older retry, which could otherwise replace this clip later. It
  // schedules a release of the output as well, which the next line cancels so that a running
  // stream can be reused.
  stop();
  awaitPendingRelease();
  // Only an output that failed to start is worth a retry; a clip that cannot be read stays silent.
  if (start(clip, seconds) == StartOutcome::engineUnavailable) {
    resumeTarget_ = {clip, seconds};
    scheduleResume();
  }
}

void OnboardingVoice::stop() {
  resumeTarget_.reset();
  resumeTask_.cancel();
  resumeTask_ = {};
  teardown();
}

OnboardingVoice::StartOutcome OnboardingVoice::start(const std::string& clip, double seconds) {
  // The name becomes a single file name inside the clip folder, so an empty one or one with a
  // slash is refused.
  if (clips_.empty() || clip.empty() || clip.find('/') != std::string::npos) return StartOutcome::clipUnavailable;
  auto playback = std::make_unique<Playback>();
  try {
    platform::AudioFileReader reader(clips_ / (clip + kClipExtension));
    const auto& info = reader.info();
    if (info.channels < 1 || info.channels > platform::AudioOutput::kMaxChannels || info.sampleRate <= 0 ||
        info.frames > std::numeric_limits<std::uint32_t>::max()) {
      return StartOutcome::clipUnavailable;
    }
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * channels);
    const std::size_t read = reader.read(interleaved.data(), static_cast<std::size_t>(info.frames));
    // Sized by the frames actually read, which may be fewer than the header announced.
    playback->channels.assign(channels, std::vector<float>(read));
    for (std::size_t frame = 0; frame < read; ++frame) {
      for (std::size_t channel = 0; channel < channels; ++channel) {
        playback->channels[channel][frame] = interleaved[frame * channels + channel];
      }
    }
    // The stream runs at the device's rate, so the sound server never converts it (nor reports
    // the conversion as a change of configuration); the clip is converted once here instead.
    const double deviceRate = output_->deviceSampleRate();
    playback->rate = deviceRate > 0 ? deviceRate : info.sampleRate;
    if (playback->rate != info.sampleRate) {
      for (auto& samples : playback->channels) {
        platform::SampleRateConverter converter(info.sampleRate, playback->rate,
                                                platform::SampleRateConverter::Quality::high);
        std::vector<float> converted;
        converter.process(samples.data(), samples.size(), converted);
        converter.finish(converted);
        samples = std::move(converted);
      }
    }
    std::size_t frames = playback->channels.front().size();
    // The shortest channel sets the length, because render() copies the same frame range from each
    // channel.
    for (const auto& samples : playback->channels) frames = std::min(frames, samples.size());
    playback->frames = static_cast<std::int64_t>(frames);
    const double startFrame = std::max(seconds, 0.0) * playback->rate;
    // A start at 2.5 s and 48000 Hz is frame 120000. A start at or past the end is refused, and so
    // is an empty clip, since 0 < 0 is false.
    if (!(startFrame < static_cast<double>(frames))) return StartOutcome::clipUnavailable;
    playback->startFrame = static_cast<std::int64_t>(startFrame);
  } catch (const std::exception&) {
    return StartOutcome::clipUnavailable;
  }
  const platform::AudioStreamFormat format{playback->rate, static_cast<int>(playback->channels.size())};
  if (output_->isRunning() && format != streamFormat_) {
    // Another clip's format: the stream is made again for this one.
    retireCurrent();
    output_->stop();
    setStreaming(false);
    reclaimRetired(true);
  }
  if (!output_->isRunning()) {
    orvin::editor::AudioEngineOutputDevice::set(std::nullopt, *output_);
    // render() and tapMeter() read the format and the fill count without a lock, so both are
    // changed only while the output is stopped.
    streamFormat_ = format;
    fillingFrames_ = 0;
    output_->setRender(format, [this](float* const* channels, std::uint32_t frames) { render(channels, frames); });
    try {
      output_->start();
    } catch (const std::exception&) {
      scheduleEngineRelease();
      return StartOutcome::engineUnavailable;
    }
    setStreaming(true);
  }

  // From here on a completion scheduled for an earlier playback no longer matches and is ignored.
  const std::int64_t generation = ++generation_;
  // `rendered` counts from the start position; this offset makes elapsed() count from the clip's
  // beginning. A clip begun at 2.5 s reports 3.5 s after one second of frames.
  elapsedOffset_ = static_cast<double>(playback->startFrame) / playback->rate;
  retireCurrent();
  current_ = std::move(playback);
  // Published last, once the playback is fully built, because the render thread may pick it up at
  // once.
  active_.store(current_.get());
  speaking_ = clip;
  startedAt_ = clock_.now();
  completedClip_.reset();
  watchCompletion(generation);
  return StartOutcome::started;
}

std::optional<double> OnboardingVoice::elapsed(const std::string& clip) const {
  // Until a callback has rendered part of this playback there is no position to report, rather
  // than a misleading zero.
  if (speaking_ != clip || !playing() || !current_->timed.load() || !(current_->rate > 0)) return std::nullopt;
  return static_cast<double>(current_->rendered.load()) / current_->rate + elapsedOffset_;
}

OnboardingVoiceMeter OnboardingVoice::meter() const {
  if (!speaking_ || !playing()) return {};
  return meterStore_.read();
}

// --- Completion, teardown and release

void OnboardingVoice::watchCompletion(std::int64_t generation) {
  completionTask_.cancel();
  // The render thread only counts frames, so the end is found by polling that count; each poll
  // schedules the next for the same generation.
  completionTask_ = after(kPollInterval, [this, generation] {
    if (generation != generation_ || !current_) return;
    if (current_->rendered.load() < current_->remaining()) {
      watchCompletion(generation);
      return;
    }
    // Every frame went to the device; it is heard once the output's latency has passed.
    const double latency = output_->statistics().latencyMs / 1000.0;
    completionTask_ = after(latency, [this, generation] { finishPlayback(generation); });
  });
}

void OnboardingVoice::finishPlayback(std::int64_t generation) {
  // A completion of an earlier playback (one a stop or a newer start ended) is ignored.
  if (generation != generation_) return;
  // Has to be taken before teardown() clears speaking_; play() compares against it.
  completedClip_ = speaking_;
  resumeTarget_.reset();
  resumeTask_.cancel();
  resumeTask_ = {};
  teardown();
}

void OnboardingVoice::teardown() {
  // Voids a completion that is already queued. The output itself keeps running on silence until
  // the scheduled release, so a clip that follows soon needs no new start.
  ++generation_;
  completionTask_.cancel();
  completionTask_ = {};
  retireCurrent();
  scheduleEngineRelease();
  // If a reader holds the store the old reading stays in it, but meter() answers an empty one as
  // long as nothing is speaking.
  meterStore_.tryStore({});
  speaking_.reset();
  elapsedOffset_ = 0;
  startedAt_.reset();
}

void OnboardingVoice::scheduleEngineRelease() {
  releaseTask_.cancel();
  releaseTask_ = after(kReleaseDelay, [this] {
    releaseTask_ = {};
    // A clip may have started during the delay, or the output may have been stopped by another
    // path.
    if (speaking_ || !output_->isRunning()) return;
    output_->stop();
    setStreaming(false);
    reclaimRetired(true);
  });
}

void OnboardingVoice::awaitPendingRelease() {
  // The release runs on this thread, so once cancelled it cannot be half done.
  releaseTask_.cancel();
  releaseTask_ = {};
}

void OnboardingVoice::retireCurrent() {
  if (!current_) return;
  // The pointer is cleared before the entry count is read: a callback entering later sees null, so
  // only those already counted can hold this playback. With 10 entered and 9 exited it is kept
  // until the tenth has left.
  active_.store(nullptr);
  retired_.emplace_back(std::move(current_), callbacksEntered_.load());
  reclaimRetired(!output_->isRunning());
}

void OnboardingVoice::reclaimRetired(bool outputStopped) {
  // What is still held here waits for the next retirement or for the output to stop.
  const std::uint64_t exited = callbacksExited_.load();
  // A callback that could still read a retired playback entered before it was retired.
  std::erase_if(retired_, [&](const auto& retired) { return outputStopped || exited >= retired.second; });
}

// --- Retrying

void OnboardingVoice::scheduleResume() {
  resumeTask_.cancel();
  resumeTask_ = after(0, [this] { attemptResume(0); });
}

void OnboardingVoice::attemptResume(std::size_t attempt) {
  // A stop or a finished playback clears the target, which ends the retries.
  if (!resumeTarget_) return;
  awaitPendingRelease();
  // A copy, since the target is reset below.
  const auto [clip, seconds] = *resumeTarget_;
  // An unreadable clip ends the retries just as a successful start does.
  if (start(clip, seconds) != StartOutcome::engineUnavailable) {
    resumeTarget_.reset();
    return;
  }
  if (attempt + 1 >= kResumeBackoff.size()) {
    // Five starts failed: the voice stays silent, and the next play starts afresh.
    resumeTarget_.reset();
    return;
  }
  resumeTask_ = after(kResumeBackoff[attempt], [this, attempt] { attemptResume(attempt + 1); });
}

void OnboardingVoice::handleConfigurationChange() {
  std::optional<std::pair<std::string, double>> resume;
  if (speaking_) {
    // Read before teardown(), which clears the clip, the offset and the start time this is worked
    // out from. With nothing speaking, a retry that is already waiting is left in place.
    if (const auto position = interruptedPosition(*speaking_)) resume = std::pair{*speaking_, *position};
  }
  teardown();
  // The stream is made again at the next start, on the device as it is now.
  output_->stop();
  setStreaming(false);
  reclaimRetired(true);
  if (resume) {
    resumeTarget_ = resume;
    scheduleResume();
  }
}

std::optional<double> OnboardingVoice::interruptedPosition(const std::string& clip) const {
  std::optional<double> position = elapsed(clip);
  if (!position && speaking_ == clip && startedAt_) {
    // The output may have stopped already, or no callback may have run yet; then the wall clock
    // stands in. A clip begun at 2 s three seconds ago is taken to be at 5 s.
    position = std::chrono::duration<double>(clock_.now() - *startedAt_).count() + elapsedOffset_;
  }
  if (!position) return std::nullopt;
  // Goes back by kResumeLead so that the words around the break are heard again, but not before
  // the clip's beginning.
  return std::max(*position - kResumeLead, 0.0);
}

// --- Render thread

void OnboardingVoice::render(float* const* channels, std::uint32_t frames) {
  // Counted before active_ is read, and counted out after the last use of the playback;
  // retireCurrent() relies on this order to know when the samples may be freed.
  callbacksEntered_.fetch_add(1);
  const int count = streamFormat_.channels;
  // Silence first: with no clip, or past its end, the buffer must not keep old samples.
  for (int channel = 0; channel < count; ++channel) std::fill_n(channels[channel], frames, 0.0F);
  if (Playback* playback = active_.load()) {
    const std::int64_t done = playback->rendered.load(std::memory_order_relaxed);
    const std::int64_t from = playback->startFrame + done;
    // With 100 frames left and a buffer of 512 this takes 100, and later callbacks take 0, so
    // `rendered` stops exactly at remaining().
    const auto take = static_cast<std::uint32_t>(std::clamp<std::int64_t>(playback->frames - from, 0, frames));
    const auto channelsHeld = static_cast<int>(playback->channels.size());
    for (int channel = 0; channel < count && channel < channelsHeld; ++channel) {
      std::memcpy(channels[channel], playback->channels[static_cast<std::size_t>(channel)].data() + from,
                  take * sizeof(float));
    }
    playback->rendered.store(done + take);
    // Set after the count, so a reader that sees the flag also sees the first buffer counted.
    playback->timed.store(true);
  }
  tapMeter(channels, frames);
  callbacksExited_.fetch_add(1);
}

// Cuts the device's buffers, whatever their size, into blocks of kBlock frames. Were a block 1024
// frames and a buffer 480, the third buffer would finish the block with 64 frames and put its
// other 416 into the next.
void OnboardingVoice::tapMeter(float* const* channels, std::uint32_t frames) {
  constexpr std::size_t kBlock = OnboardingVoiceSpectrumAnalyzer::kBlockFrames;
  const int count = std::min(streamFormat_.channels, platform::AudioOutput::kMaxChannels);
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t take = std::min(kBlock - fillingFrames_, frames - done);
    for (int channel = 0; channel < count; ++channel) {
      std::memcpy(filling_.samples[static_cast<std::size_t>(channel)].data() + fillingFrames_, channels[channel] + done,
                  take * sizeof(float));
    }
    fillingFrames_ += take;
    done += take;
    // A partly filled block is kept for the next callback.
    if (fillingFrames_ < kBlock) break;
    fillingFrames_ = 0;
    // The two counters only grow, and their difference is the number of blocks waiting. The render
    // thread alone advances this one and the worker alone advances ringRead_, so no lock is
    // needed.
    const std::uint64_t written = ringWritten_.load(std::memory_order_relaxed);
    // A full ring drops the block: the worker is behind, and the next block brings a new reading.
    if (written - ringRead_.load(std::memory_order_acquire) >= ring_.size()) continue;
    MeterBlock& slot = ring_[written % ring_.size()];
    for (int channel = 0; channel < count; ++channel) {
      slot.samples[static_cast<std::size_t>(channel)] = filling_.samples[static_cast<std::size_t>(channel)];
    }
    slot.channels = count;
    slot.sampleRate = streamFormat_.sampleRate;
    // Advanced after the slot is filled; paired with the worker's acquire load, this lets it see
    // only complete blocks.
    ringWritten_.store(written + 1, std::memory_order_release);
  }
}

// --- Meter worker

void OnboardingVoice::setStreaming(bool streaming) {
  {
    // Changed under the mutex so that the worker cannot miss it between testing the flag and going
    // to sleep.
    std::lock_guard lock(workerMutex_);
    streaming_ = streaming;
  }
  workerWake_.notify_all();
}

void OnboardingVoice::measureBlocks(std::stop_token stop) {
  // The loop has no exit of its own: a stop request ends it through the CancellationError caught
  // below.
  try {
    for (;;) {
      {
        std::unique_lock lock(workerMutex_);
        clock_.waitUntil(lock, workerWake_, platform::Clock::TimePoint::max(), stop, [this] { return streaming_; });
      }
      std::uint64_t read = ringRead_.load(std::memory_order_relaxed);
      while (read < ringWritten_.load(std::memory_order_acquire)) {
        const MeterBlock& block = ring_[read % ring_.size()];
        std::array<const float*, platform::AudioOutput::kMaxChannels> pointers{};
        for (int channel = 0; channel < block.channels; ++channel) {
          pointers[static_cast<std::size_t>(channel)] = block.samples[static_cast<std::size_t>(channel)].data();
        }
        const OnboardingVoiceMeter meter = OnboardingVoiceSpectrumAnalyzer::measure(
            std::span<const float* const>(pointers.data(), static_cast<std::size_t>(block.channels)),
            OnboardingVoiceSpectrumAnalyzer::kBlockFrames, block.sampleRate);
        // The slot is handed back only after it has been measured, since the render thread may
        // then overwrite it.
        ringRead_.store(++read, std::memory_order_release);
        // A reading that finds the store taken is dropped; the next block brings another.
        meterStore_.tryStore(meter);
      }
      // The render thread does not wake the worker, so the ring is looked at again after each
      // interval.
      clock_.sleepFor(Seconds(kPollInterval), stop);
    }
  } catch (const platform::CancellationError&) {
  }
}

}  // namespace orvin2
