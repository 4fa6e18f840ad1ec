// Base64: the standard alphabet with padding (RFC 4648, section 4), as JSON documents of this
// system carry byte data and as other modules exchange binary blobs in text.
//
// Encoding always pads. Decoding is strict: the text must consist of alphabet characters only (no
// whitespace, no line breaks, no URL-safe alphabet), its length must be a multiple of four, and
// '=' may only appear as one or two final padding characters. Unused bits in the last group are
// ignored, as standard encoders always write them as zero.
//
// Stateless; safe to call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Platform/Coding/Value.h"

namespace platform {

class Base64 {
 public:
  Base64() = delete;

  static std::string encode(std::span<const std::uint8_t> bytes);
  // The decoded bytes, or nullopt when `text` is not strict Base64 (see the type comment).
  static std::optional<Data> decode(std::string_view text);
};

}  // namespace platform
