// FakeTrackLoader: an AudioFileLoading that answers from a table of made-up models and failures,
// and can hold chosen files until the test lets them finish, so tests decide the order in which
// decodes complete. Counts the decodes per file and the most that ran at once.
//
// Thread safety: loadTrack() from any thread; the test's calls from its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "OrvinEditorEngine/Core/AudioFileLoading.h"
#include "OrvinEditorEngine/Core/AudioFileLoadingError.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin::editor::testing {

// A mono model of `seconds` at 1,000 Hz whose every 100-frame bin peaks at `peak`; `loudUntil`
// seconds (when given) peak at `peak` and the rest at a tenth of it.
inline std::shared_ptr<const TrackModel> makeModel(double seconds, float peak = 0.5F, double loudUntil = -1) {
  constexpr std::int64_t kRate = 1000;
  constexpr std::int64_t kBin = 100;
  const auto frames = static_cast<std::int64_t>(seconds * kRate);
  const auto bins = static_cast<std::size_t>((frames + kBin - 1) / kBin);
  std::vector<float> mins(bins);
  std::vector<float> maxs(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    const bool loud = loudUntil < 0 || static_cast<double>(b * kBin) < loudUntil * kRate;
    maxs[b] = loud ? peak : peak / 10;
    mins[b] = -maxs[b];
  }
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids{
      std::make_shared<const PeakPyramid>(std::move(mins), std::move(maxs), std::vector<float>{}, kBin)};
  return std::make_shared<const TrackModel>(static_cast<double>(kRate), frames, 1, std::move(pyramids));
}

class FakeTrackLoader final : public AudioFileLoading {
 public:
  void add(const std::filesystem::path& file, std::shared_ptr<const TrackModel> model) {
    std::lock_guard lock(mutex_);
    models_[file] = std::move(model);
  }
  // Decodes of `file` wait until finish(file).
  void hold(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    held_.insert(file);
  }
  void finish(const std::filesystem::path& file) {
    {
      std::lock_guard lock(mutex_);
      held_.erase(file);
    }
    changed_.notify_all();
  }
  // Blocks until `count` decodes are waiting on held files.
  void waitForHeld(std::size_t count) const {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ >= count; })) {
      throw std::runtime_error("the decodes never arrived");
    }
  }

  // A held decode also ends when `stop` is asked to stop, with platform::CancellationError.
  std::shared_ptr<const TrackModel> loadTrack(const std::filesystem::path& file, std::int64_t,
                                              std::stop_token stop = {}) const override {
    std::unique_lock lock(mutex_);
    ++decodes_[file];
    ++running_;
    mostRunning_ = std::max(mostRunning_, running_);
    if (held_.contains(file)) {
      ++waiting_;
      changed_.notify_all();
      const bool finished = changed_.wait(lock, stop, [&] { return !held_.contains(file); });
      --waiting_;
      if (!finished) {
        --running_;
        ++stopped_;
        throw platform::CancellationError();
      }
    }
    --running_;
    const auto found = models_.find(file);
    if (found == models_.end()) {
      throw AudioFileLoadingError(AudioFileLoadingError::Kind::couldNotOpen, 2, file, "no such file");
    }
    return found->second;
  }

  int decodes(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    const auto found = decodes_.find(file);
    return found == decodes_.end() ? 0 : found->second;
  }
  // Held decodes that ended because their stop token was asked to stop.
  int stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  std::size_t mostRunning() const {
    std::lock_guard lock(mutex_);
    return mostRunning_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;
  std::map<std::filesystem::path, std::shared_ptr<const TrackModel>> models_;
  std::set<std::filesystem::path> held_;
  mutable std::map<std::filesystem::path, int> decodes_;
  mutable std::size_t running_ = 0;
  mutable std::size_t mostRunning_ = 0;
  mutable std::size_t waiting_ = 0;
  mutable int stopped_ = 0;
};

}  // namespace orvin::editor::testing
