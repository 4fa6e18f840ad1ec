// MonoStreamDecoder: an audio file decoded chunk by chunk into mono samples, at its own rate or
// converted to 32 kHz.
//
// The sound classifier's feature extractor reads files through it: the channels are averaged (and
// the rate converted) while the file streams, so memory never grows with the file. The extractor's
// first pass takes the file's own-rate mono samples, unconverted, to measure loudness; it then
// restarts at (just before) the positions of the 32 kHz stream its windows need and converts only
// those spans. A restart begins a little early, at a point where the file's rate and 32 kHz line
// up, and lets the converter settle before the wanted position, so that the wanted samples come out
// as a whole-file pass gives them (to within the converter's rounding). A 16-bit file of one or two
// channels is read as its integers, mixed down to the same floats the library's float read gives.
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

  // Opens `file` as the constructor does and closes it again, throwing the same error when it
  // cannot be opened; for a caller that would otherwise learn it only after a long wait.
  static void checkOpens(const std::filesystem::path& file);
  MonoStreamDecoder(const MonoStreamDecoder&) = delete;
  MonoStreamDecoder& operator=(const MonoStreamDecoder&) = delete;

  // The file's length in its own frames, and its rate.
  std::int64_t sourceFrames() const { return sourceFrames_; }
  double sourceRate() const { return sourceRate_; }

  // Whether a restart lands exactly on the frame asked for: uncompressed files and FLAC do; a
  // compressed stream such as MP3 or Ogg may start a little off.
  bool seeksToTheSample() const;

  // The 32 kHz stream index of the next sample next() appends.
  std::int64_t position() const { return position_; }

  // Appends the next chunk of 32 kHz samples to `output` (possibly none while the converter fills),
  // reading at most `maxFrames` of the file's frames (1 to kChunkFrames), and answers false once the
  // stream has ended and everything has been appended. A read error ends the stream early;
  // finishCheck() then reports it.
  bool next(std::vector<float>& output, std::size_t maxFrames = kChunkFrames);

  // How many of the file's frames to read from here for the next `streamSamples` 32 kHz samples
  // to come out: their span at the file's rate and the converter's reach beyond it, at most a
  // chunk. A reader that stops at a wanted sample reads no whole chunk past it.
  std::size_t framesFor(std::int64_t streamSamples) const;

  // The next chunk of the file's own-rate mono samples, unconverted: points `samples` at them (valid
  // until the next call) and answers their count, 0 once the file has ended. position() does not
  // move; sourcePosition() does.
  std::size_t nextSource(const float** samples);

  // The number of source frames read since the stream started at frame 0.
  std::int64_t sourcePosition() const { return startFrame_ + framesRead_; }

  // How many 32 kHz samples a whole pass over `sourceFrames` frames of the file gives: the source
  // length times 32,000 / rate, rounded half up, as the converter ends its stream.
  std::int64_t streamLength(std::int64_t sourceFrames) const;

  // Restarts the file's own-rate reading (nextSource()) at source frame `sourceFrame`.
  void restartAtSource(std::int64_t sourceFrame);

  // Restarts the stream at a position at or shortly before `streamIndex`; position() tells which.
  void restartBefore(std::int64_t streamIndex);

  // After the stream has ended: throws CoreError.invalidState "WaveformFeatureExtractor: decode
  // stopped after ..." when more than 65,536 of the file's frames were never read.
  void finishCheck() const;

 private:
  void startAt(std::int64_t sourceFrame, std::int64_t streamIndex);
  void makeConverter();
  // Reads and mixes down the next chunk into mono_; answers its frames, 0 at the end or on a read
  // error (kept for finishCheck()).
  std::size_t readChunk(std::size_t maxFrames = kChunkFrames);

  std::string fileName_;
  platform::AudioFileReader reader_;
  bool mastering_ = false;
  std::int64_t sourceFrames_ = 0;
  double sourceRate_ = 0;
  int channels_ = 0;
  // Made by the first next() after a start; none when the file is at 32 kHz.
  std::unique_ptr<platform::SampleRateConverter> converter_;
  // A 16-bit PCM file of one or two channels is read as its integers (see readChunk()).
  bool sixteenBit_ = false;
  std::vector<float> interleaved_;
  std::vector<std::int16_t> shorts_;
  std::vector<float> mono_;
  std::vector<float> converted_;
  std::int64_t position_ = 0;
  std::int64_t framesRead_ = 0;  // source frames read since the last start at frame 0
  std::int64_t startFrame_ = 0;
  bool atEnd_ = false;
  std::optional<std::string> readError_;
};

}  // namespace orvin2
