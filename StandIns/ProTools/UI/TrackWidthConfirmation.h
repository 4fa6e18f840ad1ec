// TrackWidthConfirmation: Track > Change Track Width > "Mono" / "Stereo" in the stand-in's user
// interface: the selected audio tracks of the other width are converted (TrackWidthChange) once the
// user answers "OK" in the "Change Track Width" confirmation ("AXDialog", its text mentioning the
// channel width, "OK" default, "Cancel"); "Cancel" converts nothing.
//
// The switches of "trackEdits" (TrackEditSwitches) convert without asking, ask once per track, show
// each confirmation late, make "OK" convert nothing, convert only the first tracks, and put up a
// busy window after a conversion.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/AxError.h"

namespace standin::ui {

class UiModel;

class TrackWidthConfirmation {
 public:
  TrackWidthConfirmation() = delete;

  static constexpr std::string_view kTitle = "Change Track Width";
  static constexpr std::string_view kText =
      "Changing the channel width of the selected tracks will remove their inserts and sends. Continue?";

  // What the menu item for `format` ("TF_Mono" or "TF_Stereo") does; refused without a session.
  static platform::ax::AxError menuPressed(UiModel& model, const std::string& format);

 private:
  struct Request {
    std::vector<std::string> names;
    // The names the conversion may change (the widthConvertsFirst switch).
    std::set<std::string> convertible;
    std::string format;
  };

  // Asks about request.names[index] (all of them when `perTrack` is false) after the delay.
  static void ask(UiModel& model, Request request, bool perTrack, std::size_t index);
  static void convert(UiModel& model, const Request& request, const std::vector<std::string>& names);
};

}  // namespace standin::ui
