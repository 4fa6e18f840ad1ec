// FaderFieldController: the dB field beside a track header's fader. It shows the current level
// while unfocused and leaves the typed text alone while focused; Return and focus loss commit the
// text (FaderLevel::parse), Escape and the start of a slider drag discard it. Unreadable text is
// not an error: the field shows the level again and gives up focus. The slider writes through the
// same engine call on every movement, along the fader's curve.
//
// The field keeps no level of its own: `level` is the engine's, handed in on every change.
// GUI thread only.
#pragma once

#include <functional>
#include <string>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

class MultiTrackEngine;

class FaderFieldController {
 public:
  FaderFieldController(MultiTrackEngine& engine, platform::Uuid trackID, float level);

  // Asks the view to take focus from the field.
  std::function<void()> onReleaseFocus;

  const std::string& draft() const { return draft_; }
  bool isFocused() const { return focused_; }
  float level() const { return level_; }
  double sliderPosition() const;

  void setTrack(platform::Uuid trackID) { trackID_ = trackID; }
  void levelChanged(float level);
  void textEdited(std::string text) { draft_ = std::move(text); }
  void focusChanged(bool focused);
  void returnPressed() { commit(); }
  void escapePressed();
  void sliderMoved(double position);
  void sliderDragBegan();
  // The "dB" label's double-click and the menu's reset.
  void resetToUnity();

 private:
  void commit();
  void showLevel();
  void releaseFocus();

  MultiTrackEngine& engine_;
  platform::Uuid trackID_;
  float level_;
  std::string draft_;
  bool focused_ = false;
};

}  // namespace orvin::editor
