#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"

#include <utility>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"

namespace varda::panelkit {

PanelErrorFrame::PanelErrorFrame(std::string code, std::string_view message)
    : code_(std::move(code)), message_(boundedMessage(message)) {}

std::string PanelErrorFrame::boundedMessage(std::string_view message) {
  // Repaired before the NULs go, so that a NUL between the bytes of an ill-formed sequence cannot
  // join them into a character that was never there.
  const std::string wellFormed = platform::Utf8::repaired(message);
  std::string withoutNul;
  withoutNul.reserve(wellFormed.size());
  for (const char c : wellFormed) {
    if (c != '\0') withoutNul.push_back(c);
  }
  if (withoutNul.size() <= maximumMessageByteCount) return withoutNul;
  return platform::Graphemes::truncatedToBytes(withoutNul, maximumMessageByteCount);
}

PanelErrorFrame PanelErrorFrame::decode(const platform::Decoder& decoder) {
  return PanelErrorFrame(decoder.decode<std::string>("code", std::string()),
                         decoder.decode<std::string>("message", std::string()));
}

platform::Value PanelErrorFrame::encode() const {
  return platform::KeyedEncoder().encode("code", code_).encode("message", message_).value();
}

}  // namespace varda::panelkit
