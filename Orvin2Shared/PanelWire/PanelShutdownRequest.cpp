/*
 * Turns the shutdown body into a keyed value and back; both directions use the one key "force", so
 * they must change together.
 */
#include "Orvin2Shared/PanelWire/PanelShutdownRequest.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelShutdownRequest PanelShutdownRequest::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelShutdownRequest{decoder.decode("force", false)};
}

platform::Value PanelShutdownRequest::encode() const { return platform::KeyedEncoder().encode("force", force).value(); }

}  // namespace orvin2
