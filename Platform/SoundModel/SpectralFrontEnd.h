// SpectralFrontEnd: a sound model's spectral front end, computed with an FFT instead of in its graph.
//
// The helper's models begin with the power spectrum of short overlapping frames, written as two
// strided convolutions of the waveform with windowed cosine and sine kernels, each squared, then
// summed: a form every inference engine runs. A convolution computes each bin of each frame as a
// whole dot product, most of a window's arithmetic; an FFT of the windowed frame gives the same
// power for a small share of it. cut() recognises that prefix of a graph, checks that its kernels
// are a windowed DFT, and removes it, so that the graph's input becomes the power; power() then
// computes that input from the waveform. A graph without such a prefix is left as it is.
//
// Thread safety: power() may be called from any number of threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace onnx {
class ModelProto;
}

namespace platform {

class SpectralFrontEnd {
 public:
  // When `model`'s graph begins with a spectral front end, removes it from the graph, whose input
  // `waveform` gives way to the power of every bin and frame, and answers what computes that
  // power. Otherwise answers null and leaves `model` as it was.
  static std::unique_ptr<SpectralFrontEnd> cut(onnx::ModelProto& model);

  ~SpectralFrontEnd();
  SpectralFrontEnd(const SpectralFrontEnd&) = delete;
  SpectralFrontEnd& operator=(const SpectralFrontEnd&) = delete;

  // The graph input it took the place of, and how many samples that input holds.
  const std::string& waveformName() const { return waveformName_; }
  std::size_t waveformLength() const { return waveformLength_; }
  // The graph's new input and its shape: [1, bins, 1, frames].
  const std::string& powerName() const { return powerName_; }
  std::vector<int> powerShape() const;

  // Writes the power of `waveform` (waveformLength() samples) to `power`, bins × frames values,
  // each bin's frames in order (the layout of the graph's new input).
  void power(const float* waveform, float* power) const;

 private:
  struct Plan;
  SpectralFrontEnd() = default;

  std::string waveformName_;
  std::string powerName_;
  std::size_t waveformLength_ = 0;
  std::size_t frameLength_ = 0;
  std::size_t hop_ = 0;
  std::size_t bins_ = 0;
  std::size_t frames_ = 0;
  std::vector<float> window_;  // the kernels' window, their scale included
  std::unique_ptr<Plan> plan_;
};

}  // namespace platform
