#include "Orvin2PanelDaemon/CoreAudio/WaveformFeatureExtractor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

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

// round(x), halves away from zero.
std::int64_t roundHalfAway(double x) { return static_cast<std::int64_t>(std::round(x)); }

// What the first pass learns of the whole 32 kHz stream.
struct StreamMeasure {
  std::size_t sampleCount = 0;
  float peak = 0;
  std::vector<double> blockEnergies;  // sums of squares of successive 512-sample blocks
};

// Measures the whole stream; when `retained` is given, the stream's samples are kept in it too, so
// that the windows can be cut without decoding the file again.
StreamMeasure measureStream(MonoStreamDecoder& decoder, std::vector<float>* retained) {
  StreamMeasure result;
  std::vector<float> chunk;
  const std::size_t hop = RecognitionPreprocess::kHopLength;
  while (true) {
    // A kept stream is decoded straight into its place; otherwise chunk by chunk.
    std::vector<float>& into = retained != nullptr ? *retained : chunk;
    if (retained == nullptr) chunk.clear();
    const std::size_t from = into.size();
    if (!decoder.next(into)) break;
    // Block by block: each block's sum adds its samples' squares in order, as one running sum.
    std::size_t at = from;
    while (at < into.size()) {
      const std::size_t inBlock = result.sampleCount % hop;
      if (inBlock == 0) result.blockEnergies.push_back(0.0);
      const std::size_t take = std::min(hop - inBlock, into.size() - at);
      double energy = result.blockEnergies.back();
      float peak = result.peak;
      for (std::size_t i = at; i < at + take; ++i) {
        const float sample = into[i];
        energy += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::fabs(sample));
      }
      result.blockEnergies.back() = energy;
      result.peak = peak;
      result.sampleCount += take;
      at += take;
    }
  }
  decoder.finishCheck();
  return result;
}

// A range of the stripped signal (the kept samples laid end to end) to collect.
struct Collection {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<float> samples;
};

// Walks the 32 kHz stream from the decoder's position and hands every kept sample run, with its
// index in the stripped signal, to `collections` and `accumulator`, until the stripped index
// `stopAt` is reached or the stream ends.
class StrippedWalk {
 public:
  StrippedWalk(const std::vector<Span>& spans, std::vector<Collection>& collections, LowBandAccumulator* accumulator)
      : spans_(spans), collections_(collections), accumulator_(accumulator) {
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
    std::vector<float> chunk;
    while (true) {
      const auto chunkStart = static_cast<std::size_t>(decoder.position());
      chunk.clear();
      if (!decoder.next(chunk)) break;
      if (deliver(chunkStart, chunk) >= stopAt) return;
    }
    decoder.finishCheck();
  }

  // The same walk over a stream kept whole in memory, from its index `from`.
  void run(const std::vector<float>& stream, std::size_t from, std::size_t stopAt) {
    for (std::size_t at = from; at < stream.size(); at += MonoStreamDecoder::kChunkFrames) {
      const std::size_t count = std::min<std::size_t>(MonoStreamDecoder::kChunkFrames, stream.size() - at);
      if (deliver(at, stream.data() + at, count) >= stopAt) return;
    }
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
    if (accumulator_ != nullptr && stripped == accumulated_) {
      accumulator_->add(samples, count);
      accumulated_ += count;
    }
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
  LowBandAccumulator* accumulator_;
  std::size_t accumulated_ = 0;
};

std::vector<float> transformed(std::vector<float> samples, bool bandLimit) {
  if (!bandLimit) return samples;
  return RecognitionPreprocess::bandLimited(samples, kModelRate, WaveformFeatureExtractor::kBandLimitHz);
}

}  // namespace

WaveformFeatureExtractor::Prepared WaveformFeatureExtractor::windowSet(const std::filesystem::path& file,
                                                                       platform::MultiArrayDataType inputDataType,
                                                                       bool bandLimit, bool registerEvidence,
                                                                       std::size_t retainLimit) {
  const std::string name = file.filename().string();
  const std::string inaudible = "WaveformFeatureExtractor: '" + name + "' has no audible audio to classify.";

  // First pass: the peak and the loudness of every block decide what is silence.
  MonoStreamDecoder decoder(file, bandLimit);
  if (decoder.sourceFrames() < 1) throw CoreError::invalidState(inaudible);
  // A file short enough is kept whole at 32 kHz during the first pass, so it is decoded once; a
  // longer one is read again for the windows' spans, so memory stays bounded whatever its length.
  const double expectedSamples =
      kModelRate / decoder.sourceRate() * static_cast<double>(decoder.sourceFrames()) + MonoStreamDecoder::kChunkFrames;
  std::optional<std::vector<float>> retained;
  if (expectedSamples <= static_cast<double>(retainLimit)) {
    retained.emplace();
    retained->reserve(static_cast<std::size_t>(expectedSamples));
  }
  const StreamMeasure measured = measureStream(decoder, retained ? &*retained : nullptr);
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
  for (auto& collection : collections) collection.samples.reserve(collection.end - collection.begin);

  // Second pass: all the kept sound when the evidence is wanted, else only the windows' spans.
  std::optional<LowBandAccumulator> accumulator;
  if (registerEvidence) accumulator.emplace(kModelRate);
  StrippedWalk walk(spans, collections, accumulator ? &*accumulator : nullptr);
  if (retained) {
    if (registerEvidence) {
      walk.run(*retained, 0, strippedLength);
    } else {
      for (const auto& collection : collections) {
        walk.run(*retained, walk.streamIndex(collection.begin), collection.end);
      }
    }
  } else if (registerEvidence) {
    decoder.restartBefore(0);
    walk.run(decoder, strippedLength);
  } else {
    for (const auto& collection : collections) {
      decoder.restartBefore(static_cast<std::int64_t>(walk.streamIndex(collection.begin)));
      walk.run(decoder, collection.end);
    }
  }

  Prepared prepared;
  if (accumulator) {
    const auto shares = accumulator->shares();
    prepared.lowBandEvidence = shares && shares->low300 > kLow300Evidence && shares->low150 >= kLow150Evidence;
  }

  if (isShort) {
    const std::vector<float> content = transformed(std::move(collections.front().samples), bandLimit);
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
    for (auto& collection : collections) {
      const std::vector<float> slice = transformed(std::move(collection.samples), bandLimit);
      prepared.windows.push_back(multiArray(slice, 0, kWindowSamples, inputDataType));
    }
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
