/*
 * Converts a claim to and from a keyed value. The list is required, so a first claim must still
 * send an empty array.
 */
#include "Orvin2Shared/PanelWire/PanelFinishedJobsClaim.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelFinishedJobsClaim PanelFinishedJobsClaim::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelFinishedJobsClaim{decoder.decode<std::vector<std::string>>("received")};
}

platform::Value PanelFinishedJobsClaim::encode() const {
  return platform::KeyedEncoder().encode("received", received).value();
}

}  // namespace orvin2
