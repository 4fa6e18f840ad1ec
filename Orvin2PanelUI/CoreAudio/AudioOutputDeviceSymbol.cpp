/*
 * Chooses a symbol name for an output device, first by a known part of its name and otherwise by
 * its transport.
 */
#include "Orvin2PanelUI/CoreAudio/AudioOutputDeviceSymbol.h"

#include <array>
#include <utility>

namespace orvin2 {

using platform::AudioDeviceTransport;

namespace {

// Name parts and their symbols, in the order they are tried.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kNameSymbols{{
    {"airpods max", "airpodsmax"},
    {"airpods pro", "airpodspro"},
    {"airpods gen 4", "airpods.gen4"},
    {"airpods gen 3", "airpods.gen3"},
    {"airpods", "airpods"},
    {"headphone", "headphones"},
    {"macbook", "macbook"},
    {"imac", "desktopcomputer"},
    {"mac mini gen 3", "macmini.gen3"},
    {"mac mini gen 2", "macmini.gen2"},
    {"mac mini", "macmini"},
    {"mac studio", "macstudio"},
    {"mac pro gen 3", "macpro.gen3"},
    {"mac pro gen 2", "macpro.gen2"},
    {"mac pro gen 1", "macpro.gen1"},
}};

// Folds only ASCII capitals and leaves other bytes, such as those of UTF-8 sequences, unchanged.
// The table's name parts must therefore be lower case to match.
std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

}  // namespace

std::string_view AudioOutputDeviceSymbol::of(std::string_view name, AudioDeviceTransport transport) {
  const std::string text = lowered(name);
  for (const auto& [part, symbol] : kNameSymbols) {
    // The first match wins, so longer parts must stand before the shorter ones they contain: "My
    // AirPods Pro" also contains "airpods", but stops at "airpodspro". The returned view points at
    // a string literal, so it outlives the local text.
    if (text.find(part) != std::string::npos) return symbol;
  }
  switch (transport) {
    case AudioDeviceTransport::builtIn:
      return "laptopcomputer";
    case AudioDeviceTransport::bluetooth:
      return "hifispeaker.fill";
    case AudioDeviceTransport::hdmi:
    case AudioDeviceTransport::displayPort:
      return "tv";
    case AudioDeviceTransport::airPlay:
      return "airplayaudio";
    // These transports suggest no particular device and share the general speaker below.
    case AudioDeviceTransport::usb:
    case AudioDeviceTransport::aggregate:
    case AudioDeviceTransport::virtualDevice:
    case AudioDeviceTransport::other:
      break;
  }
  return "speaker.wave.2.fill";
}

}  // namespace orvin2
