// WaveformFeatureExtractor: turns an audio file into the sound model's inputs: at most three
// 10 s windows of 32 kHz mono audio (or five placements of short material), in the element type
// the model wants, with the low-band evidence the classifier's bass override needs.
//
// RecognitionEngine asks for one window set per file; the model's self-check uses multiArray()
// alone. The first pass measures the file's peak and the loudness of every 512-sample block of the
// 32 kHz stream (which decide what is silence); the second restarts the decoder shortly before each
// window and reads and converts only the windows' spans (at most 30 s of sound with a little
// lead-in each, whatever the file's length). The first pass measures at the file's own rate,
// without converting: each frame's energy above the converter's pass band is bounded from the
// file's second differences, so each frame's converted power lies between bounds; only the blocks
// of the frames that may be the loudest, and of those whose bounds straddle the silence threshold,
// are converted to be measured exactly. Where that would be more than a third of the stream, or
// the peak is near the audibility floor, the whole stream is converted for the measure (in thirds
// side by side). A file whose decoder cannot restart exactly on a sample (MP3, Ogg) is measured and
// cut in continuous passes.
// The low-band evidence is measured on the windows' sound, what the model hears. Memory stays
// bounded whatever the file's length: a few numbers per block plus the windows themselves.
//
// The windows are those of the whole file converted, stripped and cut, to within the converter's
// rounding (a restarted converter's output differs from one whole pass's by under -100 dB).
//
// Stateless; safe from any thread. A file's passes run side by side on up to three threads of
// their own: the first pass's thirds of a file of a minute or more, then the windows. Failures
// are CoreError.invalidState with the texts below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Platform/SoundModel/MultiArray.h"
#include "Platform/SoundModel/MultiArrayDataType.h"

namespace orvin2 {

class WaveformFeatureExtractor {
 public:
  WaveformFeatureExtractor() = delete;

  static constexpr std::size_t kWindowSamples = 320000;        // 10 s at 32 kHz
  static constexpr std::size_t kShortContentSamples = 96000;   // 3 s
  static constexpr std::size_t kPlacements = 5;
  static constexpr std::size_t kMaxLongWindows = 3;
  static constexpr float kAudibilityFloor = 0.0031622776f;     // -50 dBFS
  static constexpr float kSilenceTopDB = 35.0f;
  static constexpr double kBandLimitHz = 7700.0;

  // The window set of one file.
  struct Prepared {
    // Model inputs of shape [1, 320000].
    std::vector<platform::MultiArray> windows;
    // True when every window holds the same short content at a different position; false when
    // the windows are successive 10 s slices of the file.
    bool isPlacementSet = false;
    // True when the sound is strongly bass-heavy; always false when not asked for.
    bool lowBandEvidence = false;
  };

  // The window set of `file`. `bandLimit` limits every window to 7.7 kHz and uses the steepest
  // rate conversion; `registerEvidence` measures the low-band evidence. Throws when the file cannot
  // be opened or decoded, has no audible sound, or the element type is not float32 or float16.
  static Prepared windowSet(const std::filesystem::path& file, platform::MultiArrayDataType inputDataType,
                            bool bandLimit, bool registerEvidence);

  // The whole file as 32 kHz mono samples (for tools and tests; the window set never holds a
  // whole file). No samples for an empty file.
  static std::vector<float> monoSamples(const std::filesystem::path& file, bool masteringResampler);

  // A [1, length] multi-array of `dataType` holding samples[start ...] (as many as there are, at
  // most `length`) followed by zeros. Throws "unsupported model input dataType" for element types
  // other than float32 and float16.
  static platform::MultiArray multiArray(const std::vector<float>& samples, std::int64_t start, std::int64_t length,
                                         platform::MultiArrayDataType dataType);

  // Where `count` copies of short content go in a window: spread evenly from the start to the end
  // of the free room, rounded half away from zero, repeats left out; [0] when there is no room or
  // fewer than two copies.
  static std::vector<std::int64_t> placementOffsets(std::int64_t contentSamples, std::int64_t windowSamples,
                                                    std::int64_t count);

  // The starts of at most `maxCount` windows of `length` samples over `sampleCount` samples: the
  // successive slices, without a last slice shorter than min(length, 3 s), then the first, evenly
  // spread ones and the last (or the middle one when only one is wanted).
  static std::vector<std::int64_t> sampledStarts(std::int64_t sampleCount, std::int64_t length,
                                                 std::int64_t maxCount);
};

}  // namespace orvin2
