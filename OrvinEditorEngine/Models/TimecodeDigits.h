// TimecodeDigits and MusicalDigits: the transport readouts as lists of decimal digits, most
// significant first, for the editor chrome's digit-by-digit display: minutes, seconds and fraction
// of the clock, or bar, beat and tick of the musical position.
//
// Pure functions over plain values; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "OrvinEditorEngine/Models/Timecode.h"

namespace orvin::editor {

class Tempo;

struct TimecodeReadoutModel {
  std::vector<int> minutes;
  std::vector<int> seconds;
  std::vector<int> fraction;

  friend bool operator==(const TimecodeReadoutModel&, const TimecodeReadoutModel&) = default;
};

struct MusicalReadoutModel {
  std::vector<int> bars;
  std::vector<int> beats;
  std::vector<int> ticks;

  friend bool operator==(const MusicalReadoutModel&, const MusicalReadoutModel&) = default;
};

namespace TimecodeDigits {

// The decimal digits of `value`, padded with leading zeros to `minWidth` and never cut; a negative
// value counts as 0, and 0 is one digit.
std::vector<int> digits(std::int64_t value, int minWidth);
// The same into `into`, whose storage is reused (no allocation once it has held as many digits).
void digits(std::int64_t value, int minWidth, std::vector<int>& into);
// Minutes at least one digit wide, seconds two, the fraction as wide as the format's fraction.
TimecodeReadoutModel model(double seconds, TimecodeFormat format);
// The model's digits into `into`, minutes at least `minMinutesDigits` wide, reusing its storage.
void fill(double seconds, TimecodeFormat format, int minMinutesDigits, TimecodeReadoutModel& into);

}  // namespace TimecodeDigits

namespace MusicalDigits {

// The position's bar and beat at least one digit wide, its tick three.
MusicalReadoutModel model(double seconds, const Tempo& tempo);
// The model's digits into `into`, reusing its storage.
void fill(double seconds, const Tempo& tempo, MusicalReadoutModel& into);

}  // namespace MusicalDigits
}  // namespace orvin::editor
