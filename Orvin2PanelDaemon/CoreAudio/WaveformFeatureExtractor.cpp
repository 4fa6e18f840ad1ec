#include "Orvin2PanelDaemon/CoreAudio/WaveformFeatureExtractor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "Orvin2PanelDaemon/CoreAudio/LowBandAccumulator.h"
#include "Orvin2PanelDaemon/CoreAudio/MonoStreamDecoder.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionPreprocess.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/SoundModel/SoundModelError.h"

namespace orvin2 {

namespace {

using Span = RecognitionPreprocess::Span;

constexpr double kModelRate = MonoStreamDecoder::kOutputRate;
constexpr float kLow300Evidence = 0.8f;
constexpr float kLow150Evidence = 0.5f;
// The threads a file's passes share: the first pass's thirds, the second pass's windows.
constexpr std::size_t kSideBySide = 3;

// round(x), halves away from zero.
std::int64_t roundHalfAway(double x) { return static_cast<std::int64_t>(std::round(x)); }

// Four floats and two doubles side by side, the widths every x86-64 processor's vector registers
// have.
using Floats = float __attribute__((vector_size(16)));
using Doubles = double __attribute__((vector_size(16)));

// The sum of squares of `count` samples (in double precision, four running sums so that the
// additions need not wait on one another), and `peak` raised to their largest magnitude.
double blockPart(const float* samples, std::size_t count, float& peak) {
  Doubles low{}, high{};
  Floats largest{}, smallest{};
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    Floats x;
    std::memcpy(&x, samples + i, sizeof(x));
    largest = x > largest ? x : largest;
    smallest = x < smallest ? x : smallest;
    const Doubles a = __builtin_convertvector(__builtin_shufflevector(x, x, 0, 1), Doubles);
    const Doubles b = __builtin_convertvector(__builtin_shufflevector(x, x, 2, 3), Doubles);
    low += a * a;
    high += b * b;
  }
  double sum = (low[0] + low[1]) + (high[0] + high[1]);
  for (std::size_t lane = 0; lane < 4; ++lane) peak = std::max({peak, largest[lane], -smallest[lane]});
  for (; i < count; ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
    peak = std::max(peak, std::fabs(samples[i]));
  }
  return sum;
}

// The sum of squares of the second differences x[i] - 2 x[i-1] + x[i-2] of `count` samples, whose
// two samples before come from `history` (updated); the first two samples of a run, which have
// none, are left out. A second difference weighs a frequency's energy by 16 sin^4(pi f / rate),
// rising to the Nyquist frequency, so it bounds from above what lies above a frequency.
double highPart(const float* samples, std::size_t count, float history[2], std::size_t& known) {
  double sum = 0;
  std::size_t i = 0;
  for (; i < count && i < 2; ++i) {
    if (known >= 2) {
      const float d = samples[i] - 2.0f * history[1] + history[0];
      sum += static_cast<double>(d) * d;
    }
    history[0] = history[1];
    history[1] = samples[i];
    ++known;
  }
  Doubles low{}, high{};
  for (; i + 4 <= count; i += 4) {
    Floats x, x1, x2;
    std::memcpy(&x, samples + i, sizeof(x));
    std::memcpy(&x1, samples + i - 1, sizeof(x1));
    std::memcpy(&x2, samples + i - 2, sizeof(x2));
    const Floats d = x - 2.0f * x1 + x2;
    const Doubles a = __builtin_convertvector(__builtin_shufflevector(d, d, 0, 1), Doubles);
    const Doubles b = __builtin_convertvector(__builtin_shufflevector(d, d, 2, 3), Doubles);
    low += a * a;
    high += b * b;
  }
  for (; i < count; ++i) {
    const float d = samples[i] - 2.0f * samples[i - 1] + samples[i - 2];
    sum += static_cast<double>(d) * d;
  }
  if (count >= 2) {
    history[0] = samples[count - 2];
    history[1] = samples[count - 1];
    known += count - 2;
  }
  return sum + (low[0] + low[1]) + (high[0] + high[1]);
}

// Where the 32 kHz stream's 512-sample blocks begin in the file: source frame f lies at stream
// index f x 32,000 / rate.
class BlockGrid {
 public:
  explicit BlockGrid(double rate)
      : framesPerBlock_(static_cast<double>(RecognitionPreprocess::kHopLength) * rate / kModelRate) {}
  // The first source frame of `block`: the smallest f with f x 32,000 >= block x 512 x rate.
  std::int64_t start(std::size_t block) const {
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(block) * framesPerBlock_));
  }

 private:
  double framesPerBlock_;
};

