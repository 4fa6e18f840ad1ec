/*
 * Writes float frames through a libsndfile handle that is non-null from a successful open until
 * close(). A failure in the library becomes an AudioFileError, except in the destructor, which
 * drops the result of closing.
 */
#include "Platform/AudioFile/AudioFileWriter.h"

#include <sndfile.h>

#include <string>

#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/SoundFileHandle.h"

namespace platform {

AudioFileWriter::AudioFileWriter(const std::filesystem::path& file, const AudioFileInfo& format) {
  SF_INFO sfInfo{};
  sfInfo.samplerate = format.sampleRate;
  sfInfo.channels = format.channels;
  sfInfo.format = format.format;
  // Checked before opening, because opening for writing truncates a file already there.
  if (sf_format_check(&sfInfo) == 0) throw AudioFileError("The audio format cannot be written.");
  SNDFILE* opened = sf_open(file.c_str(), SFM_WRITE, &sfInfo);
  if (opened == nullptr) throw AudioFileError(sf_strerror(nullptr), sf_error(nullptr));
  handle_ = opened;
  // Scaled samples at exactly full scale must not wrap round in integer encodings.
  sf_command(opened, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter() {
  if (handle_ != nullptr) sf_close(sound(handle_));
}

void AudioFileWriter::write(const float* interleaved, std::size_t frames) {
  if (handle_ == nullptr) throw AudioFileError("The file is not open.");
  if (frames == 0) return;
  const auto wanted = static_cast<sf_count_t>(frames);
  // Both counts are in frames, not samples; a short write counts as a failure.
  if (sf_writef_float(sound(handle_), interleaved, wanted) != wanted) {
    throw AudioFileError(sf_strerror(sound(handle_)), sf_error(sound(handle_)));
  }
}

void AudioFileWriter::close() {
  if (handle_ == nullptr) return;
  SNDFILE* file = sound(handle_);
  // Cleared before closing, so that the destructor does not close the handle again when this
  // throws.
  handle_ = nullptr;
  const int result = sf_close(file);
  // The handle is gone by now, so the text is looked up by number.
  if (result != 0) throw AudioFileError(sf_error_number(result), result);
}

}  // namespace platform
