#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

namespace {
constexpr std::string_view kPanelOpenedKey = "panelOpened";
constexpr std::string_view kTourKey = "tour";
}  // namespace

PanelAnalyticsRequest PanelAnalyticsRequest::decode(const platform::Decoder& decoder) {
  const auto [name, value] = decoder.oneKeyEnumeration({kPanelOpenedKey, kTourKey});
  if (name == kTourKey) return tour(value.decode<bool>("active"));
  value.container();
  return panelOpened();
}

platform::Value PanelAnalyticsRequest::encode() const {
  if (kind == Kind::tour) {
    return platform::KeyedEncoder()
        .encode(std::string(kTourKey), platform::KeyedEncoder().encode("active", active).value())
        .value();
  }
  return platform::KeyedEncoder().encode(std::string(kPanelOpenedKey), platform::KeyedEncoder().value()).value();
}

}  // namespace orvin2
