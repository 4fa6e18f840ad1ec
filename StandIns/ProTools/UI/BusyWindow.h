// BusyWindow: the "Progress" window the workstation shows while a long operation runs (duplicating
// tracks, changing their width, recalling a track preset), put up by a switch for a set time. The
// helper's quiescence wait sees it as busy until it goes.
//
// Used by the duplicate and width commands here and, through afterPresetRecall, by the preset
// recall of the track name context menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace standin::ui {

class UiModel;

class BusyWindow {
 public:
  BusyWindow() = delete;

  static constexpr std::string_view kTitle = "Progress";

  // Shows a "Progress" window reading `text` for `durationMs` from now; nothing for 0. Returns its
  // instance, or 0 when none shows.
  static int show(UiModel& model, std::int64_t durationMs, const std::string& text);
  // The busy window a track preset recall brings up under the presetRecallBusyMs switch.
  static int afterPresetRecall(UiModel& model);
};

}  // namespace standin::ui
