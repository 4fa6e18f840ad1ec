// ColorPaletteWindow: the workstation's floating "Color Palette" window, toggled by "Window" >
// "Color Palette".
//
// It holds the "Apply to" selector (an "AXPopUpButton" with identifier "CPSl" and description
// "Apply to", inside a group, beside a second pop-up without those marks), the "None" button and
// the palette grid: an "AXTable" titled "Color Palette View" whose AXRows are 3 "AXRow"s of cells
// ("AXButton"), laid out row-major from the session's palette in ⌈n/3⌉ columns. The table sits at
// (window x + 9, window y + 57) with cells 23 × 17 points, so that a cell's AXPress, a click at its
// centre, a click on the table's grid and a click at the fixed place (window x + 20 + (c − 1) · 23,
// window y + 65 + (r − 1) · 17) all reach the same cell.
//
// A cell or "None" colours what "Apply to" names (TrackCommands::applyColor): the selected tracks
// (colour index the cell's position + 1, or -1 for None), or the clips on them. A floating window:
// never the key window, never a dialog.
#pragma once

#include <string>

#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class ColorPaletteWindow final : public UiWindow {
 public:
  static constexpr std::string_view kTitle = "Color Palette";
  static constexpr Frame kFrame{900, 120, 560, 160};
  static constexpr double kTableX = 9;
  static constexpr double kTableY = 57;
  static constexpr double kCellWidth = 23;
  static constexpr double kCellHeight = 17;

  std::string title(const UiModel&) const override { return std::string(kTitle); }
  std::optional<std::string> subrole() const override { return "AXFloatingWindow"; }
  Frame frame() const override { return kFrame; }

  // The frame of the cell at `position` (from 0) of a palette of `size` colours.
  static Frame cellFrame(std::size_t position, std::size_t size);

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;
};

}  // namespace standin::ui
