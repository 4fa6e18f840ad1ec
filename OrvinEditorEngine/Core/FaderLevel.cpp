/*
 * Converts between decibels, linear gain and slider travel, and between levels and their text,
 * with no state of its own. Tests written as !(dB > minimumDB) send NaN down the silent path
 * together with everything at or below the floor. The slider functions are a power curve and its
 * inverse, so a change to one exponent needs the matching change to the other. parse trims and
 * strips the text before number reads it, and limits the result last.
 */
#include "OrvinEditorEngine/Core/FaderLevel.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Platform/Coding/NumberText.h"

namespace orvin::editor::FaderLevel {

namespace {

// The slider's curve and its inverse; 0.5555556 is 1/1.8 as a 32-bit float.
constexpr float kCurveExponent = 1.8f;
constexpr float kInverseCurveExponent = 0.5555556f;
constexpr float kRangeDB = maximumDB - minimumDB;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The whole text as a number, an optional sign first; nothing for any other character.
std::optional<float> number(std::string text) {
  // Each comma becomes a point, so "1,5" reads as 1.5, while "1,234.5" turns into "1.234.5" and
  // fails the end check below.
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars accepts a minus of its own, so without this test "--3" would be read as -3 and then
  // negated to 3.
  if (digits.empty() || digits.front() == '+' || digits.front() == '-') return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character it can't use, so "3x" is refused only by comparing end
  // with the end of the text. It also reads "nan" as a number, hence the last test.
  if (error != std::errc() || end != digits.data() + digits.size() || std::isnan(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

float clamped(float dB) {
  if (dB < minimumDB) return minimumDB;
  if (dB > maximumDB) return maximumDB;
  return dB;
}

float linearGain(float dB) {
  if (!(dB > minimumDB)) return 0;
  if (dB == 0) return 1;
  return std::pow(10.0f, std::fmin(dB, maximumDB) / 20.0f);
}

float decibels(float amplitude) {
  const float magnitude = std::fabs(amplitude);
  if (magnitude == 0 || std::isnan(magnitude)) return -std::numeric_limits<float>::infinity();
  if (magnitude == 1) return 0;
  return 20.0f * std::log10(magnitude);
}

float decibelsAtPosition(float position) {
  // A NaN position fails the comparison and counts as 0, the bottom of the slider.
  const float p = position > 0 ? std::fmin(position, 1.0f) : 0.0f;
  // Half travel gives 0.5^0.5555556 = 0.680, and 0.680 * 72 - 60 is about -11 dB.
  return std::pow(p, kInverseCurveExponent) * kRangeDB + minimumDB;
}

float position(float dB) {
  if (!(dB > minimumDB)) return 0;
  // 0 dB lies at (60 / 72)^1.8, about 0.72 of the travel.
  return std::pow((std::fmin(dB, maximumDB) - minimumDB) / kRangeDB, kCurveExponent);
}

std::string displayString(float dB) {
  const float level = clamped(dB);
  if (!(level > minimumDB)) return "-∞";
  // Written the same in every locale: the header shows and reads back a "." whatever the panel's.
  const std::string text = platform::NumberText::fixed(static_cast<double>(level), 1);
  return level > 0 ? "+" + text : text;
}

std::optional<float> parse(std::string_view text) {
  std::string lowered(trimmed(text));
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::string_view value = lowered;
  // The second trim lets "-6 dB" leave "-6". A bare "dB" leaves nothing, which number() refuses.
  // The view points into lowered, which must stay unchanged while it is used.
  if (value.size() >= 2 && value.substr(value.size() - 2) == "db") value = trimmed(value.substr(0, value.size() - 2));
  if (value == "-∞" || value == "∞" || value == "-inf" || value == "inf") return minimumDB;
  const std::optional<float> read = number(std::string(value));
  if (!read) return std::nullopt;
  return clamped(*read);
}

float normalizeGain(float peakAmplitude, float targetDBFS) {
  const float peakDB = decibels(peakAmplitude);
  if (!std::isfinite(peakDB)) return 1;
  float correction = targetDBFS - peakDB;
  // A peak of 0.01 is -40 dB, so a target of -1 asks for +39 dB; the limit makes that 24 dB, a
  // gain of about 15.8.
  if (correction > maximumNormalizeBoostDB) correction = maximumNormalizeBoostDB;
  return std::pow(10.0f, correction / 20.0f);
}

}  // namespace orvin::editor::FaderLevel
