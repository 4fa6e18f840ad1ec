// The coding of identifiers (platform::Uuid) in the shared records: the canonical upper-case text
// form, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", in JSON and in binary property lists alike.
//
// Records that store an identifier (a queued job, a print) include this header, which makes
// decode<platform::Uuid>(key) and encode(key, id) work like any built-in coding. Reading accepts
// hexadecimal digits of either case; any other text is dataCorrupted with
// kInvalidUuidDescription, a value of another kind typeMismatch ("String").
#pragma once

#include <string>
#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

inline constexpr std::string_view kInvalidUuidDescription = "Attempted to decode UUID from invalid UUID string.";

}  // namespace orvin2

template <>
struct platform::Coding<platform::Uuid> {
  static platform::Uuid decode(const platform::Decoder& decoder) {
    const std::string text = decoder.decodeSingle<std::string>();
    if (const auto uuid = platform::Uuid::parse(text)) return *uuid;
    throw decoder.dataCorrupted(std::string(orvin2::kInvalidUuidDescription));
  }
  static platform::Value encode(const platform::Uuid& uuid) { return platform::Value(uuid.text()); }
};
