#include "Platform/Coding/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace platform {
namespace {

// What the C locale's printf writes for the values to_chars would spell differently ("-nan").
std::string nonFiniteText(double value) {
  if (std::isnan(value)) return "nan";
  return value > 0 ? "inf" : "-inf";
}

template <typename Real>
std::string shortestText(Real value) {
  if (!std::isfinite(value)) return nonFiniteText(static_cast<double>(value));
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, written.ptr);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string NumberText::shortest(double value) { return shortestText(value); }
std::string NumberText::shortest(float value) { return shortestText(value); }

std::string NumberText::fixed(double value, int fractionDigits) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  fractionDigits = std::max(fractionDigits, 0);
  // The longest fixed text of a double: a sign, 309 integer digits, a point and the fraction.
  std::string text(static_cast<std::size_t>(fractionDigits) + 311, '\0');
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed,
                                     fractionDigits);
  text.resize(static_cast<std::size_t>(written.ptr - text.data()));
  return text;
}

}  // namespace platform
