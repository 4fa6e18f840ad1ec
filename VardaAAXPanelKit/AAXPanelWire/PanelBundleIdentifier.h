// PanelBundleIdentifier: a product's reverse-DNS bundle identifier ("com.example.product"), as a
// panel names its product in the handshake.
//
// Only valid identifiers can be built: two or more pieces separated by full stops, each piece
// non-empty, made of ASCII letters, digits and hyphens, and neither beginning nor ending with a
// hyphen. The text is kept exactly as given (no case folding, no trimming); there is no length
// limit. Coded as one string; decoding a string that fails validation is dataCorrupted "Invalid
// bundle identifier". A plain value compared by its text; safe to share between threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

class PanelBundleIdentifier {
 public:
  static constexpr std::string_view invalidDescription = "Invalid bundle identifier";

  // The identifier, or nullopt when `text` is not a valid one.
  static std::optional<PanelBundleIdentifier> make(std::string_view text);
  static bool isValid(std::string_view text);

  const std::string& rawValue() const { return rawValue_; }

  static PanelBundleIdentifier decode(const platform::Decoder& decoder);
  platform::Value encode() const { return platform::Value(rawValue_); }

  friend bool operator==(const PanelBundleIdentifier&, const PanelBundleIdentifier&) = default;

 private:
  explicit PanelBundleIdentifier(std::string rawValue) : rawValue_(std::move(rawValue)) {}

  std::string rawValue_;
};

}  // namespace varda::panelkit
