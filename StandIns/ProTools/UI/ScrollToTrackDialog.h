// ScrollToTrackDialog: the workstation's "Scroll To Track" dialog, opened by "Track" > "Scroll to
// Track…". A prompt, a text field that has the keyboard focus when the dialog opens, "OK" (the
// default button) and "Cancel" (the cancel button), and the close button.
//
// The name reaches the field four ways, each of which a switch may turn off (a way turned off is
// accepted by its transport and ignored by the field): "hidKeycodes" (Command-A and typing through
// the system's input stream), "pidKeycodes" (the same posted to the process), "selectedText" (an
// AXSelectedText write, replacing the selection) and "valueWrite" (an AXValue write). Keys edit the
// field only while it has the focus.
//
// "OK", Return or keypad Enter close the dialog (after the close delay, when one is set) and, when
// the field holds the name of a shown track (exact, then ignoring case), scroll the Edit window so
// that this track is the first visible one and select it alone; an unknown name scrolls nothing.
// With the field empty there is nothing to confirm: "OK" is disabled (its press answers
// cannotComplete) and Return does nothing, so the dialog stays for the next way of entering the
// name.
// "Cancel", Escape and the close button close it without scrolling. Every use is recorded in the
// journal's Scroll To Track history.
#pragma once

#include <string>

#include "StandIns/ProTools/UI/TextFieldState.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class ScrollToTrackDialog final : public UiWindow {
 public:
  static constexpr std::string_view kTitle = "Scroll To Track";
  static constexpr Frame kFrame{520, 300, 400, 130};

  ScrollToTrackDialog();

  std::string title(const UiModel&) const override { return std::string(kTitle); }
  std::optional<std::string> subrole() const override { return "AXDialog"; }
  Frame frame() const override { return kFrame; }
  bool isModal() const override { return true; }

  std::optional<std::string> focusedControl() const override;
  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;
  platform::ax::AxError closeButtonPressed(UiModel& model) override;

  const TextFieldState& field() const { return field_; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;
  void describe(UiElement& window, ElementTree::Builder& builder) const override;

 private:
  // Whether the field takes text that arrives by `technique`.
  static bool accepts(UiModel& model, const std::string& technique);
  // False (and nothing done) while the field is empty.
  bool confirm(UiModel& model, const std::string& how);
  void cancel(UiModel& model, const std::string& how);

  TextFieldState field_;
  std::string arrivedBy_;
  bool closing_ = false;
};

}  // namespace standin::ui
