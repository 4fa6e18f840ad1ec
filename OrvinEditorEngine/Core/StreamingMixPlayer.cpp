#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "OrvinEditorEngine/Core/AudioEngineOutputDevice.h"
#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/EditorAtomics.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/SampleRingBuffer.h"
#include "OrvinEditorEngine/Core/TrackPrefetcher.h"
#include "OrvinEditorEngine/Models/TrackClip.h"
#include "Platform/AudioOutput/AudioOutput.h"
#include "Platform/AudioOutput/AudioOutputError.h"
#include "Platform/Logging/Logger.h"

namespace orvin::editor {

namespace {

const platform::Logger& mixLog() {
  static const platform::Logger logger("OrvinEditorEngine", "mix-player");
  return logger;
}

constexpr double kFallbackRate = 44'100;
// The rates at which an output format can be made.
constexpr double kLowestRate = 1'000;
constexpr double kHighestRate = 768'000;

static_assert(std::atomic<float>::is_always_lock_free, "gains are read on the render thread");

bool formatCanBeMade(double rate, std::int64_t channels) {
  return std::isfinite(rate) && rate >= kLowestRate && rate <= kHighestRate && channels >= 1 &&
         channels <= platform::AudioOutput::kMaxChannels;
}

}  // namespace

// One lane order's gains: the lanes a setTracks() made and one gain per lane. The render thread
// mixes with the table of the lane order its rings hold, and takes a newer table only in a cycle
// armed at (or after) that table's generation, so the fade-out of an old lane order never plays its
// lanes at the new order's gains.
struct StreamingMixPlayer::GainTable {
  AtomicCell laneCount{0};
  std::atomic<float> gains[MixerConfiguration::laneCeiling];
};

namespace {

// The position cell holds the frame in its low 48 bits and, above them, a count of the positions
// the main thread has set, so that a render cycle's compare-and-swap never mistakes a seek to the
// frame it read for no seek at all.
constexpr int kPositionEpochShift = 48;
constexpr std::int64_t kPositionFrameMask = (std::int64_t{1} << kPositionEpochShift) - 1;

std::int64_t frameOf(std::int64_t word) { return word & kPositionFrameMask; }

std::int64_t pendingGainsWord(std::int64_t generation, std::size_t index) {
  return generation * 4 + static_cast<std::int64_t>(index);
}
std::int64_t gainTableGeneration(std::int64_t word) { return word / 4; }
std::size_t gainTableIndex(std::int64_t word) { return static_cast<std::size_t>(word % 4); }

}  // namespace

// Everything the render callback touches, allocated once with the player and never moved.
struct StreamingMixPlayer::RenderTables {
  explicit RenderTables(std::int64_t channelCount)
      : channels(channelCount), mixScratch(new float[static_cast<std::size_t>(channelCount * kSliceFrames)]()) {
    for (GainTable& table : gainTables) {
      for (auto& gain : table.gains) gain.store(1.0F, std::memory_order_relaxed);
    }
  }

  const std::int64_t channels;
  SampleRingBuffer::RenderView views[MixerConfiguration::laneCeiling]{};
  // The render thread's table, the newest one the main thread published (until the render thread
  // takes it) and a free one the main thread fills next. `pendingGains` names the published one
  // as its generation times four plus its index (0: none), so a table used again is never taken
  // for the one published before.
  GainTable gainTables[3];
  AtomicCell pendingGains{0};
  // Render thread only (and the main thread while the output is stopped): the table mixed with,
  // each lane's gain at the end of the last cycle, the position word after the last cycle that
  // moved it (none once a cycle found it set by the main thread), and the samples each lane still
  // owes the playhead after an underrun.
  GainTable* renderGains = &gainTables[0];
  float appliedGains[MixerConfiguration::laneCeiling]{};
  std::int64_t playedPosition = -1;
  std::int64_t skip[MixerConfiguration::laneCeiling]{};
  std::unique_ptr<float[]> mixScratch;
  AtomicCell positionFrames{0};
  AtomicCell durationFrames{0};
  // Render calls since creation: whether, and whether still, the output asks for sound.
  AtomicCell renderCalls{0};
  AtomicCell playingFlag{0};
  // Bumped by every disarm; the lanes are armed while armedGeneration equals it.
  AtomicCell generation{1};
  AtomicCell armedGeneration{0};
  // The last generation whose disarm the render thread has acknowledged: it reads no ring until
  // the next rearm.
  AtomicCell releasedGeneration{1};
  std::atomic<float> renderGain{0};
  float rampStep = 1;

