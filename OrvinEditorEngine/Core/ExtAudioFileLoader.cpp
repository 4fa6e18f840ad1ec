#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "OrvinEditorEngine/Core/AudioFileLoadingError.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/PyramidArrayPool.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Models/VDSPPyramidBuilder.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin::editor {

namespace {

using LoadingFailure = AudioFileLoadingError::Kind;

// No encoding packs more frames into a byte than this (a losslessly compressed block of constant
// samples comes nearest, at a few thousand); a header that claims more is not to be believed.
constexpr std::uint64_t kMostFramesPerByte = 65536;
// Compressed audio usually packs a few frames per byte; room is reserved for at most this many,
// and a denser file merely grows its arrays as it decodes.
constexpr std::uint64_t kReservedFramesPerCompressedByte = 16;

std::int32_t libraryStatus(const platform::AudioFileError& error) { return error.errorNumber(); }

platform::AudioFileReader openReader(const std::filesystem::path& file) {
  try {
    return platform::AudioFileReader(file);
  } catch (const platform::AudioFileError& error) {
    const bool unreadableFormat = error.errorNumber() == platform::AudioFileError::unrecognisedFormat ||
                                  error.errorNumber() == platform::AudioFileError::unsupportedEncoding;
    throw AudioFileLoadingError(unreadableFormat ? LoadingFailure::couldNotReadFormat : LoadingFailure::couldNotOpen,
                                libraryStatus(error), file, error.what());
  }
}

// What the file's size on disk says about its length, when the size can be read.
struct SizeBounds {
  std::uint64_t mostFrames;      // more than this cannot be in the file
  std::uint64_t expectedFrames;  // room worth reserving
};

std::optional<SizeBounds> boundsFromSize(const std::filesystem::path& file, const platform::AudioFileInfo& info) {
  std::error_code failed;
  const std::uintmax_t bytes = std::filesystem::file_size(file, failed);
  if (failed) return std::nullopt;
  const std::int32_t bits = info.bitsPerSample();
  if (bits > 0) {
    const auto frameBytes =
        static_cast<std::uint64_t>(info.channels) * static_cast<std::uint64_t>(std::max(bits / 8, 1));
    return SizeBounds{bytes / frameBytes, bytes / frameBytes};
  }
  const std::uint64_t cap = std::numeric_limits<std::uint64_t>::max() / kMostFramesPerByte;
  const std::uint64_t clamped = std::min<std::uint64_t>(bytes, cap);
  return SizeBounds{clamped * kMostFramesPerByte, clamped * kReservedFramesPerCompressedByte};
}

std::vector<std::unique_ptr<PyramidBuilding>> makeBuilders(const ExtAudioFileLoader::BuilderFactory& factory,
                                                           std::int32_t channels, std::int64_t baseBinSize) {
  std::vector<std::unique_ptr<PyramidBuilding>> builders;
  builders.reserve(static_cast<std::size_t>(channels));
  for (std::int32_t c = 0; c < channels; ++c) builders.push_back(factory(baseBinSize));
  return builders;
}

// Splits `frames` interleaved frames into one contiguous run per channel, in one pass over them.
// Channel c's run starts at planes + c x stride.
void splitChunkIntoChannels(const float* interleaved, std::size_t frames, std::size_t channels, float* planes,
                            std::size_t stride) {
  if (channels == 2) {
    float* left = planes;
    float* right = planes + stride;
    for (std::size_t i = 0; i < frames; ++i) {
      left[i] = interleaved[2 * i];
      right[i] = interleaved[2 * i + 1];
    }
    return;
  }
  for (std::size_t i = 0; i < frames; ++i) {
    for (std::size_t c = 0; c < channels; ++c) planes[c * stride + i] = interleaved[i * channels + c];
  }
}

// The chunk buffer, taken from the pool and given back however the decode ends.
class ChunkBuffer {
 public:
  ChunkBuffer(PyramidArrayPool& arrays, std::size_t count) : arrays_(arrays), values_(arrays.take(count)) {
    values_.resize(count);
  }
  ChunkBuffer(const ChunkBuffer&) = delete;
  ChunkBuffer& operator=(const ChunkBuffer&) = delete;
  ~ChunkBuffer() { arrays_.giveBack(std::move(values_)); }

  float* data() { return values_.data(); }

