// AudioOutputDevice: one device that can play sound, as the output device list names it, and the
// list with the system's default output.
//
// `uid` is the device's persistent identity (it survives unplugging and restarts of the sound
// server); `id` is its identity in the sound server while it is present. Two devices are equal when
// their uids are; id, name and transport take no part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How a device is attached.
enum class AudioDeviceTransport {
  builtIn,
  usb,
  bluetooth,
  hdmi,
  displayPort,
  airPlay,
  aggregate,
  virtualDevice,
  other,
};

struct AudioOutputDevice {
  std::uint32_t id = 0;
  std::string uid;
  // The display name; the uid when the device has none.
  std::string name;
  AudioDeviceTransport transport = AudioDeviceTransport::other;

  friend bool operator==(const AudioOutputDevice& a, const AudioOutputDevice& b) { return a.uid == b.uid; }
};

struct AudioOutputDeviceList {
  // In the order the sound server lists them.
  std::vector<AudioOutputDevice> devices;
  // The uid of the system's default output; none when there is none or it cannot be read.
  std::optional<std::string> systemDefaultUid;
};

}  // namespace platform
