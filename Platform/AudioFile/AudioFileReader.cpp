#include "Platform/AudioFile/AudioFileReader.h"

#include <immintrin.h>
#include <sndfile.h>

#include <cstring>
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
  const int container = sfInfo.format & SF_FORMAT_TYPEMASK;
  const int encoding = sfInfo.format & SF_FORMAT_SUBMASK;
  const int order = sfInfo.format & SF_FORMAT_ENDMASK;
  const bool uncompressed = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_AIFF ||
                            container == SF_FORMAT_W64 || container == SF_FORMAT_RF64 || container == SF_FORMAT_CAF;
  const bool littleEndian = (container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_W64 ||
                             container == SF_FORMAT_RF64) &&
                            (order == SF_ENDIAN_FILE || order == SF_ENDIAN_LITTLE);
  if (uncompressed && encoding == SF_FORMAT_PCM_16) widening_ = Widening::sixteenBit;
  if (littleEndian && encoding == SF_FORMAT_PCM_24) widening_ = Widening::twentyFourBit;
}

AudioFileReader::~AudioFileReader() { close(); }

AudioFileReader::AudioFileReader(AudioFileReader&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      info_(other.info_),
      position_(other.position_),
      widening_(other.widening_) {}

AudioFileReader& AudioFileReader::operator=(AudioFileReader&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
    info_ = other.info_;
    position_ = other.position_;
    widening_ = other.widening_;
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

// Each 16-bit sample times 2^-15, as the library converts one (exact in a float either way), in
// place: the integers lie in the second half of the floats' buffer, and the floats are written front
// to back, each over integers already read. The wide kernel answers how many it widened.
__attribute__((target("avx2"))) std::size_t widenSixteenBitWide(const std::int16_t* in, std::size_t count, float* out) {
  const __m256 scale = _mm256_set1_ps(1.0f / 32768.0f);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm256_storeu_ps(out + i, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(eight)), scale));
  }
  return i;
}

void widenSixteenBit(const std::int16_t* in, std::size_t count, float* out) {
  static const bool wide = __builtin_cpu_supports("avx2");
  for (std::size_t i = wide ? widenSixteenBitWide(in, count, out) : 0; i < count; ++i) {
    std::int16_t sample = 0;
    std::memcpy(&sample, in + i, sizeof(sample));
    out[i] = static_cast<float>(sample) * (1.0f / 32768.0f);
  }
}

// Each 24-bit little-endian sample as the library converts one: its three bytes the top of a 32-bit
// integer, times 2^-31 (exact in a float). In place as widenSixteenBit(): the bytes lie in the last
// three quarters of the floats' buffer, `room` samples of it. Eight samples a vector, each half
// taking four from sixteen bytes loaded, while those sixteen lie inside the buffer; the wide kernel
// answers how many it widened.
__attribute__((target("avx2"))) std::size_t widenTwentyFourBitWide(const unsigned char* in, std::size_t count,
                                                                   std::size_t room, float* out) {
  const __m256 scale = _mm256_set1_ps(1.0f / 2147483648.0f);
  const __m128i order = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
  std::size_t i = 0;
  for (; i + 8 <= count && 3 * i + 28 <= 3 * room; i += 8) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i + 12));
    const __m256i values = _mm256_set_m128i(_mm_shuffle_epi8(high, order), _mm_shuffle_epi8(low, order));
    _mm256_storeu_ps(out + i, _mm256_mul_ps(_mm256_cvtepi32_ps(values), scale));
  }
  return i;
}

void widenTwentyFourBit(const unsigned char* in, std::size_t count, std::size_t room, float* out) {
  static const bool wide = __builtin_cpu_supports("avx2");
  for (std::size_t i = wide ? widenTwentyFourBitWide(in, count, room, out) : 0; i < count; ++i) {
    const unsigned char* bytes = in + 3 * i;
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) << 8 |
                                                 static_cast<std::uint32_t>(bytes[1]) << 16 |
                                                 static_cast<std::uint32_t>(bytes[2]) << 24);
    out[i] = static_cast<float>(value) * (1.0f / 2147483648.0f);
  }
}

}  // namespace

std::size_t AudioFileReader::read(float* interleaved, std::size_t frames) {
  std::size_t got = 0;
  const auto channels = static_cast<std::size_t>(info_.channels);
  const std::size_t samples = frames * channels;
  switch (widening_) {
    case Widening::sixteenBit: {
      // Read into the caller's buffer, which holds the floats in twice the integers' room.
      auto* integers = reinterpret_cast<std::int16_t*>(interleaved) + samples;
      got = readInto(handle_, integers, frames, sf_readf_short);
      widenSixteenBit(integers, got * channels, interleaved);
      break;
    }
    case Widening::twentyFourBit: {
      // The file's bytes as they are, in the buffer's last three quarters.
      auto* bytes = reinterpret_cast<unsigned char*>(interleaved) + samples;
      const auto readBytes = [](SNDFILE* file, unsigned char* into, sf_count_t count) {
        const sf_count_t read = sf_read_raw(file, into, count * 3);
        return read < 0 ? read : read / 3;
      };
      const std::size_t read = readInto(handle_, bytes, samples, readBytes);
      got = read / channels;
      widenTwentyFourBit(bytes, got * channels, samples, interleaved);
      break;
    }
    case Widening::none:
      got = readInto(handle_, interleaved, frames, sf_readf_float);
      break;
  }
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