// What the first pass learns of a run of blocks.
struct SegmentMeasure {
  std::vector<double> blockEnergies;  // from the run's first block; the last may be partial
  std::vector<double> highEnergies;   // their second differences' (highPart())
  float peak = 0;                     // of the file's own-rate mono samples
  std::int64_t endFrame = 0;          // the source frame reached
};

// Measures the blocks from `firstBlock` up to (not including) `endBlock`, or to the end of the file
// when there is no end block, at the file's own rate, without converting: every mono sample's
// square goes to the 32 kHz block its time falls in. The converter only takes out what lies above
// 16 kHz and rounds, so the loudness of a 64 ms frame differs from the converted stream's only by
// the file's energy above 16 kHz; silence is decided from these. A run ends early where the file
// does (or a read fails).
SegmentMeasure measureSegment(MonoStreamDecoder& decoder, const BlockGrid& grid, std::size_t firstBlock,
                              std::optional<std::size_t> endBlock) {
  SegmentMeasure result;
  std::int64_t frame = grid.start(firstBlock);
  const std::int64_t stopAt = endBlock ? grid.start(*endBlock) : std::numeric_limits<std::int64_t>::max();
  decoder.restartAtSource(frame);
  std::size_t block = firstBlock;
  std::int64_t nextBlockAt = grid.start(block + 1);
  double energy = 0;
  double highEnergy = 0;
  float history[2] = {0, 0};
  std::size_t known = 0;
  float peak = 0;
  const float* samples = nullptr;
  while (frame < stopAt) {
    const std::size_t got = decoder.nextSource(&samples);
    if (got == 0) break;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(got), stopAt - frame));
    std::size_t at = 0;
    while (at < count) {
      const auto take = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count - at),
                                                                         nextBlockAt - frame));
      energy += blockPart(samples + at, take, peak);
      highEnergy += highPart(samples + at, take, history, known);
      at += take;
      frame += static_cast<std::int64_t>(take);
      if (frame == nextBlockAt) {
        result.blockEnergies.push_back(energy);
        result.highEnergies.push_back(highEnergy);
        energy = 0;
        highEnergy = 0;
        ++block;
        nextBlockAt = grid.start(block + 1);
      }
    }
  }
  if (frame > grid.start(block)) {
    result.blockEnergies.push_back(energy);
    result.highEnergies.push_back(highEnergy);
  }
  result.peak = peak;
  result.endFrame = frame;
  return result;
}

