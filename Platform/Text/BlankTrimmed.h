// blankTrimmed: a text without the spaces and tabs at its ends (line breaks and other white space
// stay). Header-only; used wherever a field read from a reply, a menu title or a typed name is
// compared or kept without its padding.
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
