// RangeSelectionController: the relay through which the lanes report a time range being swept on a
// clip card, and through which the timeline host shows the preview and commits the range to the
// engine. One per multitrack view, shared by every lanes content it builds.
//
// The two times pass through unchanged and in the order given (the start may be later than the
// end); the engine orders, snaps and clamps them. Each operation first changes the previewing flag,
// then calls its callback when one is set.
//
// GUI thread only; callbacks run synchronously on the caller's thread.
#pragma once

#include <functional>

namespace orvin::editor {

class RangeSelectionController {
 public:
  RangeSelectionController() = default;
  RangeSelectionController(const RangeSelectionController&) = delete;
  RangeSelectionController& operator=(const RangeSelectionController&) = delete;

  std::function<void(double start, double end)> onPreview;
  std::function<void(double start, double end)> onCommit;
  std::function<void()> onClear;

  // A range is being dragged out; called on every change.
  void preview(double start, double end);
  // The sweep was released; needs no preview before it.
  void commit(double start, double end);
  // A preview ended without a commit; does nothing unless a preview shows.
  void clear();

  bool isPreviewing() const { return isPreviewing_; }

 private:
  bool isPreviewing_ = false;
};

}  // namespace orvin::editor
