// AudioPlaying: a player of one whole audio file, by frame: load, play, pause, stop, seek and the
// output device. FileAudioPlayer implements it; the editor's single-file waveform engine is its only
// client (the multitrack editor plays through StreamingMixPlayer).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvin::editor {

class AudioPlaying {
 public:
  virtual ~AudioPlaying() = default;
  virtual bool isPlaying() const = 0;
  // The frame playing now; while paused or stopped, the frame held.
  virtual std::int64_t currentFrame() const = 0;
  // Stops, then opens the file. Throws platform::AudioFileError when it cannot be read; nothing
  // else changes then.
  virtual void load(const std::filesystem::path& file) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  // Stops and returns to frame 0.
  virtual void stop() = 0;
  // Moves to `frame`, kept between 0 and the file's length.
  virtual void seek(std::int64_t frame) = 0;
  virtual void setOutputDevice(std::optional<std::string> uid) = 0;

 protected:
  AudioPlaying() = default;
};

}  // namespace orvin::editor
