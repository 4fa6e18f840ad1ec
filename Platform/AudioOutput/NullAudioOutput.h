// NullAudioOutput: an output with no device behind it: tests pull its render callback by hand, and
// a machine without a sound server lets it pull in real time on a thread of its own.
//
// Manual mode (the default): pull(frames) calls the callback once per pull on the calling thread,
// which then is the render thread, and answers the channels it filled. Free-running mode: a thread
// of its own pulls `quantum` frames every quantum's duration while the output runs.
//
// For tests it also simulates the device: changeDeviceRate() changes the rate and calls the
// configuration-change handler on the calling thread, failNextStart() makes the next start() throw.
//
// Thread safety: as AudioOutput; pull() on one thread at a time, only while running.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AudioOutput/AudioOutput.h"

namespace platform {

class NullAudioOutput final : public AudioOutput {
 public:
  // The most frames one pull may ask for; the channel buffers are sized for it at start().
  static constexpr std::uint32_t kMaxPullFrames = 65'536;

  enum class Mode { manual, freeRunning };

  explicit NullAudioOutput(double deviceRate = 48'000, Mode mode = Mode::manual, std::uint32_t quantum = 1024);
  ~NullAudioOutput() override;

  double deviceSampleRate() const override { return deviceRate_; }
  void setDevice(std::optional<std::string> uid) override { device_ = std::move(uid); }
  void setRender(AudioStreamFormat format, AudioRenderCallback render) override;
  void start() override;
  void stop() override;
  bool isRunning() const override { return running_.load(std::memory_order_acquire); }
  void setConfigurationChangeHandler(std::function<void()> handler) override { changed_ = std::move(handler); }
  Statistics statistics() const override;

  // Renders `frames` (at most kMaxPullFrames) frames and answers one pointer per channel to them,
  // valid until the next pull. While stopped nothing is rendered and the channels hold silence.
  const float* const* pull(std::uint32_t frames);
  // The samples of channel `channel` from the last pull, as a copy.
  std::vector<float> lastPull(int channel) const;

  // The device as the owner last chose it.
  const std::optional<std::string>& device() const { return device_; }
  const AudioStreamFormat& format() const { return format_; }
  int startCount() const { return starts_; }

  void changeDeviceRate(double rate);
  void failNextStart(std::string reason) { failure_ = std::move(reason); }

 private:
  void runFreely(std::stop_token stop);

  double deviceRate_;
  Mode mode_;
  std::uint32_t quantum_;
  std::optional<std::string> device_;
  AudioStreamFormat format_;
  AudioRenderCallback render_;
  std::function<void()> changed_;
  std::optional<std::string> failure_;
  std::vector<std::vector<float>> channels_;
  std::vector<float*> pointers_;
  std::uint32_t lastFrames_ = 0;
  std::atomic<std::uint32_t> lastQuantum_{0};
  std::atomic<bool> running_{false};
  int starts_ = 0;
  std::jthread clock_;
};

}  // namespace platform
