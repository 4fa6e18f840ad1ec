// AudioEngineOutputDevice: points an output at the device the user chose, by its stable uid, and
// falls back to the system's default output when there is no choice or the chosen device is gone.
//
// The mix player binds its output with it whenever it starts or rebuilds. With a device registry
// the choice is checked against the devices present: an unknown uid selects the default, and when
// there is no default either the output keeps the device it had. Without a registry the uid is
// handed to the output as it stands (the sound server then falls back by itself). Never fails.
#pragma once

#include <optional>
#include <string>

namespace platform {
class AudioDeviceRegistry;
class AudioOutput;
}  // namespace platform

namespace orvin::editor {

struct AudioEngineOutputDevice {
  static void set(const std::optional<std::string>& uid, platform::AudioOutput& output,
                  const platform::AudioDeviceRegistry* registry = nullptr);
};

}  // namespace orvin::editor
