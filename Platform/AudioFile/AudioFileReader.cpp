#include "Platform/AudioFile/AudioFileReader.h"

#include <sndfile.h>

#include <utility>

#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/SoundFileHandle.h"

namespace platform {

AudioFileReader::AudioFileReader(const std::filesystem::path& file) {
  SF_INFO sfInfo{};
  SNDFILE* opened = sf_open(file.c_str(), SFM_READ, &sfInfo);
  if (opened == nullptr) throw AudioFileError(sf_strerror(nullptr), sf_error(nullptr));
  handle_ = opened;
  if (sfInfo.channels <= 0 || sfInfo.samplerate <= 0 || sfInfo.frames < 0) {
    close();
    throw AudioFileError("The file's channel count, sample rate or length is not valid.",
                         AudioFileError::malformedFile);
  }
  info_ = AudioFileInfo{sfInfo.frames, sfInfo.samplerate, sfInfo.channels, sfInfo.format};
}

AudioFileReader::~AudioFileReader() { close(); }

AudioFileReader::AudioFileReader(AudioFileReader&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), info_(other.info_), position_(other.position_) {}

AudioFileReader& AudioFileReader::operator=(AudioFileReader&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
    info_ = other.info_;
    position_ = other.position_;
  }
  return *this;
}

void AudioFileReader::close() noexcept {
  if (handle_ != nullptr) sf_close(sound(handle_));
  handle_ = nullptr;
}

namespace {

// Reads up to `frames` frames with `readFrames` (libsndfile's reader of the sample type), throwing
// AudioFileError when the library reports an error.
template <typename Sample, typename Reader>
std::size_t readInto(void* handle, Sample* interleaved, std::size_t frames, Reader readFrames) {
  if (handle == nullptr) throw AudioFileError("The file is not open.");
  if (frames == 0) return 0;
  const sf_count_t got = readFrames(sound(handle), interleaved, static_cast<sf_count_t>(frames));
  if (got < 0 || (got == 0 && sf_error(sound(handle)) != SF_ERR_NO_ERROR)) {
    throw AudioFileError(sf_strerror(sound(handle)), sf_error(sound(handle)));
  }
  return static_cast<std::size_t>(got);
}

}  // namespace

std::size_t AudioFileReader::read(float* interleaved, std::size_t frames) {
  const std::size_t got = readInto(handle_, interleaved, frames, sf_readf_float);
  position_ += static_cast<std::int64_t>(got);
  return got;
}

std::size_t AudioFileReader::readShorts(std::int16_t* interleaved, std::size_t frames) {
  const std::size_t got = readInto(handle_, interleaved, frames, sf_readf_short);
  position_ += static_cast<std::int64_t>(got);
  return got;
}

void AudioFileReader::seek(std::int64_t frame) {
  if (handle_ == nullptr) throw AudioFileError("The file is not open.");
  if (frame < 0 || frame > info_.frames) throw AudioFileError("The read position is outside the file.");
  if (sf_seek(sound(handle_), frame, SEEK_SET) < 0) {
    throw AudioFileError(sf_strerror(sound(handle_)), sf_error(sound(handle_)));
  }
  position_ = frame;
}

}  // namespace platform
