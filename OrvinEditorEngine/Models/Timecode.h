// Timecode: the transport's clock readout, minutes, seconds and a fraction of a second
// ("1:15.46" or "1:15.456"). Minutes are not wrapped into hours: an hour and two minutes is 62.
// The editor chrome shows it; TimecodeDigits splits it into digits for the digit-by-digit display.
//
// Pure functions over plain values; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvin::editor {

enum class TimecodeFormat {
  centiseconds,
  milliseconds,
};

inline constexpr std::array<TimecodeFormat, 2> kTimecodeFormats{TimecodeFormat::centiseconds,
                                                                TimecodeFormat::milliseconds};

// 2 for centiseconds, 3 for milliseconds.
constexpr int fractionDigits(TimecodeFormat format) { return format == TimecodeFormat::centiseconds ? 2 : 3; }

struct TimeCodeLayout {
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
  // In hundredths or thousandths of a second, by the format.
  std::int64_t fraction = 0;

  friend bool operator==(const TimeCodeLayout&, const TimeCodeLayout&) = default;
};

namespace Timecode {

// The time rounded to the format's unit (halves away from zero) before it is split, so 59.996 s in
// centiseconds is 1:00.00. Negative times and NaN count as 0.
TimeCodeLayout components(double seconds, TimecodeFormat format);
// "%d:%02d.%02d" or "%d:%02d.%03d".
std::string string(double seconds, TimecodeFormat format);

}  // namespace Timecode
}  // namespace orvin::editor
