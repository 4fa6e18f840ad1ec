#include "Orvin2Shared/Models/Export/TimeStringOrder.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"

namespace orvin2 {
namespace {

std::string trimmed(std::string_view text) { return platform::CharacterSet::whitespaces().trim(text); }

bool isTimecodeSeparator(char c) { return c == ':' || c == ';'; }

bool isAllNumeric(std::string_view text) {
  for (const auto& character : platform::Graphemes::split(text)) {
    if (!platform::CharacterProperties::isNumber(character)) return false;
  }
  return true;
}

bool isAllAsciiDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The segments of `text` between separators, empty segments dropped.
template <class IsSeparator>
std::vector<std::string_view> segments(std::string_view text, IsSeparator isSeparator) {
  std::vector<std::string_view> result;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isSeparator(text[i])) {
      if (i > start) result.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return result;
}

// A whole number made of ASCII digits that fits 64 bits.
std::optional<double> wholeNumber(std::string_view segment) {
  if (!isAllAsciiDigits(segment)) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), value);
  if (error != std::errc() || end != segment.data() + segment.size()) return std::nullopt;
  return static_cast<double>(value);
}

// A decimal floating-point number filling the whole segment, independent of the process's locale:
// an optional sign, digits with an optional fraction and exponent, or "inf"/"nan".
std::optional<double> floatingNumber(std::string_view segment) {
  if (segment.size() >= 2 && segment.front() == '+' && segment[1] != '-' && segment[1] != '+') segment.remove_prefix(1);
  if (segment.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), value);
  if (error != std::errc() || end != segment.data() + segment.size()) return std::nullopt;
  return value;
}

std::optional<double> timecodeValue(std::string_view text) {
  const auto parts = segments(text, isTimecodeSeparator);
  if (parts.size() != 4) return std::nullopt;
  double numbers[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const auto number = wholeNumber(parts[i]);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  return ((numbers[0] * 60 + numbers[1]) * 60 + numbers[2]) * 1000 + numbers[3];
}

std::optional<double> minSecsValue(std::string_view text) {
  const auto parts = segments(text, [](char c) { return c == ':'; });
  if (parts.empty() || parts.size() > 2) return std::nullopt;
  const auto first = floatingNumber(parts[0]);
  if (!first) return std::nullopt;
  if (parts.size() == 1) return first;
  const auto second = floatingNumber(parts[1]);
  if (!second) return std::nullopt;
  return *first * 60 + *second;
}

std::optional<double> samplesValue(std::string_view text) {
  if (!isAllAsciiDigits(text)) return std::nullopt;
  return floatingNumber(text);
}

}  // namespace

TimeStringOrder::Shape TimeStringOrder::shape(std::string_view text) {
  const std::string trimmedText = trimmed(text);
  if (trimmedText.empty()) return Shape::unknown;
  if (trimmedText.find('|') != std::string::npos) return Shape::barsBeats;
  std::size_t separators = 0;
  for (const char c : trimmedText) {
    if (isTimecodeSeparator(c)) ++separators;
  }
  if (separators >= 2) return Shape::timecode;
  if (separators == 1 || trimmedText.find('.') != std::string::npos) return Shape::minSecs;
  if (isAllNumeric(trimmedText)) return Shape::samples;
  return Shape::unknown;
}

std::optional<TimeStringOrder::ComparableValue> TimeStringOrder::comparableValue(std::string_view text) {
  const std::string trimmedText = trimmed(text);
  const Shape textShape = shape(trimmedText);
  std::optional<double> value;
  switch (textShape) {
    case Shape::timecode: value = timecodeValue(trimmedText); break;
    case Shape::minSecs: value = minSecsValue(trimmedText); break;
    case Shape::samples: value = samplesValue(trimmedText); break;
    case Shape::barsBeats:
    case Shape::unknown: break;
  }
  if (!value) return std::nullopt;
  return ComparableValue{textShape, *value};
}

bool TimeStringOrder::isReversed(std::string_view start, std::string_view end) {
  const auto startValue = comparableValue(start);
  const auto endValue = comparableValue(end);
  if (!startValue || !endValue || startValue->shape != endValue->shape) return false;
  return startValue->value > endValue->value;
}

}  // namespace orvin2
