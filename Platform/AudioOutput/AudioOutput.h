// AudioOutput: one output stream to a device, fed by a render callback on the device's real-time
// thread.
//
// The editor's mix player owns one: it sets the render format and callback, chooses the device by
// uid (the device list's stable identity; none, empty or unknown means the system default), starts
// and stops the stream, and rebuilds itself when the output's configuration changes (device gone,
// rate changed). system() gives the PipeWire output when a sound server answers, else a null output
// that pulls its callback in real time on a thread of its own; tests use NullAudioOutput and pull
// by hand.
//
// The render callback fills `frames` frames of 32-bit float samples into one buffer per channel
// (planar). It runs on a real-time thread: it must not allocate, lock or make a system call, and it
// must reach only memory made before start().
//
// Thread safety: every member except statistics() is called from the owner's thread. The
// configuration-change handler is called on the output's own thread; the owner posts to its loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct AudioStreamFormat {
  double sampleRate = 48'000;
  int channels = 2;

  friend bool operator==(const AudioStreamFormat&, const AudioStreamFormat&) = default;
};

using AudioRenderCallback = std::function<void(float* const* channels, std::uint32_t frames)>;

class AudioOutput {
 public:
  // The most channels a stream carries.
  static constexpr int kMaxChannels = 8;

  struct Statistics {
    // From a sample handed to the callback to the device, in milliseconds; 0 when unknown.
    double latencyMs = 0;
    // Frames in the last render call.
    std::uint32_t quantum = 0;
    // Cycles the stream could not deliver in time.
    std::uint64_t xruns = 0;
  };

  virtual ~AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The chosen device's sample rate now, 0 when it cannot be read.
  virtual double deviceSampleRate() const = 0;
  // The device to play through from the next start(); none, empty or unknown plays through the
  // system default. Takes effect at the next start().
  virtual void setDevice(std::optional<std::string> uid) = 0;
  // The stream's format and callback from the next start(). A format outside 1-8 channels or with
  // a rate that is not positive is refused at start().
  virtual void setRender(AudioStreamFormat format, AudioRenderCallback render) = 0;
  // Starts the stream. Throws AudioOutputError when it cannot: no render set, a format that cannot
  // be made, the sound server refusing the stream. Does nothing when running.
  virtual void start() = 0;
  // Stops the stream; when it returns the callback is not running and will not run again until the
  // next start(). Does nothing when stopped.
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;
  // Called on the output's thread after its configuration changed (the device went away or its
  // rate changed); the stream may have stopped. Set before start().
  virtual void setConfigurationChangeHandler(std::function<void()> handler) = 0;
  // Any thread.
  virtual Statistics statistics() const = 0;

  // The PipeWire output when a sound server answers, else a free-running NullAudioOutput.
  static std::unique_ptr<AudioOutput> system();

 protected:
  AudioOutput() = default;
};

}  // namespace platform
