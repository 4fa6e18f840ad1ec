/*
 * Codes the template read request under its two keys; a body with neither decodes to an empty path
 * with the cache off.
 */
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelTemplateRequest PanelTemplateRequest::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelTemplateRequest{decoder.decode("path", std::string{}), decoder.decode("useCache", false)};
}

platform::Value PanelTemplateRequest::encode() const {
  return platform::KeyedEncoder().encode("path", path).encode("useCache", useCache).value();
}

}  // namespace orvin2
