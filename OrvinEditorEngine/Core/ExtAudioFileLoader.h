// ExtAudioFileLoader: the editor's decoder: reads a whole audio file (WAV, AIFF, FLAC, MP3, Ogg,
// anything the file library reads) as 32-bit float samples at its own rate, in large chunks, and
// streams each channel's samples into that channel's pyramid builder; the audio itself is not kept.
//
// The panel makes one with 65,536-frame chunks and RMS on. Holds no state between calls, so any
// number of threads may decode with one loader at once; the builder factory must allow that too.
// Memory per decode is one chunk per channel plus the pyramids: a file that declares more frames
// than its size can hold fails instead of reserving room for them. The loader keeps the arrays of
// the pyramids it made once they are destroyed (up to a limit, see PyramidArrayPool), so decoding
// again after tracks were dropped writes into memory the process already holds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "OrvinEditorEngine/Core/AudioFileLoading.h"

namespace orvin::editor {

class PyramidArrayPool;
class PyramidBuilding;

class ExtAudioFileLoader final : public AudioFileLoading {
 public:
  // Makes a builder for one channel's pyramid with the given base bin size.
  using BuilderFactory = std::function<std::unique_ptr<PyramidBuilding>(std::int64_t baseBinSize)>;

  // Reads `chunkFrames` frames per read (at least 1). Without `makeBuilder`, every channel gets the
  // standard builder, with RMS when `computesRMS`.
  ExtAudioFileLoader(std::int64_t chunkFrames, bool computesRMS, BuilderFactory makeBuilder = {});

  std::int64_t chunkFrames() const { return chunkFrames_; }

  std::shared_ptr<const TrackModel> loadTrack(const std::filesystem::path& file, std::int64_t baseBinSize,
                                              std::stop_token stop = {}) const override;

 private:
  std::int64_t chunkFrames_;
  std::shared_ptr<PyramidArrayPool> arrays_;
  BuilderFactory makeBuilder_;
};

}  // namespace orvin::editor