// Runs task(0) to task(count - 1), the first on this thread and each other on a thread of its own
// (on this thread when no thread can be started); waits for all and rethrows the first failure in
// task order.
template <typename Task>
void sideBySide(std::size_t count, const Task& task) {
  std::vector<std::exception_ptr> failures(count);
  const auto guarded = [&](std::size_t index) {
    try {
      task(index);
    } catch (...) {
      failures[index] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::vector<std::size_t> inline_;
  for (std::size_t index = 1; index < count; ++index) {
    try {
      threads.emplace_back(guarded, index);
    } catch (const std::system_error&) {
      inline_.push_back(index);
    }
  }
  guarded(0);
  for (const auto index : inline_) guarded(index);
  for (auto& thread : threads) thread.join();
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// The decoders of a pass's threads: thread 0 reads with the file's decoder, every other thread with
// one of its own, opened on that thread when it first asks (so the opens, too, go side by side) and
// kept until the pass ends. Each thread asks only for its own.
class PassReaders {
 public:
  PassReaders(const std::filesystem::path& file, MonoStreamDecoder& first, bool mastering, std::size_t threads)
      : file_(file), first_(first), mastering_(mastering), own_(threads) {}

  MonoStreamDecoder& operator[](std::size_t thread) {
    if (thread == 0) return first_;
    if (!own_[thread]) own_[thread] = std::make_unique<MonoStreamDecoder>(file_, mastering_);
    return *own_[thread];
  }

 private:
  const std::filesystem::path& file_;
  MonoStreamDecoder& first_;
  bool mastering_;
  std::vector<std::unique_ptr<MonoStreamDecoder>> own_;
};

// What the first pass learns of the whole file, on the 32 kHz stream's block grid.
struct StreamMeasure {
  std::size_t sampleCount = 0;        // the 32 kHz stream's length
  float peak = 0;
  std::vector<double> blockEnergies;  // per 512-sample block of the 32 kHz stream
  // The second differences' energies per block (own-rate measure only).
  std::vector<double> highEnergies;
  // False when the own-rate peak cannot tell that audibility is decided as the converted stream's
  // would decide it; `framesCertain` the same for the silence of every frame.
  bool certain = true;
  bool framesCertain = true;
};

// Whether every frame falls on the same side of the silence threshold in the converted stream as
// in the file's own-rate measure `powers`. The converter takes out what lies above its pass band
// (about 14.5 kHz) and otherwise keeps the energy to a fraction of a percent; what lies above
// `passHz` is at most a frame's second-difference energy `high` over 16 sin^4(pi passHz / rate).
// So a converted frame's power lies between bounds, and so does the threshold (35 dB under the
// loudest frame's); a frame whose bounds straddle the threshold's is uncertain.
bool silenceDecidedAlike(const std::vector<double>& powers, const std::vector<double>& high, double rate) {
  if (rate == kModelRate || powers.empty()) return true;
  const double passHz = std::min(14000.0, 0.85 * rate / 2.0);
  const double weight = 16.0 * std::pow(std::sin(std::numbers::pi * passHz / rate), 4.0);
  const double loudest = *std::max_element(powers.begin(), powers.end());
  if (!(loudest > 0)) return true;  // nothing but zeros: the converter gives zeros
  std::vector<double> lower(powers.size());
  std::vector<double> upper(powers.size());
  for (std::size_t k = 0; k < powers.size(); ++k) {
    const double removed = 1.5 * high[k] / weight;
    lower[k] = 0.99 * std::max(0.0, powers[k] - removed);
    upper[k] = 1.01 * powers[k] + 1e-7 * loudest;
  }
  const double ratio = std::pow(10.0, -static_cast<double>(WaveformFeatureExtractor::kSilenceTopDB) / 10.0);
  const double thresholdLow = *std::max_element(lower.begin(), lower.end()) * ratio;
  const double thresholdHigh = *std::max_element(upper.begin(), upper.end()) * ratio;
  for (std::size_t k = 0; k < powers.size(); ++k) {
    if (lower[k] <= thresholdHigh && upper[k] > thresholdLow) return false;
  }
  return true;
}

// Measures the whole file at its own rate, a third of it on each of three threads when it lasts a
// minute or more (each with a decoder of its own, `decoder` the first's). The block energies are
// scaled by 32,000 / rate, so that a block holds what its 512 converted samples would.
StreamMeasure measureStream(const std::filesystem::path& file, MonoStreamDecoder& decoder, bool mastering) {
  const double rate = decoder.sourceRate();
  const BlockGrid grid(rate);
  const std::size_t hop = RecognitionPreprocess::kHopLength;
  const auto expectedBlocks = static_cast<std::size_t>((decoder.streamLength(decoder.sourceFrames()) + hop - 1) / hop);
  const std::size_t segments =
      std::clamp<std::size_t>(static_cast<std::size_t>(static_cast<double>(decoder.sourceFrames()) / (20.0 * rate)), 1,
                              kSideBySide);
  std::vector<SegmentMeasure> measures(segments);
  PassReaders readers(file, decoder, mastering, segments);
  sideBySide(segments, [&](std::size_t segment) {
    const std::size_t first = expectedBlocks * segment / segments;
    const std::optional<std::size_t> end =
        segment + 1 < segments ? std::optional(expectedBlocks * (segment + 1) / segments) : std::nullopt;
    measures[segment] = measureSegment(readers[segment], grid, first, end);
  });

  // The runs laid end to end; one that ended early ends the file there, as one pass would.
  StreamMeasure result;
  std::vector<double> high;
  std::int64_t frames = 0;
  for (std::size_t segment = 0; segment < segments; ++segment) {
    auto& measure = measures[segment];
    result.blockEnergies.insert(result.blockEnergies.end(), measure.blockEnergies.begin(), measure.blockEnergies.end());
    high.insert(high.end(), measure.highEnergies.begin(), measure.highEnergies.end());
    result.peak = std::max(result.peak, measure.peak);
    frames = measure.endFrame;
    const bool last = segment + 1 == segments;
    const bool whole = last || measure.endFrame == grid.start(expectedBlocks * (segment + 1) / segments);
    if (last || !whole) {
      readers[segment].finishCheck();
      break;
    }
  }
  result.sampleCount = static_cast<std::size_t>(decoder.streamLength(frames));
  // As many blocks as the stream has: the last partial one, none beyond.
  const std::size_t blocks = (result.sampleCount + hop - 1) / hop;
  for (auto* energies : {&result.blockEnergies, &high}) {
    while (energies->size() > blocks && energies->size() >= 2) {
      const double last = energies->back();
      energies->pop_back();
      energies->back() += last;
    }
    energies->resize(blocks, 0.0);
    const double scale = kModelRate / rate;
    for (auto& energy : *energies) energy *= scale;
  }
  // A peak near the audibility floor may fall on either side of it once converted.
  result.certain = rate == kModelRate || !(result.peak < 8 * WaveformFeatureExtractor::kAudibilityFloor);
  result.framesCertain =
      silenceDecidedAlike(RecognitionPreprocess::framePowers(result.blockEnergies, result.sampleCount),
                          RecognitionPreprocess::framePowers(high, result.sampleCount), rate);
  result.highEnergies = std::move(high);
  return result;
}

constexpr std::size_t kToTheEnd = std::numeric_limits<std::size_t>::max();

// The measure of the converted stream's blocks [firstBlock, endBlock) (to the stream's end when
// the end block is kToTheEnd): the decoder restarts shortly before the first and converts on; each
// block's sum adds its samples' squares in order, as one running sum.
struct ConvertedMeasure {
  std::vector<double> blockEnergies;
  float peak = 0;
  std::size_t end = 0;  // the stream index reached
};

ConvertedMeasure measureConvertedBlocks(MonoStreamDecoder& decoder, std::size_t firstBlock, std::size_t endBlock,
                                        bool continuous) {
  ConvertedMeasure result;
  const std::size_t hop = RecognitionPreprocess::kHopLength;
  const std::size_t from = firstBlock * hop;
  const std::size_t to = endBlock == kToTheEnd ? kToTheEnd : endBlock * hop;
  if (!continuous) decoder.restartBefore(static_cast<std::int64_t>(from));
  std::vector<float> chunk;
  std::size_t index = from;
  while (index < to) {
    const auto chunkStart = static_cast<std::size_t>(decoder.position());
    chunk.clear();
    if (!decoder.next(chunk)) {
      decoder.finishCheck();
      break;
    }
    std::size_t at = index > chunkStart ? index - chunkStart : 0;
    while (at < chunk.size() && index < to) {
      const std::size_t inBlock = index % hop;
      if (inBlock == 0) result.blockEnergies.push_back(0.0);
      const std::size_t take = std::min({hop - inBlock, chunk.size() - at, to - index});
      double energy = result.blockEnergies.back();
      float peak = result.peak;
      for (std::size_t i = at; i < at + take; ++i) {
        energy += static_cast<double>(chunk[i]) * chunk[i];
        peak = std::max(peak, std::fabs(chunk[i]));
      }
      result.blockEnergies.back() = energy;
      result.peak = peak;
      index += take;
      at += take;
    }
  }
  result.end = index;
  return result;
}

// The measure of the converted stream itself, for files whose own-rate measure is uncertain: in
// thirds side by side when the decoder restarts on the sample and the file lasts a minute or more
// (a restarted converter gives what the whole pass gives, to within its rounding), else in one pass.
StreamMeasure measureConverted(const std::filesystem::path& file, MonoStreamDecoder& decoder, bool mastering,
                               bool seeks) {
  const std::size_t hop = RecognitionPreprocess::kHopLength;
  const auto expectedBlocks = static_cast<std::size_t>((decoder.streamLength(decoder.sourceFrames()) + hop - 1) / hop);
  const std::size_t segments =
      seeks ? std::clamp<std::size_t>(static_cast<std::size_t>(static_cast<double>(decoder.sourceFrames()) /
                                                               (20.0 * decoder.sourceRate())),
                                      1, kSideBySide)
            : 1;
  std::vector<ConvertedMeasure> measures(segments);
  PassReaders readers(file, decoder, mastering, segments);
  sideBySide(segments, [&](std::size_t segment) {
    if (segment == 0) decoder.restartBefore(0);
    const std::size_t first = expectedBlocks * segment / segments;
    const std::size_t end = segment + 1 < segments ? expectedBlocks * (segment + 1) / segments : kToTheEnd;
    measures[segment] = measureConvertedBlocks(readers[segment], first, end, segment == 0);
  });
  // The runs laid end to end; one that ended early ends the stream there.
  StreamMeasure result;
  for (std::size_t segment = 0; segment < segments; ++segment) {
    const auto& measure = measures[segment];
    result.blockEnergies.insert(result.blockEnergies.end(), measure.blockEnergies.begin(), measure.blockEnergies.end());
    result.peak = std::max(result.peak, measure.peak);
    result.sampleCount = measure.end;
    if (segment + 1 < segments && measure.end != expectedBlocks * (segment + 1) / segments * hop) break;
  }
  return result;
}

// Makes the own-rate measure `measured` decide every frame as the converted stream would, by
// converting only the blocks of the frames it cannot be sure of: first those that may be the
// loudest (which sets the threshold), then those whose bounds straddle the threshold. A converted
// block's energy replaces the measured one; a frame sharing blocks with converted ones keeps
// within its bounds, so stays on its side. The runs of blocks are converted side by side on up to
// three threads. Answers false when that would convert more than a third of the stream.
bool resolveUncertainFrames(const std::filesystem::path& file, MonoStreamDecoder& decoder, bool mastering,
                            StreamMeasure& measured) {
  const double rate = decoder.sourceRate();
  const std::size_t hop = RecognitionPreprocess::kHopLength;
  const std::size_t blocks = measured.blockEnergies.size();
  const std::size_t frames = measured.sampleCount / hop + 1;
  const double passHz = std::min(14000.0, 0.85 * rate / 2.0);
  const double weight = 16.0 * std::pow(std::sin(std::numbers::pi * passHz / rate), 4.0);
  std::vector<double> lowerBlock(blocks), upperBlock(blocks);
  std::vector<bool> exact(blocks, false);
  for (std::size_t b = 0; b < blocks; ++b) {
    const double energy = measured.blockEnergies[b];
    lowerBlock[b] = 0.99 * std::max(0.0, energy - 1.5 * measured.highEnergies[b] / weight);
    upperBlock[b] = 1.01 * energy;
  }
  const auto frameSum = [&](const std::vector<double>& values, std::size_t k) {
    double sum = 0;
    for (std::size_t j = (k >= 2 ? k - 2 : 0); j <= k + 1 && j < blocks; ++j) sum += values[j];
    return sum / static_cast<double>(RecognitionPreprocess::kFrameLength);
  };
  const auto allExact = [&](std::size_t k) {
    for (std::size_t j = (k >= 2 ? k - 2 : 0); j <= k + 1 && j < blocks; ++j) {
      if (!exact[j]) return false;
    }
    return true;
  };
  double loudest = 0;
  for (std::size_t k = 0; k < frames; ++k) loudest = std::max(loudest, frameSum(measured.blockEnergies, k));
  if (!(loudest > 0)) return true;
  const double smear = 1e-7 * loudest;
  std::size_t converted = 0;
  // Converts the blocks of `wanted` frames (nearby ones together, from shortly before each run).
  const auto convert = [&](const std::vector<std::size_t>& wanted) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [first block, end block)
    for (const auto k : wanted) {
      const std::size_t first = k >= 2 ? k - 2 : 0;
      const std::size_t end = std::min(blocks, k + 2);
      if (!runs.empty() && first <= runs.back().second + 32) {
        runs.back().second = std::max(runs.back().second, end);
      } else {
        runs.emplace_back(first, end);
      }
    }
    for (const auto& [first, end] : runs) converted += end - first;
    if (converted * 3 > blocks) return false;
    // The runs shared out over up to three threads, each with a decoder of its own.
    std::vector<ConvertedMeasure> measures(runs.size());
    const std::size_t threads = std::min(runs.size(), kSideBySide);
    PassReaders readers(file, decoder, mastering, threads);
    sideBySide(threads, [&](std::size_t thread) {
      for (std::size_t r = thread; r < runs.size(); r += threads) {
        measures[r] = measureConvertedBlocks(readers[thread], runs[r].first, runs[r].second, false);
      }
    });
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto [first, end] = runs[r];
      const auto& run = measures[r];
      for (std::size_t b = first; b < end && b - first < run.blockEnergies.size(); ++b) {
        measured.blockEnergies[b] = run.blockEnergies[b - first];
        lowerBlock[b] = upperBlock[b] = run.blockEnergies[b - first];
        exact[b] = true;
      }
    }
    return true;
  };
  // The frames that may be the loudest.
  double loudestLower = 0;
  for (std::size_t k = 0; k < frames; ++k) loudestLower = std::max(loudestLower, frameSum(lowerBlock, k));
  std::vector<std::size_t> wanted;
  for (std::size_t k = 0; k < frames; ++k) {
    if (frameSum(upperBlock, k) + smear >= loudestLower) wanted.push_back(k);
  }
  if (!convert(wanted)) return false;
  double threshold = 0;
  for (const auto k : wanted) threshold = std::max(threshold, frameSum(measured.blockEnergies, k));
  threshold *= std::pow(10.0, -static_cast<double>(WaveformFeatureExtractor::kSilenceTopDB) / 10.0);
  // The frames whose bounds straddle the threshold.
  wanted.clear();
  for (std::size_t k = 0; k < frames; ++k) {
    if (allExact(k)) continue;
    if (frameSum(lowerBlock, k) <= threshold * (1 + 1e-9) && frameSum(upperBlock, k) + smear > threshold * (1 - 1e-9)) {
      wanted.push_back(k);
    }
  }
  return convert(wanted);
}

// A range of the stripped signal (the kept samples laid end to end) to collect.
struct Collection {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<float> samples;
};

// Walks the 32 kHz stream from the decoder's position and hands every kept sample run, with its
// index in the stripped signal, to `collections`, until the stripped index `stopAt` is reached or
// the stream ends.
class StrippedWalk {
 public:
  StrippedWalk(const std::vector<Span>& spans, std::vector<Collection>& collections)
      : spans_(spans), collections_(collections) {
    strippedStarts_.reserve(spans.size());
    std::size_t total = 0;
    for (const auto& span : spans) {
      strippedStarts_.push_back(total);
      total += span.end - span.begin;
    }
  }

  // The stream index of stripped index `stripped` (which must lie within the spans).
  std::size_t streamIndex(std::size_t stripped) const {
    const auto after = std::upper_bound(strippedStarts_.begin(), strippedStarts_.end(), stripped);
    const auto span = static_cast<std::size_t>(after - strippedStarts_.begin()) - 1;
    return spans_[span].begin + (stripped - strippedStarts_[span]);
  }

  void run(MonoStreamDecoder& decoder, std::size_t stopAt) {
    // The stream index just past the last sample wanted: the reads stop short of a chunk beyond it.
    const std::size_t wanted = stopAt > 0 ? streamIndex(stopAt - 1) + 1 : 0;
    std::vector<float> chunk;
    while (true) {
      const auto chunkStart = static_cast<std::size_t>(decoder.position());
      chunk.clear();
      const auto ahead = static_cast<std::int64_t>(wanted) - static_cast<std::int64_t>(chunkStart);
      if (!decoder.next(chunk, decoder.framesFor(ahead))) break;
      if (deliver(chunkStart, chunk) >= stopAt) return;
    }
    decoder.finishCheck();
  }

 private:
  std::size_t deliver(std::size_t chunkStart, const std::vector<float>& chunk) {
    return deliver(chunkStart, chunk.data(), chunk.size());
  }

  // Delivers the kept samples of `chunk` (stream indexes from `chunkStart`) and answers the
  // stripped index reached.
  std::size_t deliver(std::size_t chunkStart, const float* chunk, std::size_t chunkSize) {
    const std::size_t chunkEnd = chunkStart + chunkSize;
    auto span = std::upper_bound(spans_.begin(), spans_.end(), chunkStart,
                                 [](std::size_t index, const Span& s) { return index < s.end; });
    std::size_t reached = 0;
    for (; span != spans_.end() && span->begin < chunkEnd; ++span) {
      const std::size_t from = std::max(span->begin, chunkStart);
      const std::size_t to = std::min(span->end, chunkEnd);
      const auto spanIndex = static_cast<std::size_t>(span - spans_.begin());
      const std::size_t stripped = strippedStarts_[spanIndex] + (from - span->begin);
      hand(stripped, chunk + (from - chunkStart), to - from);
      reached = stripped + (to - from);
    }
    return reached;
  }

  void hand(std::size_t stripped, const float* samples, std::size_t count) {
    for (auto& collection : collections_) {
      const std::size_t from = std::max(collection.begin, stripped);
      const std::size_t to = std::min(collection.end, stripped + count);
      // Appended in order; a restart that begins early hands some samples twice.
      const std::size_t have = collection.begin + collection.samples.size();
      if (to <= from || to <= have) continue;
      const std::size_t start = std::max(from, have);
      if (start != have) continue;
      collection.samples.insert(collection.samples.end(), samples + (start - stripped), samples + (to - stripped));
    }
  }

  const std::vector<Span>& spans_;
  std::vector<std::size_t> strippedStarts_;
  std::vector<Collection>& collections_;
};

std::vector<float> transformed(const std::vector<float>& samples, bool bandLimit) {
  if (!bandLimit) return samples;
  return RecognitionPreprocess::bandLimited(samples, kModelRate, WaveformFeatureExtractor::kBandLimitHz);
}

}  // namespace

