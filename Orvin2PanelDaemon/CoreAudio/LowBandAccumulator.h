// LowBandAccumulator: measures, while a signal streams past, how much of its spectral energy lies
// below 150 Hz and below 300 Hz.
//
// The sound classifier's feature extractor feeds it the kept (non-silent) samples of a file in
// order and asks for the shares at the end, to tell strongly bass-heavy material. Frames are 2,048
// samples under a Hann window, one every 512 samples; each frame's share is averaged over the
// frames that carry at least 0.25 % of the loudest frame's energy. Memory holds at most 16
// frames of samples and three numbers per frame.
//
// Not copyable. One thread at a time; separate accumulators may run on several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/RecognitionPreprocess.h"

namespace orvin2 {

class LowBandAccumulator {
 public:
  // `sampleRate` must be positive.
  explicit LowBandAccumulator(double sampleRate);
  ~LowBandAccumulator();
  LowBandAccumulator(const LowBandAccumulator&) = delete;
  LowBandAccumulator& operator=(const LowBandAccumulator&) = delete;

  // Appends `count` samples to the signal.
  void add(const float* samples, std::size_t count);

  // Counts the frames `later` has measured after this one's, as if its signal's frames had been
  // measured here (for a signal measured in parts side by side, each part with the samples the
  // frames starting in it reach into). Samples not yet measured, here or there, are left out.
  void appendFrames(const LowBandAccumulator& later);

  // The shares of everything added so far, or nothing when no whole frame has been added or the
  // signal carries no energy.
  std::optional<RecognitionPreprocess::LowBandShares> shares() const;

 private:
  struct FrameEnergy {
    float total = 0;
    float below150 = 0;
    float below300 = 0;
  };
  struct Transform;

  // Samples held before the ones already measured are let go: 16 frames' worth.
  static constexpr std::size_t kPendingLimit = 16 * RecognitionPreprocess::kFrameLength;

  void measureFrame(const float* frame);

  std::size_t bin150_ = 0;
  std::size_t bin300_ = 0;
  std::vector<float> window_;
  std::vector<float> pending_;  // from the samples already measured on to the last one added
  std::size_t frameStart_ = 0;  // where in pending_ the next frame starts
  std::vector<FrameEnergy> frames_;
  std::unique_ptr<Transform> transform_;
};

}  // namespace orvin2
