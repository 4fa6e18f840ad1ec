/*
 * Measures how much of a sound's energy lies in its low bands. add() collects samples of any chunk
 * size into overlapping windowed frames, and measureFrame() reduces each full frame to three
 * energy sums. shares() averages them only at the end, because the limit for quiet frames depends
 * on the loudest frame of all. Samples that never fill a frame are not measured.
 */
#include "Orvin2PanelDaemon/CoreAudio/LowBandAccumulator.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace orvin2 {

namespace {

constexpr std::size_t kFrame = RecognitionPreprocess::kFrameLength;
constexpr std::size_t kHop = RecognitionPreprocess::kHopLength;
constexpr std::size_t kBins = kFrame / 2;  // the Nyquist term is left out
// Frames quieter than this share of the loudest frame do not count towards the average.
constexpr float kQuietFrameShare = 0.0025f;

// FFTW's planner is not thread-safe: plans are made and destroyed under this lock.
std::mutex& plannerMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// Owns the FFTW plan and the two arrays it is bound to. Copying is barred because two owners would
// destroy the same plan and free the same arrays.
struct LowBandAccumulator::Transform {
  float* input = nullptr;
  fftwf_complex* output = nullptr;
  fftwf_plan plan = nullptr;

  Transform() {
    input = fftwf_alloc_real(kFrame);
    output = fftwf_alloc_complex(kFrame / 2 + 1);
    std::lock_guard lock(plannerMutex());
    plan = fftwf_plan_dft_r2c_1d(static_cast<int>(kFrame), input, output, FFTW_ESTIMATE);
  }
  ~Transform() {
    {
      std::lock_guard lock(plannerMutex());
      fftwf_destroy_plan(plan);
    }
    fftwf_free(input);
    fftwf_free(output);
  }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
};

LowBandAccumulator::LowBandAccumulator(double sampleRate) : transform_(std::make_unique<Transform>()) {
  const double binWidth = sampleRate / static_cast<double>(kFrame);
  // The bin that contains the limit, and measureFrame() includes it: with bins 20 Hz wide, 150 Hz
  // gives floor(7.5) = 7, so bins 0 to 7 count.
  bin150_ = binWidth > 0 ? static_cast<std::size_t>(std::floor(150.0 / binWidth)) : 0;
  bin300_ = binWidth > 0 ? static_cast<std::size_t>(std::floor(300.0 / binWidth)) : 0;
  // A Hann window of unit mean; the scale cancels in the shares.
  window_.resize(kFrame);
  for (std::size_t i = 0; i < kFrame; ++i) {
    window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kFrame));
  }
  pending_.reserve(kPendingLimit);
}

LowBandAccumulator::~LowBandAccumulator() = default;

void LowBandAccumulator::add(const float* samples, std::size_t count) {
  while (count > 0) {
    // The next frame starts at frameStart_; the samples before it are let go only now and then,
    // so that they are not moved at every hop.
    if (frameStart_ >= kPendingLimit - kFrame) {
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(frameStart_));
      frameStart_ = 0;
    }
    // Takes no more than the current frame still lacks, so pending_ never runs past that frame's
    // end and the equality test below meets each full frame exactly once.
    const std::size_t take = std::min(count, frameStart_ + kFrame - pending_.size());
    pending_.insert(pending_.end(), samples, samples + take);
    samples += take;
    count -= take;
    if (pending_.size() == frameStart_ + kFrame) {
      measureFrame(pending_.data() + frameStart_);
      frameStart_ += kHop;
    }
  }
}

void LowBandAccumulator::measureFrame(const float* frame) {
  for (std::size_t i = 0; i < kFrame; ++i) transform_->input[i] = frame[i] * window_[i];
  fftwf_execute(transform_->plan);
  FrameEnergy energy;
  for (std::size_t bin = 0; bin < kBins; ++bin) {
    const float re = transform_->output[bin][0];
    const float im = transform_->output[bin][1];
    const float power = re * re + im * im;
    energy.total += power;
    if (bin <= bin150_) energy.below150 += power;
    if (bin <= bin300_) energy.below300 += power;
  }
  frames_.push_back(energy);
}

// Only measured frames are joined, not waiting samples, so no frame spans the seam. The quiet
// limit is worked out afterwards over both parts.
void LowBandAccumulator::appendFrames(const LowBandAccumulator& later) {
  frames_.insert(frames_.end(), later.frames_.begin(), later.frames_.end());
}

std::optional<RecognitionPreprocess::LowBandShares> LowBandAccumulator::shares() const {
  if (frames_.empty()) return std::nullopt;
  float loudest = 0;
  for (const auto& frame : frames_) loudest = std::max(loudest, frame.total);
  // With only zero energy there is no share to speak of, so the answer is nothing, not 0.
  if (!(loudest > 0)) return std::nullopt;
  const float floor = kQuietFrameShare * loudest;
  double sum150 = 0;
  double sum300 = 0;
  std::size_t counted = 0;
  for (const auto& frame : frames_) {
    // With a loudest frame of 1000, frames of 2.5 or less are skipped. The strict comparison also
    // keeps a total of zero out of the divisions below.
    if (!(frame.total > floor)) continue;
    // Shares are averaged, not energies, so each counted frame weighs the same however loud it is.
    sum150 += frame.below150 / frame.total;
    sum300 += frame.below300 / frame.total;
    ++counted;
  }
  if (counted == 0) return std::nullopt;
  return RecognitionPreprocess::LowBandShares{static_cast<float>(sum150 / static_cast<double>(counted)),
                                              static_cast<float>(sum300 / static_cast<double>(counted))};
}

}  // namespace orvin2
