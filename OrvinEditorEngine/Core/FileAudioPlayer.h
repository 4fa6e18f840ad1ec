// FileAudioPlayer: plays one whole audio file through an output, at the file's own rate and channel
// count (up to 8 channels), streamed from disk as the mix player streams a track: one lane, one
// clip that spans the file. Before a file is loaded it plays nothing and stands at frame 0.
//
// Thread safety: main thread only, as the mix player it is built on.
#pragma once

#include <memory>

#include "OrvinEditorEngine/Core/AudioPlaying.h"
#include "OrvinEditorEngine/Core/PlaybackClock.h"

namespace platform {
class AudioOutput;
}

namespace orvin::editor {

class DelayedTaskQueue;
class MainLoop;
class StreamingMixPlayer;

class FileAudioPlayer final : public AudioPlaying {
 public:
  FileAudioPlayer(std::shared_ptr<platform::AudioOutput> output, MainLoop& mainLoop,
                  std::shared_ptr<DelayedTaskQueue> prefetchQueue);
  ~FileAudioPlayer() override;

  bool isPlaying() const override;
  std::int64_t currentFrame() const override;
  void load(const std::filesystem::path& file) override;
  void play() override;
  void pause() override;
  void stop() override;
  void seek(std::int64_t frame) override;
  void setOutputDevice(std::optional<std::string> uid) override;

 private:
  std::shared_ptr<platform::AudioOutput> output_;
  MainLoop& mainLoop_;
  std::shared_ptr<DelayedTaskQueue> queue_;
  std::optional<std::string> desiredOutputUID_;
  PlaybackClock clock_;
  std::unique_ptr<StreamingMixPlayer> player_;
};

}  // namespace orvin::editor
