#include "Orvin2PanelDaemon/CoreAudio/MonoStreamDecoder.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include <sndfile.h>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/Coding/NumberText.h"

namespace orvin2 {

namespace {

// How far before a wanted position a restart begins, in 32 kHz samples: far longer than the
// converter's filter, so the wanted samples come out as they would in one continuous pass.
constexpr std::int64_t kSettleSamples = 8192;
// How far past the last wanted sample a read goes, in source frames, so that the converter's filter
// has what the sample needs; when the converter holds more back, the next read fetches as much
// again.
constexpr std::int64_t kConverterReach = 8192;
// A shortfall up to one read buffer is accepted as a complete decode.
constexpr std::int64_t kAcceptedShortfall = 65536;

// The mean of each stereo frame of 16-bit samples, eight frames a vector: the pair's sum, exact in
// 32 bits, converted and scaled by 2^-16. Answers how many frames it mixed.
__attribute__((target("avx2"))) std::size_t mixSixteenBitPairsWide(const std::int16_t* in, std::size_t frames,
                                                                   float* out) {
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256 scale = _mm256_set1_ps(1.0f / 65536.0f);
  std::size_t frame = 0;
  for (; frame + 8 <= frames; frame += 8) {
    const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * frame));
    _mm256_storeu_ps(out + frame, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, ones)), scale));
  }
  return frame;
}

// 16-bit samples mixed down to the floats the float path gives: a sample read as a float is the
// integer times 2^-15 exactly, and (0 + left + right) x 0.5 of two such floats is exact too (the
// sum fits a float's 24 bits), so both are the integers' sum times 2^-16, to the bit.
void mixSixteenBit(const std::int16_t* in, std::size_t frames, std::size_t channels, float* out) {
  if (channels == 1) {
    for (std::size_t frame = 0; frame < frames; ++frame) out[frame] = static_cast<float>(in[frame]) * (1.0f / 32768.0f);
    return;
  }
  static const bool wide = __builtin_cpu_supports("avx2");
  for (std::size_t frame = wide ? mixSixteenBitPairsWide(in, frames, out) : 0; frame < frames; ++frame) {
    out[frame] = static_cast<float>(in[2 * frame] + in[2 * frame + 1]) * (1.0f / 65536.0f);
  }
}

platform::AudioFileReader openReader(const std::filesystem::path& file) {
  try {
    return platform::AudioFileReader(file);
  } catch (const platform::AudioFileError& error) {
    throw CoreError::invalidState("WaveformFeatureExtractor: cannot open '" + file.filename().string() +
                                  "': " + error.localizedDescription());
  }
}

}  // namespace

MonoStreamDecoder::MonoStreamDecoder(const std::filesystem::path& file, bool masteringResampler)
    : fileName_(file.filename().string()), reader_(openReader(file)), mastering_(masteringResampler) {
  const auto& info = reader_.info();
  sourceFrames_ = info.frames;
  sourceRate_ = info.sampleRate;
  channels_ = info.channels;
  // Read as integers, a 16-bit file's samples are mixed down in one step from them, to the same
  // floats (mixSixteenBit()).
  sixteenBit_ = reader_.holdsSixteenBitPcm() && (channels_ == 1 || channels_ == 2);
  if (sixteenBit_) {
    shorts_.resize(kChunkFrames * static_cast<std::size_t>(channels_));
  } else {
    interleaved_.resize(kChunkFrames * static_cast<std::size_t>(channels_));
  }
  mono_.resize(kChunkFrames);
  startAt(0, 0);
}

MonoStreamDecoder::~MonoStreamDecoder() = default;

void MonoStreamDecoder::checkOpens(const std::filesystem::path& file) { (void)openReader(file); }

