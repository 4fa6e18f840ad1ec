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

}  // namespace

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

void AudioFileIO::write(const std::filesystem::path& file, BounceFileType type, std::int32_t bitDepth,
                        std::int32_t sampleRate, std::int32_t channels, const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  const int container = type == BounceFileType::wav ? SF_FORMAT_WAV : SF_FORMAT_AIFF;
  const int encoding = bitDepth == 16 ? SF_FORMAT_PCM_16 : bitDepth == 32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24;
  info.format = container | encoding;
  SoundFile handle(sf_open(file.c_str(), SFM_WRITE, &info));
  if (!handle) throw std::runtime_error(sf_strerror(nullptr));
  const sf_count_t frames = channels > 0 ? static_cast<sf_count_t>(interleaved.size()) / channels : 0;
  if (frames > 0 && sf_writef_float(handle.get(), interleaved.data(), frames) != frames) {
    throw std::runtime_error(sf_strerror(handle.get()));
  }
}

}  // namespace standin