WaveformFeatureExtractor::Prepared WaveformFeatureExtractor::windowSet(const std::filesystem::path& file,
                                                                       platform::MultiArrayDataType inputDataType,
                                                                       bool bandLimit, bool registerEvidence) {
  const std::string name = file.filename().string();
  const std::string inaudible = "WaveformFeatureExtractor: '" + name + "' has no audible audio to classify.";

  // First pass, at the file's own rate: the peak and the loudness of every block decide what is
  // silence.
  MonoStreamDecoder decoder(file, bandLimit);
  if (decoder.sourceFrames() < 1) throw CoreError::invalidState(inaudible);
  // Where the own-rate measure might decide otherwise than the converted stream's, or where the
  // decoder cannot restart on the sample, the stream is converted whole for the measure instead.
  const bool seeks = decoder.seeksToTheSample();
  StreamMeasure measured;
  if (seeks) measured = measureStream(file, decoder, bandLimit);
  if (seeks && measured.certain && !measured.framesCertain) {
    StreamMeasure resolved = measured;
    if (resolveUncertainFrames(file, decoder, bandLimit, resolved)) measured = std::move(resolved);
    else measured.certain = false;
  }
  if (!seeks || !measured.certain) measured = measureConverted(file, decoder, bandLimit, seeks);
  if (measured.sampleCount == 0 || !(measured.peak >= kAudibilityFloor)) throw CoreError::invalidState(inaudible);
  const std::vector<Span> spans =
      RecognitionPreprocess::soundSpans(measured.blockEnergies, measured.sampleCount, kSilenceTopDB);
  std::size_t strippedLength = 0;
  for (const auto& span : spans) strippedLength += span.end - span.begin;
  if (strippedLength == 0) throw CoreError::invalidState(inaudible);

  // What the windows take of the stripped signal.
  const bool isShort = strippedLength < kShortContentSamples;
  std::vector<Collection> collections;
  if (isShort) {
    collections.push_back(Collection{0, strippedLength, {}});
  } else {
    for (const auto start : sampledStarts(static_cast<std::int64_t>(strippedLength), kWindowSamples, kMaxLongWindows)) {
      const auto begin = static_cast<std::size_t>(start);
      collections.push_back(Collection{begin, std::min(strippedLength, begin + kWindowSamples), {}});
    }
  }

  // Second pass: only the windows' spans are converted to 32 kHz, each from shortly before it, each
  // window on a thread of its own (with a decoder of its own), and band limited there. The low-band
  // evidence is that of the windows' sound laid end to end: each window's thread measures the
  // frames that lie within it, and the few that reach from one window into the next are measured
  // after, so the frames together are those of one measure over all the windows, in order. A file
  // whose decoder cannot restart on the sample is read once more from its start, continuously.
  std::vector<std::vector<float>> contents(collections.size());
  std::vector<std::optional<LowBandAccumulator>> withinWindows(collections.size());
  const auto finish = [&](std::size_t index) {
    const auto& samples = collections[index].samples;
    if (registerEvidence) withinWindows[index].emplace(kModelRate).add(samples.data(), samples.size());
    if (bandLimit) contents[index] = transformed(samples, true);
  };
  for (auto& collection : collections) collection.samples.reserve(collection.end - collection.begin);
  if (seeks) {
    PassReaders readers(file, decoder, bandLimit, collections.size());
    sideBySide(collections.size(), [&](std::size_t index) {
      MonoStreamDecoder& reader = readers[index];
      std::vector<Collection> one{Collection{collections[index].begin, collections[index].end, {}}};
      std::swap(one.front().samples, collections[index].samples);
      StrippedWalk walk(spans, one);
      reader.restartBefore(static_cast<std::int64_t>(walk.streamIndex(one.front().begin)));
      walk.run(reader, one.front().end);
      std::swap(collections[index].samples, one.front().samples);
      finish(index);
    });
  } else {
    StrippedWalk walk(spans, collections);
    decoder.restartBefore(0);
    walk.run(decoder, collections.back().end);
    sideBySide(collections.size(), finish);
  }

  Prepared prepared;
  if (registerEvidence) {
    // Every window but the last holds 625 hops, so the frames of the windows laid end to end start
    // at whole hops of each; the frames that start in a window's last three hops reach into the
    // next one.
    const std::size_t reach = RecognitionPreprocess::kFrameLength - RecognitionPreprocess::kHopLength;
    LowBandAccumulator all(kModelRate);
    for (std::size_t index = 0; index < collections.size(); ++index) {
      all.appendFrames(*withinWindows[index]);
      if (index + 1 == collections.size()) break;
      const auto& samples = collections[index].samples;
      const auto& next = collections[index + 1].samples;
      const std::size_t tail = samples.size() % RecognitionPreprocess::kHopLength == 0
                                   ? std::min(samples.size(), reach)
                                   : 0;  // only the last window may be shorter
      LowBandAccumulator across(kModelRate);
      across.add(samples.data() + (samples.size() - tail), tail);
      across.add(next.data(), std::min(next.size(), reach));
      all.appendFrames(across);
    }
    const auto shares = all.shares();
    prepared.lowBandEvidence = shares && shares->low300 > kLow300Evidence && shares->low150 >= kLow150Evidence;
  }
  if (!bandLimit) {
    for (std::size_t index = 0; index < collections.size(); ++index) contents[index] = std::move(collections[index].samples);
  }

  if (isShort) {
    const std::vector<float>& content = contents.front();
    const auto length = static_cast<std::int64_t>(content.size());
    const auto window = static_cast<std::int64_t>(kWindowSamples);
    std::vector<float> placed(kWindowSamples);
    for (const auto offset : placementOffsets(length, window, kPlacements)) {
      std::fill(placed.begin(), placed.end(), 0.0f);
      const std::int64_t at = std::min(window - length, std::max<std::int64_t>(offset, 0));
      std::copy(content.begin(), content.end(), placed.begin() + at);
      prepared.windows.push_back(multiArray(placed, 0, window, inputDataType));
    }
    prepared.isPlacementSet = true;
  } else {
    for (const auto& content : contents) prepared.windows.push_back(multiArray(content, 0, kWindowSamples, inputDataType));
    prepared.isPlacementSet = false;
  }
  return prepared;
}

