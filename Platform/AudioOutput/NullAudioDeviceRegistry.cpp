/*
 * Keeps the device list under a mutex: devices() copies it out, and publish() replaces it before
 * telling the observers.
 */
#include "Platform/AudioOutput/NullAudioDeviceRegistry.h"

#include <string>

namespace platform {

AudioOutputDevice NullAudioDeviceRegistry::nullDevice() {
  return AudioOutputDevice{.id = 0,
                           .uid = std::string(kNullDeviceUid),
                           .name = std::string(kNullDeviceName),
                           .transport = AudioDeviceTransport::virtualDevice};
}

NullAudioDeviceRegistry::NullAudioDeviceRegistry()
    : devices_{.devices = {nullDevice()}, .systemDefaultUid = std::string(kNullDeviceUid)} {}

AudioOutputDeviceList NullAudioDeviceRegistry::devices() const {
  std::lock_guard lock(mutex_);
  return devices_;
}

void NullAudioDeviceRegistry::publish(AudioOutputDeviceList devices) {
  {
    std::lock_guard lock(mutex_);
    devices_ = std::move(devices);
  }
  // The lock is released by now: an observer calls devices() on this thread, which would deadlock
  // on the non-recursive mutex.
  notifyObservers();
}

}  // namespace platform
