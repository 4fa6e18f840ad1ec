/*
 * Text supplied at run time, decoded or passed in, becomes a code only through make's check, which
 * packing and encoding then rely on.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/FourCharID.h"

#include <algorithm>

namespace varda::panelkit {

// Copies four bytes unchecked: a shorter text would be read past its end, so make validates first.
FourCharID::FourCharID(Checked, std::string_view text) : text_{} { std::copy_n(text.data(), kLength, text_); }

std::optional<FourCharID> FourCharID::make(std::string_view text) {
  if (!isValid(text)) return std::nullopt;
  return FourCharID(Checked{}, text);
}

std::uint32_t FourCharID::packed() const {
  std::uint32_t value = 0;
  // "ABCD" grows as 0x41, 0x4142, 0x414243, 0x41424344.
  for (char c : text()) value = (value << 8) | static_cast<std::uint8_t>(c);
  return value;
}

FourCharID FourCharID::decode(const platform::Decoder& decoder) {
  const std::string text = decoder.decodeSingle<std::string>();
  std::optional<FourCharID> id = make(text);
  if (!id) {
    throw decoder.dataCorrupted("'" + text +
                                "' is not a four-char code: exactly 4 printable ASCII characters are required");
  }
  return *id;
}

// Writes the four characters, not the packed number, matching the string decode reads.
platform::Value FourCharID::encode() const { return platform::Value(description()); }

}  // namespace varda::panelkit
