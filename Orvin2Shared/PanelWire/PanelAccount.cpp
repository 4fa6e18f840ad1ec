#include "Orvin2Shared/PanelWire/PanelAccount.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelAccount PanelAccount::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelAccount{decoder.decode<std::string>("userId"), decoder.decode<std::string>("email")};
}

platform::Value PanelAccount::encode() const {
  return platform::KeyedEncoder().encode("userId", userId).encode("email", email).value();
}

}  // namespace orvin2