 private:
  PyramidArrayPool& arrays_;
  std::vector<float> values_;
};

// Reads every chunk and hands each channel's samples, de-interleaved, to its builder.
void decodeAllChunks(platform::AudioFileReader& reader, std::size_t chunkFrames, PyramidArrayPool& arrays,
                     std::vector<std::unique_ptr<PyramidBuilding>>& builders, const std::filesystem::path& file,
                     const std::stop_token& stop) {
  const std::size_t channels = builders.size();
  ChunkBuffer interleaved(arrays, chunkFrames * channels);
  // Sized on first use: with the standard stereo builders only a chunk's last incomplete bin is
  // ever split, so the split copy stays small.
  std::vector<float> planes;
  std::pair<VDSPPyramidBuilder*, VDSPPyramidBuilder*> stereoPair{nullptr, nullptr};
  if (channels == 2) {
    stereoPair = {dynamic_cast<VDSPPyramidBuilder*>(builders[0].get()),
                  dynamic_cast<VDSPPyramidBuilder*>(builders[1].get())};
    if (stereoPair.first == nullptr || stereoPair.second == nullptr) stereoPair = {nullptr, nullptr};
  }
  while (true) {
    platform::checkCancellation(stop);
    std::size_t frames = 0;
    try {
      frames = reader.read(interleaved.data(), chunkFrames);
    } catch (const platform::AudioFileError& error) {
      throw AudioFileLoadingError(LoadingFailure::readFailed, libraryStatus(error), file, error.what());
    }
    if (frames == 0) return;
    if (channels == 1) {
      builders[0]->append(std::span<const float>(interleaved.data(), frames));
      continue;
    }
    const float* rest = interleaved.data();
    if (stereoPair.first != nullptr) {
      // The standard builders reduce whole bins of a stereo chunk in place; only a chunk's
      // incomplete last bin goes through the split copy.
      const std::size_t taken = VDSPPyramidBuilder::appendStereoBins(*stereoPair.first, *stereoPair.second, rest, frames);
      rest += taken * channels;
      frames -= taken;
      if (frames == 0) continue;
    }
    if (planes.size() < frames * channels) planes.resize(frames * channels);
    splitChunkIntoChannels(rest, frames, channels, planes.data(), frames);
    for (std::size_t c = 0; c < channels; ++c) {
      builders[c]->append(std::span<const float>(planes.data() + c * frames, frames));
    }
  }
}

}  // namespace

ExtAudioFileLoader::ExtAudioFileLoader(std::int64_t chunkFrames, bool computesRMS, BuilderFactory makeBuilder)
    : chunkFrames_(std::max<std::int64_t>(chunkFrames, 1)),
      arrays_(std::make_shared<PyramidArrayPool>()),
      makeBuilder_(std::move(makeBuilder)) {
  if (!makeBuilder_) {
    makeBuilder_ = [computesRMS, arrays = arrays_](std::int64_t baseBinSize) -> std::unique_ptr<PyramidBuilding> {
      return std::make_unique<VDSPPyramidBuilder>(baseBinSize, computesRMS, arrays);
    };
  }
}

std::shared_ptr<const TrackModel> ExtAudioFileLoader::loadTrack(const std::filesystem::path& file,
                                                                std::int64_t baseBinSize, std::stop_token stop) const {
  platform::AudioFileReader reader = openReader(file);  // closes the file on every path out
  const platform::AudioFileInfo info = reader.info();
  const auto declared = static_cast<std::uint64_t>(info.frames);

  // A header may claim any length; believing one that the file cannot hold would reserve
  // gigabytes for a few bytes of audio.
  const std::optional<SizeBounds> bounds = boundsFromSize(file, info);
  if (bounds && declared > bounds->mostFrames) {
    throw AudioFileLoadingError(
        LoadingFailure::couldNotReadLength, platform::AudioFileError::malformedFile, file,
        "The file declares " + std::to_string(declared) + " frames, more than its size can hold.");
  }

  auto builders = makeBuilders(makeBuilder_, info.channels, baseBinSize);
  if (baseBinSize > 0 && bounds) {
    const std::uint64_t expected = std::min(declared, bounds->expectedFrames);
    const auto bins = static_cast<std::int64_t>(expected / static_cast<std::uint64_t>(baseBinSize) + 1);
    for (auto& builder : builders) builder->reserveCapacity(bins);
  }

  decodeAllChunks(reader, static_cast<std::size_t>(chunkFrames_), *arrays_, builders, file, stop);

  std::vector<std::shared_ptr<const PeakPyramid>> pyramids;
  pyramids.reserve(builders.size());
  for (auto& builder : builders) pyramids.push_back(builder->makePyramid());
  return std::make_shared<const TrackModel>(static_cast<double>(info.sampleRate), info.frames, info.channels,
                                            std::move(pyramids));
}

}  // namespace orvin::editor
