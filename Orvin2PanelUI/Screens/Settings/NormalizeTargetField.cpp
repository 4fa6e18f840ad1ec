/*
 * Converts between the stored target and the box's text, and decides when the text is replaced.
 * typed() keeps the raw text and returns a parsed target for the caller to store, while focus and
 * target changes only rewrite the text from the value passed in.
 */
#include "Orvin2PanelUI/Screens/Settings/NormalizeTargetField.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvin2 {

std::string NormalizeTargetField::display(float target) {
  // Infinity and NaN must leave here, as converting them to an integer below is undefined.
  if (!std::isfinite(target)) return {};
  const double rounded = std::round(static_cast<double>(target));
  // Also true for negative zero, so -0.4 shows as empty, not "-0".
  if (rounded == 0) return {};
  return std::to_string(static_cast<long long>(rounded));
}

std::optional<float> NormalizeTargetField::parse(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return 0.0f;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone sign, "-6.5" and "1e3" all end here.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Long digit runs only clamp; they never overflow.
  double value = 0;
  for (char c : text) value = std::min(value * 10 + (c - '0'), 1e6);
  if (negative) value = -value;
  // "-100" becomes -60 and "99" becomes 24.
  return static_cast<float>(std::clamp(value, static_cast<double>(kMinimum), static_cast<double>(kMaximum)));
}

std::optional<float> NormalizeTargetField::typed(std::string text) {
  text_ = std::move(text);
  return parse(text_);
}

void NormalizeTargetField::focusChanged(bool focused, float target) {
  focused_ = focused;
  // Gaining focus leaves the text alone; losing it discards whatever was typed in favour of the
  // stored target.
  if (!focused) text_ = display(target);
}

void NormalizeTargetField::targetChanged(float target) {
  if (!focused_) text_ = display(target);
}

}  // namespace orvin2
