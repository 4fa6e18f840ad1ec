// MonoStreamDecoder: an audio file decoded chunk by chunk into 32 kHz mono samples.
//
// The sound classifier's feature extractor reads files through it: the channels are averaged and
// the rate converted while the file streams, so memory never grows with the file. It can restart
// at (just before) any position of the 32 kHz stream, so that only the spans the model needs are
// decoded a second time; it restarts a little early, at a point where the file's rate and 32 kHz
// line up, and lets the converter settle before the wanted position.
//
// Not copyable. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/SampleRateConverter.h"

namespace orvin2 {

class MonoStreamDecoder {
 public:
  static constexpr double kOutputRate = 32000.0;
  // Source frames read per chunk.
  static constexpr std::size_t kChunkFrames = 65536;

  // Opens `file`. `masteringResampler` asks for the steepest rate conversion. Throws
  // CoreError.invalidState "WaveformFeatureExtractor: cannot open '<name>': <cause>" when the file
  // cannot be opened or read as audio.
  MonoStreamDecoder(const std::filesystem::path& file, bool masteringResampler);
  ~MonoStreamDecoder();
  MonoStreamDecoder(const MonoStreamDecoder&) = delete;
  MonoStreamDecoder& operator=(const MonoStreamDecoder&) = delete;

  // The file's length in its own frames, and its rate.
  std::int64_t sourceFrames() const { return sourceFrames_; }
  double sourceRate() const { return sourceRate_; }

  // The 32 kHz stream index of the next sample next() appends.
  std::int64_t position() const { return position_; }

  // Appends the next chunk of 32 kHz samples to `output` (possibly none while the converter fills)
  // and answers false once the stream has ended and everything has been appended. A read error
  // ends the stream early; finishCheck() then reports it.
  bool next(std::vector<float>& output);

  // Restarts the stream at a position at or shortly before `streamIndex`; position() tells which.
  void restartBefore(std::int64_t streamIndex);

  // After the stream has ended: throws CoreError.invalidState "WaveformFeatureExtractor: decode
  // stopped after ..." when more than 65,536 of the file's frames were never read.
  void finishCheck() const;

 private:
  void startAt(std::int64_t sourceFrame, std::int64_t streamIndex);

  std::string fileName_;
  platform::AudioFileReader reader_;
  bool mastering_ = false;
  std::int64_t sourceFrames_ = 0;
  double sourceRate_ = 0;
  int channels_ = 0;
  std::unique_ptr<platform::SampleRateConverter> converter_;  // none when the file is at 32 kHz
  std::vector<float> interleaved_;
  std::vector<float> mono_;
  std::vector<float> converted_;
  std::int64_t position_ = 0;
  std::int64_t framesRead_ = 0;  // source frames read since the last start at frame 0
  std::int64_t startFrame_ = 0;
  bool atEnd_ = false;
  std::optional<std::string> readError_;
};

}  // namespace orvin2
