/*
 * Turns the wanted uid and one snapshot of the registry's devices into at most one setDevice()
 * call, where nullopt stands for the system default.
 */
#include "OrvinEditorEngine/Core/AudioEngineOutputDevice.h"

#include <algorithm>

#include "Platform/AudioOutput/AudioDeviceRegistry.h"
#include "Platform/AudioOutput/AudioOutput.h"

namespace orvin::editor {

void AudioEngineOutputDevice::set(const std::optional<std::string>& uid, platform::AudioOutput& output,
                                  const platform::AudioDeviceRegistry* registry) {
  // An empty uid counts as no choice, just like a missing one.
  const bool chosen = uid.has_value() && !uid->empty();
  if (registry == nullptr) {
    output.setDevice(chosen ? uid : std::nullopt);
    return;
  }
  const platform::AudioOutputDeviceList list = registry->devices();
  const auto present = [&](const std::string& wanted) {
    return std::any_of(list.devices.begin(), list.devices.end(),
                       [&](const platform::AudioOutputDevice& device) { return device.uid == wanted; });
  };
  // With devices A and B and default B, a wanted C is absent, so the output gets nullopt, not B's
  // uid.
  if (chosen && present(*uid)) {
    output.setDevice(uid);
  } else if (list.systemDefaultUid && present(*list.systemDefaultUid)) {
    output.setDevice(std::nullopt);  // the system default
  }
  // No usable device and no default: the output keeps what it had.
}

}  // namespace orvin::editor
