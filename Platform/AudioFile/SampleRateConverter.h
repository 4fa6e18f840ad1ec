// SampleRateConverter: a streaming sample-rate converter for one channel of 32-bit float samples.
//
// The sound classifier's decoder feeds it the file's mono samples chunk by chunk and takes the
// converted samples as they come, so a long file is converted in bounded memory. Output sample j
// lies at time j / outputRate from the first input sample; the converter's own filter delay is
// already taken out.
//
// Not copyable or movable. One thread at a time.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

class SampleRateConverter {
 public:
  enum class Quality {
    high,      // a steep filter with 20-bit precision: good for analysis
    veryHigh,  // the steepest filter with 28-bit precision: for mastering-grade conversion
  };

  // Both rates must be positive. Throws AudioFileError when the converter cannot be made.
  SampleRateConverter(double inputRate, double outputRate, Quality quality);
  ~SampleRateConverter();
  SampleRateConverter(const SampleRateConverter&) = delete;
  SampleRateConverter& operator=(const SampleRateConverter&) = delete;

  // Converts `count` input samples and appends whatever output is ready to `output`. Throws
  // AudioFileError when conversion fails.
  void process(const float* input, std::size_t count, std::vector<float>& output);
  // Ends the input and appends the remaining output; afterwards the converter takes no more input.
  void finish(std::vector<float>& output);

 private:
  void run(const float* input, std::size_t count, std::vector<float>& output);

  void* handle_ = nullptr;
  double ratio_ = 1;
  bool finished_ = false;
};

}  // namespace platform
