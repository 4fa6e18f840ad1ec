// Fuzz target of the project's own reading of a dropped file's samples: any bytes, written as a
// file and read through AudioFileReader and through the helper's MonoStreamDecoder, in chunks whose
// sizes the bytes choose.
//
// Both paths must agree with the file library's own reading of the same file, opened beside them:
// the reader opens what the library opens, with the same length, rate, channels and format; each
// chunk of floats it reads (16-bit integers widened in the caller's buffer, 24-bit bytes widened
// in place, the library's floats otherwise) is the library's float read of that chunk to the bit,
// and each chunk of integers its integer read; a seek lands where the library's does. The buffers
// hold exactly what each chunk asks for, so a widening that writes past its room is caught by the
// address sanitizer. The decoder's own-rate mono samples are the library's floats mixed down as it
// documents (the mean of the channels, added in order), whichever way it read them, and its 32 kHz
// stream and its end check fail only as the helper's own errors.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/MonoStreamDecoder.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileReader.h"

namespace {

namespace fs = std::filesystem;

// At most this many chunks per pass: a header may claim far more frames than the bytes hold.
constexpr int kMostChunks = 512;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "AudioFileReadFuzz: %s\n", what);
  std::abort();
}

// The file the input is written to, one per process, removed at its end.
class ScratchFile {
 public:
  ScratchFile()
      : path_(fs::temp_directory_path() / ("orvin-audio-read-fuzz-" + std::to_string(::getpid()) + ".audio")) {}
  ~ScratchFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const fs::path& write(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("the scratch file could not be written");
    return path_;
  }

 private:
  fs::path path_;
};

// Chunk sizes drawn from the input's own bytes: mostly small and around the wide kernels' eight
// samples, now and then up to a thousand frames.
class ChunkSizes {
 public:
  ChunkSizes(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 1099511628211ULL;
    state_ |= 1;
  }
  std::size_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_ % 8 == 0 ? 1 + state_ / 8 % 1000 : 1 + state_ / 8 % 19;
  }
  bool coin() { return next() % 2 == 0; }

 private:
  std::uint64_t state_ = 14695981039346656037ULL;
};

