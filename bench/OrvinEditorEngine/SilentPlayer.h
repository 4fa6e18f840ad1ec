// A player for the editor's benchmarks that makes no sound: stopped at 0, or, given a time,
// playing on at the time the benchmark moves.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"

namespace benchsupport {

class SilentPlayer final : public orvin::editor::MultiTrackPlaying {
 public:
  SilentPlayer() = default;
  explicit SilentPlayer(const double& time) : time_(&time) {}
  bool isPlaying() const override { return time_ != nullptr; }
  double currentTime() const override { return time_ != nullptr ? *time_ : 0; }
  void setTracks(const std::vector<orvin::editor::Track>&) override {}
  void setGains(const std::unordered_map<platform::Uuid, float>&) override {}
  void play() override {}
  void pause() override {}
  void stop() override {}
  void seek(double) override {}
  void setOutputDevice(std::optional<std::string>) override {}

 private:
  const double* time_ = nullptr;
};

}  // namespace benchsupport
