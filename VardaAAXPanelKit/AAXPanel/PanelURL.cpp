/*
 * Builds file URL text from a path and reads the scheme and the path back out of whatever text a
 * PanelURL holds. Escaping and decoding mirror each other: since "%", "?" and "#" are escaped on
 * the way in, path() returns what fileURL() was given, plus a final "/" if one was added.
 * Malformed text is not an error here; it reads as no scheme, an empty path or an undecoded
 * escape.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelURL.h"

#include <cctype>
#include <cstdio>

namespace varda::panelkit {

namespace {

bool PanelURLUnescapedByte(unsigned char byte) {
  if (std::isalnum(byte) != 0) return true;
  return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(byte)) != std::string_view::npos;
}

int PanelURLHexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// Decodes in a single pass, so output is not decoded again: "%2541" gives "%41". Without two hex
// digits after it, a "%" is copied as it stands.
std::string PanelURLPercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = PanelURLHexDigit(text[i + 1]);
      const int low = PanelURLHexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

}  // namespace

PanelURL PanelURL::fileURL(std::string_view path, bool directory) {
  // A relative path stays relative ("file:out/"), so that the checks refuse it instead of reading
  // its first folder as a host name or resolving it against the working folder.
  std::string text = path.starts_with('/') ? "file://" : "file:";
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (PanelURLUnescapedByte(byte)) {
      text.push_back(c);
    } else {
      // Room for "%", two hex digits and the closing NUL. The byte is unsigned, so 0xC3 gives
      // "%C3" and not a sign-extended, longer number.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      text += escape;
    }
  }
  if (directory && (path.empty() || path.back() != '/')) text.push_back('/');
  return PanelURL(std::move(text));
}

std::optional<std::string> PanelURL::scheme() const {
  const std::size_t colon = text_.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto byte = static_cast<unsigned char>(text_[i]);
    // Digits, "+", "-" and "." may not come first: "9p:x" has no scheme, nor has "/a:b".
    const bool allowed = std::isalpha(byte) != 0 || (i > 0 && (std::isdigit(byte) != 0 || byte == '+' || byte == '-' || byte == '.'));
    if (!allowed) return std::nullopt;
    scheme.push_back(static_cast<char>(std::tolower(byte)));
  }
  return scheme;
}

std::string PanelURL::path() const {
  if (!isFileURL()) return {};
  std::string_view rest = std::string_view(text_).substr(text_.find(':') + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  const std::size_t end = rest.find_first_of("?#");
  if (end != std::string_view::npos) rest = rest.substr(0, end);
  return PanelURLPercentDecoded(rest);
}

}  // namespace varda::panelkit
