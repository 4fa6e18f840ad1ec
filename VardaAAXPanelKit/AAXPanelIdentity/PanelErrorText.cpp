/*
 * Writes texts and numbers for error messages, escaping texts so that a quote or line break in a
 * value cannot be mistaken for the message around it.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelErrorText.h"

#include <cstdio>

#include "Platform/Coding/NumberText.h"

namespace varda::panelkit {

std::string PanelErrorText::quoted(std::string_view text) {
  std::string result = "\"";
  for (char c : text) {
    switch (c) {
      case '"': result += "\\\""; break;
      case '\\': result += "\\\\"; break;
      case '\t': result += "\\t"; break;
      case '\n': result += "\\n"; break;
      case '\r': result += "\\r"; break;
      case '\0': result += "\\0"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escape[16];
          std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
          result += escape;
        } else {
          result += c;
        }
    }
  }
  return result + "\"";
}

std::string PanelErrorText::number(double value) { return platform::NumberText::shortest(value); }

}  // namespace varda::panelkit
