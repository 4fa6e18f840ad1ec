/*
 * Codes a track's three names under one key each; since a missing key decodes to the empty text, a
 * reader cannot tell it from a selector sent as empty.
 */
#include "Orvin2Shared/PanelWire/PanelTrackOutput.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelTrackOutput PanelTrackOutput::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelTrackOutput entry;
  entry.track = decoder.decode("track", std::string{});
  entry.output = decoder.decode("output", std::string{});
  entry.input = decoder.decode("input", std::string{});
  return entry;
}

platform::Value PanelTrackOutput::encode() const {
  return platform::KeyedEncoder().encode("track", track).encode("output", output).encode("input", input).value();
}

}  // namespace orvin2
