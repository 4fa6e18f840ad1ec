// PipeWireAudioOutput: the AudioOutput of a PipeWire sound server: one playback stream on a thread
// loop of its own, 32-bit float planar, processed on the server's real-time thread, linked
// automatically to the chosen device (the stream's target is the device's node name; none lets the
// session manager pick the default sink).
//
// The device rate is the server's graph clock rate; the server resamples a stream of another rate.
// The configuration-change handler runs on the loop's thread when the stream is renegotiated at
// another rate, and once a failure has been waited out: a stream in error (its device went away),
// or a server that went away (restarted), which the output reconnects to first. The waits grow with
// each failure in a row (retryDelay) until the stream streams again, so the owner's restart of a
// stream that keeps failing, or of one whose server is still gone, never spins.
//
// Thread safety: see AudioOutput.
#pragma once

#include <chrono>
#include <memory>

#include "Platform/AudioOutput/AudioOutput.h"

namespace platform {

class PipeWireAudioOutput final : public AudioOutput {
 public:
  static constexpr std::chrono::milliseconds kFirstRetryDelay{100};
  static constexpr std::chrono::milliseconds kLongestRetryDelay{5000};

  // Nothing when no PipeWire server answers.
  static std::unique_ptr<PipeWireAudioOutput> connect();
  // The wait before the owner hears of the `failures`-th failure in a row: none for the first,
  // then kFirstRetryDelay doubling up to kLongestRetryDelay.
  static std::chrono::milliseconds retryDelay(int failures);
  ~PipeWireAudioOutput() override;

  double deviceSampleRate() const override;
  void setDevice(std::optional<std::string> uid) override;
  void setRender(AudioStreamFormat format, AudioRenderCallback render) override;
  void start() override;
  void stop() override;
  bool isRunning() const override;
  void setConfigurationChangeHandler(std::function<void()> handler) override;
  Statistics statistics() const override;

  struct Connection;

 private:
  PipeWireAudioOutput();

  std::unique_ptr<Connection> connection_;
};

}  // namespace platform