void MonoStreamDecoder::startAt(std::int64_t sourceFrame, std::int64_t streamIndex) {
  try {
    reader_.seek(sourceFrame);
  } catch (const platform::AudioFileError& error) {
    throw CoreError::invalidState("WaveformFeatureExtractor: cannot open '" + fileName_ +
                                  "': " + error.localizedDescription());
  }
  // Made when next() first needs it: the own-rate reads of the first pass need none.
  converter_.reset();
  position_ = streamIndex;
  startFrame_ = sourceFrame;
  framesRead_ = 0;
  atEnd_ = false;
  readError_.reset();
}

void MonoStreamDecoder::makeConverter() {
  try {
    converter_ = std::make_unique<platform::SampleRateConverter>(
        sourceRate_, kOutputRate,
        mastering_ ? platform::SampleRateConverter::Quality::veryHigh : platform::SampleRateConverter::Quality::high);
  } catch (const platform::AudioFileError&) {
    throw CoreError::invalidState("WaveformFeatureExtractor: no converter from " +
                                  platform::NumberText::shortest(sourceRate_) + " Hz to 32 kHz mono.");
  }
}

void MonoStreamDecoder::restartAtSource(std::int64_t sourceFrame) {
  startAt(std::clamp<std::int64_t>(sourceFrame, 0, sourceFrames_), 0);
}

void MonoStreamDecoder::restartBefore(std::int64_t streamIndex) {
  // Source frame f and stream index i line up when f x 32000 = i x rate, that is at multiples of
  // rate / g and 32000 / g frames, with g their greatest common divisor.
  const auto rate = static_cast<std::int64_t>(sourceRate_);
  const std::int64_t g = std::gcd(rate, static_cast<std::int64_t>(kOutputRate));
  const std::int64_t sourceStep = rate / g;
  const std::int64_t streamStep = static_cast<std::int64_t>(kOutputRate) / g;
  const std::int64_t settle = sourceRate_ == kOutputRate ? 0 : kSettleSamples;
  const std::int64_t wanted = std::max<std::int64_t>(0, streamIndex - settle);
  std::int64_t steps = wanted / streamStep;
  // Never start past the end of the file.
  if (sourceStep > 0) steps = std::min(steps, sourceFrames_ / sourceStep);
  startAt(steps * sourceStep, steps * streamStep);
}

std::size_t MonoStreamDecoder::readChunk(std::size_t maxFrames) {
  if (atEnd_ || readError_) return 0;
  std::size_t got = 0;
  const std::size_t frames = std::clamp<std::size_t>(maxFrames, 1, kChunkFrames);
  try {
    got = sixteenBit_ ? reader_.readShorts(shorts_.data(), frames) : reader_.read(interleaved_.data(), frames);
  } catch (const platform::AudioFileError& error) {
    readError_ = error.localizedDescription();
    return 0;
  }
  framesRead_ += static_cast<std::int64_t>(got);
  if (sixteenBit_) {
    mixSixteenBit(shorts_.data(), got, static_cast<std::size_t>(channels_), mono_.data());
    return got;
  }

  // Down-mix: the mean of the channels (each frame's channels added in order from the first).
  const auto channels = static_cast<std::size_t>(channels_);
  const float* in = interleaved_.data();
  float* out = mono_.data();
  if (channels == 1) {
    std::copy(in, in + got, out);
  } else if (channels == 2) {
    // Four frames at a time, the left and right samples gathered into a vector each. The sum starts
    // from zero, as the general case's does (so -0 + -0 gives +0 there too).
    using Floats = float __attribute__((vector_size(16)));
    const Floats zero{};
    std::size_t frame = 0;
    for (; frame + 4 <= got; frame += 4) {
      Floats first, second;
      std::memcpy(&first, in + 2 * frame, sizeof(first));
      std::memcpy(&second, in + 2 * frame + 4, sizeof(second));
      const Floats left = __builtin_shufflevector(first, second, 0, 2, 4, 6);
      const Floats right = __builtin_shufflevector(first, second, 1, 3, 5, 7);
      const Floats mean = (zero + left + right) * 0.5f;
      std::memcpy(out + frame, &mean, sizeof(mean));
    }
    for (; frame < got; ++frame) out[frame] = (0.0f + in[2 * frame] + in[2 * frame + 1]) * 0.5f;
  } else {
    const float scale = 1.0f / static_cast<float>(channels);
    for (std::size_t frame = 0; frame < got; ++frame) {
      const float* samples = in + frame * channels;
      float sum = 0;
      for (std::size_t c = 0; c < channels; ++c) sum += samples[c];
      out[frame] = sum * scale;
    }
  }
  return got;
}

