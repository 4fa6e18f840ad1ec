// NormalizeTargetField: the text box of the import settings' normalisation target (dBFS), as text
// rules: how the stored target is shown, how typed text is read back, and when the text follows
// the target.
//
// Only typing writes the target. Showing the target (at first, after Return, on focus loss, or
// when the target changes elsewhere while the box has no focus) sets the text without reading it
// back, so a stored −13.6 shown as "-14" stays −13.6 until the user types.
//
// A plain value; the import pane's view model holds one per text box. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

class NormalizeTargetField {
 public:
  static constexpr float kMinimum = -60;
  static constexpr float kMaximum = 24;

  // The whole number nearest `target` (halves away from zero), empty for 0 so the placeholder shows.
  static std::string display(float target);
  // Text read as a target: blank text is 0; a whole decimal number with an optional sign (spaces and
  // tabs around it allowed) clamped to kMinimum…kMaximum; anything else none.
  static std::optional<float> parse(std::string_view text);

  explicit NormalizeTargetField(float target) : text_(display(target)) {}

  const std::string& text() const { return text_; }
  bool isFocused() const { return focused_; }

  // The user typed: the text stays as typed; the result is the target to store, none to leave it.
  std::optional<float> typed(std::string text);
  // Return: the text shows the stored target.
  void submitted(float target) { text_ = display(target); }
  void focusChanged(bool focused, float target);
  // The stored target changed elsewhere: shown unless the user is typing.
  void targetChanged(float target);

 private:
  std::string text_;
  bool focused_ = false;
};

}  // namespace orvin2
