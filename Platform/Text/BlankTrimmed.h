// blankTrimmed: a text without the ASCII spaces and tabs at its ends (line breaks and other white
// space stay), as a view into it: the bytes are not decoded, so ill-formed text comes back as it
// was, and nothing is allocated. Header-only; used wherever a field read from a reply, a menu title
// or a typed name is compared or kept without its padding. For Unicode's blanks (no-break spaces
// among them) and well-formed results, trim with CharacterSet::whitespaces() instead.
#pragma once

#include <string_view>

namespace platform {

inline std::string_view blankTrimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace platform