std::size_t MonoStreamDecoder::nextSource(const float** samples) {
  const std::size_t got = readChunk();
  if (got == 0) atEnd_ = true;
  *samples = mono_.data();
  return got;
}

bool MonoStreamDecoder::seeksToTheSample() const {
  const int format = reader_.info().format;
  if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) return true;
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return true;
    default:
      return false;
  }
}

std::int64_t MonoStreamDecoder::streamLength(std::int64_t sourceFrames) const {
  if (sourceRate_ == kOutputRate) return sourceFrames;
  const auto rate = static_cast<std::int64_t>(sourceRate_);
  if (static_cast<double>(rate) == sourceRate_ && rate > 0) {
    // frames x 32,000 / rate + 1/2, rounded down, in whole numbers.
    return (2 * sourceFrames * static_cast<std::int64_t>(kOutputRate) + rate) / (2 * rate);
  }
  return static_cast<std::int64_t>(std::floor(static_cast<double>(sourceFrames) * kOutputRate / sourceRate_ + 0.5));
}

std::size_t MonoStreamDecoder::framesFor(std::int64_t streamSamples) const {
  const auto samples = static_cast<double>(std::max<std::int64_t>(streamSamples, 0));
  const double frames = sourceRate_ == kOutputRate
                            ? samples
                            : std::ceil(samples * sourceRate_ / kOutputRate) + static_cast<double>(kConverterReach);
  return static_cast<std::size_t>(std::clamp(frames, 1.0, static_cast<double>(kChunkFrames)));
}

bool MonoStreamDecoder::next(std::vector<float>& output, std::size_t maxFrames) {
  if (atEnd_) return false;
  const bool converts = sourceRate_ != kOutputRate;
  if (converts && !converter_) makeConverter();
  const std::size_t got = readChunk(maxFrames);
  if (got == 0) {
    atEnd_ = true;
    if (!converts) return false;
    converted_.clear();
    converter_->finish(converted_);
    output.insert(output.end(), converted_.begin(), converted_.end());
    position_ += static_cast<std::int64_t>(converted_.size());
    return !converted_.empty();
  }
  if (!converts) {
    output.insert(output.end(), mono_.begin(), mono_.begin() + static_cast<std::ptrdiff_t>(got));
    position_ += static_cast<std::int64_t>(got);
    return true;
  }
  const std::size_t before = output.size();
  try {
    converter_->process(mono_.data(), got, output);
  } catch (const platform::AudioFileError& error) {
    output.resize(before);
    throw CoreError::invalidState("WaveformFeatureExtractor: resample failed for '" + fileName_ +
                                  "': " + error.localizedDescription());
  }
  position_ += static_cast<std::int64_t>(output.size() - before);
  return true;
}

void MonoStreamDecoder::finishCheck() const {
  const std::int64_t read = startFrame_ + framesRead_;
  if (sourceFrames_ - read <= kAcceptedShortfall) return;
  std::string message = "WaveformFeatureExtractor: decode stopped after " + std::to_string(read) + " of " +
                        std::to_string(sourceFrames_) + " " + "frames of '" + fileName_ + "'";
  message += readError_ ? ": " + *readError_ : std::string(".");
  throw CoreError::invalidState(message);
}

}  // namespace orvin2
