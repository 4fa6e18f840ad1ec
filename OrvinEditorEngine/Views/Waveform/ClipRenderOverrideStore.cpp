/*
 * Steps one preview through live, pending commit and idle, each move checked against the phase it
 * starts from. Going live or idle passes through setPhase(), which stores the phase before calling
 * the listener, so the listener reads the new one. Ending a gesture keeps the override and posts a
 * delayed fallback() that a landed commit or a newer gesture makes void.
 */
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"

#include "OrvinEditorEngine/Core/MainLoop.h"

namespace orvin::editor {

std::shared_ptr<ClipRenderOverrideStore> ClipRenderOverrideStore::make(MainLoop& mainLoop) {
  return std::shared_ptr<ClipRenderOverrideStore>(new ClipRenderOverrideStore(mainLoop));
}

void ClipRenderOverrideStore::setPhase(Phase phase) {
  phase_ = std::move(phase);
  if (onChange) onChange();
}

void ClipRenderOverrideStore::update(const Override& preview) {
  if (phase_.kind == PhaseKind::live && phase_.override == preview) return;
  setPhase({PhaseKind::live, preview});
}

void ClipRenderOverrideStore::gestureEnded() {
  if (phase_.kind != PhaseKind::live) return;
  phase_.kind = PhaseKind::pendingCommit;
  const std::int64_t generation = ++generation_;
  // Two turns: the engine's edit, the view update it triggers and the snapshot rebuild (which
  // lands the commit) run first.
  std::weak_ptr<ClipRenderOverrideStore> weak = weak_from_this();
  mainLoop_.post([weak, generation] {
    const auto store = weak.lock();
    if (!store) return;
    store->mainLoop_.post([weak, generation] {
      if (const auto again = weak.lock()) again->fallback(generation);
    });
  });
}

void ClipRenderOverrideStore::fallback(std::int64_t generation) {
  // The phase test catches a commit already landed or a gesture now live; the number catches a
  // newer one that has ended too: with generation_ at 2, the call carrying 1 does nothing.
  if (phase_.kind != PhaseKind::pendingCommit || generation_ != generation) return;
  setPhase({});
}

void ClipRenderOverrideStore::gestureCancelled() {
  if (phase_.kind == PhaseKind::live) setPhase({});
}

void ClipRenderOverrideStore::commitLanded() {
  if (phase_.kind == PhaseKind::pendingCommit) setPhase({});
}

}  // namespace orvin::editor
