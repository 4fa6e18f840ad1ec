#include "StandIns/ProTools/AudioFileIO.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace standin {
namespace {

struct FileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, FileCloser>;

SNDFILE* sound(void* handle) { return static_cast<SNDFILE*>(handle); }

int formatCode(const AudioFileFormat& format) {
  if (format.type == BounceFileType::mp3) return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  const int container = format.type == BounceFileType::wav ? SF_FORMAT_WAV : SF_FORMAT_AIFF;
  const int encoding = format.bitDepth == 16   ? SF_FORMAT_PCM_16
                       : format.bitDepth == 32 ? SF_FORMAT_FLOAT
                                               : SF_FORMAT_PCM_24;
  return container | encoding;
}

// A constant bit rate for the MPEG writer, which takes it as a compression level: at the rates a
// bounce uses (32 kHz and above) level c gives 320 - c x 288 kbit/s, truncated.
void setConstantBitRate(SNDFILE* file, std::int32_t kbps) {
  int mode = SF_BITRATE_MODE_CONSTANT;
  if (sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode) != SF_TRUE) {
    throw std::runtime_error(std::string("cannot set a constant bit rate: ") + sf_strerror(file));
  }
  const std::int32_t clamped = std::clamp(kbps, 32, 320);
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
  SoundFile handle(sf_open(file.c_str(), SFM_WRITE, &info));
  if (!handle) throw std::runtime_error(sf_strerror(nullptr));
  if (format.type == BounceFileType::mp3) setConstantBitRate(handle.get(), format.mp3BitRateKbps);
  handle_ = handle.release();
}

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
  const std::int64_t available = std::min<std::int64_t>(frames, info.frames - startFrame);
  std::vector<float> samples(static_cast<std::size_t>(available * info.channels));
  const sf_count_t got = sf_readf_float(handle.get(), samples.data(), available);
  samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0) * info.channels));
  return samples;
}

void AudioFileIO::write(const std::filesystem::path& file, const AudioFileFormat& format,
                        const std::vector<float>& interleaved) {
  Writer writer(file, format);
  const std::int64_t frames = format.channels > 0 ? static_cast<std::int64_t>(interleaved.size()) / format.channels : 0;
  writer.write(interleaved.data(), frames);
  writer.close();
}

}  // namespace standin
