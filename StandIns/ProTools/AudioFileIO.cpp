/*
 * Reads, writes and converts audio files through libsndfile, with samples passed as interleaved
 * floats. The reading functions open the file anew for each call and close it through a scoped
 * handle. Writing goes through Writer, which owns one open handle from its constructor until close
 * or destruction; the whole-file write is a Writer used once. Conversion streams the source in
 * chunks through one resampler per channel into a Writer, then trims or pads the result to a
 * length computed beforehand. Callers should call close themselves, because only close reports a
 * failure to finish the file.
 */
#include "StandIns/ProTools/AudioFileIO.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "Platform/AudioFile/SampleRateConverter.h"

namespace standin {
namespace {

struct FileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, FileCloser>;

// Writer keeps its handle as a void pointer, so the header does not need sndfile.h; this cast
// restores the type.
SNDFILE* sound(void* handle) { return static_cast<SNDFILE*>(handle); }

// Any depth other than 16 or 32 becomes 24-bit PCM, and 32 means float rather than integer
// samples. MP3 returns early, so its bit depth has no effect.
int formatCode(const AudioFileFormat& format) {
  if (format.type == BounceFileType::mp3) return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  const int container = format.type == BounceFileType::wav ? SF_FORMAT_WAV : SF_FORMAT_AIFF;
  const int encoding = format.bitDepth == 16   ? SF_FORMAT_PCM_16
                       : format.bitDepth == 32 ? SF_FORMAT_FLOAT
                                               : SF_FORMAT_PCM_24;
  return container | encoding;
}

// The frames of each chunk a conversion reads at a time.
constexpr sf_count_t kConversionChunkFrames = 1 << 15;

// One channel of `interleaved` frames.
std::vector<float> channelOf(const std::vector<float>& interleaved, std::size_t channels, std::size_t channel) {
  std::vector<float> out(interleaved.size() / channels);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = interleaved[i * channels + channel];
  return out;
}

// A constant bit rate for the MPEG writer, which takes it as a compression level: at the rates a
// bounce uses (32 kHz and above) level c gives 320 - c x 288 kbit/s, truncated.
void setConstantBitRate(SNDFILE* file, std::int32_t kbps) {
  // The bit-rate mode's answer is not a success flag in every libsndfile version; its error is.
  int mode = SF_BITRATE_MODE_CONSTANT;
  sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
  if (sf_error(file) != SF_ERR_NO_ERROR) {
    throw std::runtime_error(std::string("cannot set a constant bit rate: ") + sf_strerror(file));
  }
  const std::int32_t clamped = std::clamp(kbps, 32, 320);
  // The extra half keeps truncation from landing one kbit/s low: 128 gives 191.5 / 288, which maps
  // back to 128.5 and truncates to 128. At 320 the result is slightly negative, so the clamp below
  // brings it to 0.
  double level = (320.0 - clamped - 0.5) / 288.0;
  level = std::clamp(level, 0.0, 1.0);
  if (sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) != SF_TRUE) {
    throw std::runtime_error(std::string("cannot set the bit rate: ") + sf_strerror(file));
  }
}

}  // namespace

AudioFileIO::Writer::Writer(const std::filesystem::path& file, const AudioFileFormat& format) {
  SF_INFO info{};
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = formatCode(format);
  // A constructor that throws never gets its destructor run, so the scoped handle owns the file
  // until setConstantBitRate has succeeded; only then does handle_ take it over.
  SoundFile handle(sf_open(file.c_str(), SFM_WRITE, &info));
  // With no handle to ask, a null argument makes libsndfile give the reason for the last failed
  // open.
  if (!handle) throw std::runtime_error(sf_strerror(nullptr));
  if (format.type == BounceFileType::mp3) setConstantBitRate(handle.get(), format.mp3BitRateKbps);
  handle_ = handle.release();
}

// The result of closing is dropped here, since a destructor must not throw.
AudioFileIO::Writer::~Writer() {
  if (handle_) sf_close(sound(handle_));
}

void AudioFileIO::Writer::write(const float* interleaved, std::int64_t frames) {
  if (!handle_) throw std::runtime_error("the file is closed");
  if (frames <= 0) return;
  if (sf_writef_float(sound(handle_), interleaved, frames) != frames) {
    throw std::runtime_error(sf_strerror(sound(handle_)));
  }
  // Headers say how long the file is so far, so a reader meanwhile sees what is there.
  sf_command(sound(handle_), SFC_UPDATE_HEADER_NOW, nullptr, 0);
}

void AudioFileIO::Writer::close() {
  if (!handle_) return;
  const int result = sf_close(sound(handle_));
  // Cleared before the throw, so that the destructor does not close the same handle a second time.
  handle_ = nullptr;
  if (result != 0) throw std::runtime_error(sf_error_number(result));
}

std::optional<AudioFileInfo> AudioFileIO::probe(const std::filesystem::path& file) {
  SF_INFO info{};
  SoundFile handle(sf_open(file.c_str(), SFM_READ, &info));
  if (!handle || info.channels <= 0 || info.samplerate <= 0) return std::nullopt;
  return AudioFileInfo{static_cast<std::int64_t>(info.frames), info.channels, info.samplerate};
}

