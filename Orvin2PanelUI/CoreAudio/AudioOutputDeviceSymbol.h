// AudioOutputDeviceSymbol: the icon that best pictures an output device, named after the symbol set
// the views draw their icons from.
//
// The device's name decides first, compared without regard to case, the first match in this order:
// "airpods max", "airpods pro", "airpods gen 4", "airpods gen 3", "airpods", "headphone", "macbook",
// "imac", "mac mini gen 3" / "mac mini gen 2", "mac mini", "mac studio", "mac pro gen 3/2/1". A name
// that matches none leaves it to the transport: built-in a laptop, Bluetooth a speaker, HDMI and
// DisplayPort a screen, AirPlay its own symbol, anything else a generic speaker.
#pragma once

#include <string>
#include <string_view>

#include "Platform/AudioOutput/AudioOutputDevice.h"

namespace orvin2 {

struct AudioOutputDeviceSymbol {
  static std::string_view of(std::string_view name, platform::AudioDeviceTransport transport);
  static std::string_view of(const platform::AudioOutputDevice& device) { return of(device.name, device.transport); }
};

}  // namespace orvin2
