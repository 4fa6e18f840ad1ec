/*
 * Each overload formats at its own type's precision: 0.1f gives "0.1", where widening to double
 * first would give "0.10000000149011612".
 */
#include "Orvin2PanelDaemon/CoreAudio/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace orvin2 {

namespace {

template <typename T>
std::string shortest(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), result.ptr);
  // 44100 is written without a point and gains ".0"; "1e-05" already has an exponent and stays as
  // it is.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string decimalText(float value) { return shortest(value); }
std::string decimalText(double value) { return shortest(value); }

}  // namespace orvin2
