#include "OrvinEditorEngine/Core/TempoDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "OrvinEditorEngine/Models/TimeSignature.h"

namespace orvin::editor::TempoDetector {

namespace {

// How the metre shapes the search: the beat unit in quarter notes, the pulses of one bar, and the
// subdivision the metre expects (three in compound metres, two otherwise).
struct Metre {
  double beatUnit;
  std::int64_t pulsesPerBar;
  bool compound;
};

Metre metreOf(const TimeSignature& signature) {
  const bool compound = signature.isCompound();
  return {compound ? 1.5 : 4.0 / static_cast<double>(signature.noteValue()),
          std::max<std::int64_t>(compound ? signature.beats() / 3 : signature.beats(), 1), compound};
}

// The autocorrelation of the centred envelope, normalised by its energy, read at fractional lags.
class Correlation {
 public:
  explicit Correlation(std::vector<double> lags) : r_(std::move(lags)) {}

  std::size_t longestLag() const { return r_.size() - 1; }

  double at(double lag) const {
    const auto k = static_cast<double>(longestLag());
    if (!(lag >= 1) || lag > k) return 0;
    const auto low = static_cast<std::size_t>(std::floor(lag));
    const std::size_t high = std::min(low + 1, longestLag());
    const double fraction = lag - static_cast<double>(low);
    return r_[low] + (r_[high] - r_[low]) * fraction;
  }

  // The mean correlation at whole multiples of `period`, up to one bar of pulses, stopping before a
  // multiple beyond the longest lag; 0 when the period itself is beyond it.
  double combMean(double period, std::int64_t pulses) const {
    const auto k = static_cast<double>(longestLag());
    if (period > k) return 0;
    double sum = 0;
    std::int64_t terms = 0;
    for (std::int64_t m = 1; m <= pulses; ++m) {
      const double lag = period * static_cast<double>(m);
      if (lag > k) break;
      sum += at(lag);
      ++terms;
    }
    return terms > 0 ? sum / static_cast<double>(terms) : 0;
  }

 private:
  std::vector<double> r_;
};

Correlation autocorrelation(const std::vector<float>& centred, double energy, std::size_t longestLag) {
  const std::size_t n = centred.size();
  std::vector<double> r(longestLag + 1, 0.0);
  r[0] = 1;
  const double meanEnergy = energy / static_cast<double>(n);
  for (std::size_t lag = 1; lag <= longestLag; ++lag) {
    float dot = 0;
    for (std::size_t i = 0; i + lag < n; ++i) dot += centred[i] * centred[i + lag];
    r[lag] = (static_cast<double>(dot) / static_cast<double>(n - lag)) / meanEnergy;
  }
  return Correlation(std::move(r));
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

bool isRelated(double ratio) {
  return std::any_of(relativeRatios.begin(), relativeRatios.end(),
                     [ratio](double r) { return std::fabs(ratio - r) <= 0.03 * r; });
}

// The largest plain score away from the pick's own lobe and from tempos related to it.
double rivalOf(const std::vector<double>& tempos, const std::vector<double>& plain, double pick) {
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < tempos.size(); ++i) {
    if (std::fabs(tempos[i] - pick) < std::fabs(tempos[nearest] - pick)) nearest = i;
  }
  std::size_t lobeLow = nearest;
  while (lobeLow > 0 && plain[lobeLow - 1] < plain[lobeLow]) --lobeLow;
  std::size_t lobeHigh = nearest;
  while (lobeHigh + 1 < plain.size() && plain[lobeHigh + 1] < plain[lobeHigh]) ++lobeHigh;
  double rival = 0;
  for (std::size_t i = 0; i < tempos.size(); ++i) {
    if (i >= lobeLow && i <= lobeHigh) continue;
    if (isRelated(tempos[i] / pick)) continue;
    rival = std::max(rival, plain[i]);
  }
  return rival;
}

}  // namespace

std::optional<TempoEstimate> estimate(std::span<const float> onsetEnvelope, double frameRate, Range range,
                                      const TimeSignature& signature) {
  const std::size_t n = onsetEnvelope.size();
  if (!(frameRate > 0) || !(range.lower > 0) || range.upper < range.lower || n < 9) return std::nullopt;

  double mean = 0;
  for (const float value : onsetEnvelope) mean += value;
  mean /= static_cast<double>(n);
  std::vector<float> centred(n);
  double energy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    centred[i] = static_cast<float>(onsetEnvelope[i] - mean);
    energy += static_cast<double>(centred[i]) * centred[i];
  }
  if (!(energy > 0)) return std::nullopt;

