// MultiTrackPlaying: the editor's playback as the engine and the timeline drive it, all from the
// main thread: the tracks to play (lane i plays the i-th track), per-track linear gains, the
// transport, the playhead and the output device. StreamingMixPlayer is the implementation.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "OrvinEditorEngine/Models/Track.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

class MultiTrackPlaying {
 public:
  virtual ~MultiTrackPlaying() = default;

  virtual bool isPlaying() const = 0;
  // The playhead in seconds, never past the content's end.
  virtual double currentTime() const = 0;
  virtual void setTracks(const std::vector<Track>& tracks) = 0;
  // Linear gains by track id; ids without a lane are ignored.
  virtual void setGains(const std::unordered_map<platform::Uuid, float>& gains) = 0;
  virtual void play() = 0;
  // Stops advancing and keeps the position.
  virtual void pause() = 0;
  // Stops and returns to the start.
  virtual void stop() = 0;
  virtual void seek(double time) = 0;
  // None plays through the system default output.
  virtual void setOutputDevice(std::optional<std::string> uid) = 0;
  // Called on the main thread when the transport stops by itself (the output stopped asking for
  // sound), so the owner can show it. A player whose transport only its owner moves never calls it.
  virtual void setTransportChangeHandler(std::function<void()> handler) { (void)handler; }

 protected:
  MultiTrackPlaying() = default;
};

}  // namespace orvin::editor
