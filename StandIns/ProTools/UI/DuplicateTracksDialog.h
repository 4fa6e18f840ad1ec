// DuplicateTracksDialog: the workstation's "Duplicate Tracks" dialog (Track > Duplicate…), an
// "AXDialog" that makes copies of the selected tracks (TrackDuplication):
//
//   - the count "AXTextField" (first in reading order, "1"): AXValue settable, focus by click or
//     AXFocused, Command-A, typing (layout keys or Unicode payloads) and Delete while focused;
//   - the "AXCheckBox"es "Active Playlist", "Alternate Playlists", "Automation", "Inserts",
//     "Sends", "Markers", "Group assignments", "Insert after last selected track" (AXValue 0 or 1,
//     ticked at first: the first and the last), AXPress toggles;
//   - the buttons "OK" (AXDefaultButton; Return) and "Cancel" (AXCancelButton; Escape), and the
//     close button.
// "OK" makes the copies at once (the count as the field reads it; a count that is not a positive
// number makes none) and closes the dialog; the copies become the selection.
//
// The switches of "trackEdits" (TrackEditSwitches) delay the dialog, make the count field take
// typing only or nothing, leave out check boxes and the "OK" button, delay or stop the closing and
// put up a busy window after the copies are made.
//
// Not thread-safe: see UiWindow.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "StandIns/ProTools/UI/TextFieldState.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class DuplicateTracksDialog final : public UiWindow {
 public:
  static constexpr std::string_view kTitle = "Duplicate Tracks";
  static constexpr Frame kFrame{500, 240, 440, 360};

  // What Track > Duplicate… does: shows the dialog after its delay, unless one is up; refused
  // without a session or a selected track.
  static platform::ax::AxError menuPressed(UiModel& model);

  DuplicateTracksDialog();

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
  platform::ax::AxError confirm(UiModel& model, const std::string& how);
  void cancel(UiModel& model, const std::string& how);

  TextFieldState count_;
  std::map<std::string, bool> ticked_;
  bool confirmed_ = false;
  bool hasOk_ = true;
};

}  // namespace standin::ui
