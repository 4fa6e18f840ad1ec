// WaveformEngine: one audio file decoded, shown and played by itself: the decoded model, whether a
// load is under way, the last load's failure and the playing state, for whatever view observes it.
//
// The multitrack editor does not use it (its screens drive the multitrack engine); it serves a view
// of a single file. load() decodes on a background thread of the engine's own and publishes the
// result on a later turn of the main loop; the previous model survives a failed decode, and a
// model that decodes but that the player cannot open is published with the player's error. Two
// overlapping loads are not coordinated: each publishes its own result when it finishes.
// Failures are published as they are and not logged.
//
// Threads: every member on the main thread. Destroying the engine waits for a decode in progress
// (decodes are not interruptible) and drops its result.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "Platform/Concurrency/TaskGroup.h"

namespace orvin::editor {

class AudioFileLoading;
class AudioPlaying;
class MainLoop;
class TrackModel;

class WaveformEngine {
 public:
  // `baseBinSize`: source frames per bin of each pyramid's finest level (positive).
  WaveformEngine(std::shared_ptr<const AudioFileLoading> loader, std::shared_ptr<AudioPlaying> player,
                 MainLoop& mainLoop, std::int64_t baseBinSize);
  ~WaveformEngine();
  WaveformEngine(const WaveformEngine&) = delete;
  WaveformEngine& operator=(const WaveformEngine&) = delete;

  // Called before any published value below changes.
  void setWillChange(std::function<void()> willChange) { willChange_ = std::move(willChange); }

  // The last file decoded; null before the first.
  const std::shared_ptr<const TrackModel>& track() const { return track_; }
  bool isLoading() const { return isLoading_; }
  // The last load's failure (the decoder's AudioFileLoadingError or the player's error); null after
  // a load that succeeded or while one starts.
  std::exception_ptr loadError() const { return loadError_; }
  bool isPlaying() const { return isPlaying_; }
  // The player's position, in frames of the file.
  std::int64_t currentFrame() const;
  std::int64_t baseBinSize() const { return baseBinSize_; }

  // Each calls the player's operation, then reads its playing state back.
  void play();
  void pause();
  void stop();
  void seek(std::int64_t frame);

  // Starts decoding `file`; returns at once. On a later main-loop turn the model (or the failure)
  // is published, the player opens the file, loading ends, then `finished` (when given) runs.
  void load(const std::filesystem::path& file, std::function<void()> finished = {});

 private:
  struct Decoded;
  void finishLoad(const std::filesystem::path& file, Decoded decoded);
  template <class Change>
  void publish(Change&& change);
  void refreshPlaying();

  std::shared_ptr<const AudioFileLoading> loader_;
  std::shared_ptr<AudioPlaying> player_;
  MainLoop& mainLoop_;
  std::int64_t baseBinSize_;
  std::function<void()> willChange_;

  std::shared_ptr<const TrackModel> track_;
  bool isLoading_ = false;
  std::exception_ptr loadError_;
  bool isPlaying_ = false;

  // Results posted to the main loop carry a weak reference to this; they are dropped once the
  // engine is gone.
  std::shared_ptr<WaveformEngine*> self_;
  platform::TaskGroup decodes_;  // last: its threads end before the rest is destroyed
};

}  // namespace orvin::editor
