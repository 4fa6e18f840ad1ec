// UiWindow: one window of the stand-in's user interface, the unit the interface model grows by.
//
// Each kind of window the workstation shows is a subclass (the Edit window, the Scroll To Track
// dialog, the Color Palette, notices and confirmations, progress windows, the I/O Setup and Strip
// Silence windows, the output pop-up's menu and "Search Outputs", the Bounce Mix, Duplicate Tracks,
// meter and tempo windows): it keeps only its own transient state
// (a field's text, a tab), derives its elements from the session model whenever the tree is
// rebuilt, and takes the keys that reach it while it is the key window. The model (UiModel) keeps
// the windows in AXWindows order and gives each an instance number when it opens; every element
// key of a window starts with that number, so a window closed and opened again has new ids.
//
// Not thread-safe: windows live inside the interface model, under the session store's lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Accessibility/AxError.h"
#include "StandIns/ProTools/UI/ElementTree.h"
#include "StandIns/ProTools/UI/Frame.h"
#include "StandIns/ProTools/UI/KeyPress.h"
#include "StandIns/ProTools/UI/TextFieldState.h"
#include "StandIns/ProTools/UI/UiElement.h"

namespace standin::ui {

class UiModel;

class UiWindow {
 public:
  virtual ~UiWindow() = default;
  UiWindow(const UiWindow&) = delete;
  UiWindow& operator=(const UiWindow&) = delete;

  // Given when the window opens; 0 before.
  int instance() const { return instance_; }
  // The key of the window ("w7"), or of an element of it ("w7/ok").
  std::string elementKey(std::string_view local = {}) const;

  virtual std::string title(const UiModel& model) const = 0;
  // "AXWindow", or "AXSheet" for a sheet.
  virtual std::string role() const { return "AXWindow"; }
  // None for a sheet.
  virtual std::optional<std::string> subrole() const = 0;
  virtual Frame frame() const = 0;
  // A dialog: the newest one is the key window, and it cannot be minimised.
  virtual bool isModal() const { return false; }
  // The main window (the Edit window): the key window while no dialog is up.
  virtual bool isMain() const { return false; }
  // An open pop-up menu (or a window left behind by one): it takes the keys before the key window,
  // and a notice closes it.
  virtual bool isPopUpMenu() const { return false; }
  virtual bool hasCloseButton() const { return true; }
  // A window that is the key window while it is open, after the newest dialog and before the main
  // window, whatever its subrole (the I/O Setup window).
  virtual bool takesKeyboard() const { return false; }
  // False for an element published only as an application child, not in AXWindows (the output
  // pop-up's open menu, of role "AXMenu").
  virtual bool listedInWindows() const { return true; }

  bool minimised() const { return minimised_; }

  // Adds the window element under the application element `app`, with its content and close
  // button, and returns its id.
  std::string build(ElementTree::Builder& builder, const std::string& app, UiModel& model);

  // The key (local part) of the control that has the keyboard focus, if any.
  virtual std::optional<std::string> focusedControl() const { return std::nullopt; }
  // A key-down while this is the key window: what it did, or nothing when the window does not
  // take the key.
  virtual std::optional<std::string> key(UiModel& model, const KeyPress& press);
  // The close button's press (also AXCloseButton's).
  virtual platform::ax::AxError closeButtonPressed(UiModel& model);

 protected:
  UiWindow() = default;

  // Adds the window's own elements under `windowId`.
  virtual void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) = 0;
  // Adds window attributes beyond the common ones (AXDefaultButton, AXCancelButton, ...).
  virtual void describe(UiElement& window, ElementTree::Builder& builder) const;

  // Common controls.
  static UiElement button(std::string title, Frame frame, ActionHandler press);
  static UiElement staticText(std::string value, std::optional<Frame> frame);
  // A text field showing `field` (value, focus, selection, length); its settable attributes and
  // click are the window's to add.
  static UiElement textField(const TextFieldState& field, Frame frame);
  // A progress bar, half way (the stand-in's busy and bounce windows show no real fraction).
  static UiElement progressIndicator(Frame frame);
  // An AXFocused write on `field`: takes or gives up the focus.
  static platform::ax::AxError setFocused(TextFieldState& field, const platform::ax::Value& value);

 private:
  friend class UiModel;
  int instance_ = 0;
  bool minimised_ = false;
};

}  // namespace standin::ui
