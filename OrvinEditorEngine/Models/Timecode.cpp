/*
 * Turns a time in seconds into clock parts and clock text, string() formatting what components()
 * has split.
 */
#include "OrvinEditorEngine/Models/Timecode.h"

#include <cmath>
#include <cstdio>

namespace orvin::editor::Timecode {

TimeCodeLayout components(double seconds, TimecodeFormat format) {
  const std::int64_t units = format == TimecodeFormat::centiseconds ? 100 : 1000;
  // NaN needs its own test: std::max returns its first argument when the comparison fails, so NaN
  // would reach the integer cast below.
  const double clamped = std::isnan(seconds) ? 0.0 : std::max(seconds, 0.0);
  // Rounding once here lets the carry run through every part: 75.456 s in centiseconds gives 7546
  // units, then 75 whole seconds, then 1, 15 and 46.
  const auto total = static_cast<std::int64_t>(std::round(static_cast<double>(units) * clamped));
  const std::int64_t whole = total / units;
  return {whole / 60, whole % 60, total % units};
}

std::string string(double seconds, TimecodeFormat format) {
  const TimeCodeLayout layout = components(seconds, format);
  char text[64];
  std::snprintf(text, sizeof text, format == TimecodeFormat::centiseconds ? "%lld:%02lld.%02lld" : "%lld:%02lld.%03lld",
                static_cast<long long>(layout.minutes), static_cast<long long>(layout.seconds),
                static_cast<long long>(layout.fraction));
  return text;
}

}  // namespace orvin::editor::Timecode