std::vector<float> WaveformFeatureExtractor::monoSamples(const std::filesystem::path& file, bool masteringResampler) {
  MonoStreamDecoder decoder(file, masteringResampler);
  std::vector<float> samples;
  if (decoder.sourceFrames() < 1) return samples;
  samples.reserve(static_cast<std::size_t>(
                      std::ceil(kModelRate / decoder.sourceRate() * static_cast<double>(decoder.sourceFrames()))) +
                  MonoStreamDecoder::kChunkFrames);
  while (decoder.next(samples)) {
  }
  decoder.finishCheck();
  return samples;
}

platform::MultiArray WaveformFeatureExtractor::multiArray(const std::vector<float>& samples, std::int64_t start,
                                                          std::int64_t length, platform::MultiArrayDataType dataType) {
  if (dataType != platform::MultiArrayDataType::float32 && dataType != platform::MultiArrayDataType::float16) {
    throw CoreError::invalidState("WaveformFeatureExtractor: unsupported model input dataType (raw " +
                                  std::to_string(platform::rawValue(dataType)) + "); expected float32 or float16.");
  }
  try {
    platform::MultiArray array({1, length}, dataType);
    const std::int64_t available = static_cast<std::int64_t>(samples.size()) - start;
    const std::int64_t count = std::max<std::int64_t>(0, std::min(available, length));
    if (count > 0) array.assign(samples.data() + start, static_cast<std::size_t>(count));
    return array;
  } catch (const platform::SoundModelError& error) {
    throw CoreError::invalidState(std::string("WaveformFeatureExtractor: cannot allocate MLMultiArray: ") + error.what());
  }
}

