// ClipCardController: what a clip card on the timeline does with the pointer, without the view.
//
// The card item feeds it the body drag (translation, where the drag started and where it is now,
// in the timeline's coordinate space where x / pointsPerSecond is a time) and the two trim drags,
// each with the modifier flags held at that moment. It decides a body drag once, at 6 pt of travel
// (ClipBodyDrag), and reports a move or a range sweep to the lane through `reports`; a gesture that
// never travelled 6 pt is a click, routed by the modifiers held at its end (Option seeks only;
// Command, Shift or Control select without seeking; none selects and seeks). Trims are previewed on
// the card and committed through the engine, which snaps and clamps them.
//
// While a move or a trim runs, the live preview of the clip is published through the override
// hooks so that a waveform overlay drawing the cards itself follows the gesture. Once a drag has
// decided, every change is reported, also one that comes back within 6 pt of the start, so the
// lane, the override and the card never part.
//
// Values that cannot be drawn are guarded: with a zoom that is not positive the preview is the
// committed clip, the card is 0 pt wide, a click does not seek and a trim commits nothing; sample
// positions that are not finite or do not fit 64 bits give no sample window.
//
// GUI thread only (the engine's thread).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "OrvinEditorEngine/Models/TrackClip.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/ClipBodyDrag.h"
#include "Platform/Events/EventFlags.h"

namespace orvin::editor {

class MultiTrackEngine;

// A clip as a gesture shows it before the engine has it: times in seconds, offsets in points.
struct ClipPreview {
  platform::Uuid clipID;
  double previewStartTime = 0;
  double previewDuration = 0;
  double previewSourceStart = 0;
  double offsetX = 0;
  double offsetY = 0;
  friend bool operator==(const ClipPreview&, const ClipPreview&) = default;
};

// The stretch of the source a card's waveform draws, in sample frames.
struct SampleWindow {
  double samplesPerPixel = 0;
  std::int64_t offset = 0;
  std::int64_t count = 0;
};

// What the card reports. The first six are the lane's; the last three reach the override store.
struct ClipCardReports {
  std::function<void(double translationY)> onBodyDragChanged;
  std::function<void(double translationX, double translationY)> onBodyDragEnded;
  std::function<void()> onBodyDragReset;
  std::function<void(double startX, double currentX)> onSelectChanged;
  std::function<void(double startX, double endX)> onSelectEnded;
  std::function<void()> onSelectReset;
  std::function<void(const ClipPreview&)> onOverride;
  std::function<void()> onOverrideEnded;
  std::function<void()> onOverrideCancelled;
};

class ClipCardController {
 public:
  static constexpr double minimumDuration = 0.05;

  struct Inputs {
    TrackClip clip;
    double pointsPerSecond = 0;
    bool isSelected = false;
    bool allowsHorizontalMove = true;
    bool allowsLaneMove = true;
  };

  ClipCardController(MultiTrackEngine& engine, Inputs inputs);
  ClipCardController(const ClipCardController&) = delete;
  ClipCardController& operator=(const ClipCardController&) = delete;

  ClipCardReports reports;

  const Inputs& inputs() const { return inputs_; }
  void setInputs(Inputs inputs) { inputs_ = std::move(inputs); }

  // The body gesture: every pointer movement from the press on, then its release or cancel.
  void bodyMoved(double dx, double dy, double startX, double currentX, platform::EventFlags modifiers);
  void bodyReleased(double dx, double dy, double startX, double currentX, platform::EventFlags modifiers);
  void bodyCancelled();

  // A trim at the leading or trailing edge (selected cards only): dx is the pointer's travel.
  void trimMoved(bool leading, double dx);
  void trimReleased(bool leading, double dx);
  void trimCancelled();

  // What the card shows now.
  std::optional<ClipBodyDrag::Mode> dragMode() const { return dragMode_; }
  bool isBodyDragging() const { return isBodyDragging_; }
  bool isTrimming() const { return isTrimming_; }
  TrackClip previewClip() const;
  double cardWidth() const;
  double horizontalOffset() const;
  double verticalOffset() const { return liftY_; }
  bool isLifted(bool reduceMotion) const;
  std::optional<SampleWindow> sampleWindow() const;

 private:
  bool hasUsableZoom() const;
  void endBodyGesture();
  void routeClick(double x, platform::EventFlags modifiers);
  void selectClip(bool command, bool shift);
  void seekToX(double x);
  void publishTrimOverride();

  MultiTrackEngine& engine_;
  Inputs inputs_;
  double bodyDragX_ = 0;
  double liftY_ = 0;
  bool isBodyDragging_ = false;
  std::optional<ClipBodyDrag::Mode> dragMode_;
  double leadingTrim_ = 0;
  double trailingTrim_ = 0;
  bool isTrimming_ = false;
};

}  // namespace orvin::editor