std::vector<float> AudioFileIO::read(const std::filesystem::path& file, std::int64_t startFrame, std::int64_t frames) {
  SF_INFO info{};
  SoundFile handle(sf_open(file.c_str(), SFM_READ, &info));
  if (!handle || frames <= 0 || startFrame < 0 || startFrame >= info.frames) return {};
  if (sf_seek(handle.get(), startFrame, SEEK_SET) < 0) return {};
  // Limits the buffer to what the file holds: 300 frames asked for from frame 900 of a 1000-frame
  // file give 100.
  const std::int64_t available = std::min<std::int64_t>(frames, info.frames - startFrame);
  std::vector<float> samples(static_cast<std::size_t>(available * info.channels));
  const sf_count_t got = sf_readf_float(handle.get(), samples.data(), available);
  // Fewer frames than asked for may be decoded, so the unfilled end is cut off; a negative count
  // becomes an empty result.
  samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0) * info.channels));
  return samples;
}

AudioFileInfo AudioFileIO::convert(const std::filesystem::path& source, const std::filesystem::path& target,
                                   std::int32_t sampleRate, std::int32_t bitDepth) {
  SF_INFO info{};
  std::int64_t total = 0;
  try {
    SoundFile input(sf_open(source.c_str(), SFM_READ, &info));
    if (!input || info.channels <= 0 || info.samplerate <= 0) throw std::runtime_error(sf_strerror(input.get()));
    const auto channels = static_cast<std::size_t>(info.channels);
    // The exact length the target will have, rounded to the nearest frame: 100000 frames from
    // 44100 to 48000 Hz become 108844.
    total = info.samplerate == sampleRate
                ? info.frames
                : std::llround(static_cast<double>(info.frames) * sampleRate / static_cast<double>(info.samplerate));
    // One converter per channel; none when the rates agree.
    std::vector<std::optional<platform::SampleRateConverter>> converters(channels);
    if (info.samplerate != sampleRate) {
      for (auto& converter : converters) {
        converter.emplace(info.samplerate, sampleRate, platform::SampleRateConverter::Quality::high);
      }
    }
    // Declared inside the try block, so on an exception the writer closes the target before the
    // handler removes it.
    Writer writer(target, AudioFileFormat{BounceFileType::wav, bitDepth, sampleRate, info.channels});
    std::int64_t written = 0;
    // Writes what every channel has ready, interleaved, never beyond the converted length.
    const auto emit = [&](std::vector<std::vector<float>>& ready) {
      std::size_t frames = ready.front().size();
      // Channels may have different amounts ready, and a frame needs a sample from each, so the
      // shortest decides. What is left over stays in `ready` for the next call.
      for (const auto& side : ready) frames = std::min(frames, side.size());
      frames = std::min<std::size_t>(frames, static_cast<std::size_t>(std::max<std::int64_t>(0, total - written)));
      std::vector<float> out(frames * channels);
      for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t i = 0; i < frames; ++i) out[i * channels + c] = ready[c][i];
        ready[c].erase(ready[c].begin(), ready[c].begin() + static_cast<std::ptrdiff_t>(frames));
      }
      writer.write(out.data(), static_cast<std::int64_t>(frames));
      written += static_cast<std::int64_t>(frames);
    };
    std::vector<std::vector<float>> ready(channels);
    std::vector<float> chunk(static_cast<std::size_t>(kConversionChunkFrames) * channels);
    for (;;) {
      const sf_count_t got = sf_readf_float(input.get(), chunk.data(), kConversionChunkFrames);
      if (got <= 0) break;
      // The last read usually fills only part of the chunk, and the rest still holds older
      // samples, so only the frames just read are copied.
      const std::vector<float> read(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got) * info.channels);
      for (std::size_t c = 0; c < channels; ++c) {
        const auto side = channelOf(read, channels, c);
        if (converters[c]) {
          converters[c]->process(side.data(), side.size(), ready[c]);
        } else {
          ready[c].insert(ready[c].end(), side.begin(), side.end());
        }
      }
      emit(ready);
    }
    for (std::size_t c = 0; c < channels; ++c) {
      // Finishing adds the samples a converter still holds back, so it has to come after the last
      // chunk and before the final emit.
      if (converters[c]) converters[c]->finish(ready[c]);
    }
    emit(ready);
    // A converter's tail that falls short of the length is padded with silence.
    if (written < total) {
      const std::vector<float> silence(static_cast<std::size_t>(total - written) * channels, 0.0f);
      writer.write(silence.data(), total - written);
    }
    // Closed explicitly so that a failure here reaches the handler and removes the target, instead
    // of being lost in the destructor.
    writer.close();
  } catch (const std::exception& e) {
    std::error_code ignored;
    // The error code overload does not throw for a failed removal, so the original reason is still
    // the one reported.
    std::filesystem::remove(target, ignored);
    throw std::runtime_error(std::string("cannot convert ") + source.string() + ": " + e.what());
  }
  return AudioFileInfo{total, info.channels, sampleRate};
}

void AudioFileIO::write(const std::filesystem::path& file, BounceFileType type, std::int32_t bitDepth,
                        std::int32_t sampleRate, std::int32_t channels, const std::vector<float>& interleaved) {
  const AudioFileFormat format{type, bitDepth, sampleRate, channels};
  Writer writer(file, format);
  // Counts whole frames only: 7 samples in 2 channels make 3 frames, and the odd sample is not
  // written.
  const std::int64_t frames = format.channels > 0 ? static_cast<std::int64_t>(interleaved.size()) / format.channels : 0;
  writer.write(interleaved.data(), frames);
  writer.close();
}

}  // namespace standin
