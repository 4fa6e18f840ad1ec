// AudioFileLoading: the editor's file decoder interface: one audio file in, its TrackModel (rate,
// length, channels, one peak pyramid per channel) out.
//
// The engine decodes every file that becomes a track through it, off the main thread and several
// files at once, so an implementation keeps no shared mutable state between calls. A decode ends
// early when its stop token is asked to stop (the engine's teardown when a panel closes), so that
// nobody waits for the rest of a long file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>

namespace orvin::editor {

class TrackModel;

class AudioFileLoading {
 public:
  virtual ~AudioFileLoading() = default;

  // Decodes the whole file at its own sample rate into pyramids of `baseBinSize`-frame base bins
  // (positive). Runs on the calling thread. Throws AudioFileLoadingError, naming the file, when the
  // file cannot be opened or read, and platform::CancellationError once `stop` is asked to stop
  // (looked at between chunks).
  virtual std::shared_ptr<const TrackModel> loadTrack(const std::filesystem::path& file, std::int64_t baseBinSize,
                                                      std::stop_token stop = {}) const = 0;
};

}  // namespace orvin::editor
