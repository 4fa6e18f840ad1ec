// RecordingPlayer: a MultiTrackPlaying that plays nothing and records every call the engine makes,
// in order, so engine tests can check what the player was told and when.
//
// Its transport behaves like the real player's flags: play() sets playing unless a start failure
// is injected; seek clamps to the material and keeps the flag. Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"

namespace orvin::editor::testing {

class RecordingPlayer final : public MultiTrackPlaying {
 public:
  bool isPlaying() const override { return playing; }
  double currentTime() const override { return time; }
  void setTracks(const std::vector<Track>& tracks) override {
    calls.push_back("setTracks");
    lastTracks = tracks;
    double end = 0;
    for (const Track& track : tracks) {
      for (const TrackClip& clip : track.clips) end = std::max(end, clip.endTime());
    }
    length = end;
  }
  void setGains(const std::unordered_map<platform::Uuid, float>& gains) override {
    calls.push_back("setGains");
    lastGains = gains;
  }
  void play() override {
    calls.push_back("play");
    playing = !failsToStart;
  }
  void pause() override {
    calls.push_back("pause");
    playing = false;
  }
  void stop() override {
    calls.push_back("stop");
    playing = false;
    time = 0;
  }
  void seek(double target) override {
    calls.push_back("seek");
    seeks.push_back(target);
    time = target <= 0 ? 0 : std::min(target, length);
  }
  void setOutputDevice(std::optional<std::string> uid) override {
    calls.push_back("setOutputDevice");
    device = std::move(uid);
  }

  void setTransportChangeHandler(std::function<void()> handler) override { transportChanged = std::move(handler); }

  // The transport stopping by itself, as the real player's does when its output stops asking.
  void stopByItself() {
    playing = false;
    if (transportChanged) transportChanged();
  }

  std::size_t count(const std::string& call) const { return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call)); }

  bool failsToStart = false;
  bool playing = false;
  double time = 0;
  double length = 0;
  std::vector<std::string> calls;
  std::vector<double> seeks;
  std::vector<Track> lastTracks;
  std::unordered_map<platform::Uuid, float> lastGains;
  std::optional<std::string> device;
  std::function<void()> transportChanged;
};

}  // namespace orvin::editor::testing
