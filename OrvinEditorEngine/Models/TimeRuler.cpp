/*
 * Chooses a tick step that is wide enough on screen and lists its multiples within the visible
 * stretch, in seconds or in beats. Both tick functions turn the visible edges into a first and
 * last whole index and compute each position as index times step, so rounding errors do not add up
 * along the timeline and ticks keep their places while scrolling. In ticks(), the step chosen by
 * step() also sets the precision of label().
 */
#include "OrvinEditorEngine/Models/TimeRuler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "OrvinEditorEngine/Models/Tempo.h"

namespace orvin::editor::TimeRuler {

namespace {

constexpr double kLongestStep = 3600;

// A beat, a bar, then 2 to 64 bars, in beats.
std::array<std::int64_t, 8> musicalStepBeats(std::int64_t beatsPerBar) {
  const std::int64_t bar = std::max<std::int64_t>(beatsPerBar, 1);
  // Must stay in ascending order, because musicalTicks() takes the first that fits. Four beats a
  // bar give 1, 4, 8, 16 and so on to 256.
  return {1, bar, 2 * bar, 4 * bar, 8 * bar, 16 * bar, 32 * bar, 64 * bar};
}

// `bar` already counts from 1, `beatInBar` from 0.
std::string musicalLabel(std::int64_t bar, std::int64_t beatInBar, bool shorterThanBar) {
  return shorterThanBar ? std::to_string(bar) + "." + std::to_string(beatInBar + 1) : std::to_string(bar);
}

}  // namespace

double step(double pointsPerSecond, double minimumSpacing) {
  if (!(pointsPerSecond > 0)) return kLongestStep;
  // At 100 points per second and a spacing of 80 this is 0.8 s, so the step becomes 1 s.
  const double smallest = minimumSpacing / pointsPerSecond;
  for (const double candidate : kNiceSteps) {
    if (candidate >= smallest) return candidate;
  }
  return kLongestStep;
}

std::string label(double seconds, double step) {
  const auto whole = static_cast<long long>(std::trunc(seconds));
  const long long minutes = whole / 60;
  char text[64];
  if (step >= 1) {
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes, whole % 60);
  } else {
    const double rest = seconds - 60.0 * static_cast<double>(minutes);
    // The widths count the decimal point, so seconds keep two digits before it: 5 s at a step of
    // 0.1 reads "0:05.0".
    std::snprintf(text, sizeof text, step >= 0.1 ? "%lld:%04.1f" : "%lld:%05.2f", minutes, rest);
  }
  return text;
}

std::vector<Tick> ticks(double visibleStartX, double visibleWidth, double pointsPerSecond, double totalDuration,
                        double minimumSpacing) {
  if (!(pointsPerSecond > 0) || !(visibleWidth > 0)) return {};
  const double every = step(pointsPerSecond, minimumSpacing);
  const double end = std::min(totalDuration, (visibleStartX + visibleWidth) / pointsPerSecond);
  if (end < 0) return {};
  // Rounding up here and down below keeps ticks inside the view: at 100 points per second and a
  // step of 1 s, a view from x 250 to 650 spans 2.5 to 6.5 s and gets ticks 3 to 6.
  const auto first = static_cast<std::int64_t>(std::ceil(visibleStartX / pointsPerSecond / every));
  const auto last = static_cast<std::int64_t>(std::floor(end / every));
  std::vector<Tick> result;
  // Without this, a negative count would turn into a huge size in reserve().
  if (last < first) return result;
  result.reserve(static_cast<std::size_t>(last - first + 1));
  for (std::int64_t k = first; k <= last; ++k) {
    const double seconds = static_cast<double>(k) * every;
    result.push_back({pointsPerSecond * seconds, seconds, label(seconds, every)});
  }
  return result;
}

std::vector<MusicalTick> musicalTicks(double visibleStartX, double visibleWidth, double pointsPerSecond,
                                      const Tempo& tempo, double minimumSpacing) {
  if (!(pointsPerSecond > 0) || !(visibleWidth > 0)) return {};
  const double secondsPerBeat = tempo.secondsPerBeat();
  const double pointsPerBeat = pointsPerSecond * secondsPerBeat;
  if (!(pointsPerBeat > 0)) return {};

  const std::int64_t beatsPerBar = tempo.signature().beats();
  const auto candidates = musicalStepBeats(beatsPerBar);
  // Stays at 64 bars when even that is narrower than the spacing.
  std::int64_t stepBeats = candidates.back();
  for (const std::int64_t candidate : candidates) {
    // At 120 BPM in 4/4 and 20 points per second a beat is 10 points wide, so a spacing of 56
    // skips the bar (40) and takes two bars (80).
    if (static_cast<double>(candidate) * pointsPerBeat >= minimumSpacing) {
      stepBeats = candidate;
      break;
    }
  }
  const double stepWidth = static_cast<double>(stepBeats) * pointsPerBeat;
  // Starting at 0 or later also keeps the remainder and bar number below from going negative.
  const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(visibleStartX / stepWidth)));
  const auto last = static_cast<std::int64_t>(std::floor((visibleStartX + visibleWidth) / stepWidth));
  std::vector<MusicalTick> result;
  if (last < first) return result;
  result.reserve(static_cast<std::size_t>(last - first + 1));
  const bool shorterThanBar = stepBeats < std::max<std::int64_t>(beatsPerBar, 1);
  for (std::int64_t j = first; j <= last; ++j) {
    const std::int64_t beat = stepBeats * j;
    // In 4/4, beat 5 has remainder 1 and lies in bar 5 / 4 + 1 = 2, so it is labelled "2.2".
    const std::int64_t beatInBar = beat % beatsPerBar;
    result.push_back({static_cast<double>(beat) * pointsPerBeat, secondsPerBeat * static_cast<double>(beat),
                      musicalLabel(beat / beatsPerBar + 1, beatInBar, shorterThanBar), beatInBar == 0});
  }
  return result;
}

}  // namespace orvin::editor::TimeRuler
