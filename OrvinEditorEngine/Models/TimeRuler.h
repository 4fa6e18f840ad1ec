// TimeRuler: the ticks of the timeline's ruler and grid, in seconds ("1:15", "1:15.0", "1:15.00")
// or in bars and beats ("3", "3.2"), for the visible stretch of the timeline only.
//
// The ruler asks for seconds ticks at least 80 points apart and musical ticks at least 56; the grid
// asks step() with 80. The step is the first of a fixed list of round values wide enough, so labels
// never crowd. Positions are absolute points from the timeline's origin.
//
// Pure functions; any thread. Callers pass finite values.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace orvin::editor {

class Tempo;

namespace TimeRuler {

struct Tick {
  double x = 0;
  double seconds = 0;
  std::string label;

  friend bool operator==(const Tick&, const Tick&) = default;
};

struct MusicalTick {
  double x = 0;
  double seconds = 0;
  std::string label;
  // The tick falls on the first beat of a bar.
  bool isBar = false;

  friend bool operator==(const MusicalTick&, const MusicalTick&) = default;
};

// The steps in seconds the ruler chooses from, shortest first.
inline constexpr std::array<double, 19> kNiceSteps{0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,   2,    5,   10,
                                                   15,   30,   60,   120, 300, 600, 900, 1800, 3600};

// Seconds between labelled ticks: the first nice step at least `minimumSpacing` points wide; an
// hour when none is, or when `pointsPerSecond` is not positive.
double step(double pointsPerSecond, double minimumSpacing);
// "m:ss" for steps of a second or more, "m:ss.s" down to a tenth, "m:ss.ss" below.
std::string label(double seconds, double step);
// The seconds ticks from the visible start to the visible end, never past `totalDuration`.
std::vector<Tick> ticks(double visibleStartX, double visibleWidth, double pointsPerSecond, double totalDuration,
                        double minimumSpacing);
// The musical ticks of the visible stretch: one a beat, a bar, or 2 to 64 bars, the first such
// step at least `minimumSpacing` points wide. Labelled "bar.beat" while the step is shorter than a
// bar, "bar" otherwise. They run to the right edge, whatever the material's length.
std::vector<MusicalTick> musicalTicks(double visibleStartX, double visibleWidth, double pointsPerSecond,
                                      const Tempo& tempo, double minimumSpacing);

}  // namespace TimeRuler
}  // namespace orvin::editor