// The library's own handle on the file.
class Library {
 public:
  explicit Library(const fs::path& file) : handle_(sf_open(file.c_str(), SFM_READ, &info_)) {}
  ~Library() {
    if (handle_ != nullptr) sf_close(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  SNDFILE* handle() const { return handle_; }
  const SF_INFO& info() const { return info_; }

 private:
  SF_INFO info_{};
  SNDFILE* handle_;
};

bool sameBits(const float* a, const float* b, std::size_t count) {
  return count == 0 || std::memcmp(a, b, count * sizeof(float)) == 0;
}

// One chunk of `Sample`s through the reader (`ours`) and the library (`theirs`): the same count and
// the same bits. False once the reader failed or reached the end.
template <typename Sample, typename Ours, typename Theirs>
bool compareChunkOf(std::size_t frames, std::size_t channels, Ours ours, Theirs theirs) {
  std::vector<Sample> read(frames * channels);
  std::vector<Sample> expected(frames * channels);
  std::optional<std::size_t> got;
  try {
    got = ours(read.data(), frames);
  } catch (const platform::AudioFileError&) {
  }
  const sf_count_t count = theirs(expected.data(), static_cast<sf_count_t>(frames));
  if (!got) return false;
  if (count < 0 || *got != static_cast<std::size_t>(count)) fail("a chunk of another length than the library's");
  if (*got > 0 && std::memcmp(read.data(), expected.data(), *got * channels * sizeof(Sample)) != 0) {
    fail("samples other than the library's");
  }
  return *got > 0;
}

// One chunk through the reader and the library: floats, or the integers of readShorts().
bool compareChunk(platform::AudioFileReader& reader, SNDFILE* library, std::size_t frames, bool shorts) {
  const auto channels = static_cast<std::size_t>(reader.info().channels);
  if (shorts) {
    return compareChunkOf<std::int16_t>(
        frames, channels, [&](std::int16_t* into, std::size_t count) { return reader.readShorts(into, count); },
        [&](std::int16_t* into, sf_count_t count) { return sf_readf_short(library, into, count); });
  }
  return compareChunkOf<float>(
      frames, channels, [&](float* into, std::size_t count) { return reader.read(into, count); },
      [&](float* into, sf_count_t count) { return sf_readf_float(library, into, count); });
}

void readThroughTheReader(const fs::path& file, ChunkSizes& sizes) {
  std::optional<platform::AudioFileReader> opened;
  try {
    opened.emplace(file);
  } catch (const platform::AudioFileError&) {
    return;
  }
  platform::AudioFileReader& reader = *opened;
  const Library library(file);
  if (library.handle() == nullptr) fail("the reader opened a file the library refuses");
  const platform::AudioFileInfo& info = reader.info();
  if (info.frames != library.info().frames || info.sampleRate != library.info().samplerate ||
      info.channels != library.info().channels || info.format != library.info().format) {
    fail("the reader describes the file otherwise than the library");
  }
  if (info.channels <= 0 || info.sampleRate <= 0 || info.frames < 0) fail("a file opened with an impossible shape");

  std::int64_t position = 0;
  for (int chunk = 0; chunk < kMostChunks; ++chunk) {
    const std::size_t frames = sizes.next();
    const bool shorts = reader.holdsSixteenBitPcm() && sizes.next() % 4 == 0;
    const std::int64_t before = reader.position();
    const bool more = compareChunk(reader, library.handle(), frames, shorts);
    if (reader.position() < before || reader.position() - before > static_cast<std::int64_t>(frames)) {
      fail("a read moved the position by more than it read");
    }
    position = reader.position();
    if (!more) break;
  }
  if (position > info.frames && info.frames > 0) fail("more frames read than the file holds");

  // A seek lands where the library's does, and the chunk read there is the library's too.
  for (int seek = 0; seek < 3; ++seek) {
    const std::int64_t target = static_cast<std::int64_t>(sizes.next() * 977) % (info.frames + 1);
    bool refused = false;
    try {
      reader.seek(target);
    } catch (const platform::AudioFileError&) {
      refused = true;
    }
    const bool libraryRefused = sf_seek(library.handle(), target, SEEK_SET) < 0;
    if (refused != libraryRefused) fail("a seek the library answers otherwise");
    if (refused) return;
    if (reader.position() != target) fail("a seek that lands elsewhere");
    compareChunk(reader, library.handle(), sizes.next(), reader.holdsSixteenBitPcm() && sizes.coin());
  }
}

// The library's floats of the whole file (within the chunk bound) mixed down as the decoder does.
std::vector<float> libraryMono(const fs::path& file, std::size_t mostFrames) {
  const Library library(file);
  std::vector<float> mono;
  if (library.handle() == nullptr || library.info().channels <= 0) return mono;
  const auto channels = static_cast<std::size_t>(library.info().channels);
  std::vector<float> frames(4096 * channels);
  while (mono.size() < mostFrames) {
    const sf_count_t got = sf_readf_float(library.handle(), frames.data(), 4096);
    if (got <= 0) break;
    for (sf_count_t frame = 0; frame < got; ++frame) {
      const float* samples = frames.data() + static_cast<std::size_t>(frame) * channels;
      if (channels == 1) {
        mono.push_back(samples[0]);
      } else if (channels == 2) {
        mono.push_back((0.0f + samples[0] + samples[1]) * 0.5f);
      } else {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += samples[c];
        mono.push_back(sum * (1.0f / static_cast<float>(channels)));
      }
    }
  }
  return mono;
}

void readThroughTheDecoder(const fs::path& file, ChunkSizes& sizes, bool mastering) {
  std::optional<orvin2::MonoStreamDecoder> opened;
  try {
    opened.emplace(file, mastering);
  } catch (const orvin2::CoreError&) {
    return;
  }
  orvin2::MonoStreamDecoder& decoder = *opened;

  // The first pass: the file's own-rate mono samples, chunk by chunk.
  std::vector<float> mono;
  for (int chunk = 0; chunk < 4; ++chunk) {
    const float* samples = nullptr;
    const std::size_t got = decoder.nextSource(&samples);
    if (got == 0) break;
    if (got > orvin2::MonoStreamDecoder::kChunkFrames) fail("a source chunk longer than a chunk");
    mono.insert(mono.end(), samples, samples + got);
  }
  if (decoder.sourcePosition() != static_cast<std::int64_t>(mono.size())) fail("the source position is not what was read");
  const std::vector<float> expected = libraryMono(file, mono.size());
  if (expected.size() < mono.size() || !sameBits(mono.data(), expected.data(), mono.size())) {
    fail("mono samples other than the library's floats mixed down");
  }

  // The 32 kHz stream from a restart, in chunks of varying size. A rate the converter cannot take
  // far from 32 kHz would make millions of samples of a few bytes; those the classifier never sees.
  const double rate = decoder.sourceRate();
  if (rate < 4000 || rate > 384000) return;
  try {
    decoder.restartBefore(static_cast<std::int64_t>(sizes.next() * 31) % (decoder.streamLength(decoder.sourceFrames()) + 1));
    std::vector<float> stream;
    const std::int64_t start = decoder.position();
    for (int chunk = 0; chunk < 64 && decoder.next(stream, sizes.next() * 7); ++chunk) {
    }
    if (decoder.position() - start != static_cast<std::int64_t>(stream.size())) fail("the stream position is not what was appended");
    decoder.finishCheck();
  } catch (const orvin2::CoreError&) {
    // The helper's own words for a file it cannot read to its end.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchFile scratch;
  const fs::path& file = scratch.write(data, size);
  ChunkSizes sizes(data, size);
  readThroughTheReader(file, sizes);
  readThroughTheDecoder(file, sizes, size % 2 == 1);
  return 0;
}
