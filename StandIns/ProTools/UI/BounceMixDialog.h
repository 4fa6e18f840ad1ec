// BounceMixDialog: the workstation's "Bounce Mix" dialog (File > Bounce Mix…), an "AXDialog" that
// shows and changes the session's persistent bounce settings (StandInBounceSettings):
//
//   - the file-name "AXTextField" (the last name used; AXValue settable, focus by click or
//     AXFocused, Command-A, typing and Delete while focused);
//   - "AXPopUpButton"s, AXValue their current title, in this order: mix source (the session's
//     output paths, then its buses), file type ("WAV", "AIFF", "MP3"), file format ("Interleaved",
//     "Multiple mono", "Mono"), bit depth ("16 Bit", "24 Bit", "32 Bit Float"; left out while the
//     type is "MP3"), sample rate ("44.1 kHz" … "192 kHz"). AXPress opens an "AXMenu" child of
//     "AXMenuItem"s; pressing an item chooses it and closes the menu, Escape closes it;
//   - "AXCheckBox"es "Offline", "Add MP3" and "Bypass Effects", AXValue 0 or 1, AXPress toggles;
//   - the buttons "Bounce" (AXDefaultButton; Return) and "Cancel" (AXCancelButton; Escape), and
//     the close button.
// Every change is stored in the settings at once; Cancel closes the dialog and keeps them. Bounce
// closes it and starts the bounce with its progress window (BounceProgressWindow), or, as the
// "confirmation" switch says, nothing at all, or the alert kAlertText in place of the bounce.
//
// The switches of "bounce" (BounceSwitches) delay or suppress the dialog, make the name field
// read-only, leave out pop-ups, items and check boxes, bend their reactions, rename or hide the
// confirm button and keep the dialog from closing.
//
// Not thread-safe: see UiWindow.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/UI/TextFieldState.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class BounceMixDialog final : public UiWindow {
 public:
  static constexpr std::string_view kTitle = "Bounce Mix";
  static constexpr Frame kFrame{460, 180, 520, 380};
  // The untitled alert that "confirmation": "alert" shows in place of the bounce.
  static constexpr std::string_view kAlertText =
      "Could not complete the Bounce Mix command because there is not enough space on the disk.";

  // What File > Bounce Mix… does: shows the dialog after its delay (unless one is up, or a switch
  // keeps it away).
  static platform::ax::AxError menuPressed(UiModel& model);

  // The titles pop-up `name` offers in `session`, in menu order.
  static std::vector<std::string> domain(const SessionDocument& session, std::string_view name);
  // The setting pop-up `name` shows.
  static std::string& setting(StandInBounceSettings& settings, std::string_view name);

  // Shows `fileName` in its field; `defaultButton` false: the dialog answers no AXDefaultButton.
  BounceMixDialog(const std::string& fileName, bool defaultButton);

  std::string title(const UiModel&) const override { return std::string(kTitle); }
  std::optional<std::string> subrole() const override { return "AXDialog"; }
  Frame frame() const override { return kFrame; }
  bool isModal() const override { return true; }

  std::optional<std::string> focusedControl() const override;
  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;
  platform::ax::AxError closeButtonPressed(UiModel& model) override;

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;
  void describe(UiElement& window, ElementTree::Builder& builder) const override;

 private:
  void buildPopUp(ElementTree::Builder& builder, const std::string& windowId, UiModel& model, std::string_view name,
                  double y);
  void buildCheckbox(ElementTree::Builder& builder, const std::string& windowId, UiModel& model,
                     const std::string& title, std::string_view switchName, double y);
  platform::ax::AxError choose(UiModel& model, const std::string& name, const std::string& title);
  platform::ax::AxError toggle(UiModel& model, const std::string& switchName);
  void storeFileName(UiModel& model);
  platform::ax::AxError confirm(UiModel& model, const std::string& how);
  void cancel(UiModel& model, const std::string& how);

  TextFieldState field_;
  // The pop-up whose menu is open.
  std::optional<std::string> openMenu_;
  // Pop-ups that refused their first choice, check boxes that ignored their first press.
  std::set<std::string> refusedOnce_;
  bool confirmed_ = false;
  bool defaultButton_ = true;
};

}  // namespace standin::ui
