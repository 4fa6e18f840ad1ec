// AudioFileLoading: the editor's file decoder interface: one audio file in, its TrackModel (rate,
// length, channels, one peak pyramid per channel) out.
//
// The engine decodes every file that becomes a track through it, off the main thread and several
// files at once, so an implementation keeps no shared mutable state between calls. A decode is
// not interruptible; callers handle cancellation between files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace orvin::editor {

class TrackModel;

class AudioFileLoading {
 public:
  virtual ~AudioFileLoading() = default;

  // Decodes the whole file at its own sample rate into pyramids of `baseBinSize`-frame base bins
  // (positive). Runs on the calling thread. Throws AudioFileLoadingError, naming the file, when the
  // file cannot be opened or read.
  virtual std::shared_ptr<const TrackModel> loadTrack(const std::filesystem::path& file,
                                                      std::int64_t baseBinSize) const = 0;
};

}  // namespace orvin::editor
