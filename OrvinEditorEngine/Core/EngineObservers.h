// EngineObservers: how the editor engine announces changes of its published state: one list of
// callbacks, each told which property changed, right after its new value is in place.
//
// The engine's views (the Qt facade turns each property into a change signal) and the session
// intake (which follows `tracks`) subscribe; every assignment of a published property announces
// itself once, whether or not the value differs, so a subscriber sees each edit as it was made.
//
// Thread safety: main thread only, like the engine. A callback may subscribe, unsubscribe or call
// the engine; callbacks added during an announcement hear from the next one on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvin::editor {

// The engine's published properties.
enum class EngineProperty {
  tracks,
  selectedTrackID,
  selectedTrackIDs,
  selectedClipID,
  loadError,
  loadFailures,
  isPlaying,
  mutedTrackIDs,
  soloedTrackIDs,
  faderDB,
  waveformDisplayScale,
  selection,
  isLooping,
  isFollowingPlayhead,
  markers,
  snapInterval,
  isSnapEnabled,
  tempo,
  gridMode,
  gridDivision,
  tempoSource,
  tempoEstimate,
  isDetectingTempo,
  canUndo,
  canRedo,
  undoActionName,
  redoActionName,
};

// Keeps a callback subscribed while it lives; destroying or reset() unsubscribes. Movable.
class EngineSubscription {
 public:
  EngineSubscription() = default;
  ~EngineSubscription() { reset(); }
  EngineSubscription(EngineSubscription&& other) noexcept = default;
  EngineSubscription& operator=(EngineSubscription&& other) noexcept {
    if (this != &other) {
      reset();
      unsubscribe_ = std::move(other.unsubscribe_);
    }
    return *this;
  }
  EngineSubscription(const EngineSubscription&) = delete;
  EngineSubscription& operator=(const EngineSubscription&) = delete;

  void reset() {
    if (unsubscribe_) std::exchange(unsubscribe_, nullptr)();
  }

 private:
  friend class EngineObservers;
  explicit EngineSubscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
  std::function<void()> unsubscribe_;
};

class EngineObservers {
 public:
  using Callback = std::function<void(EngineProperty)>;

  EngineObservers() : entries_(std::make_shared<std::vector<Entry>>()) {}
  EngineObservers(const EngineObservers&) = delete;
  EngineObservers& operator=(const EngineObservers&) = delete;

  // The subscription may outlive the observers; it then unsubscribes nothing.
  EngineSubscription subscribe(Callback callback);
  void announce(EngineProperty property) const;

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Callback> callback;
  };
  std::shared_ptr<std::vector<Entry>> entries_;
  std::uint64_t nextID_ = 0;
};

}  // namespace orvin::editor
