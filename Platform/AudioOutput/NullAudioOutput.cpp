/*
 * Runs the render callback without a device, into channel buffers that start() allocates at full
 * size. In free-running mode start() also launches a thread that renders one quantum per period;
 * in manual mode the caller renders through pull(). Both write through the same pointer table, and
 * stop() joins the thread before it clears the running flag.
 */
#include "Platform/AudioOutput/NullAudioOutput.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "Platform/AudioOutput/AudioOutputError.h"

namespace platform {

NullAudioOutput::NullAudioOutput(double deviceRate, Mode mode, std::uint32_t quantum)
    : deviceRate_(deviceRate), mode_(mode), quantum_(std::clamp<std::uint32_t>(quantum, 1, kMaxPullFrames)) {}

NullAudioOutput::~NullAudioOutput() { stop(); }

void NullAudioOutput::setRender(AudioStreamFormat format, AudioRenderCallback render) {
  format_ = format;
  render_ = std::move(render);
}

void NullAudioOutput::start() {
  if (isRunning()) return;
  // An armed failure fires once: it is cleared before the throw, so the following start() goes
  // through the ordinary checks.
  if (failure_) {
    const std::string reason = *failure_;
    failure_.reset();
    throw AudioOutputError(reason);
  }
  if (!render_) throw AudioOutputError("The output has nothing to play.");
  // The negated comparison also refuses a NaN rate, which `<= 0` would let through.
  if (format_.channels < 1 || format_.channels > kMaxChannels || !(format_.sampleRate > 0)) {
    throw AudioOutputError("The output cannot play this format.");
  }
  // assign() may move the samples, so the pointer table is rebuilt after it.
  channels_.assign(static_cast<std::size_t>(format_.channels), std::vector<float>(kMaxPullFrames, 0.0F));
  pointers_.clear();
  for (auto& channel : channels_) pointers_.push_back(channel.data());
  ++starts_;
  running_.store(true, std::memory_order_release);
  if (mode_ == Mode::freeRunning) clock_ = std::jthread([this](std::stop_token stop) { runFreely(stop); });
}

void NullAudioOutput::stop() {
  if (clock_.joinable()) {
    clock_.request_stop();
    clock_.join();
  }
  running_.store(false, std::memory_order_release);
}

AudioOutput::Statistics NullAudioOutput::statistics() const {
  const std::uint32_t quantum = lastQuantum_.load(std::memory_order_relaxed);
  return {
      .latencyMs = format_.sampleRate > 0 ? 1000.0 * quantum / format_.sampleRate : 0, .quantum = quantum, .xruns = 0};
}

const float* const* NullAudioOutput::pull(std::uint32_t frames) {
  if (frames > kMaxPullFrames) throw std::invalid_argument("NullAudioOutput::pull: too many frames");
  if (channels_.empty()) return nullptr;
  lastFrames_ = frames;
  if (!isRunning()) {
    for (auto& channel : channels_) std::fill_n(channel.begin(), frames, 0.0F);
  } else {
    render_(pointers_.data(), frames);
    lastQuantum_.store(frames, std::memory_order_relaxed);
  }
  return pointers_.data();
}

std::vector<float> NullAudioOutput::lastPull(int channel) const {
  const auto& samples = channels_.at(static_cast<std::size_t>(channel));
  return {samples.begin(), samples.begin() + lastFrames_};
}

void NullAudioOutput::changeDeviceRate(double rate) {
  deviceRate_ = rate;
  if (changed_) changed_();
}

void NullAudioOutput::runFreely(std::stop_token stop) {
  using namespace std::chrono;
  // 1024 frames at 48000 Hz give a period of about 21.3 ms.
  const auto period = duration_cast<steady_clock::duration>(duration<double>(quantum_ / format_.sampleRate));
  auto next = steady_clock::now();
  while (!stop.stop_requested()) {
    render_(pointers_.data(), quantum_);
    lastQuantum_.store(quantum_, std::memory_order_relaxed);
    // The deadline advances from the previous one, not from now, so render time does not add up as
    // drift; after a late render the sleep returns at once.
    next += period;
    std::this_thread::sleep_until(next);
  }
}

}  // namespace platform
