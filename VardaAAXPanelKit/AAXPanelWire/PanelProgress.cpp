#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

#include "Platform/Coding/Encoder.h"

namespace varda::panelkit {

PanelProgress PanelProgress::decode(const platform::Decoder& decoder) {
  return PanelProgress{
      .completed = decoder.decode<std::uint64_t>("completed", 0),
      .total = decoder.decode<std::uint64_t>("total", 0),
      .detail = decoder.decode<platform::Data>("detail", platform::Data()),
  };
}

platform::Value PanelProgress::encode() const {
  return platform::KeyedEncoder().encode("completed", completed).encode("total", total).encode("detail", detail).value();
}

}  // namespace varda::panelkit
