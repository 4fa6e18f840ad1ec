// ClipRenderOverrideStore: the live drag or trim preview of one clip, which the waveform overlay
// draws in place of the clip's stored position so that the card follows the pointer before the
// engine has applied the edit, and keeps showing after the gesture ends until the edit has reached
// the overlay (the card never jumps back for a frame).
//
// The timeline owns one per view, shared (std::shared_ptr), and calls it from the clip card's
// gestures: update() on every change, gestureEnded() after handing the edit to the engine,
// gestureCancelled() when a gesture stops without an edit; commitLanded() once the overlay has
// snapshots built from the edited tracks. When no commit lands (the edit changed nothing), the
// pending preview is cleared two main-loop turns after the gesture ended, unless a newer gesture
// has begun or ended since. `onChange` runs after every change of phase, synchronously.
//
// Main thread only; the deferred clearing holds the store weakly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

class MainLoop;

class ClipRenderOverrideStore : public std::enable_shared_from_this<ClipRenderOverrideStore> {
 public:
  struct Override {
    platform::Uuid clipID;
    double previewStartTime = 0;
    double previewDuration = 0;
    double previewSourceStart = 0;
    double offsetX = 0;  // points
    double offsetY = 0;  // points
    friend bool operator==(const Override&, const Override&) = default;
  };

  enum class PhaseKind { live, pendingCommit, idle };
  struct Phase {
    PhaseKind kind = PhaseKind::idle;
    std::optional<Override> override;  // present in live and pendingCommit
    friend bool operator==(const Phase&, const Phase&) = default;
  };

  static std::shared_ptr<ClipRenderOverrideStore> make(MainLoop& mainLoop);

  const Phase& phase() const { return phase_; }
  // The override the overlay draws: the one carried while live or pending commit.
  const std::optional<Override>& currentOverride() const { return phase_.override; }
  std::int64_t generation() const { return generation_; }

  std::function<void()> onChange;

  void update(const Override& preview);
  void gestureEnded();
  void gestureCancelled();
  void commitLanded();

 private:
  explicit ClipRenderOverrideStore(MainLoop& mainLoop) : mainLoop_(mainLoop) {}
  void setPhase(Phase phase);
  void fallback(std::int64_t generation);

  MainLoop& mainLoop_;
  Phase phase_;
  std::int64_t generation_ = 0;
};

}  // namespace orvin::editor