  const Metre metre = metreOf(signature);
  const auto period = [&](double bpm) { return frameRate * 60.0 / (bpm / metre.beatUnit); };
  const auto prior = [&](double bpm) {
    const double x = std::log2(bpm / metre.beatUnit / 120.0) / 0.9;
    return std::exp(-0.5 * x * x);
  };

  const double barAtSlowest = std::ceil(static_cast<double>(metre.pulsesPerBar) * period(range.lower));
  const auto longest = static_cast<std::size_t>(std::min(static_cast<double>(n / 2), barAtSlowest));
  const double shortest = std::ceil(period(range.upper));
  if (static_cast<double>(longest) < shortest || longest < 1) return std::nullopt;
  const Correlation correlation = autocorrelation(centred, energy, longest);

  // Every half BPM across the range: comb strength weighted by the prior, and that score nudged by
  // whether the subdivision the metre expects is there rather than the other one.
  const double expected = metre.compound ? 3 : 2;
  const double other = metre.compound ? 2 : 3;
  std::vector<double> tempos, plain, scores;
  for (std::int64_t step = 0;; ++step) {
    const double bpm = range.lower + 0.5 * static_cast<double>(step);
    if (!(bpm <= range.upper + 1e-9)) break;
    const double tau = period(bpm);
    const double p = prior(bpm) * correlation.combMean(tau, metre.pulsesPerBar);
    const double subdivision =
        (std::max(0.0, correlation.at(tau / expected)) + 0.1) / (std::max(0.0, correlation.at(tau / other)) + 0.1);
    tempos.push_back(bpm);
    plain.push_back(p);
    scores.push_back(p * std::clamp(subdivision, 0.5, 1.25));
  }
  const auto best = std::max_element(scores.begin(), scores.end());  // the first, slowest, on a tie
  if (best == scores.end() || !(*best > 0)) return std::nullopt;
  double pick = tempos[static_cast<std::size_t>(best - scores.begin())];

  // A faster reading that explains the envelope nearly as well wins: a slow pick is often every
  // other beat.
  const double s0 = correlation.combMean(period(pick), metre.pulsesPerBar);
  if (s0 > 0) {
    for (const double factor : fasterRelatives) {
      const double faster = factor * pick;
      if (faster < range.lower || faster > range.upper) continue;
      if (period(faster) > static_cast<double>(correlation.longestLag())) continue;
      if (correlation.combMean(period(faster), metre.pulsesPerBar) >= 0.95 * s0) pick = faster;
    }
  }

  const double strength = prior(pick) * correlation.combMean(period(pick), metre.pulsesPerBar);
  const double largest = *std::max_element(plain.begin(), plain.end());
  const double middle = median(plain);
  const double prominence = largest - middle > 0 ? (strength - middle) / (largest - middle) : 0;
  const double rival = rivalOf(tempos, plain, pick);
  const double clearness = strength > 0 ? 1.0 - std::clamp(rival / strength, 0.0, 1.0) : 0.0;
  const double confidence = std::clamp(prominence * clearness, 0.0, 1.0);

  const double whole = std::round(pick);
  const double bpm = std::fabs(pick - whole) <= 0.15 ? whole : pick;
  return TempoEstimate(bpm, confidence, 0);
}

}  // namespace orvin::editor::TempoDetector
