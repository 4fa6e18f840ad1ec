// FourCharID: a four-character code, as the plug-in host knows manufacturers, products and native
// plug-in types by.
//
// The panel's identity (PanelIdentity) holds its manufacturer, product and native codes as these;
// the plug-in declares each to the host as the packed 32-bit form, first character in the most
// significant byte. Every FourCharID holds exactly four printable ASCII characters (0x20 to 0x7E),
// so its text is always exactly four bytes; a code is written and read as that text alone.
//
// An immutable value; any thread may build, read, code and compare it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

class FourCharID {
 public:
  static constexpr std::size_t kLength = 4;

  // Whether `text` is a code: exactly four bytes, each from the space to the tilde.
  static constexpr bool isValid(std::string_view text) {
    if (text.size() != kLength) return false;
    for (char c : text) {
      if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
  }

  // The code of `text`, or nothing when it breaks the rule.
  static std::optional<FourCharID> make(std::string_view text);

  // A code written in the source: FourCharID("ABCD"). A literal that breaks the rule does not
  // compile (a programming error, caught before the program can run).
  consteval FourCharID(const char (&literal)[kLength + 1])  // NOLINT(google-explicit-constructor): reads as a code
      : text_{literal[0], literal[1], literal[2], literal[3]} {
    if (!isValid(std::string_view(literal, kLength)) || literal[kLength] != '\0') throw "not a four-char code";
  }

  std::string_view text() const { return std::string_view(text_, kLength); }
  std::string description() const { return std::string(text()); }
  // The first character in the top byte: "ABCD" packs to 0x41424344.
  std::uint32_t packed() const;

  // One string; anything else fails as the decoder does, and a string that breaks the rule as
  // corrupted data: "'<text>' is not a four-char code: exactly 4 printable ASCII characters are
  // required".
  static FourCharID decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const FourCharID& a, const FourCharID& b) { return a.text() == b.text(); }

 private:
  struct Checked {};
  FourCharID(Checked, std::string_view text);

  char text_[kLength];
};

}  // namespace varda::panelkit

template <>
struct std::hash<varda::panelkit::FourCharID> {
  std::size_t operator()(const varda::panelkit::FourCharID& id) const noexcept {
    return std::hash<std::string_view>()(id.text());
  }
};
