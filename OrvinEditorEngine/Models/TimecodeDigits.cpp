#include "OrvinEditorEngine/Models/TimecodeDigits.h"

#include <algorithm>

#include "OrvinEditorEngine/Models/Tempo.h"

namespace orvin::editor {

std::vector<int> TimecodeDigits::digits(std::int64_t value, int minWidth) {
  std::uint64_t rest = value > 0 ? static_cast<std::uint64_t>(value) : 0;
  std::vector<int> result;
  do {
    result.push_back(static_cast<int>(rest % 10));
    rest /= 10;
  } while (rest != 0);
  while (static_cast<int>(result.size()) < minWidth) result.push_back(0);
  std::reverse(result.begin(), result.end());
  return result;
}

TimecodeReadoutModel TimecodeDigits::model(double seconds, TimecodeFormat format) {
  const TimeCodeLayout layout = Timecode::components(seconds, format);
  return {digits(layout.minutes, 1), digits(layout.seconds, 2), digits(layout.fraction, fractionDigits(format))};
}

MusicalReadoutModel MusicalDigits::model(double seconds, const Tempo& tempo) {
  const Tempo::Position at = tempo.position(seconds);
  return {TimecodeDigits::digits(at.bar, 1), TimecodeDigits::digits(at.beat, 1), TimecodeDigits::digits(at.tick, 3)};
}

}  // namespace orvin::editor
