// DialogWindow: a dialog of the stand-in's user interface that shows a text and a row of buttons
// and closes on any of them: the workstation's notices ("Session Notes", "Missing AAX Plugins"),
// stray dialogs a switch puts up ("Save changes?"), and confirmations (Track > Delete's "Delete
// Track").
//
// Keys while it is the key window: Return and keypad Enter press the default button; Escape
// presses the cancel button, else (a notice) its escape button ("No" for Session Notes, "OK" for
// Missing AAX Plugins); space presses a notice's default button. A sheet variant answers role
// "AXSheet" with no subrole. The optional close button closes it without a choice. What a button
// does beyond closing is the opener's `onButton`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "StandIns/ProTools/UI/UiSwitches.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class DialogWindow final : public UiWindow {
 public:
  // Called after the dialog closed by a button (its title) or by the close button ("").
  using OnButton = std::function<void(UiModel&, const std::string& button)>;

  struct Spec {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    std::optional<std::string> defaultButton;
    std::optional<std::string> cancelButton;
    // What Escape presses when there is no cancel button.
    std::optional<std::string> escapeButton;
    // Whether a space presses the default button (notices).
    bool spacePressesDefault = false;
    std::string subrole = "AXDialog";
    bool sheet = false;
    bool closeButton = false;
  };

  DialogWindow(Spec spec, OnButton onButton = {});
  // The notice or stray dialog a switch describes.
  static Spec specFor(const DialogSwitch& dialog);
  // Puts up the dialog a switch describes; a notice takes the keyboard from any open pop-up menu,
  // which closes. One with a dismissal time closes by itself then. Returns its instance.
  static int show(UiModel& model, const DialogSwitch& dialog);

  static constexpr Frame kFrame{540, 320, 360, 140};

  std::string title(const UiModel&) const override { return spec_.title; }
  std::string role() const override { return spec_.sheet ? "AXSheet" : "AXWindow"; }
  std::optional<std::string> subrole() const override;
  Frame frame() const override { return kFrame; }
  bool isModal() const override { return true; }
  bool hasCloseButton() const override { return spec_.closeButton; }

  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;
  platform::ax::AxError closeButtonPressed(UiModel& model) override;

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;
  void describe(UiElement& window, ElementTree::Builder& builder) const override;

 private:
  std::string buttonKey(std::size_t index) const;
  std::optional<std::size_t> buttonIndex(const std::optional<std::string>& title) const;
  void press(UiModel& model, const std::string& button, const std::string& how);

  Spec spec_;
  OnButton onButton_;
};

}  // namespace standin::ui
