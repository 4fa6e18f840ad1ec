// NullAudioDeviceRegistry: the registry of a machine without a sound server, and the one tests
// drive: it starts with the null output alone, as the default, and changes only when publish() is
// called, which tells the observers as the sound server's notices would.
//
// Thread-safe; observers run on the thread that calls publish().
#pragma once

#include <mutex>
#include <string_view>

#include "Platform/AudioOutput/AudioDeviceRegistry.h"

namespace platform {

class NullAudioDeviceRegistry final : public AudioDeviceRegistry {
 public:
  static constexpr std::string_view kNullDeviceUid = "null";
  static constexpr std::string_view kNullDeviceName = "No Output";

  // The null output: id 0, kNullDeviceUid, kNullDeviceName, virtual.
  static AudioOutputDevice nullDevice();

  NullAudioDeviceRegistry();

  AudioOutputDeviceList devices() const override;

  // Replaces the list and the default, then tells the observers.
  void publish(AudioOutputDeviceList devices);

 private:
  mutable std::mutex mutex_;
  AudioOutputDeviceList devices_;
};

}  // namespace platform
