#include "Orvin2PanelUI/Models/Settings/NamingAndColour.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

NamingAndColour NamingAndColour::decode(const platform::Decoder& decoder) {
  decoder.container();
  return NamingAndColour{decoder.decode<RenameMode>("rename"), decoder.decode<NamingStyle>("namingStyle"),
                         decoder.decode<ColourStyle>("colourStyle")};
}

platform::Value NamingAndColour::encode() const {
  return platform::KeyedEncoder()
      .encode("rename", rename)
      .encode("namingStyle", namingStyle)
      .encode("colourStyle", colourStyle)
      .value();
}

}  // namespace orvin2
