// EditWindow: the workstation's Edit window, "Edit: <session name>", with the main counter and the
// track area: one strip per shown track (TrackCommands::shownTracks), in session order, each an
// "AXGroup" titled "<name> - Audio Track " (the suffix by track type) holding the track name
// control, the Solo and Mute check boxes, the track number while "View" > "Track Number" is on,
// and the "Audio IO" section (input and output pop-ups, pan sliders) while the I/O view is on.
//
// Strips are derived from the session at every rebuild; their keys carry the model's strip
// generation, so a view toggle or a change of the track list gives them new ids while scrolling
// keeps them (it only moves their frames). The track area starts 150 points below the window's top
// and ends at its bottom; strips above or below it keep existing with frames outside it and take
// no clicks. The window is as tall as the user's screen lets it be: the editWindowHeight switch
// (kMinimumHeight … kFrame.height, default kFrame.height) leaves a track area that may show one
// strip, or less than a strip's output pop-up. It takes the Edit-window keys: Control-P and
// Control-; (the selection moves and is scrolled into view when it does not fit the track area),
// Control-Option-Down/Up (track heights) and Delete (clips in the timeline selection on the
// selected tracks).
//
// Beside the track area, at the window's right edge, the Tracks list ("AXTable", `AXDescription`
// "Track List"): one "AXRow" per track of the session, in session order, hidden tracks and the
// members of closed folders included, each holding the "Show/Hide" "AXCheckBox" (`AXValue` 1 while
// the track is shown; `AXPress` hides a shown track and shows a hidden one, which gives it its
// strip again) and an "AXStaticText" of the track's name. It is always shown.
//
// One per open session: the model opens it when a session opens and closes it when the session
// closes. Not thread-safe: see UiWindow.
#pragma once

#include <string>

#include "StandIns/ProTools/UI/TrackCommands.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

struct UiSwitches;

class EditWindow final : public UiWindow {
 public:
  // The window at its default (and tallest) height, filling the screen below the menu bar.
  static constexpr Frame kFrame{0, 25, 1440, 875};
  // Where the track area starts below the window's top edge.
  static constexpr double kTrackAreaTop = 150;
  // The shortest the user can make the window: its track area keeps room for one micro strip.
  static constexpr double kMinimumHeight = kTrackAreaTop + TrackCommands::kStripHeights[0];
  static constexpr std::string_view kTitlePrefix = "Edit: ";
  // The Tracks list: its description, its width and its rows' height, and its toggles' title.
  static constexpr std::string_view kTrackListDescription = "Track List";
  static constexpr double kTrackListWidth = 180;
  static constexpr double kTrackListRowHeight = 20;
  static constexpr std::string_view kShowHideTitle = "Show/Hide";

  // The strip title's suffix for a track type token ("TT_Audio" → " - Audio Track ").
  static std::string stripSuffix(const std::string& type);

  // Its height follows the switches, as the user resizes it.
  explicit EditWindow(const UiSwitches& switches);

  std::string title(const UiModel& model) const override;
  std::optional<std::string> subrole() const override { return "AXStandardWindow"; }
  Frame frame() const override;
  bool isMain() const override { return true; }

  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;
  platform::ax::AxError closeButtonPressed(UiModel& model) override;

  // The height of the visible track area.
  double trackAreaHeight() const { return frame().height - kTrackAreaTop; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  void buildTrackList(ElementTree::Builder& builder, const std::string& windowId, UiModel& model);
  void buildStrip(ElementTree::Builder& builder, const std::string& area, UiModel& model, std::size_t trackIndex,
                  Frame strip);

  const UiSwitches& switches_;
};

}  // namespace standin::ui
