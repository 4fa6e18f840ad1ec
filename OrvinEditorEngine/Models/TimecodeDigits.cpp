/*
 * Splits clock and musical positions into decimal digits, one list per field. Both model()
 * functions make an empty model and hand it to their fill(), which gets the numbers from
 * Timecode::components or Tempo::position and passes each to the digits() overload that writes in
 * place. A caller that refreshes a readout often can keep one model and call fill() directly.
 */
#include "OrvinEditorEngine/Models/TimecodeDigits.h"

#include <algorithm>

#include "OrvinEditorEngine/Models/Tempo.h"

namespace orvin::editor {

std::vector<int> TimecodeDigits::digits(std::int64_t value, int minWidth) {
  std::vector<int> result;
  digits(value, minWidth, result);
  return result;
}

void TimecodeDigits::digits(std::int64_t value, int minWidth, std::vector<int>& into) {
  std::uint64_t rest = value > 0 ? static_cast<std::uint64_t>(value) : 0;
  into.clear();
  // The body runs before the test so that 0 still yields one digit. Digits come out lowest first,
  // so padding zeros are appended at the back and the reversal puts them in front: 7 at width 2
  // goes 7, then 7 0, then 0 7.
  do {
    into.push_back(static_cast<int>(rest % 10));
    rest /= 10;
  } while (rest != 0);
  while (static_cast<int>(into.size()) < minWidth) into.push_back(0);
  std::reverse(into.begin(), into.end());
}

TimecodeReadoutModel TimecodeDigits::model(double seconds, TimecodeFormat format) {
  TimecodeReadoutModel model;
  fill(seconds, format, 1, model);
  return model;
}

void TimecodeDigits::fill(double seconds, TimecodeFormat format, int minMinutesDigits, TimecodeReadoutModel& into) {
  const TimeCodeLayout layout = Timecode::components(seconds, format);
  // A requested width below 1 is raised to 1; a larger one keeps the minutes field from changing
  // width as the time grows.
  digits(layout.minutes, std::max(1, minMinutesDigits), into.minutes);
  digits(layout.seconds, 2, into.seconds);
  digits(layout.fraction, fractionDigits(format), into.fraction);
}

MusicalReadoutModel MusicalDigits::model(double seconds, const Tempo& tempo) {
  MusicalReadoutModel model;
  fill(seconds, tempo, model);
  return model;
}

void MusicalDigits::fill(double seconds, const Tempo& tempo, MusicalReadoutModel& into) {
  const Tempo::Position at = tempo.position(seconds);
  TimecodeDigits::digits(at.bar, 1, into.bars);
  TimecodeDigits::digits(at.beat, 1, into.beats);
  TimecodeDigits::digits(at.tick, 3, into.ticks);
}

}  // namespace orvin::editor