  void render(float* const* out, std::uint32_t frames);
  void renderSlice(float* const* out, std::int64_t offset, std::int64_t n);
  bool takePendingGains(std::int64_t current);
  void mixLane(std::int64_t lane, bool armed, bool freshGains, float* const* out, std::int64_t offset, std::int64_t n);
  void advancePosition(bool armed, std::int64_t current, std::int64_t n);
  void acknowledge(std::int64_t current);
};

void StreamingMixPlayer::RenderTables::render(float* const* out, std::uint32_t frames) {
  // Paired with the fence in StreamingMixPlayer::disarm(): either the main thread sees this call,
  // or this call sees its disarm.
  renderCalls.fetch_add(1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  for (std::int64_t offset = 0; offset < frames; offset += kSliceFrames) {
    renderSlice(out, offset, std::min<std::int64_t>(kSliceFrames, frames - offset));
  }
}

void StreamingMixPlayer::RenderTables::acknowledge(std::int64_t current) {
  if (oe_atomic_load_acquire(&releasedGeneration) == current) return;
  std::fill(std::begin(skip), std::end(skip), 0);  // the rings will be refilled from scratch
  oe_atomic_store_release(&releasedGeneration, current);
}

bool StreamingMixPlayer::RenderTables::takePendingGains(std::int64_t current) {
  std::int64_t pending = oe_atomic_load_acquire(&pendingGains);
  if (pending == 0 || gainTableGeneration(pending) > current) return false;
  // A newer table published meanwhile stays pending for its own generation.
  if (!pendingGains.compare_exchange_strong(pending, 0, std::memory_order_acq_rel)) return false;
  renderGains = &gainTables[gainTableIndex(pending)];
  return true;
}

void StreamingMixPlayer::RenderTables::mixLane(std::int64_t lane, bool armed, bool freshGains, float* const* out,
                                               std::int64_t offset, std::int64_t n) {
  const SampleRingBuffer::RenderView& view = views[lane];
  const std::int64_t wanted = n * channels;
  float* scratch = mixScratch.get();
  std::int64_t read = oe_atomic_load_acquire(view.readIndex);
  const std::int64_t written = oe_atomic_load_acquire(view.writeIndex);
  std::int64_t available = written - read;
  if (skip[lane] > 0) {
    const std::int64_t dropped = std::min(skip[lane], available);
    read += dropped;
    available -= dropped;
    skip[lane] -= dropped;
  }
  const std::int64_t got = std::min(available, wanted);
  const std::int64_t first = std::min(got, view.mask + 1 - (read & view.mask));
  std::memcpy(scratch, view.storage + (read & view.mask), static_cast<std::size_t>(first) * sizeof(float));
  std::memcpy(scratch + first, view.storage, static_cast<std::size_t>(got - first) * sizeof(float));
  std::fill(scratch + got, scratch + wanted, 0.0F);
  oe_atomic_store_release(view.readIndex, read + got);
  if (armed && got < wanted) skip[lane] += wanted - got;

  // A lane's gain moves to its new value over the cycle; a lane whose table just came in starts at
  // it (the global fade-in covers that cycle).
  const float to = renderGains->gains[lane].load(std::memory_order_relaxed);
  const float from = freshGains ? to : appliedGains[lane];
  appliedGains[lane] = to;
  if (from == to) {
    for (std::int64_t c = 0; c < channels; ++c) {
      float* channel = out[c] + offset;
      for (std::int64_t k = 0; k < n; ++k) channel[k] += scratch[k * channels + c] * to;
    }
    return;
  }
  const float step = (to - from) / static_cast<float>(n);
  for (std::int64_t c = 0; c < channels; ++c) {
    float* channel = out[c] + offset;
    for (std::int64_t k = 0; k < n; ++k) channel[k] += scratch[k * channels + c] * (from + step * static_cast<float>(k));
  }
}

void StreamingMixPlayer::RenderTables::advancePosition(bool armed, std::int64_t current, std::int64_t n) {
  // An armed cycle played the rings from the position it finds, unless a seek came in meanwhile (it
  // bumps the generation before it sets the position, and its position stays). A disarmed cycle
  // fading out a track change played on from where the last cycle left the rings, so it counts only
  // while nobody has set the position since: then a lane kept across the change stays in step.
  std::int64_t expected = playedPosition;
  if (armed) {
    expected = oe_atomic_load_acquire(&positionFrames);
    if (oe_atomic_load_acquire(&generation) != current) expected = -1;
  }
  if (expected >= 0 && positionFrames.compare_exchange_strong(expected, expected + n, std::memory_order_acq_rel)) {
    playedPosition = expected + n;
  } else {
    playedPosition = -1;
  }
}

void StreamingMixPlayer::RenderTables::renderSlice(float* const* out, std::int64_t offset, std::int64_t n) {
  for (std::int64_t c = 0; c < channels; ++c) std::fill_n(out[c] + offset, n, 0.0F);
  const std::int64_t current = oe_atomic_load_acquire(&generation);
  const bool armed = oe_atomic_load_acquire(&armedGeneration) == current;
  const bool freshGains = armed && takePendingGains(current);
  const bool playing = oe_atomic_load_acquire(&playingFlag) != 0;
  const float target = playing && armed ? 1.0F : 0.0F;
  const float start = renderGain.load(std::memory_order_relaxed);
  if (target == 0.0F && start == 0.0F) {
    if (!armed) acknowledge(current);
    return;
  }
  const float end = target > start ? std::min(target, start + rampStep * static_cast<float>(n))
                                   : std::max(target, start - rampStep * static_cast<float>(n));

  const std::int64_t lanes = oe_atomic_load_acquire(&renderGains->laneCount);
  for (std::int64_t i = 0; i < lanes; ++i) mixLane(i, armed, freshGains, out, offset, n);

  if (!(start == 1.0F && end == 1.0F)) {
    const float step = (end - start) / static_cast<float>(n);
    for (std::int64_t c = 0; c < channels; ++c) {
      float* channel = out[c] + offset;
      for (std::int64_t k = 0; k < n; ++k) channel[k] *= start + step * static_cast<float>(k);
    }
  }
  renderGain.store(end, std::memory_order_relaxed);

  advancePosition(armed, current, n);
  if (!armed && end == 0.0F) acknowledge(current);
}

StreamingMixPlayer::StreamingMixPlayer(MixerConfiguration configuration, std::shared_ptr<platform::AudioOutput> output,
                                       MainLoop& mainLoop, std::shared_ptr<DelayedTaskQueue> prefetchQueue,
                                       std::shared_ptr<const platform::AudioDeviceRegistry> devices)
    : requested_(configuration),
      output_(std::move(output)),
      mainLoop_(mainLoop),
      queue_(std::move(prefetchQueue)),
      devices_(std::move(devices)),
      channels_(configuration.clamped(kFallbackRate).channelCount),
      tables_(std::make_shared<RenderTables>(channels_)),
      latestGains_(&tables_->gainTables[0]),
      renderHeldGains_(&tables_->gainTables[0]),
      alive_(std::make_shared<bool>(true)) {
  const double deviceRate = output_->deviceSampleRate();
  const double rate = requested_.outputSampleRate > 0 ? requested_.outputSampleRate
                      : deviceRate > 0                ? deviceRate
                                                      : kFallbackRate;
  configureForRate(rate);
  buildSourceNode();
  output_->setConfigurationChangeHandler([alive = std::weak_ptr<bool>(alive_), this, &mainLoop] {
    mainLoop.post([alive, this] {
      if (alive.lock()) handleConfigurationChange();
    });
  });
}

StreamingMixPlayer::~StreamingMixPlayer() {
  alive_.reset();
  idleRelease_.cancel();
  outputWatch_.cancel();
  output_->setConfigurationChangeHandler(nullptr);
  disarm();
  output_->stop();
  prefetcher_.reset();
  // The queue may outlive the player (its owner shares it); the prefetcher's steps hold what they
  // use, and the render callback is gone with the stopped output.
  output_->setRender({}, nullptr);
}

void StreamingMixPlayer::configureForRate(double rate) {
  config_ = requested_.clamped(rate);
  outputRate_ = rate;
  playable_ = formatCanBeMade(rate, channels_);
  if (!playable_) {
    oe_atomic_store_release(&tables_->playingFlag, 0);  // nothing can play until the rate changes
    mixLog().error("no output format at {:f} Hz with {} channels: playback is off", rate, channels_);
    ringSampleCapacity_ = 0;
  } else {
    ringSampleCapacity_ = channels_ * std::llround(config_.ringBufferDuration * rate);
    tables_->rampStep = static_cast<float>(1.0 / std::max(1.0, 0.005 * rate));
  }
  prefetcher_ = std::make_unique<TrackPrefetcher>(rate, channels_, config_.prefetchChunkFrames, *queue_);
}

void StreamingMixPlayer::buildSourceNode() {
  if (!playable_) {
    output_->setRender({}, nullptr);
    return;
  }
  RenderTables* tables = tables_.get();
  output_->setRender({.sampleRate = outputRate_, .channels = static_cast<int>(channels_)},
                     [tables](float* const* out, std::uint32_t frames) { tables->render(out, frames); });
}

bool StreamingMixPlayer::isPlaying() const { return oe_atomic_load_acquire(&tables_->playingFlag) != 0; }

bool StreamingMixPlayer::isArmed() const {
  return oe_atomic_load_acquire(&tables_->armedGeneration) == oe_atomic_load_acquire(&tables_->generation);
}

std::int64_t StreamingMixPlayer::laneCount() const { return oe_atomic_load_acquire(&latestGains_->laneCount); }

std::int64_t StreamingMixPlayer::positionFrames() const {
  return frameOf(oe_atomic_load_acquire(&tables_->positionFrames));
}

void StreamingMixPlayer::setPosition(std::int64_t frame) {
  const std::int64_t epoch = (oe_atomic_load_acquire(&tables_->positionFrames) >> kPositionEpochShift) + 1;
  oe_atomic_store_release(&tables_->positionFrames,
                          ((epoch & 0x7FFF) << kPositionEpochShift) | (std::max<std::int64_t>(frame, 0) & kPositionFrameMask));
}

double StreamingMixPlayer::currentTime() const {
  const std::int64_t position = positionFrames();
  const std::int64_t duration = oe_atomic_load_acquire(&tables_->durationFrames);
  return static_cast<double>(std::min(position, duration)) / outputRate_;
}

std::int64_t StreamingMixPlayer::disarm() {
  const std::int64_t next = oe_atomic_load_acquire(&tables_->generation) + 1;
  oe_atomic_store_release(&tables_->generation, next);
  if (!output_->isRunning()) {
    releaseAfterOutputStopped();
  } else if (!streamsSinceStart()) {
    // Started but not yet called back: the first call will find the lanes disarmed and silent, and
    // read no ring, so they are free now.
    oe_atomic_store_release(&tables_->releasedGeneration, next);
  }
  return next;
}

bool StreamingMixPlayer::streamsSinceStart() const {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  return tables_->renderCalls.load(std::memory_order_relaxed) != callsAtStart_;
}

void StreamingMixPlayer::startOutput() {
  output_->start();
  callsAtStart_ = tables_->renderCalls.load(std::memory_order_relaxed);
  watchOutput(callsAtStart_);
}

void StreamingMixPlayer::watchOutput(std::int64_t callsSeen) {
  outputWatch_.cancel();
  outputWatch_ = mainLoop_.postDelayed(kOutputStallLimit, [alive = std::weak_ptr<bool>(alive_), this, callsSeen] {
    if (!alive.lock() || !output_->isRunning()) return;
    const std::int64_t calls = tables_->renderCalls.load(std::memory_order_relaxed);
    if (calls == callsSeen) {
      stopStalledOutput();
    } else {
      watchOutput(calls);
    }
  });
}

void StreamingMixPlayer::stopStalledOutput() {
  const bool never = !streamsSinceStart();
  const bool wasPlaying = isPlaying();
  mixLog().error("the output {} asking for sound at {:f} Hz: playback stopped", never ? "never began" : "stopped",
                 outputRate_);
  oe_atomic_store_release(&tables_->playingFlag, 0);
  output_->stop();
  releaseAfterOutputStopped();  // a step waiting for the rings goes on
  if (wasPlaying) scheduleIdleRelease();  // a pause has scheduled it already
  if (transportChanged_) transportChanged_();
}

void StreamingMixPlayer::setTransportChangeHandler(std::function<void()> handler) {
  transportChanged_ = std::move(handler);
}

void StreamingMixPlayer::releaseAfterOutputStopped() {
  // No render call runs: the fade starts from silence next time and the rings are free.
  tables_->renderGain.store(0.0F, std::memory_order_relaxed);
  std::fill(std::begin(tables_->skip), std::end(tables_->skip), 0);
  oe_atomic_store_release(&tables_->releasedGeneration, oe_atomic_load_acquire(&tables_->generation));
}

namespace {

TrackPrefetcher::Check releasedAfter(std::shared_ptr<StreamingMixPlayer::RenderTables> tables,
                                     std::int64_t generation) {
  return [tables = std::move(tables), generation] {
    return oe_atomic_load_acquire(&tables->releasedGeneration) >= generation;
  };
}

// Rearms never go back to an older generation (a late one from a replaced prefetcher).
std::function<void()> rearmTo(std::shared_ptr<StreamingMixPlayer::RenderTables> tables, std::int64_t generation) {
  return [tables = std::move(tables), generation] {
    AtomicCell& armed = tables->armedGeneration;
    std::int64_t current = oe_atomic_load_acquire(&armed);
    while (current < generation && !armed.compare_exchange_weak(current, generation, std::memory_order_acq_rel)) {
    }
  };
}

}  // namespace

void StreamingMixPlayer::ensureRingCount(std::int64_t count) {
  while (static_cast<std::int64_t>(rings_.size()) < count) {
    auto ring = std::make_shared<SampleRingBuffer>(ringSampleCapacity_);
    tables_->views[rings_.size()] = ring->renderView();
    rings_.push_back(std::move(ring));
  }
}

void StreamingMixPlayer::publishGains(std::int64_t generation, const std::vector<Track>& tracks, std::int64_t lanes) {
  GainTable* next = nullptr;
  for (GainTable& table : tables_->gainTables) {
    if (&table != renderHeldGains_ && &table != latestGains_) next = &table;
  }
  // A lane keeps its track's gain from the lane order before (the owner sends the gains again).
  for (std::int64_t i = 0; i < lanes; ++i) {
    const auto before = laneIndexByID_.find(tracks[static_cast<std::size_t>(i)].id);
    const bool known = before != laneIndexByID_.end() && before->second < oe_atomic_load_acquire(&latestGains_->laneCount);
    next->gains[i].store(known ? latestGains_->gains[before->second].load(std::memory_order_relaxed) : 1.0F,
                         std::memory_order_relaxed);
  }
  oe_atomic_store_release(&next->laneCount, lanes);
  const auto index = static_cast<std::size_t>(next - tables_->gainTables);
  const std::int64_t previous = tables_->pendingGains.exchange(pendingGainsWord(generation, index), std::memory_order_acq_rel);
  if (previous == 0) renderHeldGains_ = latestGains_;  // the render thread took the latest table
  latestGains_ = next;
}

void StreamingMixPlayer::setTracks(const std::vector<Track>& tracks) {
  currentTracks_ = tracks;
  const auto total = static_cast<std::int64_t>(tracks.size());
  std::int64_t lanes = std::min(config_.maxTracks, total);
  if (total > config_.maxTracks) {
    mixLog().error("setTracks: {} lanes but maxTracks is {} — lanes beyond it are silent", total, config_.maxTracks);
  }
  if (!playable_) lanes = 0;
  if (tracks.empty()) releaseLanes();
  if (holdsLanes_) ensureRingCount(lanes);
  const std::int64_t generation = disarm();
  publishGains(generation, tracks, lanes);
  trackIDs_.clear();
  laneIndexByID_.clear();
  for (std::int64_t i = 0; i < total; ++i) {
    trackIDs_.push_back(tracks[static_cast<std::size_t>(i)].id);
    laneIndexByID_[tracks[static_cast<std::size_t>(i)].id] = i;  // a repeated id: the later wins
  }

  double end = 0;
  for (const Track& track : tracks) {
    for (const TrackClip& clip : track.clips) end = std::max(end, clip.startTime + clip.duration);
  }
  oe_atomic_store_release(&tables_->durationFrames, std::llround(end * outputRate_));
  if (!playable_ || !holdsLanes_) return;

  std::vector<Track> served(tracks.begin(), tracks.begin() + lanes);
  std::vector<std::shared_ptr<SampleRingBuffer>> rings(rings_.begin(), rings_.begin() + lanes);
  prefetcher_->configure(
      std::move(served), std::move(rings),
      [tables = tables_] { return frameOf(oe_atomic_load_acquire(&tables->positionFrames)); },
      releasedAfter(tables_, generation), rearmTo(tables_, generation));
}

void StreamingMixPlayer::setGains(const std::unordered_map<platform::Uuid, float>& gains) {
  for (const auto& [id, gain] : gains) {
    const auto lane = laneIndexByID_.find(id);
    if (lane == laneIndexByID_.end() || lane->second >= oe_atomic_load_acquire(&latestGains_->laneCount)) continue;
    latestGains_->gains[lane->second].store(gain, std::memory_order_relaxed);
  }
}

void StreamingMixPlayer::holdLanes() {
  if (holdsLanes_) return;
  holdsLanes_ = true;
  if (currentTracks_.empty()) return;  // tracks set from now on get their lanes
  const std::vector<Track> tracks = currentTracks_;
  setTracks(tracks);  // the lanes keep their tracks' gains
}

void StreamingMixPlayer::releaseLanes() {
  idleRelease_.cancel();
  if (!holdsLanes_) return;
  holdsLanes_ = false;
  const bool wasPlaying = isPlaying();
  oe_atomic_store_release(&tables_->playingFlag, 0);
  outputWatch_.cancel();
  output_->stop();
  const std::int64_t generation = disarm();  // the output is stopped: the rings are released at once
  // No render call runs: its views of the rings go with them, and the prefetcher drops its lanes
  // (and closes their files) on its own thread. No rearm: nothing is armed without rings.
  for (std::size_t i = 0; i < rings_.size(); ++i) tables_->views[i] = {};
  rings_.clear();
  prefetcher_->configure({}, {}, [] { return std::int64_t{0}; }, releasedAfter(tables_, generation), [] {});
  mixLog().info("lanes released: {} track(s) kept without rings or open files", currentTracks_.size());
  if (wasPlaying && transportChanged_) {
    mainLoop_.post([alive = std::weak_ptr<bool>(alive_), this] {
      if (alive.lock() && transportChanged_) transportChanged_();
    });
  }
}

void StreamingMixPlayer::scheduleIdleRelease() {
  idleRelease_.cancel();
  if (!holdsLanes_) return;
  idleRelease_ = mainLoop_.postDelayed(kIdleRelease, [alive = std::weak_ptr<bool>(alive_), this] {
    if (alive.lock() && !isPlaying()) releaseLanes();
  });
}

void StreamingMixPlayer::play() {
  if (!playable_) return;
  idleRelease_.cancel();
  holdLanes();
  if (output_->isRunning()) {
    oe_atomic_store_release(&tables_->playingFlag, 1);
    return;
  }
  bindOutputDevice();
  if (!playable_) return;
  releaseAfterOutputStopped();
  try {
    startOutput();
    oe_atomic_store_release(&tables_->playingFlag, 1);
  } catch (const platform::AudioOutputError& error) {
    mixLog().error("engine.start failed at {:f} Hz: {}", outputRate_, error.what());
    scheduleIdleRelease();
  }
}

void StreamingMixPlayer::pause() {
  oe_atomic_store_release(&tables_->playingFlag, 0);
  scheduleIdleRelease();
}

void StreamingMixPlayer::stop() {
  oe_atomic_store_release(&tables_->playingFlag, 0);
  seekToFrame(0);
  scheduleIdleRelease();
}

void StreamingMixPlayer::seek(double time) {
  if (std::isnan(time)) return;
  const double duration = static_cast<double>(oe_atomic_load_acquire(&tables_->durationFrames)) / outputRate_;
  const double target = time <= 0 || duration <= 0 ? 0.0 : std::min(time, duration);
  seekToFrame(std::llround(target * outputRate_));
}

void StreamingMixPlayer::seekToFrame(std::int64_t frame) {
  const std::int64_t generation = disarm();
  setPosition(frame);
  if (!playable_ || !holdsLanes_) return;  // lanes made later start at the position
  prefetcher_->seek(frame, releasedAfter(tables_, generation), rearmTo(tables_, generation));
}

void StreamingMixPlayer::setOutputDevice(std::optional<std::string> uid) {
  desiredOutputUID_ = std::move(uid);
  if (!output_->isRunning()) {
    bindOutputDevice();
    return;
  }
  output_->stop();
  releaseAfterOutputStopped();
  bindOutputDevice();
  if (!playable_) return;
  try {
    startOutput();
  } catch (const platform::AudioOutputError&) {
    // Silent here: the next play() tries again and logs.
  }
}

double StreamingMixPlayer::wantedRate() const {
  if (requested_.outputSampleRate > 0) return outputRate_;
  const double deviceRate = output_->deviceSampleRate();
  return deviceRate > 0 ? deviceRate : outputRate_;
}

void StreamingMixPlayer::bindOutputDevice() {
  AudioEngineOutputDevice::set(desiredOutputUID_, *output_, devices_.get());
  const double rate = wantedRate();
  if (rate != outputRate_) rebuildGraph(rate);
}

void StreamingMixPlayer::handleConfigurationChange() {
  const bool wasPlaying = isPlaying();
  output_->stop();
  releaseAfterOutputStopped();
  AudioEngineOutputDevice::set(desiredOutputUID_, *output_, devices_.get());
  const double rate = wantedRate();
  mixLog().notice("configuration change: rebuilding graph {:f} → {:f} Hz, {} lanes, wasPlaying={}", outputRate_, rate,
                  currentTracks_.size(), wasPlaying);
  rebuildGraph(rate);
  if (wasPlaying) play();
}

void StreamingMixPlayer::rebuildGraph(double rate) {
  const double time = currentTime();
  disarm();
  prefetcher_->stop();
  // The output is stopped here (every caller stops it first or found it stopped).
  configureForRate(rate);
  rings_.clear();
  buildSourceNode();
  setPosition(playable_ ? std::llround(rate * time) : 0);
  setTracks(currentTracks_);  // the lanes keep their tracks' gains
}

}  // namespace orvin::editor
