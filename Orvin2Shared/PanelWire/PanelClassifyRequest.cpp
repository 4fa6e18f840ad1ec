/*
 * Turns a classify request into a keyed value and back. A missing path decodes to the empty text,
 * so decoding alone does not prove a path was given.
 */
#include "Orvin2Shared/PanelWire/PanelClassifyRequest.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelClassifyRequest PanelClassifyRequest::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelClassifyRequest{decoder.decode("path", std::string{})};
}

platform::Value PanelClassifyRequest::encode() const { return platform::KeyedEncoder().encode("path", path).value(); }

}  // namespace orvin2
