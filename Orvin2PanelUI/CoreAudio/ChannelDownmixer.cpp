/*
 * Streams an interleaved audio file block by block into new one-channel files. run() folds each
 * frame into one sample, while split() separates the two samples of a frame into two files. Both
 * do their work inside asDownmixError(), which gives any standard exception the caller's prefix,
 * and both answer nullopt before making a folder when the input does not qualify.
 */
#include "Orvin2PanelUI/CoreAudio/ChannelDownmixer.h"

#include <exception>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/AudioFileWriter.h"

namespace orvin2 {
namespace {

// Returns what `work` returns. A CoreError passes through with its own message and no prefix;
// other standard exceptions are rewrapped.
template <class Work>
auto asDownmixError(const std::string& prefix, Work&& work) {
  try {
    return work();
  } catch (const CoreError&) {
    throw;
  } catch (const std::exception& error) {
    throw CoreError::automationFailed(prefix + error.what());
  }
}

// Takes the format by value, so the reader's info keeps its channel count while the copy carries
// every other field over to the writer.
platform::AudioFileInfo monoFormat(platform::AudioFileInfo format) {
  format.channels = 1;
  return format;
}

}  // namespace

std::optional<std::filesystem::path> ChannelDownmixer::run(const std::filesystem::path& file, Mode mode,
                                                           const ImportTempFiles& temporary) {
  const std::string prefix = "ChannelDownmixer '" + file.filename().string() + "': ";
  // The return type is spelled out because the lambda returns both nullopt and a path, from which
  // no single type could be deduced.
  return asDownmixError(prefix, [&]() -> std::optional<std::filesystem::path> {
    platform::AudioFileReader reader(file);
    const auto channels = static_cast<std::size_t>(reader.info().channels);
    if (channels < 2 || reader.info().frames <= 0) return std::nullopt;
    const std::filesystem::path out = temporary.directory() / file.filename();
    platform::AudioFileWriter writer(out, monoFormat(reader.info()));
    std::vector<float> block(kBlockFrames * channels);
    std::vector<float> mono(kBlockFrames);
    // Dividing by the channel count keeps the mean within the range of the inputs: four channels
    // of 0.8, 0.4, 0 and 0 give 1.2 * 0.25 = 0.3.
    const float scale = 1.0f / static_cast<float>(channels);
    for (std::size_t got = reader.read(block.data(), kBlockFrames); got > 0;
         got = reader.read(block.data(), kBlockFrames)) {
      for (std::size_t i = 0; i < got; ++i) {
        // Samples are interleaved, so frame i starts at i * channels. Reading frame[1] below is in
        // bounds because files with fewer than two channels have already been turned away.
        const float* frame = &block[i * channels];
        switch (mode) {
          case Mode::average: {
            float sum = 0;
            for (std::size_t c = 0; c < channels; ++c) sum += frame[c];
            mono[i] = sum * scale;
            break;
          }
          case Mode::first: mono[i] = frame[0]; break;
          case Mode::second: mono[i] = frame[1]; break;
        }
      }
      writer.write(mono.data(), got);
    }
    writer.close();
    return out;
  });
}

std::optional<std::pair<std::filesystem::path, std::filesystem::path>> ChannelDownmixer::split(
    const std::filesystem::path& file, const ImportTempFiles& temporary) {
  const std::string prefix = "ChannelDownmixer split '" + file.filename().string() + "': ";
  using Halves = std::pair<std::filesystem::path, std::filesystem::path>;
  return asDownmixError(prefix, [&]() -> std::optional<Halves> {
    platform::AudioFileReader reader(file);
    if (reader.info().channels != 2 || reader.info().frames <= 0) return std::nullopt;
    const std::filesystem::path folder = temporary.directory();
    const std::string stem = file.stem().string();
    const std::string extension = file.extension().string();
    // Only the last extension is split off: "Kick.v2.wav" becomes "Kick.v2_L.wav" and
    // "Kick.v2_R.wav".
    const Halves halves{folder / (stem + "_L" + extension), folder / (stem + "_R" + extension)};
    // Both writers are open together, so one pass over the input fills both halves.
    platform::AudioFileWriter left(halves.first, monoFormat(reader.info()));
    platform::AudioFileWriter right(halves.second, monoFormat(reader.info()));
    std::vector<float> block(kBlockFrames * 2);
    std::vector<float> l(kBlockFrames);
    std::vector<float> r(kBlockFrames);
    for (std::size_t got = reader.read(block.data(), kBlockFrames); got > 0;
         got = reader.read(block.data(), kBlockFrames)) {
      for (std::size_t i = 0; i < got; ++i) {
        l[i] = block[2 * i];
        r[i] = block[2 * i + 1];
      }
      // Writes `got` frames, not the whole buffer, since a short block leaves samples of the
      // previous one behind it.
      left.write(l.data(), got);
      right.write(r.data(), got);
    }
    left.close();
    right.close();
    return halves;
  });
}

}  // namespace orvin2
