/*
 * Converts a folder and its input bus to and from a keyed value.
 */
#include "Orvin2Shared/PanelWire/PanelFolderInput.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelFolderInput PanelFolderInput::decode(const platform::Decoder& decoder) {
  decoder.container();
  // Initialized by position: both members are texts, so reordering them in the struct would swap
  // the values without a compile error.
  return PanelFolderInput{decoder.decode("folder", std::string{}), decoder.decode("inputBus", std::string{})};
}

platform::Value PanelFolderInput::encode() const {
  return platform::KeyedEncoder().encode("folder", folder).encode("inputBus", inputBus).value();
}

}  // namespace orvin2
