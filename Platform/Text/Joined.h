// joined: texts joined with a separator between them ("a | b | c"), as log lines and messages list
// them. Header-only; used wherever a list of texts becomes one text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  return text;
}

}  // namespace platform