std::vector<std::int64_t> WaveformFeatureExtractor::placementOffsets(std::int64_t contentSamples,
                                                                     std::int64_t windowSamples, std::int64_t count) {
  const std::int64_t span = windowSamples - contentSamples;
  if (span <= 0 || count < 2) return {0};
  std::vector<std::int64_t> offsets;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t offset =
        roundHalfAway(static_cast<double>(i) * static_cast<double>(span) / static_cast<double>(count - 1));
    if (offsets.empty() || offsets.back() != offset) offsets.push_back(offset);
  }
  return offsets;
}

std::vector<std::int64_t> WaveformFeatureExtractor::sampledStarts(std::int64_t sampleCount, std::int64_t length,
                                                                  std::int64_t maxCount) {
  if (length <= 0) return {};
  std::vector<std::int64_t> starts;
  if (length < sampleCount) {
    for (std::int64_t start = 0; start < sampleCount; start += length) starts.push_back(start);
  } else {
    starts.push_back(0);
  }
  const std::int64_t minimumLast = std::min<std::int64_t>(length, static_cast<std::int64_t>(kShortContentSamples));
  if (starts.size() >= 2 && sampleCount - starts.back() < minimumLast) starts.pop_back();

  const auto s = static_cast<std::int64_t>(starts.size());
  if (maxCount <= 0 || maxCount >= s) return starts;
  if (maxCount == 1) return {starts[static_cast<std::size_t>(s / 2)]};
  std::vector<std::int64_t> chosen;
  for (std::int64_t i = 0; i < maxCount; ++i) {
    const std::int64_t index =
        roundHalfAway(static_cast<double>(i) * static_cast<double>(s - 1) / static_cast<double>(maxCount - 1));
    chosen.push_back(starts[static_cast<std::size_t>(index)]);
  }
  return chosen;
}

}  // namespace orvin2
