/*
 * Turns a counter text into seconds by first telling its form: digits alone are a sample count,
 * and text with colons and a decimal point is a clock time. Whatever fits neither form gives no
 * value.
 */
#include "Orvin2PanelUI/Models/Export/MainCounterReading.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "Platform/Text/CharacterSet.h"

namespace orvin2 {
namespace {

// `text` read whole as a decimal number.
std::optional<double> decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses a number with anything after it, such as "12x".
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> MainCounterReading::seconds(std::string_view text, std::optional<int> sampleRate) {
  const std::string trimmed = platform::CharacterSet::whitespacesAndNewlines().trim(text);
  // Refused before the forms part, since the number reader would accept a leading minus.
  if (trimmed.empty() || trimmed.front() == '-') return std::nullopt;
  if (std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    if (!sampleRate || *sampleRate <= 0) return std::nullopt;
    const auto samples = decimal(trimmed);
    if (!samples) return std::nullopt;
    // Divides as doubles: "72000" at 48000 gives 1.5.
    return *samples / *sampleRate;
  }
  // The point is required, so "1:02" and "01:00:00:00" give none.
  if (trimmed.find_first_of("|+;") != std::string::npos || trimmed.find('.') == std::string::npos) return std::nullopt;
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  while (true) {
    const auto colon = trimmed.find(':', begin);
    parts.push_back(std::string_view(trimmed).substr(begin, colon == std::string::npos ? std::string::npos : colon - begin));
    if (colon == std::string::npos) break;
    begin = colon + 1;
  }
  // "62.5" has one part and gives none.
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  double total = 0;
  double unit = 1;
  // Runs from the seconds leftwards, the unit growing 1, 60, 3600: "1:01:02.5" gives 2.5 + 60 +
  // 3600 = 3662.5. An empty part gives none; parts are not held below 60, so "1:75.0" gives 135.
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    const auto value = decimal(*part);
    if (!value) return std::nullopt;
    total += *value * unit;
    unit *= 60;
  }
  return total;
}

}  // namespace orvin2
